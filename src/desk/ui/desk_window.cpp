/*
 * Runs the desk as one top-level window and ties its helpers together. The constructor builds what
 * needs no other window, connectWindows() makes the helpers that do, and start() may come only
 * after that. The first show resets the shared DeskState to the home folder, and FormResize() then
 * measures the desk and lets the presenter fill it. From there clicks, keys and filtered mouse
 * events become calls on the saving, presenting, link and pen helpers, which work on the same
 * state and are handed this window to call back. Many actions first test BUSY and switch the pen
 * off. Closing ends in closeEvent(), which also takes the other windows off the screen.
 */
#include "desk/ui/desk_window.h"

#include "desk/app_context.h"
#include "desk/desk_units.h"
#include "desk/input_hold.h"
#include "desk/ui/card_pointer.h"
#include "desk/ui/card_views.h"
#include "desk/ui/desk_pens.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/empty_desk_hint.h"
#include "desk/ui/link_runner.h"
#include "desk/ui/picture_layer.h"
#include "desk/ui/toast.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "files/write_failure.h"
#include "images/screen_capture.h"
#include "images/screen_print.h"
#include "platform/outside_programs.h"
#include "windows/page_viewer.h"
#include "windows/picture_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QWindow>

namespace tavlo {

namespace {

const QColor kDeskNavy(0, 0, 128);

// Folders are kept with a slash at the end, because other code cuts or compares them as plain
// prefixes. cleanPath() drops the slash except at a root, so "/a/b" becomes "/a/b/" while "/"
// stays as it is.
QString withTrailingSlash(const QString &folder) {
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// The background layers as the pens see them.
class BackgroundForPens : public PenBackground {
public:
    BackgroundForPens(DeskBackground &layers, const DeskState &state)
        : layers_(layers), state_(state) {}
    void markDrawn() override { layers_.markDrawn(); }
    QString picturePath() const override { return absolute(layers_.picture()); }
    QString loadedPath() const override { return absolute(layers_.loadedPicture()); }
    void load(const QString &F) override { layers_.KABEIMAGELOAD(F); }
    void saveAndPropose() override { layers_.KABEBACKSAVE(1); }

private:
    // An empty name stays empty, so that having no picture does not turn into a path. The folders
    // are read from the state at each call, which lets this object live on through changes of
    // folder.
    QString absolute(const QString &stored) const {
        return stored.isEmpty() ? QString()
                                : ZETTAI(stored, QString(), state_.KIJUNDIR, state_.KIJUNDIRBAK);
    }
    // Both are borrowed, so the background and the state must outlive this object.
    DeskBackground &layers_;
    const DeskState &state_;
};

} // namespace

// The helpers made in connectWindows() are still null when this returns. What is connected here
// may therefore name them in a handler but must not call them while connecting.
DeskWindow::DeskWindow(AppContext &context, Editors &editors, DeskBackgroundMaker &background)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ctx_(context), editors_(editors),
      backgroundMaker_(background) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("tavlo"));
    setAcceptDrops(true); // files from a file manager become cards (desk_drops.cpp)
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDeskNavy);
    setPalette(pal);
    QFont deskFont(QStringLiteral("ＭＳ Ｐゴシック"));
    setFont(deskFont);

    deskPanel_ = new QWidget(this);
    deskPanel_->setObjectName(QStringLiteral("Panel2"));
    deskPanel_->setAutoFillBackground(true);
    deskPanel_->setPalette(pal);
    surface_ = new PictureLayer(deskPanel_);
    emptyHint_ = new EmptyDeskHint(deskPanel_, surface_, ctx_.cards, ctx_.state);
    toolbar_ = new DeskToolbar(this);
    toast_ = new Toast(this, ctx_.platform.clock);
    // The menu's handlers look up saving_ when they are triggered, so the menu can be built before
    // that helper exists.
    buildMenu();

    views_ = std::make_unique<CardViews>(deskPanel_, ctx_.cards);
    cardFiles_ = std::make_unique<CardFiles>(ctx_.state, ctx_.cards, *this,
                                             [this] { return ctx_.platform.clock.now(); });
    hoverTimer_ = ctx_.platform.clock.createTimer();
    hoverTimer_->setCallback([this] {
        // Leaving the capture button clears T6FLG but does not stop the timer, so the flag decides
        // here whether the pointer is still there.
        if (!ctx_.state.T6FLG || ctx_.state.BUSY)
            return;
        // The image editor comes over the desk.
        applyWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
        // ZETTAIX0 is 0 until the desk has been measured; the width passed on is kept at 1 or
        // more.
        Q_EMIT captureRequested(
            toolColumnOnRight(x(), toolbar_->handle->x(), qMax(ctx_.state.ZETTAIX0, 1)));
    });
    background_ = backgroundMaker_.makeBackground(*this, deskPanel_, *surface_);
    printTimer_ = ctx_.platform.clock.createTimer();
    printTimer_->setCallback([this] { IPRINT(); });
    copyTimer_ = ctx_.platform.clock.createTimer();
    copyTimer_->setCallback([this] { HCOPY(); });

    connect(toolbar_->menuButton, &QToolButton::clicked, this, &DeskWindow::openDeskMenu);
    connect(toolbar_->rightClickButton, &QToolButton::clicked, this,
            &DeskWindow::toggleRightClickMode);
    connect(toolbar_->asideButton, &QToolButton::clicked, this, &DeskWindow::moveAside);
    connect(toolbar_->folderButton, &QToolButton::clicked, this, &DeskWindow::openCurrentFolder);
    connect(toolbar_->presentAgainButton, &QToolButton::clicked, this, &DeskWindow::presentAgain);
    connect(toolbar_->backgroundButton, &QToolButton::clicked, this,
            &DeskWindow::openBackgroundDialog);
    connect(toolbar_->cardsButton, &QToolButton::clicked, this,
            &DeskWindow::textCardWindowRequested);
    connect(toolbar_->launcherButton, &QToolButton::clicked, this, &DeskWindow::launcherRequested);
    connect(toolbar_->notesButton, &QToolButton::clicked, this, &DeskWindow::notesMenuRequested);
    connect(toolbar_->captureButton, &QToolButton::clicked, this,
            [this] { Q_EMIT captureMenuRequested(QCursor::pos()); });
    // The back button acts on press and tells left from right; the handle drags.
    toolbar_->backButton->installEventFilter(this);
    toolbar_->handleDragButton->installEventFilter(this);
    toolbar_->handleCaptureButton->installEventFilter(this);
}

// May be called once, which the assertion checks. The order follows what each helper takes: the
// presenter needs the saving and the poll pauses, the pauses need the poller, the links need the
// presenter, and the card pointer needs the links.
void DeskWindow::connectWindows(const DeskWindows &windows) {
    Q_ASSERT(!windows_);
    windows_ = std::make_unique<DeskWindows>(windows);
    saving_ = std::make_unique<DeskSaving>(*this, *this, *deskPanel_, *surface_, ctx_, ctx_.cards,
                                           *cardFiles_, *background_, editors_, windows.flash,
                                           windows.pages);
    poller_ =
        backgroundMaker_.makePoll(*this, *cardFiles_, *background_, windows.flash, windows.pages);
    pauses_ = std::make_unique<PollPauses>(*poller_);
    presenter_ = std::make_unique<DeskPresenter>(ctx_.state, ctx_.cards, *cardFiles_, *this, *this,
                                                 *background_, *pauses_, *saving_, editors_,
                                                 windows.flash, windows.pages, ctx_.platform.clock);
    presenter_->setHistory(ctx_.history);
    // Both items must be in the menu under these names: deskMenuAction() returns null for an
    // unknown name, and the results are dereferenced here.
    const DeskMenuActions menuActions{*deskMenuAction(deskmenu::kCopyToMyDesk),
                                      *deskMenuAction(deskmenu::kExportCsv)};
    links_ = std::make_unique<LinkRunner>(*this, *this, *presenter_, menuActions, ctx_, ctx_.cards,
                                          *cardFiles_, *saving_, *background_, editors_,
                                          windows.pictures, windows.pages);
    connect(links_.get(), &LinkRunner::noteEdited, this,
            [this](const QString &caption) { background_->editorClosed(caption); });
    pointer_ = std::make_unique<CardPointer>(*this, *this, ctx_, ctx_.cards, *views_, *cardFiles_,
                                             *saving_, windows.flash, *links_);
    // A name in the list window runs like a card's link; a double click opens it.
    QListWidget *list = background_->fileList();
    connect(list, &QListWidget::itemClicked, this, [this, list] {
        QListWidgetItem *item = list->currentItem();
        // With no current item the link runner gets an empty name.
        links_->listClick(item ? item->text() : QString());
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        links_->listDoubleClick(background_->listFolder(), item ? item->text() : QString());
    });
    penBackground_ = std::make_unique<BackgroundForPens>(*background_, ctx_.state);
    pens_ = std::make_unique<DeskPens>(*this, *this, *deskPanel_, ctx_, *surface_, *toolbar_,
                                       *penBackground_, windows.pictures);
    // Comes last, when the helpers that the keys act on exist.
    buildKeys();
}

// Defined here, where the helper classes are complete types, as a unique_ptr needs to delete what
// it holds.
DeskWindow::~DeskWindow() = default;

// This and cardColourMenu() need the card pointer, so neither may be called before
// connectWindows().
QMenu *DeskWindow::textColourMenu() const {
    return pointer_->textColourMenu();
}

QMenu *DeskWindow::cardColourMenu() const {
    return pointer_->cardColourMenu();
}

CardModel &DeskWindow::cards() {
    return ctx_.cards;
}

void DeskWindow::restoreClientSize() {
    // Only a desk in its place takes the screen size back; one moved aside or stowed stays as
    // the user left it.
    const DeskState &st = ctx_.state;
    // ZETTAIX0 is 0 before the first layout, when there is no size to go back to.
    if (st.ZETTAIX0 > 0 && pos() == QPoint(0, 0) && size() != QSize(st.ZETTAIX0, st.ZETTAIY0))
        resize(st.ZETTAIX0, st.ZETTAIY0);
}

void DeskWindow::letEventsRun() {
    eventPacer_.letEventsRun();
}

void DeskWindow::refreshFileList() {
    background_->refreshFileList();
}

void DeskWindow::letPendingEventsRun() {
    // The namespace is spelled out because the plain name would find this method itself and
    // recurse without end.
    tavlo::letPendingEventsRun();
}

void DeskWindow::resetSurface(int width, int height) {
    surface_->resetNavy(width, height);
}

void DeskWindow::layoutToolbar() {
    toolbar_->layout(ctx_.state);
}

void DeskWindow::showBackButton(bool shown) {
    toolbar_->backButton->setVisible(shown);
}

// Paired with presentingEnds(), which gives back the hold taken here.
void DeskWindow::presentingStarts() {
    emptyHint_->hold();
}

void DeskWindow::presentingEnds() {
    emptyHint_->release();
}

void DeskWindow::closeDesk() {
    // The desk's own ways out have decided about saving already.
    closeDecided_ = true;
    // close() returns false when closeEvent() ignored the event. The desk then stays open, and the
    // mark is taken back so that a later click on the close box asks about unsaved cards again.
    if (!close())
        closeDecided_ = false;
}

void DeskWindow::saveFailed(const QList<WriteFailure> &failures) {
    OTO2();
    MATHU(saveFailedText(failures), kSaveFailedToastMs);
}

void DeskWindow::saveFailed(const QString &file, const QString &reason) {
    // A file of the current folder is named as the cards are: by its name there.
    const QString folder = ctx_.state.KIJUNDIR;
    // With the folder "D:/a/", the file "D:/a/x.txt" is shown as "x.txt"; a file outside the
    // folder keeps its full path.
    const QString shown =
        !folder.isEmpty() && file.startsWith(folder) ? file.mid(folder.size()) : file;
    // Within a save pass this joins the pass's one message.
    if (cardFiles_)
        cardFiles_->reportFailure({shown, reason});
    else
        saveFailed(QList<WriteFailure>{{shown, reason}});
}

void DeskWindow::folderNotWritable(const QString &reason) {
    OTO2();
    MATHU(folderNotWritableText(reason), kSaveFailedToastMs);
}

// Returns whether the desk may go. Nothing is asked when closeDesk() has already decided or when
// no card is unsaved.
bool DeskWindow::mayCloseFromWindowSystem() {
    if (closeDecided_ || !cardFiles_ || !cardFiles_->hasUnsavedCards())
        return true;
    const QStringList buttons = {QStringLiteral("保存して終了"), QStringLiteral("保存しないで終了"),
                                 QStringLiteral("キャンセル")};
    // The answer is the position in the button list. Everything but 0 and 1 counts as cancel, so a
    // new button needs a case of its own.
    switch (ctx_.platform.dialogs.choose(this, QStringLiteral("tavlo"),
                                         QStringLiteral("変更を保存しますか？"), buttons)) {
    case 0:
        // A card that could not be saved keeps the desk open; the toast says why.
        return saving_->OWARI();
    case 1:
        return true;
    default:
        return false;
    }
}

// Runs in the constructor, before any helper is made. The object names set here are what
// deskMenuAction(), the shortcuts and the link runner's actions depend on; a caption can change
// freely, a name cannot.
void DeskWindow::buildMenu() {
    deskMenu_ = new QMenu(this);
    deskMenu_->setObjectName(QStringLiteral("PopupMenu2"));
    // Items are found by their object names; captions are for people.
    const auto item = [this](QMenu *menu, const char *caption, const char *name) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // The items added without a connect() have no handler in this class. connectWindows() hands
    // two of them, the copy to the desk folder and the CSV export, to the link runner.
    item(deskMenu_, "HELP", deskmenu::kHelp);
    item(deskMenu_, "フォルダ構成", deskmenu::kFolderStructure);
    item(deskMenu_, "フォルダ→【マイデスク】[>DL]", deskmenu::kCopyToMyDesk);
    QMenu *frame = deskMenu_->addMenu(QStringLiteral("   ウィンドウ形式の変更"));
    frame->setObjectName(QStringLiteral("windowStyleMenu"));
    connect(item(frame, "ボーダーつき画面", "actionBordered"), &QAction::triggered, this,
            [this] { setBordered(true); });
    connect(item(frame, "ボーダー無し画面", "actionBorderless"), &QAction::triggered, this,
            [this] { setBordered(false); });
    connect(item(deskMenu_, "全ての☆を消す", "actionClearMarks"), &QAction::triggered, this,
            &DeskWindow::clearAllMarks);
    item(deskMenu_, "カード情報をCSV保存[>CSV]", deskmenu::kExportCsv);
    connect(item(deskMenu_, "画面を印刷[>PRN]", deskmenu::kPrintScreen), &QAction::triggered, this,
            &DeskWindow::printScreen);
    connect(item(deskMenu_, "すべて保存", "actionSaveAll"), &QAction::triggered, this,
            [this] { saving_->ZENBU(); });
    // Each caption shows the link that does the same.
    connect(item(deskMenu_, "保存しないで終了[<<<]", "actionCloseWithoutSaving"),
            &QAction::triggered, this, [this] { saving_->closeWithoutSaving(); });
    connect(item(deskMenu_, "保存して終了[<<]", "actionSaveAndClose"), &QAction::triggered, this,
            [this] { saving_->saveAndClose(); });
    connect(item(deskMenu_, "元に戻す", deskmenu::kUndo), &QAction::triggered, this,
            [this] { undoOrRedo(false); });
    connect(item(deskMenu_, "やり直す", deskmenu::kRedo), &QAction::triggered, this,
            [this] { undoOrRedo(true); });
}

// Undo and redo share one path and differ in the history call. An empty history gives a beep and
// returns before anything is paused or closed.
void DeskWindow::undoOrRedo(bool redo) {
    if (ctx_.state.BUSY)
        return;
    MSswitch(false);
    DeskHistory &history = ctx_.history;
    if (redo ? !history.canRedo() : !history.canUndo()) {
        ctx_.platform.sounds.play(Sound::Beep);
        return;
    }
    // The pause and the input hold are named objects, not temporaries, so that they last until the
    // method returns and cover both the writing and the message.
    const PollPause pause(*this);
    // A second Ctrl+Z pressed while this one writes is dropped, not run halfway through it.
    const InputHold hold;
    // A card shown in the flash window or the editor may be about to change or go.
    windows_->flash.cancel();
    editors_.closeCardEditor();
    const HistoryOutcome out = redo ? history.redo(*cardFiles_) : history.undo(*cardFiles_);
    if (out.failed) {
        OTO2();
        MATHU(out.message, 5000);
    } else {
        OTO();
        MATHU(out.message, 3000);
    }
}

// Keys either run the same link text as a card would, trigger a menu item by its name, or call a
// method directly.
void DeskWindow::buildKeys() {
    const auto key = [this](const QKeySequence &sequence, auto run) {
        auto *shortcut = new QShortcut(sequence, this);
        // The keys work while the desk is the active window; other top-level windows keep their
        // own.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    const auto back = [this] { links_->JIKKOU2(QStringLiteral("<")); };
    key(QKeySequence(Qt::ALT | Qt::Key_Left), back);
    key(QKeySequence(Qt::Key_Backspace), back);
    // The escaped text is "<" followed by one backslash.
    key(QKeySequence(Qt::ALT | Qt::Key_Home), [this] { links_->JIKKOU2(QStringLiteral("<\\")); });
    key(QKeySequence(Qt::Key_F5), [this] { presentAgain(); });
    // The menu's items: the menu never opens while the desk is busy, so neither do its keys.
    const auto menuItem = [this, key](const QKeySequence &sequence, const char *objectName) {
        // Looked up once, while the keys are built, so the item must already be in the menu under
        // this name. The handler triggers it without testing for null.
        QAction *action = deskMenuAction(objectName);
        key(sequence, [this, action] {
            if (!ctx_.state.BUSY)
                action->trigger();
        });
    };
    menuItem(QKeySequence(Qt::CTRL | Qt::Key_S), "actionSaveAll");
    menuItem(QKeySequence(Qt::CTRL | Qt::Key_P), deskmenu::kPrintScreen);
    menuItem(QKeySequence(Qt::Key_F1), deskmenu::kHelp);
    menuItem(QKeySequence(Qt::CTRL | Qt::Key_Z), deskmenu::kUndo);
    menuItem(QKeySequence(Qt::CTRL | Qt::Key_Y), deskmenu::kRedo);
    menuItem(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), deskmenu::kRedo);
    // The viewers stay above the desk: the one on top goes first.
    key(QKeySequence(Qt::Key_Escape), [this] {
        // Each press closes one viewer, pictures before pages. With neither open the key does
        // nothing.
        if (windows_->pictures.isOpen())
            windows_->pictures.closeViewer();
        else if (windows_->pages.isOpen())
            windows_->pages.closeViewer();
    });
}

// findChild() searches submenus too, so the window style items can be found as well. The name must
// match exactly; an unknown one gives null.
QAction *DeskWindow::deskMenuAction(const char *objectName) const {
    return deskMenu_->findChild<QAction *>(QString::fromLatin1(objectName));
}

// Showing the window leads to showEvent(), which does the first set-up and layout. fullScreen_
// keeps the choice made here, so that resumeFullScreen() can return to it after the desk has been
// moved.
void DeskWindow::start(const QRect &screenArea, bool fullScreen) {
    Q_ASSERT(windows_); // AppWindows connects the windows before the desk shows
    setGeometry(screenArea);
    fullScreen_ = fullScreen;
    if (fullScreen)
        setWindowState(Qt::WindowFullScreen);
    show();
}

// A full screen window cannot be placed freely, so methods that move the desk call this first.
// fullScreen_ is not touched, and resumeFullScreen() can undo the change.
void DeskWindow::leaveFullScreen() {
    if (windowState() & Qt::WindowFullScreen)
        setWindowState(windowState() & ~Qt::WindowFullScreen);
}

// Callers need not test anything: this does nothing when the desk was not started in full screen,
// when it is closing, or when it is in full screen already.
void DeskWindow::resumeFullScreen() {
    if (fullScreen_ && !closing_ && !(windowState() & Qt::WindowFullScreen))
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
}

void DeskWindow::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The close box, Alt+F4 or logging out: changes on screen are not dropped unasked.
    if (!closing_ && !mayCloseFromWindowSystem()) {
        // The user cancelled or a card could not be saved, so the desk stays, with the poller and
        // the other windows untouched.
        event->ignore();
        return;
    }
    // Set before the other windows are closed: putDeskBack() and returnFromAside() then do nothing
    // if a closing window calls them, and a further close event asks no question.
    closing_ = true;
    if (poller_)
        poller_->stop();
    // Viewers, pages' own windows and whatever else is open are top-level windows of their
    // own; any one left on screen would keep the program running without its desk.
    const QWidgetList others = QApplication::topLevelWidgets();
    // Closing one window may delete it or another one in the list. A QPointer turns null then,
    // which is why w is tested again after close().
    for (const QPointer<QWidget> w : others) {
        if (!w || w == this || !w->isVisible())
            continue;
        w->close();
        if (w && w->isVisible())
            w->hide(); // a window that refuses to close still leaves the screen
    }
    QCoreApplication::quit();
}

// The set-up runs on the first show alone. The desk is shown again after a change of border, and a
// second FormShow() would clear the cards and go back to the home folder.
void DeskWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (initialised_)
        return;
    initialised_ = true;
    FormShow();
    FormResize();
}

void DeskWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The panel follows the window even before the first show, while FormResize() has to wait
    // until FormShow() has reset the state it reads.
    deskPanel_->setGeometry(rect());
    if (initialised_)
        FormResize();
}

void DeskWindow::FormShow() {
    DeskState &st = ctx_.state;
    // A home folder set beforehand takes the place of the program's own folder.
    const QString program =
        homeOverride_.isEmpty() ? QCoreApplication::applicationDirPath() : homeOverride_;
    const QString home = withTrailingSlash(program);
    toolbar_->launcherButton->setToolTip(!siblingProgram(home).isEmpty()
                                             ? QStringLiteral("ランチャー+ZEMU")
                                             : QStringLiteral("ランチャー"));
    st.TAKOFL = false;
    background_->resetTimeStamps();
    setCursor(Qt::PointingHandCursor);
    surface_->setCursor(Qt::PointingHandCursor);
    st.BUSY = false;
    // Zero means not measured yet; FormResize() fills in the window's size when it finds it.
    st.ZETTAIX0 = st.ZETTAIY0 = 0;
    surface_->resetNavy(qMax(1, width()), qMax(1, height()));
    st.history.clear();
    // FormResize() takes the desk size over only while this is set.
    st.SHOWFLG = true;
    ctx_.cards.clear();
    st.PBAN = 0;
    // Equal folders mean the desk is at home: the folder caption is empty and showToolbarAgain()
    // keeps the back button hidden.
    st.KIJUNDIR = home;
    st.KIJUNDIRBAK = home;
}

// Decides whether a resize is a real change of the desk. A desk being stowed or brought back by
// its handle must not be laid out and presented again.
void DeskWindow::FormResize() {
    DeskState &st = ctx_.state;
    // TAKO() puts the handle at y 0, which marks a stowed desk. laidOut_ is needed as well,
    // because the handle is also at y 0 before its first layout.
    if (laidOut_ && toolbar_->handle->y() == 0) {
        st.TAKOFL = false;
        return;
    }
    // The flag is set ahead of a move or resize that should not present the folder again, and is
    // used up here by one resize.
    if (st.TAKOFL) {
        st.TAKOFL = false;
        return;
    }
    if (st.SHOWFLG) {
        // Width and height are taken just when they are still 0, so later resizes keep the size
        // first measured, which is also the size the desk returns to.
        if (st.ZETTAIX0 == 0)
            st.ZETTAIX0 = width();
        if (st.ZETTAIY0 == 0)
            st.ZETTAIY0 = height();
        const DeskSize size = deskSizeFor(st.ZETTAIX0, st.ZETTAIY0);
        st.NOWX = size.NOWX;
        st.NOWY = size.NOWY;
        // The drawing surface takes the desk size as presenting will limit it to the window, so
        // that a picture is fitted to what is on screen (a portrait desk is wider than its window).
        surface_->resetNavy(qMin(st.NOWX, st.ZETTAIX0), qMin(st.NOWY, st.ZETTAIY0));
        // Hints are 20 points on a desk 1080 high; at 1440 this gives 26.67, rounded to 27.
        toolbar_->setHintSize(roundHalfEven(static_cast<long double>(st.NOWY) * 20 / 1080));
    }
    background_->layout();
    Q_EMIT deskSized();
    laidOut_ = true;
    // Presenting comes last, when the sizes, the drawing surface and the background layout are in
    // place.
    presenter_->SAITEIJI();
}

void DeskWindow::clearAllMarks() {
    presenter_->clearMarks();
}

// The flag and the look of the button are set together here. Setting RFLGK alone would leave the
// button showing the other mode.
void DeskWindow::setRightClickMode(bool on) {
    ctx_.state.RFLGK = on;
    toolbar_->rightClickButton->setChecked(on);
}

bool DeskWindow::rightClickMode() const {
    return ctx_.state.RFLGK;
}

// Goes through the pauses object rather than to the poller itself, then signals on every call,
// nested ones included.
void DeskWindow::stopPolling() {
    pauses_->stopPolling();
    Q_EMIT pollPaused();
}

void DeskWindow::startPolling() {
    pauses_->startPolling();
    Q_EMIT pollResumed();
}

QRect DeskWindow::deskOnScreen() const {
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void DeskWindow::BBUNKI(const QString &D) {
    links_->BBUNKI(D);
}

void DeskWindow::SAKUJO(int p) {
    // The windows' deletions are the user's: the file goes where it can be had back.
    saving_->deleteCard(p);
}

// Hides what should not be on paper and leaves the rest to IPRINT(). The 500 ms give the screen
// time to be drawn without the toolbar.
void DeskWindow::printScreen() {
    if (ctx_.state.BUSY)
        return; // never while a folder is being presented
    OTO2();
    MSswitch(false);
    toolbar_->setShown(false);
    toolbar_->backButton->hide();
    emptyHint_->hold(); // the page shows the desk, not the hint
    printTimer_->start(500);
}

void DeskWindow::IPRINT() {
    const DeskState &st = ctx_.state;
    views_->waitForPictures();    // no card's picture may be missing from the page
    tavlo::letPendingEventsRun(); // the toolbar is gone from the screen first
    // The picture is taken from the screen's top left corner, not from the window, so it shows the
    // desk when the desk is in its place.
    const QImage screen = ctx_.platform.screen.grab(0, 0, st.NOWX, st.NOWY);
    // The picture stays in the clipboard too, whatever becomes of the printing.
    ctx_.platform.clipboard.setImage(screen);
    // The placing function refers to the local picture, so it has to be called before printImage()
    // returns.
    ctx_.platform.printer.printImage(
        this, QStringLiteral("MORUKA"), screen,
        [&screen](const PrinterPage &page) { return screenPrintRect(screen.size(), page); });
    showToolbarAgain();
}

// Undoes the hiding done by printScreen() and copyScreen(). The back button returns only below the
// home folder, since at home there is nowhere to go back to.
void DeskWindow::showToolbarAgain() {
    const DeskState &st = ctx_.state;
    toolbar_->setShown(true);
    toolbar_->backButton->setVisible(st.KIJUNDIR != st.KIJUNDIRBAK);
    emptyHint_->release();
}

// Works like printScreen(), with HCOPY() taking the picture after 300 ms.
void DeskWindow::copyScreen() {
    MSswitch(false);
    toolbar_->setShown(false);
    toolbar_->backButton->hide();
    emptyHint_->hold();
    copyTimer_->start(300);
}

void DeskWindow::HCOPY() {
    const DeskState &st = ctx_.state;
    // Stopped before the calls below let events run, so that the timer cannot start this method
    // again halfway through.
    copyTimer_->stop();
    views_->waitForPictures();
    tavlo::letPendingEventsRun(); // the toolbar is gone from the screen first
    const QImage screen = ctx_.platform.screen.grab(0, 0, st.NOWX, st.NOWY);
    // A failed grab leaves the clipboard as it was and asks nothing, but the toolbar still comes
    // back below.
    if (!screen.isNull()) {
        ctx_.platform.clipboard.setImage(screen);
        askAndSaveCapture(ctx_.platform, this, bitmapFromQImage(screen), st.KIJUNDIR);
        // A capture may have been saved into the folder that the list shows.
        background_->refreshFileList();
    }
    showToolbarAgain();
}

// Moves the desk sideways and keeps its height on the screen. Full screen returns only when the
// desk is back at the origin with its full size.
void DeskWindow::moveDeskLeftTo(int left) {
    if (x() == left)
        return;
    leaveFullScreen();
    move(left, y());
    if (pos() == QPoint(0, 0) && size() == QSize(ctx_.state.ZETTAIX0, ctx_.state.ZETTAIY0))
        resumeFullScreen();
}

void DeskWindow::putDeskBack() {
    const DeskState &st = ctx_.state;
    if (closing_)
        return;
    // A desk in its place keeps its size: a bordered one the user maximised too.
    const bool bordered = !(windowFlags() & Qt::FramelessWindowHint);
    // A bordered desk counts as in place when it is maximised, because its client area is not the
    // full screen size; a borderless one must match the stored size exactly.
    const bool inPlace = pos() == QPoint(0, 0) &&
                         (bordered ? isMaximized() : size() == QSize(st.ZETTAIX0, st.ZETTAIY0));
    if (!inPlace)
        returnFromAside();
    raise();
    activateWindow();
}

// Before the first layout there is no stored size, so the screen's own size is used, or the
// window's if it has no screen.
QSize DeskWindow::screenSize() const {
    const DeskState &st = ctx_.state;
    if (st.ZETTAIX0 > 0 && st.ZETTAIY0 > 0)
        return QSize(st.ZETTAIX0, st.ZETTAIY0);
    const QScreen *s = screen();
    return s ? s->size() : size();
}

// Keeps XFLG in step with what is visible, so the toolbar should be switched through here when the
// flag matters.
void DeskWindow::XSHOW(bool shown) {
    ctx_.state.XFLG = shown;
    toolbar_->setShown(shown);
}

// Pen mode on or off. Actions that need ordinary clicks call this with false first; strokes
// already on the surface survive that, since only an undrawn surface is filled.
void DeskWindow::MSswitch(bool on) {
    ctx_.state.MSON = on;
    toolbar_->penButton->setChecked(on);
    surface_->setCursor(on ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A surface that holds neither a picture nor strokes goes back to the navy of an empty desk.
    if (!on && !background_->drawn())
        surface_->fillNavy();
}

void DeskWindow::OTO() {
    ctx_.platform.sounds.play(Sound::Information);
}

void DeskWindow::OTO2() {
    ctx_.platform.sounds.play(Sound::Warning);
}

void DeskWindow::MATHU(const QString &text, int milliseconds) {
    toast_->showText(text, milliseconds);
}

void DeskWindow::applyWindowFlags(Qt::WindowFlags flags) {
    if (flags == windowFlags())
        return;
    // setWindowFlags() would hide the desk and re-create its native window (a black flash):
    // stowing and fitting only change whether it stays on top, which the existing window takes
    // as it is. A change of border is the user's own choice of window style.
    const bool onlyOnTop = (flags ^ windowFlags()) == Qt::WindowStaysOnTopHint;
    if (QWindow *window = windowHandle();
        onlyOnTop && window && testAttribute(Qt::WA_WState_Created)) {
        // Both calls are needed: the first updates what windowFlags() reports without touching the
        // native window, the second changes the native window itself.
        overrideWindowFlags(flags);
        window->setFlags(flags);
        return;
    }
    // Read beforehand because setWindowFlags() hides the window; a desk that was hidden stays
    // hidden.
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

// Shrinks the desk to its handle in the bottom right corner and keeps it on top. A desk at the
// origin is left as it is.
void DeskWindow::TAKO() {
    DeskState &st = ctx_.state;
    if (pos() == QPoint(0, 0))
        return;
    // Set before the resize, because the handle reaches y 0 only afterwards and FormResize() could
    // not yet tell that the desk is being stowed.
    st.TAKOFL = true;
    leaveFullScreen();
    QWidget *handle = toolbar_->handle;
    resize(width(), handle->height() + 2);
    // With a 40 by 77 handle on a 1920 by 1080 screen the window goes to (1880, 1001): it keeps
    // its width, but only the handle's 40 pixels remain on the screen.
    move(st.ZETTAIX0 - handle->width(), st.ZETTAIY0 - handle->height() - 2);
    handle->move(0, 0);
    handle->show();
    toolbar_->handleCaptureButton->show();
    toolbar_->handleDragButton->show();
    handle->raise();
    applyWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

void DeskWindow::backOrHome(Qt::MouseButton button) {
    presenter_->backOrHome(button == Qt::RightButton);
}

// The button is checkable and has flipped itself by the time this runs, so each way out has to go
// through setRightClickMode() to make it agree with the flag.
void DeskWindow::toggleRightClickMode() {
    DeskState &st = ctx_.state;
    if (st.BUSY) {
        setRightClickMode(st.RFLGK); // a click while busy changes nothing, the button neither
        return;
    }
    ctx_.platform.sounds.play(Sound::Beep);
    ctx_.platform.sounds.play(Sound::Beep);
    MSswitch(false);
    setRightClickMode(!st.RFLGK);
}

void DeskWindow::openDeskMenu() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    OTO();
    setRightClickMode(false);
    MSswitch(false);
    // The menu opens 350 pixels left of the desk's right edge, at x 1570 on a desk 1920 wide,
    // level with the menu button.
    const QPoint at = mapToGlobal(QPoint(st.NOWX - 350, toolbar_->menuButton->y()));
    // popup() returns at once, so the signal below goes out while the menu is open.
    deskMenu_->popup(at);
    Q_EMIT deskMenuOpened(at);
}

void DeskWindow::moveAside() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    OTO();
    setRightClickMode(false);
    MSswitch(false);
    leaveFullScreen();
    // Lifts the desk by its own height, out of sight above the screen, without changing its size;
    // returnFromAside() brings it back.
    move(x(), -st.NOWY);
    Q_EMIT movedAside();
}

void DeskWindow::returnFromAside() {
    const DeskState &st = ctx_.state;
    if (closing_)
        return; // the return window closes with the desk
    // Position and size are restored before full screen, so that the window is already right if
    // the desk was not started in full screen.
    move(0, 0);
    resize(st.ZETTAIX0, st.ZETTAIY0);
    resumeFullScreen();
}

void DeskWindow::openCurrentFolder() {
    DeskState &st = ctx_.state;
    MSswitch(false);
    setRightClickMode(false);
    OTO2();
    MATHU(QStringLiteral("エクスプローラーを起動・・・"), 3000);
    ctx_.platform.shell.open(st.KIJUNDIR);
    // Stows a desk that is away from its place, so that it does not cover the folder window.
    TAKO();
}

void DeskWindow::presentAgain() {
    if (ctx_.state.BUSY)
        return;
    OTO();
    MSswitch(false);
    presenter_->presentAnew();
}

void DeskWindow::setBordered(bool bordered) {
    const DeskState &st = ctx_.state;
    OTO();
    if (bordered) {
        leaveFullScreen();
        // A change of border re-creates the window, so full screen is left before it and the desk
        // is shown maximised after it.
        applyWindowFlags((windowFlags() & ~Qt::FramelessWindowHint) | Qt::Window);
        showMaximized();
    } else {
        applyWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        move(0, 0);
        showMaximized();
        // Maximising may leave room for a task bar; the stored size makes the borderless desk
        // cover the whole screen again.
        resize(st.ZETTAIX0, st.ZETTAIY0);
        resumeFullScreen();
    }
}

// The right button switches between the desk in its place and the desk pushed off the screen up to
// its handle. The left button starts a drag, which handleMove() carries on.
void DeskWindow::handlePress(Qt::MouseButton button, const QPoint &pos) {
    DeskState &st = ctx_.state;
    // A press cancels a capture that is waiting for the pointer to rest on the handle.
    hoverTimer_->stop();
    st.T6FLG = false;
    QWidget *handle = toolbar_->handle;
    handle->raise();
    applyWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (button == Qt::RightButton) {
        // Keeps the resize that may follow from presenting the folder again.
        st.TAKOFL = true;
        st.FBAK = false;
        if (this->pos() != QPoint(0, 0)) {
            OTO();
            move(0, 0);
            // Coming back from being shrunk to the handle needs the full size again.
            if (size() != QSize(st.ZETTAIX0, st.ZETTAIY0))
                resize(st.ZETTAIX0, st.ZETTAIY0);
            // The handle may be at the window's top left, where TAKO() or an earlier right press
            // put it, and goes back to the bottom right.
            handle->move(st.ZETTAIX0 - handle->width() - 2, st.ZETTAIY0 - handle->height());
            resumeFullScreen();
        } else {
            OTO2();
            leaveFullScreen();
            // Places the window so that the handle's top is 2 pixels below the screen's top. With
            // the handle at y 1003 on a screen 1920 wide, the window goes to (1880, -1001).
            move(st.ZETTAIX0 - handle->width(), 2 - handle->y());
            // The handle moves to the window's left edge, the one strip still on the screen. Its y
            // is kept, so it does not look stowed to FormResize().
            handle->move(0, handle->y());
            handle->show();
            toolbar_->handleCaptureButton->show();
            toolbar_->handleDragButton->show();
        }
        return;
    }
    if (button == Qt::LeftButton) {
        // FBAK marks a drag under way; the point grabbed is kept in the button's own coordinates.
        st.FBAK = true;
        st.FXBAK = pos.x();
        st.FYBAK = pos.y();
    }
}

void DeskWindow::handleMove(const QPoint &pos) {
    const DeskState &st = ctx_.state;
    if (!st.FBAK)
        return;
    leaveFullScreen(); // dragged by its handle; a press alone keeps the desk as it is
    // Grabbed at x 10 with the pointer now at 14, the window moves 4 to the right. The button
    // moves along, so the pointer is then over the grabbed point again and the next step starts
    // from there.
    move(x() - (st.FXBAK - pos.x()), y() - (st.FYBAK - pos.y()));
}

void DeskWindow::handleRelease() {
    ctx_.state.FBAK = false;
}

// The capture starts after the pointer has rested here for 300 ms, so that passing over the button
// does nothing.
void DeskWindow::captureHoverEnter() {
    if (ctx_.state.BUSY)
        return;
    ctx_.state.T6FLG = true;
    hoverTimer_->start(300);
}

void DeskWindow::captureHoverLeave() {
    ctx_.state.T6FLG = false;
}

bool DeskWindow::eventFilter(QObject *watched, QEvent *event) {
    // The cast is made for every event, but the pointer is read only where the type has been found
    // to be a mouse event.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (watched == toolbar_->backButton && event->type() == QEvent::MouseButtonPress) {
        backOrHome(mouse->button());
        // Returning true keeps the press from the button, so it does not also act as a normal
        // click.
        return true;
    }
    if (watched == toolbar_->handleDragButton) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            handlePress(mouse->button(), mouse->position().toPoint());
            return true;
        case QEvent::MouseMove:
            handleMove(mouse->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            handleRelease();
            return true;
        default:
            break;
        }
    }
    // Enter and leave are passed on, so the button still draws its hover look and can be clicked.
    if (watched == toolbar_->handleCaptureButton) {
        if (event->type() == QEvent::Enter)
            captureHoverEnter();
        else if (event->type() == QEvent::Leave)
            captureHoverLeave();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavlo
