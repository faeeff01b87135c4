#pragma once
// JPEG decoding into 24-bit bitmaps and encoding from them, through libjpeg-turbo.

#include "images/image_status.h"

#include <QByteArray>

namespace tavlo {

// Quality of thumbnails, captures and saved drawings; notes use 90.
inline constexpr int kJpegQualityFull = 100;
inline constexpr int kJpegQualityNote = 90;

// Decodes a JPEG held in memory. Truncated or damaged data gives Corrupt, a picture over the
// pixel limit TooLarge; nothing is allocated for the pixels before the size is checked.
DecodeResult decodeJpeg(const QByteArray &data);

// Encodes the bitmap as a baseline JPEG of the given quality (1..100). Empty on failure.
QByteArray encodeJpeg(const Bitmap &bitmap, int quality);

} // namespace tavlo
