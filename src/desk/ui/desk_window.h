#pragma once
// The desk window (TForm1): the current folder full screen in a 16:9 area, the toolbar at the
// right edge, the handle at the bottom right, the desk menu and the toast.

#include "desk/card_files.h"
#include "desk/desk_presenter.h"
#include "desk/ui/desk_frame.h"
#include "platform/platform.h"
#include "windows/capture_desk.h"
#include "windows/desk_background.h"
#include "windows/desk_control.h"

#include <QWidget>

#include <memory>

class QMenu;
class QAction;

namespace tavlo {

struct AppContext;
class DeskToolbar;
class PictureLayer;
class Toast;
class CardViews;
class CardPointer;
class DeskSaving;
class LinkRunner;
class Editors;
class FlashWindow;
class PictureViewer;
class PageViewer;
class PenBackground;
class DeskPens;
class BackgroundDialogWindow;
class EmptyDeskHint;

// The windows the desk hands work to. They are built after the desk (they need it), and
// AppWindows connects them before the desk shows.
struct DeskWindows {
    FlashWindow &flash;      // TForm2
    PictureViewer &pictures; // TForm21
    PageViewer &pages;       // TForm6
    // TForm19
    BackgroundDialogWindow &backgroundDialog;
};

class DeskWindow : public QWidget,
                   public PresentationHost,
                   public PresentingScreen,
                   public DeskFrame,
                   public DeskControl,
                   public CaptureDesk {
    Q_OBJECT
public:
    // `background` builds the background layers and the change poll for this desk.
    DeskWindow(AppContext &context, Editors &editors, DeskBackgroundMaker &background);
    ~DeskWindow() override;

    // Builds the parts of the desk that hand work to other windows. Once, before start().
    void connectWindows(const DeskWindows &windows);
    // Shows the desk borderless over `screenArea` (the whole screen, panels included), full
    // screen above everything as a presentation does unless told otherwise.
    void start(const QRect &screenArea, bool fullScreen = true);

    // Initial state, run once when the desk is first shown. `homeFolder` empty = the folder
    // of the running program.
    void FormShow();
    void setHomeFolder(const QString &folder) { homeOverride_ = folder; }
    // Sizes the desk to the window and presents the folder.
    void FormResize();

    // Presenting, emptying the desk and moving between folders.
    Presenting &presenter() { return *presenter_; }

    void XSHOW(bool shown) override;
    void MSswitch(bool on) override;
    void OTO() override;
    void OTO2() override;
    void MATHU(const QString &text, int milliseconds) override;
    void saveFailed(const QString &file, const QString &reason) override;
    void TAKO() override;
    void setRightClickMode(bool on) override;
    bool rightClickMode() const override;
    void stopPolling() override;
    void startPolling() override;
    QRect deskOnScreen() const override;
    // The capture paths move the desk aside and back (CaptureDesk).
    void moveDeskLeftTo(int left) override;
    void putDeskBack() override;
    QSize screenSize() const override;
    void BBUNKI(const QString &D) override;
    void SAKUJO(int p) override;
    void fitToScreen() override;

    // Toolbar and menu actions.
    void backOrHome(Qt::MouseButton button); // the back button: right goes home
    void toggleRightClickMode();             // one-shot right-click mode
    void openDeskMenu();                     // 終了・メニュー (Speed)
    void moveAside();                        // tavloの待避
    void returnFromAside();                  // the return window closed
    void openCurrentFolder();                // the folder button
    void presentAgain();                     // 再提示
    void setBordered(bool bordered);         // ウィンドウ形式の変更
    void clearAllMarks();                    // 全ての☆を消す
    // "元に戻す" and "やり直す": the last change of the cards put back, or done again.
    void undoOrRedo(bool redo);
    // "画面を印刷[>PRN]": the toolbar steps aside, and 500 ms later the desk's pixels go to the
    // clipboard and, through the printer set-up dialog, onto one page.
    void printScreen() override;
    // "画面をクリップボード": the toolbar steps aside, and 300 ms later the desk's pixels go to
    // the clipboard and, through the save dialog, into a picture file (HCOPY).
    void copyScreen();
    // The background button: the background settings dialog, then what the user chose there.
    void openBackgroundDialog();
    void actOnBackgroundResult(int code);

    // The handle's drag button and its hover capture button.
    void handlePress(Qt::MouseButton button, const QPoint &pos);
    void handleMove(const QPoint &pos);
    void handleRelease();
    void captureHoverEnter();
    void captureHoverLeave();

    // Presenting: only a desk in its place takes the screen size back; events run every few
    // frames; the list window shows the folder's files.
    void restoreClientSize() override;
    void letEventsRun() override;
    void refreshFileList() override;
    // A card file could not be saved, or the folder takes none: warning sound and a toast.
    void saveFailed(const QList<WriteFailure> &failures) override;
    void folderNotWritable(const QString &reason) override;
    // Presenting's points of the window.
    void letPendingEventsRun() override;
    void resetSurface(int width, int height) override;
    void layoutToolbar() override;
    void showBackButton(bool shown) override;
    // The empty folder's hint waits while the desk is emptied and presented.
    void presentingStarts() override;
    void presentingEnds() override;
    // The desk's parts open their menus and dialogs over the desk.
    QWidget &frameWindow() override { return *this; }
    void closeDesk() override;

    AppContext &context() { return ctx_; }
    CardFiles &cardFiles() { return *cardFiles_; }
    CardModel &cards();
    CardViews &cardViews() { return *views_; }
    DeskBackground &background() { return *background_; }
    CardPointer &cardPointer() { return *pointer_; }
    // The card menu's colour submenus, which the colour menus fill with their work.
    QMenu *textColourMenu() const;
    QMenu *cardColourMenu() const;
    DeskSaving &saving() { return *saving_; }
    LinkRunner &links() { return *links_; }
    DeskToolbar &toolbar() { return *toolbar_; }
    DeskPens &pens() { return *pens_; }
    PictureLayer &pictureLayer() { return *surface_; }
    QWidget *deskPanel() const { return deskPanel_; }
    // The line an empty folder shows.
    EmptyDeskHint &emptyHint() { return *emptyHint_; }
    QMenu *deskMenu() const { return deskMenu_; }
    // A desk menu item by its object name (deskmenu::k... in desk_control.h).
    QAction *deskMenuAction(const char *objectName) const;
    Toast &toast() { return *toast_; }

Q_SIGNALS:
    // The pointer rested on the handle's capture button: the capture takes the whole screen.
    // The image editor's tools go to the side of the screen the handle is on.
    void captureRequested(bool toolsOnRight);
    // The desk menu was opened at this global position (observable by tests and later parts).
    void deskMenuOpened(const QPoint &globalPos);
    // "tavloの待避" moved the desk out of sight: the return window brings it back.
    void movedAside();
    // An operation stopped the change poll, and started it again (stopPolling, startPolling).
    void pollPaused();
    void pollResumed();
    // The desk took its size (FormResize): the windows that follow it take their places.
    void deskSized();
    // The capture window is to open (the background dialog's "一部をクリップ" and "他をクリップ";
    // for the latter the desk has moved up out of sight, and closing that window brings it
    // back).
    void captureWindowRequested();
    // The toolbar's buttons for other windows: cards (the text-card window), the launcher,
    // notes (the note folders' menu) and capture (its menu, left of the pointer at
    // `globalPos`).
    void textCardWindowRequested();
    void notesMenuRequested();
    void launcherRequested();
    void captureMenuRequested(const QPoint &globalPos);
    // Files dropped from a file manager at `at` (desk pixels), for the card makers.
    void filesDropped(const QStringList &paths, const QPoint &at);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Closing the desk ends the program: every other window goes with it.
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    // Keys after desktop and presentation habits; each runs what its button, link or menu item
    // runs. Window shortcuts: none fires while a dialog or another window has the keyboard.
    void buildKeys();
    void IPRINT(); // the capture and the page of printScreen()
    void HCOPY();  // the capture and the file of copyScreen()
    void showToolbarAgain();
    void applyWindowFlags(Qt::WindowFlags flags);
    // A full-screen desk is kept in place by the window manager: it leaves that state before it
    // moves or shrinks, and takes it again when it is back whole at 0,0.
    void leaveFullScreen();
    void resumeFullScreen();
    // A close the desk did not ask for: with unsaved cards, asks whether to save them first.
    bool mayCloseFromWindowSystem();

    AppContext &ctx_;
    Editors &editors_;
    QString homeOverride_;
    bool initialised_ = false;
    bool laidOut_ = false;
    bool fullScreen_ = false; // started full screen
    bool closing_ = false;
    bool closeDecided_ = false; // closing through the desk's own ways: no question

    QWidget *deskPanel_;    // Panel2: carries the drawing surface and the cards
    PictureLayer *surface_; // Image1: the drawing surface
    EmptyDeskHint *emptyHint_;
    DeskToolbar *toolbar_;
    QMenu *deskMenu_; // PopupMenu2
    Toast *toast_;
    std::unique_ptr<DeskWindows> windows_;
    std::unique_ptr<CardViews> views_;
    EventPacer eventPacer_;
    DeskBackgroundMaker &backgroundMaker_;
    std::unique_ptr<DeskBackground> background_;
    std::unique_ptr<CardFiles> cardFiles_;
    std::unique_ptr<OneShotTimer> hoverTimer_;
    std::unique_ptr<OneShotTimer> printTimer_;
    std::unique_ptr<OneShotTimer> copyTimer_;
    std::unique_ptr<DeskSaving> saving_;
    std::unique_ptr<CardPointer> pointer_;
    std::unique_ptr<LinkRunner> links_;
    std::unique_ptr<DeskPoll> poller_; // Timer2, the change poll
    std::unique_ptr<PollPauses> pauses_;
    std::unique_ptr<DeskPresenter> presenter_;
    std::unique_ptr<PenBackground> penBackground_;
    std::unique_ptr<DeskPens> pens_;
};
using TForm1 = DeskWindow;

} // namespace tavlo
