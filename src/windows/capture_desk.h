#pragma once
// What the capture paths ask of the desk window, without knowing the window.

#include <QRect>
#include <QSize>

namespace tavlo {

// What the capture paths ask of the desk window: where it is, moving it aside sideways and
// back, and putting it back whole in its place.
class CaptureDesk {
public:
    virtual ~CaptureDesk() = default;
    virtual QRect deskOnScreen() const = 0;
    // The desk's left edge on the screen; its top stays.
    virtual void moveDeskLeftTo(int left) = 0;
    // Top-left 0,0, the full client size, full screen again and in front.
    virtual void putDeskBack() = 0;
    // The size of the whole screen that captures take.
    virtual QSize screenSize() const = 0;
};

} // namespace tavlo
