#pragma once
// The capture menu of the desk and the image editor: the screen is frozen into the clip window
// now (after 0.8 s) or after 5, 15 or 30 seconds. A desk lying partly off the screen is moved
// fully aside first and put back at its place after the capture.

#include "images/screen_capture.h"
#include "platform/platform.h"

#include <QObject>
#include <QPoint>

#include <memory>

class QAction;
class QMenu;

namespace tavlo {

struct AppContext;
class ClipWindow;

namespace capturemenu {
inline constexpr const char *kNow = "actionCaptureNow";
inline constexpr const char *kAfter5 = "actionCaptureAfter5";
inline constexpr const char *kAfter15 = "actionCaptureAfter15";
inline constexpr const char *kAfter30 = "actionCaptureAfter30";
} // namespace capturemenu

class CaptureMenu : public QObject {
    Q_OBJECT
public:
    CaptureMenu(AppContext &context, CaptureDesk &desk);
    ~CaptureMenu() override;

    QMenu *menu() const { return menu_.get(); }
    QAction *action(const char *objectName) const;
    // Opens the menu 120 pixels to the left of the pointer's global position.
    void popupLeftOf(const QPoint &pointer);

    // The menu's items: "キャプチャー" moves a desk that is partly off the screen aside and
    // captures after 800 ms; the delayed ones leave the desk where it is.
    void captureNow();
    void captureAfter(int milliseconds);
    // Freezes the whole screen into the clip window at once, the desk put back at `deskLeft`.
    void freezeIntoClipWindow(int deskLeft);

    ClipWindow &clipWindow() { return *clip_; }
    bool captureWaiting() const { return timer_->isActive(); }

Q_SIGNALS:
    void menuOpened(const QPoint &globalPos);
    // The clip window closed (after its save dialog, or cancelled).
    void clipClosed();

private:
    AppContext &ctx_;
    CaptureDesk &desk_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<ClipWindow> clip_;
    std::unique_ptr<OneShotTimer> timer_;
    int URA1BAK_ = 0; // the desk's left before the capture
    bool URA1_ = false;
};

} // namespace tavlo
