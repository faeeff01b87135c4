#include "background/ui/file_list_layer.h"

#include "desk/app_context.h"
#include "background/background_dialog_data.h"
#include "background/settings_files.h"
#include "background/ui/background_windows.h"
#include "desk/card_format.h"
#include "files/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tavlo {

FileListLayer::FileListLayer(AppContext &context, QWidget *panel2, const DrawingSurface &surface,
                             BackgroundSettingsState &settings)
    : ctx_(context), settings_(settings) {
    // The list window: a heading bar over the folder's files.
    list_ = new QFrame(panel2);
    list_->setObjectName(QStringLiteral("Panel4"));
    list_->setFrameShape(QFrame::Box);
    list_->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(list_);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    Label1_ = new QLabel(list_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setAutoFillBackground(true);
    QPalette headingPalette = Label1_->palette();
    headingPalette.setColor(QPalette::Window, QColor(192, 192, 192));
    headingPalette.setColor(QPalette::WindowText, Qt::black);
    Label1_->setPalette(headingPalette);
    Label1_->setContentsMargins(4, 2, 4, 2);
    column->addWidget(Label1_);
    FileListBox2_ = new QListWidget(list_);
    FileListBox2_->setObjectName(QStringLiteral("FileListBox2"));
    FileListBox2_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette listPalette = FileListBox2_->palette();
    listPalette.setColor(QPalette::Base, Qt::blue);
    listPalette.setColor(QPalette::Text, Qt::white);
    FileListBox2_->setPalette(listPalette);
    QFont bold = FileListBox2_->font();
    bold.setBold(true);
    FileListBox2_->setFont(bold);
    column->addWidget(FileListBox2_, 1);
    list_->hide();

    placeAboveSurface(panel2, surface, list_);
}

FileListLayer::~FileListLayer() {
    // The window lives on the desk's panel but belongs to the layer.
    delete list_;
}

QString FileListLayer::now() const {
    return timeStamp(ctx_.platform.clock->now());
}

void FileListLayer::DIRLOAD() {
    const DeskState &st = ctx_.state;
    const QString path = st.KIJUNDIR + kDirSettingsFile;
    if (!QFileInfo::exists(path)) {
        hideList();
        return;
    }
    QString text;
    readTextFile(path, &text);
    const DirSettings dir = readDirSettings(text);
    if (dir.found) {
        settings_.takeDir(dir);
        DIROLDTIME = dir.timeStamp;
    }
    applyList();
}

void FileListLayer::applyList() {
    const DeskState &st = ctx_.state;
    Label1_->setText(settings_.listHeading());
    listFolder_ = st.KIJUNDIR;
    listMask_ = settings_.list.mask;
    list_->setGeometry(settings_.listRect(st.NOWX, st.NOWY));
    list_->show();
    listShown_ = true;
    refreshFileList();
}

void FileListLayer::hideList() {
    list_->hide();
    listShown_ = false;
}

void FileListLayer::refreshFileList() {
    listFolder_ = ctx_.state.KIJUNDIR;
    FileListBox2_->clear();
    FileListBox2_->addItems(folderFiles(listFolder_, listMask_));
}

void FileListLayer::KABEDIRMAKE() {
    const DeskState &st = ctx_.state;
    const QString path = st.KIJUNDIR + kDirSettingsFile;
    if (settings_.list.mask.isEmpty()) {
        if (QFileInfo::exists(path)) {
            Q_EMIT listSettingsRemoved();
            QFile::remove(path);
        }
        // An empty mask means no list, also when another desk has already removed the file.
        hideList();
        return;
    }
    DIROLDTIME = now();
    writeTextLines(path, {dirSettingsLine(settings_.dirSettings(DIROLDTIME))});
    applyList();
    const QRect placed = list_->geometry();
    settings_.list.preview =
        QRect(placed.x() / 20, placed.y() / 20, placed.width() / 20, placed.height() / 20);
}

void FileListLayer::layout() {
    const DeskState &st = ctx_.state;
    if (listShown_)
        list_->setGeometry(settings_.listRect(st.NOWX, st.NOWY));
}

} // namespace tavlo
