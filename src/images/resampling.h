#pragma once
// The two resamplers of 24-bit bitmaps: bicubic (background fitting, thumbnails) and bilinear
// (the image editor's zoom), and SetByte, their rounding of a channel sum.

#include "images/bitmap.h"

#include <cstdint>

namespace tavlo {

// v rounded to the nearest integer, halves to even, clamped to 0..255.
std::uint8_t SetByte(double v);

// The cubic convolution kernel with a = -1, for 0 <= d <= 2, in the precision the resampler
// uses (extended, stored as a 64-bit real).
double bicubicWeight(double d);

// A new bitmap of newWidth x newHeight resampled bicubically from source (16 taps, no half-pixel
// offset, taps outside the source read the centre column or row). Null when the source is null
// or the target size is not allowed.
Bitmap BitmapResize_Bicubic(const Bitmap &source, int newWidth, int newHeight);

// A new bitmap of newWidth x newHeight resampled bilinearly from source. Null as above.
Bitmap BitmapResize_Bilinear(const Bitmap &source, int newWidth, int newHeight);

} // namespace tavlo
