/*
 * Lets the user pick a folder in a tree and passes its stored link form to a callback while the
 * selection moves. prepare sets the start folder, and revealStartFolder is repeated as the model
 * reports folders until the user acts or a choice is made. Two flags keep these apart:
 * followingStart_ allows the repeats, settingUp_ marks the tree's own moves so that they are not
 * written as choices. decide and cancel both end with a last write to the callback.
 */
#include "background/ui/folder_chooser.h"

#include "desk/app_context.h"
#include "files/path_rules.h"
#include "windows/desk_control.h"

#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavlo {

FolderChooser::FolderChooser(AppContext &context, DeskControl &desk)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ctx_(context), desk_(desk) {
    setObjectName(QStringLiteral("TForm26"));
    setModal(true);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);

    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("DirectoryListBox1"));
    tree_->setModel(model_);
    // Column 0 holds the names; the file model's other columns are of no use for picking a folder.
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->header()->hide();
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Must come after setModel, which gives the view a new selection model.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderChooser::selectionChanged);
    // Connected after the view's own handlers, so the rows are laid out when the tree follows.
    connect(model_, &QFileSystemModel::directoryLoaded, this, &FolderChooser::folderRead);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &FolderChooser::revealStartFolder);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &FolderChooser::revealStartFolder);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &FolderChooser::revealStartFolder);
    // Any input of the user's in the tree ends the following.
    for (QWidget *w : {static_cast<QWidget *>(tree_), tree_->viewport(),
                       static_cast<QWidget *>(tree_->verticalScrollBar()),
                       static_cast<QWidget *>(tree_->horizontalScrollBar())})
        w->installEventFilter(this);

    decide_ = new QPushButton(QStringLiteral("開くフォルダに決定"), this);
    decide_->setObjectName(QStringLiteral("decideButton"));
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    connect(decide_, &QPushButton::clicked, this, &FolderChooser::decide);
    connect(cancel_, &QPushButton::clicked, this, &FolderChooser::cancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(decide_);
    buttons->addWidget(cancel_);
    auto *column = new QVBoxLayout(this);
    column->addWidget(tree_, 1);
    column->addLayout(buttons);
    setFixedSize(420, 480);
}

FolderChooser::~FolderChooser() = default;

// Runs once however often it is called; prepare, showEvent and selectFolder all call it, so
// whichever comes first starts the reading.
void FolderChooser::watchFolders() {
    if (watching_)
        return;
    watching_ = true;
    model_->setRootPath(QDir::rootPath());
}

void FolderChooser::showEvent(QShowEvent *event) {
    watchFolders();
    QDialog::showEvent(event);
}

void FolderChooser::prepare(const QString &linkBefore) {
    watchFolders();
    // The caption is also the store for the old link: cancel writes it back, and decide does so
    // when the new link is empty. Changing the title while the dialog is open would change what
    // they restore.
    setWindowTitle(linkBefore);
    startFolder_ = ctx_.state.KIJUNDIR;
    // Set before the first attempt, so that if the folder has no index yet the model's later
    // signals try again.
    followingStart_ = true;
    revealStartFolder();
}

void FolderChooser::revealStartFolder() {
    if (!followingStart_ || settingUp_)
        return;
    const QModelIndex index = model_->index(QDir::cleanPath(startFolder_));
    if (!index.isValid())
        return;
    // Expanding and selecting can make the model or the tree signal back into this class. The flag
    // stops a nested run, keeps selectFolder from ending the following and keeps selectionChanged
    // from writing a link.
    settingUp_ = true;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        tree_->expand(up);
    selectFolder(startFolder_);
    settingUp_ = false;
}

// Only the start folder and those above it matter. The prefix ends in a slash so that reading
// "/data/a" does not match a start of "/data/ab"; the root "/" already has one.
void FolderChooser::folderRead(const QString &folder) {
    const QString start = QDir::cleanPath(startFolder_);
    const QString read = QDir::cleanPath(folder);
    const QString prefix = read.endsWith(QLatin1Char('/')) ? read : read + QLatin1Char('/');
    if (read == start || start.startsWith(prefix))
        revealStartFolder();
}

// Only notes the input and passes the event on, so the tree still handles the click, key or wheel.
// Moves made by the code send none of these events and leave the following on.
bool FolderChooser::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        followingStart_ = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

int FolderChooser::chooseFor(const QString &linkBefore) {
    prepare(linkBefore);
    const QRect owner = parentWidget() ? parentWidget()->geometry() : desk_.deskOnScreen();
    // The fixed size is in force before the dialog is shown, so it can be centred now: for an
    // owner of 1920 by 1080 at (0, 0) the centres are (959, 539) and (209, 239), which puts it at
    // (750, 300).
    move(owner.center() - rect().center());
    return exec();
}

// A folder the model cannot find changes nothing. Otherwise setCurrentIndex reaches
// selectionChanged, which writes the link unless revealStartFolder made the call.
void FolderChooser::selectFolder(const QString &folder) {
    watchFolders();
    const QModelIndex index = model_->index(QDir::cleanPath(folder));
    if (!index.isValid())
        return;
    if (!settingUp_)
        followingStart_ = false;
    tree_->setCurrentIndex(index);
    tree_->expand(index);
    tree_->scrollTo(index);
}

QString FolderChooser::selectedFolder() const {
    const QModelIndex index = tree_->currentIndex();
    if (!index.isValid())
        return QDir::cleanPath(startFolder_);
    return model_->filePath(index);
}

QString FolderChooser::selectedLink() const {
    const DeskState &st = ctx_.state;
    QString folder = selectedFolder();
    // A root such as "/" already ends in a slash and must not get a second one.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return SOUTAI(folder, QString(), st.KIJUNDIR, st.KIJUNDIRBAK);
}

void FolderChooser::write(const QString &text) {
    if (linkField_)
        linkField_(text);
}

// The move to the start folder is not written, so opening the dialog leaves the link box as it
// was.
void FolderChooser::selectionChanged() {
    if (!settingUp_)
        write(selectedLink());
}

void FolderChooser::decide() {
    followingStart_ = false;
    const QString link = selectedLink();
    // An empty link stands for the current folder; the old text goes back then, replacing whatever
    // earlier selections wrote.
    write(link.isEmpty() ? windowTitle() : link);
    accept();
}

void FolderChooser::cancel() {
    followingStart_ = false;
    write(windowTitle());
    // Called by its class name because reject() here leads back to cancel and would recurse
    // without end.
    QDialog::reject();
}

void FolderChooser::reject() {
    // Each selection already reached the link box: leaving without a decision restores it.
    cancel();
}

} // namespace tavlo
