/*
 * Captures the whole screen after a delay chosen from a popup menu. Each item notes the desk's
 * left edge and starts the one shared timer, whose callback runs freezeIntoClipWindow. That method
 * grabs the screen, puts the desk back and opens the clip window, whose closing is passed on as
 * clipClosed.
 */
#include "images/ui/capture_menu.h"

#include "desk/app_context.h"
#include "images/ui/clip_window.h"

#include <QMenu>

namespace tavlo {

CaptureMenu::CaptureMenu(AppContext &context, CaptureDesk &desk)
    : ctx_(context), desk_(desk), menu_(std::make_unique<QMenu>()),
      clip_(std::make_unique<ClipWindow>(context)), timer_(context.platform.clock.createTimer()) {
    menu_->setObjectName(QStringLiteral("PopupMenu3"));
    const auto item = [this](const char *caption, const char *name) {
        QAction *a = menu_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(item("キャプチャー", capturemenu::kNow), &QAction::triggered, this,
            &CaptureMenu::captureNow);
    connect(item("5秒後にキャプチャー", capturemenu::kAfter5), &QAction::triggered, this,
            [this] { captureAfter(5000); });
    connect(item("15秒後にキャプチャー", capturemenu::kAfter15), &QAction::triggered, this,
            [this] { captureAfter(15000); });
    connect(item("30秒後にキャプチャー", capturemenu::kAfter30), &QAction::triggered, this,
            [this] { captureAfter(30000); });
    timer_->setCallback([this] {
        timer_->stop();
        freezeIntoClipWindow(URA1BAK_);
    });
    connect(clip_.get(), &ClipWindow::closed, this, &CaptureMenu::clipClosed);
}

CaptureMenu::~CaptureMenu() = default;

QAction *CaptureMenu::action(const char *objectName) const {
    return menu_->findChild<QAction *>(QString::fromLatin1(objectName));
}

void CaptureMenu::popupLeftOf(const QPoint &pointer) {
    const QPoint at = pointer - QPoint(120, 0);
    menu_->popup(at);
    Q_EMIT menuOpened(at);
}

void CaptureMenu::captureNow() {
    const QRect desk = desk_.deskOnScreen();
    URA1BAK_ = desk.left();
    URA1_ = deskPartlyOffScreen(desk);
    // The left edge goes to minus the width: a desk 800 wide goes to -800, so its right edge lands
    // at 0, just off the screen.
    if (URA1_)
        desk_.moveDeskLeftTo(-desk.width());
    timer_->start(800);
}

void CaptureMenu::captureAfter(int milliseconds) {
    // The left is noted although the desk stays: if it is moved during the wait,
    // freezeIntoClipWindow sees the difference and moves it back here.
    URA1BAK_ = desk_.deskOnScreen().left();
    URA1_ = false;
    timer_->start(milliseconds);
}

void CaptureMenu::freezeIntoClipWindow(int deskLeft) {
    ctx_.platform.sounds.play(Sound::Information);
    // Hidden before the grab, or a clip still open would be part of the new picture.
    clip_->hide();
    const QSize screen = desk_.screenSize();
    const QImage frozen = ctx_.platform.screen.grab(0, 0, screen.width(), screen.height());
    // This has to follow the grab, or a desk moved aside would be in the picture.
    if (URA1_ || desk_.deskOnScreen().left() != deskLeft)
        desk_.moveDeskLeftTo(deskLeft);
    URA1_ = false;
    clip_->showFrozen(frozen);
}

} // namespace tavlo
