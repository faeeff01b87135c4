#pragma once
// The capture window (TForm16): a small red always-on-top window with one button
// "キャプチャー" that waits while the user arranges the screen, and a close button "×". Its
// button freezes the screen into the clip window after 1.5 s; when the clip ends, the window
// closes. Closing it (the "×", Escape, or after the clip) puts the desk back whole in its place.

#include "platform/platform.h"

#include <QWidget>

#include <memory>

class QToolButton;

namespace tavlo {

struct AppContext;
class CaptureDesk;
class CaptureMenu;

class CaptureWindow : public QWidget {
    Q_OBJECT
public:
    CaptureWindow(AppContext &context, CaptureDesk &desk, CaptureMenu &capture);
    ~CaptureWindow() override;

    // Shown at (6, 6), always on top.
    void open();
    // "キャプチャー".
    void startCapture();
    QToolButton *button() const { return button_; }
    QToolButton *closeButton() const { return closeButton_; }
    bool captureWaiting() const { return timer_->isActive(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void bringToFront();

    AppContext &ctx_;
    CaptureDesk &desk_;
    CaptureMenu &capture_;
    QToolButton *button_;
    QToolButton *closeButton_;
    std::unique_ptr<OneShotTimer> timer_;
    int URABAK_ = 0; // the desk's left before the capture
    bool URA_ = false;
    bool waitingForClip_ = false;
};
using TForm16 = CaptureWindow;

} // namespace tavlo
