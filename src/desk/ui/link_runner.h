#pragma once
// The link interpreter (JIKKOU2): the built-in link commands (leave, back, home, marked folder,
// close, copy to the desktop, open the folder, print, export, background, move and grow the
// current card), then opening what a link names: pictures, pages, projects of the sibling
// program, other files, folders and web addresses. Also entering a sub-folder by name (BBUNKI),
// copying a folder to the desktop (FDL) and the list window's click and double click.

#include "desk/link_commands.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;

namespace tavlo {

struct AppContext;
struct LinkAction;
class CardFiles;
class CardModel;
class DeskBackground;
class DeskControl;
class DeskFrame;
class DeskSaving;
class Editors;
class Presenting;
class PageViewer;
class PictureViewer;

// The desk menu's items that links run as well.
struct DeskMenuActions {
    QAction &copyToMyDesk; // "フォルダ→【マイデスク】[>DL]"
    QAction &exportCsv;    // "カード情報をCSV保存[>CSV]"
};

class LinkRunner : public QObject, public LinkInterpreter {
    Q_OBJECT
public:
    LinkRunner(DeskControl &desk, DeskFrame &frame, Presenting &presenting,
               const DeskMenuActions &menu, AppContext &context, CardModel &cards,
               CardFiles &files, DeskSaving &saving, DeskBackground &background, Editors &editors,
               PictureViewer &pictures, PageViewer &pages);
    ~LinkRunner() override;

    // Interprets link FF for the current card PBAN.
    void JIKKOU2(const QString &FF) override;
    // Enters sub-folder D of the current folder (D ends with a separator).
    void BBUNKI(const QString &D);
    // Copies the contents of folder F1 into folder F2 on the desktop after the user agreed.
    // F2 must be a single folder name; anything that could leave the desktop is refused.
    void FDL(const QString &F1, const QString &F2);

    // The list window: a click with `selectedName` (empty: nothing selected), and a double
    // click on `selectedName` in the list's folder `listFolder`.
    void listClick(const QString &selectedName);
    void listDoubleClick(const QString &listFolder, const QString &selectedName);

    // Saved moves and growths made in this run, each "/" + card file name + "/".
    const QStringList &ANABAK() const { return ANABAK_; }
    // The zoom factor of the last picture link.
    double KAKUDAI() const { return KAKUDAI_; }

Q_SIGNALS:
    // A note opened from the list window was edited: the web window shows it again.
    void noteEdited(const QString &path);

private:
    bool runCommand(const LinkAction &action);
    void open(const QString &link);
    void moveOrGrow(const LinkAction &action);
    // Entering `folder` (absolute, ends with "/"), creating it when missing. False when it
    // could not be created (the desk then stays where it is).
    bool enterFolder(const QString &folder);
    void startedOutside(const QString &toast, int milliseconds);
    void beep();
    QString absolute(const QString &stored) const;

    DeskControl &desk_;
    DeskFrame &frame_;
    Presenting &presenting_;
    QAction &exportCsv_;
    AppContext &ctx_;
    CardModel &cards_;
    CardFiles &files_;
    DeskSaving &saving_;
    DeskBackground &background_;
    Editors &editors_;
    PictureViewer &pictures_;
    PageViewer &pages_;
    QStringList ANABAK_;
    double KAKUDAI_ = 1.0;
};

} // namespace tavlo
