#pragma once
// The folder chooser (TForm26): the card editor's "フォルダ参照" picks a folder as a card's
// link. A fixed, always-on-top dialog with a folder tree; every change of the selected folder
// is written into the card editor's link box at once, in its stored (relative) form.

#include <QDialog>
#include <QString>

#include <functional>

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace tavlo {

struct AppContext;
class DeskControl;

class FolderChooser : public QDialog {
    Q_OBJECT
public:
    FolderChooser(AppContext &context, DeskControl &desk);
    ~FolderChooser() override;

    // The card editor's link box: the chooser writes its results through this.
    void setLinkField(std::function<void(const QString &)> write) { linkField_ = std::move(write); }

    // Takes the link text the editor had (kept as the caption) and starts the tree at the
    // current folder; then shows the dialog modally. Returns QDialog's result.
    int chooseFor(const QString &linkBefore);
    // The same without showing: for callers that show the dialog themselves.
    void prepare(const QString &linkBefore);

    // The folder selected in the tree (native, without a trailing "/"); the current folder
    // until the user picks another.
    QString selectedFolder() const;
    // Selects a folder as a click in the tree would.
    void selectFolder(const QString &folder);
    // The stored form of the selected folder: its path relative to the current folder (or
    // ".." + relative to the home folder) followed by "\"; empty for the current folder.
    QString selectedLink() const;

    void decide(); // 開くフォルダに決定
    void cancel(); // キャンセル

    QTreeView *folderTree() const { return tree_; }

protected:
    void reject() override; // the close box and Escape count as "キャンセル"
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The model starts reading the folders (a thread of its own, from the root down) the first
    // time the tree is wanted, not while the program starts.
    void watchFolders();
    void write(const QString &text);
    void selectionChanged();
    // Selects, expands down to and scrolls to the current folder while the tree still follows it.
    void revealStartFolder();
    void folderRead(const QString &folder);

    AppContext &ctx_;
    DeskControl &desk_;
    QFileSystemModel *model_;
    QTreeView *tree_;
    QPushButton *decide_;
    QPushButton *cancel_;
    std::function<void(const QString &)> linkField_;
    QString startFolder_;
    bool settingUp_ = false; // the tree moves to the current folder: not the user's choice
    // The model reads the folders in the background and each folder read moves the rows below
    // it: the tree keeps the current folder in view until the user takes it over.
    bool followingStart_ = false;
    bool watching_ = false;
};
using TForm26 = FolderChooser;

} // namespace tavlo
