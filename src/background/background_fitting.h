#pragma once
// Where a background picture goes on the desk: the fitting rules of KABEIMAGELOAD as a plain
// function of the picture size and the surface size.

#include <QRect>

namespace tavlo {

// The rectangle (desk pixels) that a picture of pictureWidth x pictureHeight is resized into.
// NOWX x NOWY is the desk area; surfaceWidth x surfaceHeight is the drawing surface's size
// before it is resized to the desk area (normally the same), used only for centring.
// - Portrait (height > width): height NOWY, left-aligned at 0,0.
// - Otherwise width NOWX; when the picture is wider than the desk's height-to-width ratio
//   and that would make it taller than 1.1 x NOWY, height NOWY instead; centred horizontally
//   at the top. Else centred both ways.
// - An empty side gives the whole desk area at 0,0.
// Rounding is to nearest, halves to even.
QRect fitBackgroundPicture(int pictureWidth, int pictureHeight, int NOWX, int NOWY,
                           int surfaceWidth, int surfaceHeight);

} // namespace tavlo
