#pragma once
// Our own BMP reader and writer. Written files are 24-bit, bottom-up, rows padded to 4 bytes,
// with a 40-byte info header. The reader also takes top-down files, 1-, 4- and 8-bit palette
// files and 32-bit files (plain or with bit-field masks).

#include "images/image_status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavlo {

// Header sizes and fields that do not fit the data give Corrupt, never a read past the end.
DecodeResult decodeBmp(const QByteArray &data);

// The bitmap as a 24-bit BMP file. Empty for a null bitmap.
QByteArray encodeBmp(const Bitmap &bitmap);

// A BMP file read a row at a time from the opened file, for pictures too large to hold whole.
// Rows may be read in any order and from several threads at once, each with its own scratch.
// The headers are checked as decodeBmp checks them; the pixel limit is not applied.
class BmpRowReader {
public:
    explicit BmpRowReader(const QString &path);
    ~BmpRowReader();
    BmpRowReader(const BmpRowReader &) = delete;
    BmpRowReader &operator=(const BmpRowReader &) = delete;

    ImageStatus status() const;
    int width() const;
    int height() const;
    // Row y (0 = top) into `bgr` (3 x width bytes). False when it cannot be read.
    bool readRow(int y, std::vector<unsigned char> &scratch, std::uint8_t *bgr) const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace tavlo
