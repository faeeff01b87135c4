#pragma once
// JPEG decoding into 24-bit bitmaps and encoding from them, through libjpeg-turbo.

#include "images/image_status.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

namespace tavlo {

// Quality of thumbnails, captures and saved drawings; notes use 90.
inline constexpr int kJpegQualityFull = 100;
inline constexpr int kJpegQualityNote = 90;

// Decodes a JPEG held in memory. Truncated or damaged data gives Corrupt, a picture over the
// pixel limit TooLarge; nothing is allocated for the pixels before the size is checked.
DecodeResult decodeJpeg(const QByteArray &data);

// libjpeg decodes a picture at 1/1, 1/2, 1/4 or 1/8 of its size (each side rounded up) for
// little more than the cost of the smaller picture. The largest such denominator whose output
// still covers `area` in both directions; 1 when the area is empty or larger than a half.
int jpegScaleDenominator(QSize picture, QSize area);

// Decodes at the smallest of those sizes that covers `area` (see jpegScaleDenominator), with
// the same colours a full decode gives at that size; an invalid or empty area decodes whole.
// Refuses a picture over the pixel limit by its full size, like decodeJpeg. `denominator`, when
// given, receives the reduction used.
DecodeResult decodeJpegCovering(const QByteArray &data, QSize area, int *denominator = nullptr);

// Encodes the bitmap as a baseline JPEG of the given quality (1..100). Empty on failure.
QByteArray encodeJpeg(const Bitmap &bitmap, int quality);

struct JpegFile;

// A JPEG file decoded one row at a time, top to bottom, into blue, green, red rows exactly as
// decodeJpeg makes them. Only the decoder's own few rows are held (and, for a progressive file,
// its coefficients), so the picture's size is not limited by what a whole bitmap may take. The
// file is opened once; readers made with openAnother() read the same opened file, even when
// another program replaces it meanwhile. Damaged or truncated data gives Corrupt as soon as
// it is met.
class JpegRowReader {
public:
    // Opens the file and reads its header only: width() and height() cost no decoding.
    explicit JpegRowReader(const QString &path);
    ~JpegRowReader();
    JpegRowReader(const JpegRowReader &) = delete;
    JpegRowReader &operator=(const JpegRowReader &) = delete;

    // Ok while the picture is being read well; once it is not, every call fails.
    ImageStatus status() const;
    int width() const;
    int height() const;
    // A progressive file must be read whole before its first row comes out: a second reader
    // would do all that work and hold all those coefficients again.
    bool progressive() const;
    // A second reader of the same opened file, at its first row.
    std::unique_ptr<JpegRowReader> openAnother() const;

    // The row the next readRow() gives.
    int nextRow() const;
    // Moves forward so that the next row read is `row`. Rows passed over are not made into
    // pixels (whole stretches of them are only entropy-decoded).
    bool skipTo(int row);
    // Decodes the next row into `bgr` (3 x width bytes).
    bool readRow(std::uint8_t *bgr);
    // Goes through the rest of the picture's data, so that damage there is found too.
    bool finish();

private:
    struct State;
    explicit JpegRowReader(std::shared_ptr<JpegFile> file);
    void start();
    std::shared_ptr<JpegFile> m_file;
    std::unique_ptr<State> d;
};

} // namespace tavlo
