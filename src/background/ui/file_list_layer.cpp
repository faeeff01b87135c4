/*
 * Shows the current folder's files that match a mask in a window on the desk panel, and loads,
 * writes or removes the settings line behind it. DIRLOAD goes from dir.ini to the shared settings,
 * KABEDIRMAKE from the settings to dir.ini; both end in applyList or hideList, so the window
 * follows whichever side changed. DIROLDTIME holds the stamp of the line last read or written, and
 * listShown_ tells layout whether there is a window to place.
 */
#include "background/ui/file_list_layer.h"

#include "background/background_dialog_data.h"
#include "background/settings_files.h"
#include "background/ui/background_windows.h"
#include "desk/app_context.h"
#include "desk/card_format.h"
#include "files/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tavlo {

FileListLayer::FileListLayer(AppContext &context, QWidget *deskPanel, const DrawingSurface &surface,
                             BackgroundSettingsState &settings)
    : ctx_(context), settings_(settings) {
    // The list window: a heading bar over the folder's files.
    listWindow_ = new QFrame(deskPanel);
    listWindow_->setObjectName(QStringLiteral("Panel4"));
    listWindow_->setFrameShape(QFrame::Box);
    listWindow_->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(listWindow_);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    heading_ = new QLabel(listWindow_);
    heading_->setObjectName(QStringLiteral("Label1"));
    // A label paints no background of its own; without this the grey set below would not show.
    heading_->setAutoFillBackground(true);
    QPalette headingPalette = heading_->palette();
    headingPalette.setColor(QPalette::Window, QColor(192, 192, 192));
    headingPalette.setColor(QPalette::WindowText, Qt::black);
    heading_->setPalette(headingPalette);
    heading_->setContentsMargins(4, 2, 4, 2);
    column->addWidget(heading_);
    fileList_ = new QListWidget(listWindow_);
    fileList_->setObjectName(QStringLiteral("FileListBox2"));
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette listPalette = fileList_->palette();
    listPalette.setColor(QPalette::Base, Qt::blue);
    listPalette.setColor(QPalette::Text, Qt::white);
    fileList_->setPalette(listPalette);
    QFont bold = fileList_->font();
    bold.setBold(true);
    fileList_->setFont(bold);
    column->addWidget(fileList_, 1);
    listWindow_->hide();

    placeAboveSurface(deskPanel, surface, listWindow_);
}

// Deleting the window takes the heading and the list with it and removes it from the panel's
// children. The layer has to go before the panel, which would otherwise have deleted the window
// already.
FileListLayer::~FileListLayer() {
    // The window lives on the desk's panel but belongs to the layer.
    delete listWindow_;
}

QString FileListLayer::now() const {
    return timeStamp(ctx_.platform.clock.now());
}

// No dir.ini means no list. A file without a usable line leaves the settings and DIROLDTIME as
// they are, and the list is then shown from those settings.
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
    heading_->setText(settings_.listHeading());
    // Folder and mask are set before refreshFileList, which filters by the stored mask and not by
    // the settings.
    listFolder_ = st.KIJUNDIR;
    listMask_ = settings_.list.mask;
    listWindow_->setGeometry(settings_.listRect(st.NOWX, st.NOWY));
    listWindow_->show();
    listShown_ = true;
    refreshFileList();
}

void FileListLayer::hideList() {
    listWindow_->hide();
    listShown_ = false;
}

void FileListLayer::refreshFileList() {
    // The folder is taken afresh from the desk state, while the mask stays the one last applied.
    listFolder_ = ctx_.state.KIJUNDIR;
    fileList_->clear();
    fileList_->addItems(folderFiles(listFolder_, listMask_));
}

void FileListLayer::KABEDIRMAKE() {
    const DeskState &st = ctx_.state;
    const QString path = st.KIJUNDIR + kDirSettingsFile;
    if (settings_.list.mask.isEmpty()) {
        QFile file(path);
        if (file.exists()) {
            // A failed remove counts as done if the file is gone by now, for example when another
            // desk deleted it after the check above.
            if (!file.remove() && file.exists()) {
                // The list stays, as the file that still names it does.
                Q_EMIT writeFailed({path, file.errorString()});
                return;
            }
            Q_EMIT listSettingsRemoved();
        }
        // An empty mask means no list, also when another desk has already removed the file.
        hideList();
        return;
    }
    // Taken once, so that the line in the file and DIROLDTIME carry the same stamp.
    const QString stamp = now();
    QString reason;
    if (writeTextLines(path, {dirSettingsLine(settings_.dirSettings(stamp))}, &reason))
        DIROLDTIME = stamp;
    else
        Q_EMIT writeFailed({path, reason}); // shown all the same, saved by the next try
    applyList();
    const QRect placed = listWindow_->geometry();
    // The preview is the placed window at a twentieth of its size, read back from the widget after
    // applyList. Integer division drops the rest: 330 by 200 at (400, 100) becomes 16 by 10 at
    // (20, 5).
    settings_.list.preview =
        QRect(placed.x() / 20, placed.y() / 20, placed.width() / 20, placed.height() / 20);
}

void FileListLayer::layout() {
    const DeskState &st = ctx_.state;
    // A hidden list needs no placing here, since applyList computes its rectangle when it shows it
    // again.
    if (listShown_)
        listWindow_->setGeometry(settings_.listRect(st.NOWX, st.NOWY));
}

} // namespace tavlo
