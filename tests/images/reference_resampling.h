/*
 * Scales a bitmap by working out each target pixel by itself from 4 x 4 source pixels. The target
 * position is mapped back to the source, each tap is weighted by its distance in x and in y, and
 * the three sums are rounded to bytes. Nothing is kept between pixels.
 */
#pragma once
// A plain, literal bicubic resampler: every tap's position, distance, weight and fallback is
// worked out per target pixel, exactly in the order the algorithm is written down. The real
// resampler precomputes; it must give the same bytes as this one.

#include "images/bitmap.h"

#include <cmath>
#include <cstdint>

namespace tavlo::testing {

// Ties go to the even number in the default rounding mode: 2.5 gives 2. The clamp is needed since
// negative kernel weights can push a sum below 0 or above 255.
inline std::uint8_t referenceSetByte(double v) {
    double r = std::nearbyint(v);
    if (r < 0)
        r = 0;
    if (r > 255)
        r = 255;
    return std::uint8_t(r);
}

// Takes distances from 0 to 2: 0 gives 1, 0.5 gives 0.625, 1.5 gives -0.125, and both 1 and 2 give
// 0.
inline double referenceKernel(double d) {
    const long double e = d;
    if (d < 1)
        return double((e * e - e - 1) * (e - 1));
    return double(-((e - 1) * ((e - 2) * (e - 2))));
}

inline Bitmap referenceBicubic(const Bitmap &source, int newWidth, int newHeight) {
    const int ws = source.width();
    const int hs = source.height();
    const double wfactor = double((long double)ws / newWidth);
    const double hfactor = double((long double)hs / newHeight);
    Bitmap target(newWidth, newHeight);
    for (int iy = 0; iy < newHeight; ++iy) {
        for (int ix = 0; ix < newWidth; ++ix) {
            const double xx = double((long double)ix * wfactor);
            const double yy = double((long double)iy * hfactor);
            const int x = int(std::trunc(xx));
            const int y = int(std::trunc(yy));
            double r = 0, g = 0, b = 0;
            for (int iiy = y - 1; iiy <= y + 2; ++iiy) {
                for (int iix = x - 1; iix <= x + 2; ++iix) {
                    const double dx = double(std::fabs((long double)xx - iix));
                    const double dy = double(std::fabs((long double)yy - iiy));
                    const double wx = referenceKernel(dx);
                    const double wy = referenceKernel(dy);
                    // A tap outside the picture reads column x, not the nearest edge, and keeps
                    // its own weight: with ws = 10 and x = 8, tap 10 reads column 8.
                    const int col = (iix >= 0 && iix <= ws - 1) ? iix : x;
                    const int row = (iiy >= 0 && iiy <= hs - 1) ? iiy : y;
                    const Bgr p = source.pixel(col, row);
                    r = double((long double)r + (long double)p.r * wx * wy);
                    g = double((long double)g + (long double)p.g * wx * wy);
                    b = double((long double)b + (long double)p.b * wx * wy);
                }
            }
            target.setPixel(ix, iy,
                            Bgr{referenceSetByte(b), referenceSetByte(g), referenceSetByte(r)});
        }
    }
    return target;
}

} // namespace tavlo::testing
