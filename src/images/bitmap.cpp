// The 24-bit bitmap and its conversion to and from QImage.

#include "images/bitmap.h"

#include <cstring>
#include <new>

namespace tavlo {

// Guards the allocation in the sized constructors, which leave a null bitmap when it refuses; the
// QImage conversions pass that null result on as a null image or bitmap.
bool bitmapSizeAllowed(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1)
        return false;
    // Bounding each side first keeps the product below at most 10^16, which fits 64 bits.
    if (width > kMaxBitmapPixels || height > kMaxBitmapPixels)
        return false;
    return width * height <= kMaxBitmapPixels;
}

Bitmap::Bitmap(int width, int height, Unfilled) {
    if (!bitmapSizeAllowed(width, height))
        return;
    try {
        m_data.resize(std::size_t(width) * std::size_t(height) * 3);
    } catch (const std::bad_alloc &) {
        m_data.clear();
        return;
    }
    // Set only once the bytes exist, so a refused size or failed allocation leaves width 0, which
    // isNull() tests.
    m_width = width;
    m_height = height;
}

Bitmap::Bitmap(int width, int height, Bgr fill) : Bitmap(width, height, Unfilled{}) {
    if (isNull())
        return;
    // Black is three zero bytes and rows have no padding, so one memset covers everything.
    if (fill == Bgr{})
        std::memset(m_data.data(), 0, m_data.size());
    else
        this->fill(fill);
}

void Bitmap::fill(Bgr c) {
    if (isNull())
        return;
    std::uint8_t *first = row(0);
    for (int x = 0; x < m_width; ++x) {
        first[3 * x] = c.b;
        first[3 * x + 1] = c.g;
        first[3 * x + 2] = c.r;
    }
    // Row 0 serves as the pattern for the rest.
    for (int y = 1; y < m_height; ++y)
        std::memcpy(row(y), first, std::size_t(rowBytes()));
}

Bitmap bitmapFromQImage(const QImage &image) {
    if (image.isNull() || !bitmapSizeAllowed(image.width(), image.height()))
        return {};
    const QImage converted = image.convertToFormat(QImage::Format_BGR888);
    if (converted.isNull())
        return {};
    Bitmap bitmap(converted.width(), converted.height());
    if (bitmap.isNull())
        return {};
    // Copied by row because QImage pads scan lines to 4 bytes: at width 5 it uses 16 bytes, the
    // bitmap 15.
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(bitmap.row(y), converted.constScanLine(y), std::size_t(bitmap.rowBytes()));
    return bitmap;
}

QImage bitmapToQImage(const Bitmap &bitmap) {
    if (bitmap.isNull())
        return {};
    QImage image(bitmap.width(), bitmap.height(), QImage::Format_BGR888);
    if (image.isNull())
        return {};
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.row(y), std::size_t(bitmap.rowBytes()));
    return image;
}

QImage bitmapView(const Bitmap &bitmap) {
    if (bitmap.isNull())
        return {};
    // The stride must be passed, since QImage would otherwise assume padded rows. The const
    // pointer makes QImage copy the pixels before any write.
    return QImage(bitmap.row(0), bitmap.width(), bitmap.height(), bitmap.rowBytes(),
                  QImage::Format_BGR888);
}

} // namespace tavlo
