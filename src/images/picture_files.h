#pragma once
// Reading picture files into 24-bit bitmaps and writing bitmaps to picture files, the kind
// chosen by the file's extension (in lower case): ".jpg"/".jpeg" through libjpeg, ".bmp" through
// our own codec, ".png" and ".gif" (reading) through QImage.

#include "files/path_rules.h"
#include "images/image_status.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace tavlo {

// Decodes the picture file `path`. Files over the pixel limit are refused before decoding.
DecodeResult loadPicture(const QString &path);

// Decodes the picture file `path` for showing it stretched over `area`: a JPEG at the smallest
// reduced size libjpeg makes that still covers the area in both directions (jpegScaleDenominator),
// any other kind whole, as loadPicture does. An empty area decodes whole. `denominator`, when
// given, receives the reduction used (1: the whole picture).
DecodeResult loadPictureCovering(const QString &path, QSize area, int *denominator = nullptr);

// loadPictureCovering as a QImage of Format_RGB32 for painting, null on failure. PNG and GIF go
// straight from Qt's reader, without a round trip through a 24-bit bitmap: a card shown from a
// PNG thumbnail costs little more than one shown from a reduced JPEG.
QImage loadPictureImage(const QString &path, QSize area, int *denominator = nullptr);

// Writes the bitmap as `path`'s kind (".bmp", ".jpg"/".jpeg" at `jpegQuality`, ".png"),
// replacing any existing file atomically. Anything else is Unsupported. On WriteFailed
// `reason`, when given, takes the system's words for what went wrong.
ImageStatus savePicture(const Bitmap &bitmap, const QString &path, int jpegQuality = 100,
                        QString *reason = nullptr);

} // namespace tavlo
