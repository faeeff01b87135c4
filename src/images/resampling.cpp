// Bicubic and bilinear resampling of 24-bit bitmaps.
//
// The arithmetic follows the pictures made by the desks this system shares folders with: every
// product and sum is formed in extended precision (long double, 64-bit mantissa on x86) and each
// stored value (positions, distances, weights, running sums) is rounded to a 64-bit double
// between steps. The whole project builds with -ffp-contract=off, so no fused multiply-add
// changes a rounding. The bicubic works row by row through BicubicRowResampler, which gives the
// bytes of that arithmetic while doing most of the work in separable single-precision passes.

#include "images/resampling.h"

#include "images/bicubic_rows.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace tavlo {

namespace {

using Ext = long double;

inline double stored(Ext v) {
    return static_cast<double>(v);
}

// Below this many target pixels a thread of its own costs more than it saves.
constexpr std::int64_t kThreadedPixels = 64 * 1024;
// More bands than this gain little on a screen's worth (the threads' start and the memory).
constexpr std::int64_t kMaxBands = 4;

// Makes target rows [firstRow, endRow) from a whole source bitmap.
void resampleRows(const Bitmap &source, Bitmap &target, int firstRow, int endRow) {
    BicubicRowResampler resampler(source.width(), source.height(), target, firstRow, endRow);
    for (int row = resampler.nextSourceRow(); row >= 0; row = resampler.nextSourceRow())
        resampler.pushRow(source.row(row));
}

} // namespace

std::uint8_t SetByte(double v) {
    const double r = std::nearbyint(v); // default rounding mode: nearest, ties to even
    if (!(r >= 0.0))
        return 0;
    if (r > 255.0)
        return 255;
    return static_cast<std::uint8_t>(r);
}

double bicubicWeight(double d) {
    const Ext x = d;
    if (d < 1.0)
        return stored((x * x - x - 1) * (x - 1));
    return stored(-((x - 1) * ((x - 2) * (x - 2))));
}

Bitmap BitmapResize_Bicubic(const Bitmap &source, int newWidth, int newHeight) {
    if (source.isNull() || !bitmapSizeAllowed(newWidth, newHeight))
        return {};
    // Every byte is written by the bands below, each on its own thread: no zeroes first.
    Bitmap target(newWidth, newHeight, Bitmap::Unfilled{});
    if (target.isNull())
        return {};
    // Target rows are independent: bands of them are made on threads of their own (a screen's
    // worth is on the way to the desk's first picture). Each band reads the source rows it needs
    // from the shared, unchanged source.
    const std::int64_t pixels = std::int64_t(newWidth) * newHeight;
    const int bands = pixels < kThreadedPixels
                          ? 1
                          : int(std::min<std::int64_t>(
                                {std::int64_t(std::max(1u, std::thread::hardware_concurrency())),
                                 kMaxBands, 1 + pixels / kThreadedPixels, newHeight}));
    if (bands < 2) {
        resampleRows(source, target, 0, newHeight);
        return target;
    }
    std::vector<std::thread> others;
    others.reserve(std::size_t(bands - 1));
    for (int band = 1; band < bands; ++band)
        others.emplace_back([&, band] {
            resampleRows(source, target, newHeight * band / bands, newHeight * (band + 1) / bands);
        });
    resampleRows(source, target, 0, newHeight / bands);
    for (std::thread &other : others)
        other.join();
    return target;
}

namespace {

// Bilinear source pair and ratios of one target position along an axis.
struct Pair {
    int first;
    int second;
    double ratio0;
    double ratio1;
};

Pair bilinearPair(int i, double factor, int sourceSize) {
    const double pos = stored(Ext(i) * Ext(factor));
    int first = static_cast<int>(pos);
    if (first < 0)
        first = 0;
    if (first > sourceSize - 1)
        first = sourceSize - 1; // cannot happen for in-range targets; keeps reads inside
    const int second = first + 1 > sourceSize - 1 ? first : first + 1;
    const double ratio1 = stored(Ext(pos) - Ext(first));
    const double ratio0 = stored(1 - Ext(ratio1));
    return {first, second, ratio0, ratio1};
}

} // namespace

Bitmap BitmapResize_Bilinear(const Bitmap &source, int newWidth, int newHeight) {
    if (source.isNull() || !bitmapSizeAllowed(newWidth, newHeight))
        return {};
    const int ws = source.width();
    const int hs = source.height();
    const double wfactor = stored(Ext(ws) / Ext(newWidth));
    const double hfactor = stored(Ext(hs) / Ext(newHeight));

    Bitmap target(newWidth, newHeight);
    if (target.isNull())
        return {};

    std::vector<Pair> columns(static_cast<std::size_t>(newWidth));
    for (int ix = 0; ix < newWidth; ++ix)
        columns[static_cast<std::size_t>(ix)] = bilinearPair(ix, wfactor, ws);

    for (int iy = 0; iy < newHeight; ++iy) {
        const Pair rows = bilinearPair(iy, hfactor, hs);
        const std::uint8_t *row0 = source.row(rows.first);
        const std::uint8_t *row1 = source.row(rows.second);
        std::uint8_t *out = target.row(iy);
        for (int ix = 0; ix < newWidth; ++ix) {
            const Pair &col = columns[static_cast<std::size_t>(ix)];
            const int a = 3 * col.first;
            const int b = 3 * col.second;
            // Channels red, green, blue: byte 2, 1, 0.
            for (int c = 2; c >= 0; --c) {
                const double c1 =
                    stored(Ext(row0[a + c]) * Ext(col.ratio0) + Ext(row0[b + c]) * Ext(col.ratio1));
                const double c2 =
                    stored(Ext(row1[a + c]) * Ext(col.ratio0) + Ext(row1[b + c]) * Ext(col.ratio1));
                out[3 * ix + c] =
                    SetByte(stored(Ext(c1) * Ext(rows.ratio0) + Ext(c2) * Ext(rows.ratio1)));
            }
        }
    }
    return target;
}

} // namespace tavlo
