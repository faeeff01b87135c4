#pragma once
// Our own BMP reader and writer. Written files are 24-bit, bottom-up, rows padded to 4 bytes,
// with a 40-byte info header. The reader also takes top-down files, 1-, 4- and 8-bit palette
// files and 32-bit files (plain or with bit-field masks).

#include "images/image_status.h"

#include <QByteArray>

namespace tavlo {

// Header sizes and fields that do not fit the data give Corrupt, never a read past the end.
DecodeResult decodeBmp(const QByteArray &data);

// The bitmap as a 24-bit BMP file. Empty for a null bitmap.
QByteArray encodeBmp(const Bitmap &bitmap);

} // namespace tavlo
