#include "desk/ui/desk_window.h"

#include "desk/app_context.h"
#include "windows/page_viewer.h"
#include "desk/desk_units.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "desk/ui/card_pointer.h"
#include "desk/ui/card_views.h"
#include "desk/ui/desk_pens.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/link_runner.h"
#include "desk/ui/picture_layer.h"
#include "desk/ui/toast.h"
#include "windows/picture_windows.h"
#include "images/screen_capture.h"
#include "images/screen_print.h"
#include "platform/outside_programs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace tavlo {

namespace {

const QColor kDeskNavy(0, 0, 128);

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
    QString absolute(const QString &stored) const {
        return stored.isEmpty() ? QString()
                                : ZETTAI(stored, QString(), state_.KIJUNDIR, state_.KIJUNDIRBAK);
    }
    DeskBackground &layers_;
    const DeskState &state_;
};

} // namespace

DeskWindow::DeskWindow(AppContext &context, Editors &editors, DeskBackgroundMaker &background)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ctx_(context), editors_(editors),
      backgroundMaker_(background) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("tavlo"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDeskNavy);
    setPalette(pal);
    QFont deskFont(QStringLiteral("ＭＳ Ｐゴシック"));
    setFont(deskFont);

    Panel2_ = new QWidget(this);
    Panel2_->setObjectName(QStringLiteral("Panel2"));
    Panel2_->setAutoFillBackground(true);
    Panel2_->setPalette(pal);
    Image1_ = new PictureLayer(Panel2_);
    toolbar_ = new DeskToolbar(this);
    toast_ = new Toast(this, *ctx_.platform.clock);
    buildMenu();

    views_ = std::make_unique<CardViews>(Panel2_, ctx_.cards);
    cardFiles_ = std::make_unique<CardFiles>(ctx_.state, ctx_.cards, *this,
                                             [this] { return ctx_.platform.clock->now(); });
    hoverTimer_ = ctx_.platform.clock->createTimer();
    hoverTimer_->setCallback([this] {
        if (!ctx_.state.T6FLG || ctx_.state.BUSY)
            return;
        // The image editor comes over the desk.
        applyWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
        Q_EMIT captureRequested(
            toolColumnOnRight(x(), toolbar_->Panel6->x(), qMax(ctx_.state.ZETTAIX0, 1)));
    });
    background_ = backgroundMaker_.makeBackground(*this, Panel2_, *Image1_);
    printTimer_ = ctx_.platform.clock->createTimer();
    printTimer_->setCallback([this] { IPRINT(); });
    copyTimer_ = ctx_.platform.clock->createTimer();
    copyTimer_->setCallback([this] { HCOPY(); });

    connect(toolbar_->SpeedButton1, &QToolButton::clicked, this, &DeskWindow::Speed);
    connect(toolbar_->SpeedButton8, &QToolButton::clicked, this, &DeskWindow::SpeedButton8Click);
    connect(toolbar_->SpeedButton14, &QToolButton::clicked, this, &DeskWindow::SpeedButton14Click);
    connect(toolbar_->SpeedButton5, &QToolButton::clicked, this, &DeskWindow::SpeedButton5Click);
    connect(toolbar_->SpeedButton12, &QToolButton::clicked, this, &DeskWindow::SpeedButton12Click);
    connect(toolbar_->SpeedButton6, &QToolButton::clicked, this, &DeskWindow::SpeedButton6Click);
    // The back button acts on press and tells left from right; the handle drags.
    toolbar_->SpeedButton7->installEventFilter(this);
    toolbar_->SpeedButton11->installEventFilter(this);
    toolbar_->SpeedButton10->installEventFilter(this);
}

void DeskWindow::connectWindows(const DeskWindows &windows) {
    Q_ASSERT(!windows_);
    windows_ = std::make_unique<DeskWindows>(windows);
    saving_ = std::make_unique<DeskSaving>(*this, ctx_, ctx_.cards, *cardFiles_, editors_,
                                           windows.flash, windows.pages);
    saving_->KABEBACKSAVE = [this](int mode) { background_->KABEBACKSAVE(mode); };
    pointer_ = std::make_unique<CardPointer>(*this, ctx_, ctx_.cards, *views_, *cardFiles_,
                                             *saving_, windows.flash);
    links_ = std::make_unique<LinkRunner>(*this, ctx_, ctx_.cards, *cardFiles_, *saving_, editors_,
                                          windows.pictures, windows.pages);
    connect(links_.get(), &LinkRunner::noteEdited, this,
            [this](const QString &caption) { background_->editorClosed(caption); });
    pointer_->JIKKOU2 = [this](const QString &link) { links_->JIKKOU2(link); };
    links_->backgroundPicture = [this](const QString &picture) {
        background_->KABEIMAGELOAD(picture);
    };
    // A name in the list window runs like a card's link; a double click opens it.
    QListWidget *list = background_->fileList();
    connect(list, &QListWidget::itemClicked, this, [this, list] {
        QListWidgetItem *item = list->currentItem();
        links_->listClick(item ? item->text() : QString());
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        links_->listDoubleClick(background_->listFolder(), item ? item->text() : QString());
    });
    poller_ =
        backgroundMaker_.makePoll(*this, *cardFiles_, *background_, windows.flash, windows.pages);
    penBackground_ = std::make_unique<BackgroundForPens>(*background_, ctx_.state);
    pens_ = std::make_unique<DeskPens>(*this, ctx_, *Image1_, *toolbar_, *penBackground_,
                                       windows.pictures);
}

DeskWindow::~DeskWindow() = default;

CardModel &DeskWindow::cards() {
    return ctx_.cards;
}

void DeskWindow::restoreClientSize() {
    // Only a desk in its place takes the screen size back; one moved aside or stowed stays as
    // the user left it.
    const DeskState &st = ctx_.state;
    if (st.ZETTAIX0 > 0 && pos() == QPoint(0, 0) && size() != QSize(st.ZETTAIX0, st.ZETTAIY0))
        resize(st.ZETTAIX0, st.ZETTAIY0);
}

void DeskWindow::letEventsRun() {
    eventPacer_.letEventsRun();
}

void DeskWindow::refreshFileList() {
    background_->refreshFileList();
}

void DeskWindow::buildMenu() {
    PopupMenu2_ = new QMenu(this);
    PopupMenu2_->setObjectName(QStringLiteral("PopupMenu2"));
    // Items are found by their object names; captions are for people.
    const auto item = [this](QMenu *menu, const char *caption, const char *name) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    item(PopupMenu2_, "HELP", deskmenu::kHelp);
    item(PopupMenu2_, "フォルダ構成", deskmenu::kFolderStructure);
    item(PopupMenu2_, "フォルダ→【マイデスク】[>DL]", deskmenu::kCopyToMyDesk);
    QMenu *frame = PopupMenu2_->addMenu(QStringLiteral("   ウィンドウ形式の変更"));
    frame->setObjectName(QStringLiteral("windowStyleMenu"));
    connect(item(frame, "ボーダーつき画面", "actionBordered"), &QAction::triggered, this,
            [this] { setBordered(true); });
    connect(item(frame, "ボーダー無し画面", "actionBorderless"), &QAction::triggered, this,
            [this] { setBordered(false); });
    connect(item(PopupMenu2_, "全ての☆を消す", "actionClearMarks"), &QAction::triggered, this,
            &DeskWindow::N01Click);
    item(PopupMenu2_, "カード情報をCSV保存[>CSV]", deskmenu::kExportCsv);
    connect(item(PopupMenu2_, "画面を印刷[>PRN]", deskmenu::kPrintScreen), &QAction::triggered,
            this, &DeskWindow::printScreen);
    connect(item(PopupMenu2_, "すべて保存", "actionSaveAll"), &QAction::triggered, this,
            [this] { saving_->ZENBU(); });
    connect(item(PopupMenu2_, "保存しないで終了[<<]", "actionCloseWithoutSaving"),
            &QAction::triggered, this, [this] { saving_->N32Click(); });
    connect(item(PopupMenu2_, "保存して終了[<<<]", "actionSaveAndClose"), &QAction::triggered, this,
            [this] { saving_->N23Click(); });
}

QAction *DeskWindow::deskMenuAction(const char *objectName) const {
    return PopupMenu2_->findChild<QAction *>(QString::fromLatin1(objectName));
}

void DeskWindow::start(const QRect &screenArea, bool fullScreen) {
    Q_ASSERT(windows_); // main() connects the windows before the desk shows
    setGeometry(screenArea);
    fullScreen_ = fullScreen;
    if (fullScreen)
        setWindowState(Qt::WindowFullScreen);
    show();
}

void DeskWindow::leaveFullScreen() {
    if (windowState() & Qt::WindowFullScreen)
        setWindowState(windowState() & ~Qt::WindowFullScreen);
}

void DeskWindow::resumeFullScreen() {
    if (fullScreen_ && !closing_ && !(windowState() & Qt::WindowFullScreen))
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
}

void DeskWindow::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    closing_ = true;
    if (poller_)
        poller_->stop();
    // Viewers, pages' own windows and whatever else is open are top-level windows of their
    // own; any one left on screen would keep the program running without its desk.
    const QWidgetList others = QApplication::topLevelWidgets();
    for (const QPointer<QWidget> w : others) {
        if (!w || w == this || !w->isVisible())
            continue;
        w->close();
        if (w && w->isVisible())
            w->hide(); // a window that refuses to close still leaves the screen
    }
    QCoreApplication::quit();
}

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
    Panel2_->setGeometry(rect());
    if (initialised_)
        FormResize();
}

void DeskWindow::FormShow() {
    DeskState &st = ctx_.state;
    const QString program =
        homeOverride_.isEmpty() ? QCoreApplication::applicationDirPath() : homeOverride_;
    const QString home = withTrailingSlash(program);
    toolbar_->SpeedButton19->setToolTip(!siblingProgram(home).isEmpty()
                                            ? QStringLiteral("ランチャー+ZEMU")
                                            : QStringLiteral("ランチャー"));
    st.TAKOFL = false;
    background_->resetTimeStamps();
    setCursor(Qt::PointingHandCursor);
    Image1_->setCursor(Qt::PointingHandCursor);
    st.BUSY = false;
    st.ZETTAIX0 = st.ZETTAIY0 = 0;
    Image1_->resetNavy(qMax(1, width()), qMax(1, height()));
    st.history.clear();
    st.SHOWFLG = true;
    ctx_.cards.clear();
    st.PBAN = 0;
    st.KIJUNDIR = home;
    st.KIJUNDIRBAK = home;
}

void DeskWindow::FormResize() {
    DeskState &st = ctx_.state;
    if (laidOut_ && toolbar_->Panel6->y() == 0) {
        st.TAKOFL = false;
        return;
    }
    if (st.TAKOFL) {
        st.TAKOFL = false;
        return;
    }
    if (st.SHOWFLG) {
        if (st.ZETTAIX0 == 0)
            st.ZETTAIX0 = width();
        if (st.ZETTAIY0 == 0)
            st.ZETTAIY0 = height();
        const DeskSize size = deskSizeFor(st.ZETTAIX0, st.ZETTAIY0);
        st.NOWX = size.NOWX;
        st.NOWY = size.NOWY;
        // The drawing surface takes the desk size as presenting will limit it to the window, so
        // that a picture is fitted to what is on screen (a portrait desk is wider than its window).
        Image1_->resetNavy(qMin(st.NOWX, st.ZETTAIX0), qMin(st.NOWY, st.ZETTAIY0));
        toolbar_->setHintSize(roundHalfEven(static_cast<long double>(st.NOWY) * 20 / 1080));
    }
    background_->layout();
    Q_EMIT deskSized();
    laidOut_ = true;
    SAITEIJI();
}

void DeskWindow::ALLCLEAR() {
    DeskState &st = ctx_.state;
    // The background dialog's address, mask and list name go with the folder.
    background_->clearPathFields();
    // An emptied desk takes nothing over until the folder is presented again.
    poller_->stop();
    windows_->flash.cancel();
    editors_.closeCardEditor(); // its card goes with the desk
    // A note being edited goes with the folder, unsaved.
    editors_.closeNoteEditor();
    // A page opened from a card of this folder goes with the folder.
    if (windows_->pages.isOpen())
        windows_->pages.closeViewer();
    Image1_->resetNavy(st.NOWX, st.NOWY);
    background_->forgetPicture();
    ctx_.cards.clear();
    st.PBAN = 0;
    QCoreApplication::processEvents();
}

void DeskWindow::SAITEIJI() {
    DeskState &st = ctx_.state;
    st.NOWX = qMin(st.NOWX, st.ZETTAIX0);
    st.NOWY = qMin(st.NOWY, st.ZETTAIY0);
    background_->refreshFileList();
    st.BUSY = true;
    toolbar_->layout(st);
    poller_->stop();
    QCoreApplication::processEvents();
    if (st.SHOWFLG) {
        st.XFLG = true;
        st.SHOWFLG = false;
        toolbar_->SpeedButton7->setVisible(st.KIJUNDIR != st.KIJUNDIRBAK);
        QCoreApplication::processEvents();
        background_->KABELOAD();
        QCoreApplication::processEvents();
        // What a crash left between writing a temporary file and renaming it.
        removeStaleTemporaryFiles(st.KIJUNDIR, ctx_.platform.clock->now());
        cardFiles_->PANELLOAD();
    }
    poller_->start();
    st.BUSY = false;
}

void DeskWindow::presentAnew() {
    ALLCLEAR();
    ctx_.state.SHOWFLG = true;
    SAITEIJI();
}

void DeskWindow::N01Click() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    OTO2();
    // Marks read back from the card files would return at once: clear them there too, touching
    // nothing else of the files (moves made only on screen stay unsaved).
    for (int i = 0; i < ctx_.cards.count(); ++i)
        cardFiles_->clearStoredMark(i);
    presentAnew();
}

void DeskWindow::setRightClickMode(bool on) {
    ctx_.state.RFLGK = on;
    toolbar_->SpeedButton8->setChecked(on);
}

bool DeskWindow::rightClickMode() const {
    return ctx_.state.RFLGK;
}

void DeskWindow::stopPolling() {
    poller_->stop();
    Q_EMIT pollPaused();
}

void DeskWindow::startPolling() {
    poller_->start();
    Q_EMIT pollResumed();
}

QRect DeskWindow::deskOnScreen() const {
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void DeskWindow::BBUNKI(const QString &D) {
    links_->BBUNKI(D);
}

void DeskWindow::SAKUJO(int p) {
    saving_->SAKUJO(p);
}

void DeskWindow::printScreen() {
    if (ctx_.state.BUSY)
        return; // never while a folder is being presented
    OTO2();
    MSswitch(false);
    toolbar_->setShown(false);
    toolbar_->SpeedButton7->hide();
    printTimer_->start(500);
}

void DeskWindow::IPRINT() {
    const DeskState &st = ctx_.state;
    views_->waitForPictures();         // no card's picture may be missing from the page
    QCoreApplication::processEvents(); // the toolbar is gone from the screen first
    const QImage screen = ctx_.platform.screen->grab(0, 0, st.NOWX, st.NOWY);
    ctx_.platform.clipboard->setImage(screen);
    ctx_.platform.printer->printImage(
        this, QStringLiteral("MORUKA"), screen,
        [&screen](const PrinterPage &page) { return screenPrintRect(screen.size(), page); });
    showToolbarAgain();
}

void DeskWindow::showToolbarAgain() {
    const DeskState &st = ctx_.state;
    toolbar_->setShown(true);
    toolbar_->SpeedButton7->setVisible(st.KIJUNDIR != st.KIJUNDIRBAK);
}

void DeskWindow::copyScreen() {
    MSswitch(false);
    toolbar_->setShown(false);
    toolbar_->SpeedButton7->hide();
    copyTimer_->start(300);
}

void DeskWindow::HCOPY() {
    const DeskState &st = ctx_.state;
    copyTimer_->stop();
    views_->waitForPictures();
    QCoreApplication::processEvents(); // the toolbar is gone from the screen first
    const QImage screen = ctx_.platform.screen->grab(0, 0, st.NOWX, st.NOWY);
    if (!screen.isNull()) {
        ctx_.platform.clipboard->setImage(screen);
        const QString chosen =
            ctx_.platform.dialogs->saveFile(this, QStringLiteral("名前を付けて保存"), st.KIJUNDIR,
                                            QString(), QString::fromUtf8(kCaptureSaveFilter));
        if (!chosen.isEmpty())
            saveCapture(bitmapFromQImage(screen), withCaptureExtension(chosen));
        background_->refreshFileList();
    }
    showToolbarAgain();
}

void DeskWindow::moveDeskLeftTo(int left) {
    if (x() == left)
        return;
    leaveFullScreen();
    move(left, y());
    if (pos() == QPoint(0, 0) && size() == QSize(ctx_.state.ZETTAIX0, ctx_.state.ZETTAIY0))
        resumeFullScreen();
}

void DeskWindow::putDeskBack() {
    returnFromAside();
    raise();
    activateWindow();
}

QSize DeskWindow::screenSize() const {
    const DeskState &st = ctx_.state;
    if (st.ZETTAIX0 > 0 && st.ZETTAIY0 > 0)
        return QSize(st.ZETTAIX0, st.ZETTAIY0);
    const QScreen *s = screen();
    return s ? s->size() : size();
}

void DeskWindow::XSHOW(bool shown) {
    ctx_.state.XFLG = shown;
    toolbar_->setShown(shown);
}

void DeskWindow::MSswitch(bool on) {
    ctx_.state.MSON = on;
    toolbar_->SpeedButton2->setChecked(on);
    Image1_->setCursor(on ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A surface that holds neither a picture nor strokes goes back to the navy of an empty desk.
    if (!on && !background_->drawn())
        Image1_->fillNavy();
}

void DeskWindow::OTO() {
    ctx_.platform.sounds->play(Sound::Information);
}

void DeskWindow::OTO2() {
    ctx_.platform.sounds->play(Sound::Warning);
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
        overrideWindowFlags(flags);
        window->setFlags(flags);
        return;
    }
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

void DeskWindow::TAKO() {
    DeskState &st = ctx_.state;
    if (pos() == QPoint(0, 0))
        return;
    st.TAKOFL = true;
    leaveFullScreen();
    QWidget *handle = toolbar_->Panel6;
    resize(width(), handle->height() + 2);
    move(st.ZETTAIX0 - handle->width(), st.ZETTAIY0 - handle->height() - 2);
    handle->move(0, 0);
    handle->show();
    toolbar_->SpeedButton10->show();
    toolbar_->SpeedButton11->show();
    handle->raise();
    applyWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

void DeskWindow::backOrHome(Qt::MouseButton button) {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    poller_->stop();
    OTO();
    if (button == Qt::RightButton) {
        saving_->ZENBU2();
        ALLCLEAR();
        st.history.clear();
        st.DIRPOINT.clear();
        st.KIJUNDIR = st.KIJUNDIRBAK;
    } else {
        MSswitch(false);
        setRightClickMode(false);
        saving_->ZENBU2();
        ALLCLEAR();
        if (st.history.isEmpty())
            st.KIJUNDIR = st.KIJUNDIRBAK;
        else
            st.KIJUNDIR = st.history.takeLast();
    }
    st.SHOWFLG = true;
    SAITEIJI();
}

void DeskWindow::SpeedButton8Click() {
    DeskState &st = ctx_.state;
    if (st.BUSY) {
        setRightClickMode(st.RFLGK); // a click while busy changes nothing, the button neither
        return;
    }
    ctx_.platform.sounds->play(Sound::Beep);
    ctx_.platform.sounds->play(Sound::Beep);
    MSswitch(false);
    setRightClickMode(!st.RFLGK);
}

void DeskWindow::Speed() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    OTO();
    setRightClickMode(false);
    MSswitch(false);
    const QPoint at = mapToGlobal(QPoint(st.NOWX - 350, toolbar_->SpeedButton1->y()));
    PopupMenu2_->popup(at);
    Q_EMIT deskMenuOpened(at);
}

void DeskWindow::SpeedButton14Click() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    OTO();
    setRightClickMode(false);
    MSswitch(false);
    leaveFullScreen();
    move(x(), -st.NOWY);
    Q_EMIT movedAside();
}

void DeskWindow::returnFromAside() {
    const DeskState &st = ctx_.state;
    if (closing_)
        return; // the return window closes with the desk
    move(0, 0);
    resize(st.ZETTAIX0, st.ZETTAIY0);
    resumeFullScreen();
}

void DeskWindow::SpeedButton5Click() {
    DeskState &st = ctx_.state;
    MSswitch(false);
    setRightClickMode(false);
    OTO2();
    MATHU(QStringLiteral("エクスプローラーを起動・・・"), 3000);
    ctx_.platform.shell->open(st.KIJUNDIR);
    TAKO();
}

void DeskWindow::SpeedButton12Click() {
    if (ctx_.state.BUSY)
        return;
    OTO();
    MSswitch(false);
    presentAnew();
}

void DeskWindow::setBordered(bool bordered) {
    const DeskState &st = ctx_.state;
    OTO();
    if (bordered) {
        leaveFullScreen();
        applyWindowFlags((windowFlags() & ~Qt::FramelessWindowHint) | Qt::Window);
        showMaximized();
    } else {
        applyWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        move(0, 0);
        showMaximized();
        resize(st.ZETTAIX0, st.ZETTAIY0);
        resumeFullScreen();
    }
}

void DeskWindow::handlePress(Qt::MouseButton button, const QPoint &pos) {
    DeskState &st = ctx_.state;
    hoverTimer_->stop();
    st.T6FLG = false;
    QWidget *handle = toolbar_->Panel6;
    handle->raise();
    applyWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (button == Qt::RightButton) {
        st.TAKOFL = true;
        st.FBAK = false;
        if (this->pos() != QPoint(0, 0)) {
            OTO();
            move(0, 0);
            // Coming back from being shrunk to the handle needs the full size again.
            if (size() != QSize(st.ZETTAIX0, st.ZETTAIY0))
                resize(st.ZETTAIX0, st.ZETTAIY0);
            handle->move(st.ZETTAIX0 - handle->width() - 2, st.ZETTAIY0 - handle->height());
            resumeFullScreen();
        } else {
            OTO2();
            leaveFullScreen();
            move(st.ZETTAIX0 - handle->width(), 2 - handle->y());
            handle->move(0, handle->y());
            handle->show();
            toolbar_->SpeedButton10->show();
            toolbar_->SpeedButton11->show();
        }
        return;
    }
    if (button == Qt::LeftButton) {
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
    move(x() - (st.FXBAK - pos.x()), y() - (st.FYBAK - pos.y()));
}

void DeskWindow::handleRelease() {
    ctx_.state.FBAK = false;
}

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
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (watched == toolbar_->SpeedButton7 && event->type() == QEvent::MouseButtonPress) {
        backOrHome(mouse->button());
        return true;
    }
    if (watched == toolbar_->SpeedButton11) {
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
    if (watched == toolbar_->SpeedButton10) {
        if (event->type() == QEvent::Enter)
            captureHoverEnter();
        else if (event->type() == QEvent::Leave)
            captureHoverLeave();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavlo
