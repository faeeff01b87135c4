#pragma once
// The 24-bit bitmap that every picture operation works on: rows top to bottom, three bytes per
// pixel in the order blue, green, red, rows packed without padding. Conversion to and from
// QImage for display.

#include <QImage>

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavlo {

// Pictures whose decoded size would exceed this many pixels are refused instead of allocated
// (100 megapixels = 300 MB of pixel data).
inline constexpr std::int64_t kMaxBitmapPixels = 100'000'000;

// True when a bitmap of w x h can be made: both at least 1 and the area within the limit.
bool bitmapSizeAllowed(std::int64_t width, std::int64_t height);

// One pixel, in the bitmap's byte order.
struct Bgr {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    bool operator==(const Bgr &) const = default;
};
// Cream (255,251,240): the fill of new piece bitmaps and of the corners a rotation uncovers.
inline constexpr Bgr kCream{240, 251, 255};
inline constexpr Bgr kWhite{255, 255, 255};
// Navy (0,0,128): the drawing surface of a desk without a background picture.
inline constexpr Bgr kNavy{128, 0, 0};

// Makes the bytes of a vector without zeroing them first: for bitmaps whose maker writes every
// byte (a screen's worth of zeroes is a pass over fresh memory on the main thread for nothing).
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U> &) noexcept {}
    template <typename U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args> void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

class Bitmap {
public:
    Bitmap() = default;
    // A w x h bitmap filled with `fill`. Gives a null bitmap when the size is not allowed or
    // the memory cannot be had.
    Bitmap(int width, int height, Bgr fill = {});
    // A w x h bitmap whose bytes are left as the memory had them: the caller writes every one.
    struct Unfilled {};
    Bitmap(int width, int height, Unfilled);

    bool isNull() const { return m_width == 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Bytes per row: 3 x width, no padding.
    int rowBytes() const { return m_width * 3; }

    std::uint8_t *row(int y) { return m_data.data() + std::size_t(y) * std::size_t(rowBytes()); }
    const std::uint8_t *row(int y) const {
        return m_data.data() + std::size_t(y) * std::size_t(rowBytes());
    }
    Bgr pixel(int x, int y) const {
        const std::uint8_t *p = row(y) + 3 * x;
        return {p[0], p[1], p[2]};
    }
    void setPixel(int x, int y, Bgr c) {
        std::uint8_t *p = row(y) + 3 * x;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    void fill(Bgr c);

    using Bytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
    const Bytes &bytes() const { return m_data; }

    bool operator==(const Bitmap &) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    Bytes m_data;
};

// The picture as a 24-bit bitmap (alpha dropped). A null or too large image gives a null bitmap.
Bitmap bitmapFromQImage(const QImage &image);
// A QImage (Format_BGR888) holding a copy of the bitmap, for display. Null for a null bitmap.
QImage bitmapToQImage(const Bitmap &bitmap);
// The bitmap read in place as a QImage, without a copy: valid while the bitmap lives unchanged.
QImage bitmapView(const Bitmap &bitmap);

} // namespace tavlo
