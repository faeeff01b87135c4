#pragma once
// Pixel work that the image windows call: erasing one pen colour (from the clean background on
// the desk, from the left neighbour in the image viewer), rotation by an angle and mirroring.

#include "images/bitmap.h"

namespace tavlo {

// The pen colours in menu order.
enum class PenColour { Red = 0, Blue = 1, Yellow = 2, White = 3, Black = 4 };

// True when a pixel of red r, green g, blue b counts as a stroke of that pen colour.
bool isPenStroke(PenColour colour, int r, int g, int b);

// The desk's colour erase: every pixel of `surface` that counts as a stroke of `colour` takes the
// colour of the clean background's pixel at the same place. Where the clean copy has no pixel
// (none loaded, or smaller than the surface) the pixel takes navy, the colour of an empty desk.
void eraseColourFromClean(Bitmap &surface, const Bitmap &clean, PenColour colour);

// The image viewer's colour erase: every pixel that counts as a stroke takes the colour of the
// last pixel to its left in the same row that does not; at the start of a row that is white.
void eraseColourFromLeft(Bitmap &picture, PenColour colour);

// Rotates the bitmap in place by `degrees` (positive turns clockwise on screen), nearest
// neighbour, uncovered corners cream. The new size comes from the rotated corners rounded by
// truncation after adding 0.5. Returns false and leaves the bitmap unchanged when the result
// would be over the pixel limit or the bitmap is null.
bool Rotate(Bitmap &bitmap, double degrees);

// Mirror images of the bitmap, in place.
void mirrorLeftRight(Bitmap &bitmap);
void mirrorTopBottom(Bitmap &bitmap);

} // namespace tavlo
