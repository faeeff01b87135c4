// Bicubic and bilinear resampling of 24-bit bitmaps.
//
// The arithmetic follows the pictures made by the desks this system shares folders with: every
// product and sum is formed in extended precision (long double, 64-bit mantissa on x86) and each
// stored value (positions, distances, weights, running sums) is rounded to a 64-bit double
// between steps. The whole project builds with -ffp-contract=off, so no fused multiply-add
// changes a rounding. The bicubic precomputes each target column's and row's taps and weights
// once; the taps are then summed in the same order (source rows outer, columns inner), so the
// bytes are the same as computing everything per pixel.

#include "images/resampling.h"

#include <cmath>
#include <vector>

namespace tavlo {

namespace {

using Ext = long double;

inline double stored(Ext v) {
    return static_cast<double>(v);
}

// One target column's or row's taps: source index (after the centre fallback) and weight, in
// tap order. Taps whose weight is exactly zero are left out: adding a zero product leaves the
// running sum as it is, so the bytes do not change, and at whole-number positions (every
// column of an exact 1/n reduction) only one of the four taps is left.
struct Taps {
    int count;
    int index[4];
    double weight[4];
};

// Taps of target position i along an axis of `sourceSize` source pixels sampled at `factor`.
Taps bicubicTaps(int i, double factor, int sourceSize) {
    const double pos = stored(Ext(i) * Ext(factor));
    int centre = static_cast<int>(pos); // pos >= 0: truncation is floor
    if (centre > sourceSize - 1)
        centre = sourceSize - 1; // cannot happen for in-range targets; keeps reads inside
    Taps t{};
    for (int k = 0; k < 4; ++k) {
        const int tap = static_cast<int>(pos) - 1 + k;
        const double d = stored(std::fabs(Ext(pos) - Ext(tap)));
        const double weight = bicubicWeight(d);
        if (weight == 0.0)
            continue;
        t.weight[t.count] = weight;
        t.index[t.count] = (tap >= 0 && tap <= sourceSize - 1) ? tap : centre;
        ++t.count;
    }
    return t;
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
    const int ws = source.width();
    const int hs = source.height();
    const double wfactor = stored(Ext(ws) / Ext(newWidth));
    const double hfactor = stored(Ext(hs) / Ext(newHeight));

    Bitmap target(newWidth, newHeight);
    if (target.isNull())
        return {};

    std::vector<Taps> columns(static_cast<std::size_t>(newWidth));
    for (int ix = 0; ix < newWidth; ++ix) {
        columns[static_cast<std::size_t>(ix)] = bicubicTaps(ix, wfactor, ws);
        for (int &index : columns[static_cast<std::size_t>(ix)].index)
            index *= 3; // byte offset within the row (unused slots stay 0)
    }

    for (int iy = 0; iy < newHeight; ++iy) {
        const Taps rows = bicubicTaps(iy, hfactor, hs);
        const std::uint8_t *srcRows[4];
        for (int k = 0; k < rows.count; ++k)
            srcRows[k] = source.row(rows.index[k]);
        std::uint8_t *out = target.row(iy);
        for (int ix = 0; ix < newWidth; ++ix) {
            const Taps &col = columns[static_cast<std::size_t>(ix)];
            double sumR = 0.0, sumG = 0.0, sumB = 0.0;
            for (int j = 0; j < rows.count; ++j) {
                const std::uint8_t *srcRow = srcRows[j];
                const Ext wy = rows.weight[j];
                for (int i = 0; i < col.count; ++i) {
                    const std::uint8_t *p = srcRow + col.index[i];
                    const Ext wx = col.weight[i];
                    sumR = stored(Ext(sumR) + Ext(p[2]) * wx * wy);
                    sumG = stored(Ext(sumG) + Ext(p[1]) * wx * wy);
                    sumB = stored(Ext(sumB) + Ext(p[0]) * wx * wy);
                }
            }
            out[3 * ix] = SetByte(sumB);
            out[3 * ix + 1] = SetByte(sumG);
            out[3 * ix + 2] = SetByte(sumR);
        }
    }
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
