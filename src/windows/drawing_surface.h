#pragma once
// The desk's drawing surface as the background layers see it: the picture drawn under the
// cards (Image1) and its clean copy (Image2). The desk's window implements it, so that the
// background reaches the surface without knowing that window.

#include <QImage>
#include <QSize>

namespace tavlo {

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // The picture to read or change.
    virtual QImage &image() = 0;
    // The background without the pen drawing.
    virtual QImage &cleanCopy() = 0;
    // Places the surface at 0,0 with the given size, the picture and its clean copy filled navy.
    virtual void resetNavy(int width, int height) = 0;
    // The size the surface has on the desk, and placing it at 0,0 with a new one (its pictures
    // are left as they are).
    virtual QSize surfaceSize() const = 0;
    virtual void placeSurface(const QSize &size) = 0;
    // Shows the picture's current content.
    virtual void repaintSurface() = 0;

protected:
    DrawingSurface() = default;
    DrawingSurface(const DrawingSurface &) = default;
    DrawingSurface &operator=(const DrawingSurface &) = default;
};

} // namespace tavlo
