/*
 * Drives one capture through a small window kept on top while the screen is arranged. startCapture
 * moves the desk and this window out of the way and starts the timer, whose callback has the
 * CaptureMenu freeze the screen. When the clip closes, this window closes too, and closeEvent puts
 * the desk back.
 */
#include "images/ui/capture_window.h"

#include "desk/app_context.h"
#include "images/screen_capture.h"
#include "images/ui/capture_menu.h"
#include "images/ui/close_control.h"

#include <QCloseEvent>
#include <QToolButton>

namespace tavlo {

CaptureWindow::CaptureWindow(AppContext &context, CaptureDesk &desk, CaptureMenu &capture)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ctx_(context), desk_(desk), capture_(capture), timer_(context.platform.clock.createTimer()) {
    setObjectName(QStringLiteral("TForm16"));
    setFixedSize(105, 39);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(pal);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("Button1"));
    button_->setText(QStringLiteral("キャプチャー"));
    button_->setGeometry(4, 4, 74, 31);
    connect(button_, &QToolButton::clicked, this, &CaptureWindow::startCapture);
    // The desk waits above the screen until this window closes: it needs a way to close.
    closeButton_ = makeCloseButton(this);
    closeButton_->setGeometry(80, 4, 21, 31);
    connect(closeButton_, &QToolButton::clicked, this, &QWidget::close);
    closeOnEscape(this);
    timer_->setCallback([this] {
        timer_->stop();
        waitingForClip_ = true;
        capture_.freezeIntoClipWindow(URABAK_);
    });
    // One capture per opening: however the clip ends, saved or cancelled, the desk comes back.
    connect(&capture_, &CaptureMenu::clipClosed, this, [this] {
        // The CaptureMenu also emits clipClosed for captures begun from its own items; those must
        // not close this window.
        if (!waitingForClip_)
            return;
        waitingForClip_ = false;
        close();
    });
}

CaptureWindow::~CaptureWindow() = default;

void CaptureWindow::open() {
    bringToFront();
}

void CaptureWindow::bringToFront() {
    move(6, 6);
    show();
    raise();
    activateWindow();
}

void CaptureWindow::startCapture() {
    const QRect desk = desk_.deskOnScreen();
    URABAK_ = desk.left();
    URA_ = deskPartlyOffScreen(desk);
    // The menu's URA1_ is not set on this path; freezeIntoClipWindow restores the desk because its
    // left then differs from URABAK_.
    if (URA_)
        desk_.moveDeskLeftTo(-desk.width());
    ctx_.platform.sounds.play(Sound::Information);
    // At 105 x 39 this is (-110, -39). The window is moved, not hidden, and bringToFront returns
    // it to (6, 6) at the next opening.
    move(-width() - 5, -height()); // out of the picture
    timer_->start(1500);
}

void CaptureWindow::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    // A close during the 1.5 seconds cancels the pending capture.
    timer_->stop();
    waitingForClip_ = false;
    desk_.putDeskBack();
}

} // namespace tavlo
