#pragma once
// Where the picture viewer shows on the screen, from the desk and the picture's size.

#include <QPoint>
#include <QRect>

namespace tavlo {

// What the viewer's layout depends on.
struct ImageViewerLayoutInput {
    int deskWidth = 0;        // NOWX
    int deskHeight = 0;       // NOWY
    int deskClientWidth = 0;  // DW: the desk window's client width
    int deskClientHeight = 0; // DH
    int pictureWidth = 0;     // XXX
    int pictureHeight = 0;    // YYY
    double zoom = 1.0;        // KAKUDAI
    QPoint preferred;         // preferred top-left (PGKX, PGKY), or 0,0
};
// The viewer's client area (and panel) on the screen. The window starts at 95 % of the desk;
// a portrait picture takes the desk's height, any other 95 % of its width, limited to the
// window's height; the zoom then scales the panel; the preferred place is kept when the window
// fits there, otherwise the window is centred on that axis. Integer arithmetic throughout.
// Without a picture size the panel stays at 95 % of the desk.
QRect imageViewerLayout(const ImageViewerLayoutInput &in);

} // namespace tavlo
