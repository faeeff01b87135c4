// Colour erasing, rotation and mirroring of 24-bit bitmaps.

#include "images/pixel_operations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tavlo {

// Comparisons are strict: red 231 can pass as Red, 230 cannot. The ranges overlap, so (240, 150,
// 50) counts as both Red and Yellow. A value outside the enumerators matches nothing.
bool isPenStroke(PenColour colour, int r, int g, int b) {
    switch (colour) {
    case PenColour::Red:
        return r > 230 && g < 200 && b < 200;
    case PenColour::Blue:
        return b > 230 && g < 200 && r < 200;
    case PenColour::Yellow:
        return r > 100 && g > 100 && b < 100;
    case PenColour::White:
        return r > 240 && g > 240 && b > 240;
    case PenColour::Black:
        return r < 10 && g < 10 && b < 10;
    }
    return false;
}

void eraseColourFromClean(Bitmap &surface, const Bitmap &clean, PenColour colour) {
    for (int y = 0; y < surface.height(); ++y) {
        std::uint8_t *p = surface.row(y);
        // The clean row is fetched only when it exists; otherwise a width of 0 sends the row's
        // strokes to the navy branch and the null q is never read.
        const bool cleanRow = y < clean.height();
        const std::uint8_t *q = cleanRow ? clean.row(y) : nullptr;
        const int cleanWidth = cleanRow ? clean.width() : 0;
        for (int x = 0; x < surface.width(); ++x, p += 3) {
            if (!isPenStroke(colour, p[2], p[1], p[0]))
                continue;
            if (x < cleanWidth) {
                p[0] = q[3 * x];
                p[1] = q[3 * x + 1];
                p[2] = q[3 * x + 2];
            } else {
                p[0] = kNavy.b;
                p[1] = kNavy.g;
                p[2] = kNavy.r;
            }
        }
    }
}

void eraseColourFromLeft(Bitmap &picture, PenColour colour) {
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t *p = picture.row(y);
        // Starts anew for each row, so no colour carries over from the row above. Replaced pixels
        // do not update it: grey, red, red becomes three greys when Red is erased.
        Bgr last = kWhite;
        for (int x = 0; x < picture.width(); ++x, p += 3) {
            if (isPenStroke(colour, p[2], p[1], p[0])) {
                p[0] = last.b;
                p[1] = last.g;
                p[2] = last.r;
            } else {
                last = Bgr{p[0], p[1], p[2]};
            }
        }
    }
}

namespace {

using Ext = long double;

// Trunc(v + 0.5) with v formed in extended precision; truncation goes toward zero.
long long truncHalfUp(Ext v) {
    // Below zero the result moves up toward zero: 2.5 gives 3, -1.5 gives -1 and -0.7 gives 0.
    return static_cast<long long>(std::trunc(v + 0.5L));
}

} // namespace

// The corners are turned forward to find the new bounds, then each target pixel is turned back to
// find its source pixel, which leaves no holes inside the picture. An angle that is not finite is
// refused too.
bool Rotate(Bitmap &bitmap, double degrees) {
    if (bitmap.isNull() || !std::isfinite(degrees))
        return false;
    const int w = bitmap.width();
    const int h = bitmap.height();
    // pi / 180 and the angle are 64-bit reals: with the extended constant, 30 degrees would
    // round to a sine of exactly 0.5 and corners on the half would truncate differently.
    constexpr double kRadiansPerDegree = 0.017453292519943295769;
    const double a = static_cast<double>(Ext(degrees) * Ext(kRadiansPerDegree));
    // Sine and cosine are held as 64-bit reals.
    const double sinA = static_cast<double>(std::sin(Ext(a)));
    const double cosA = static_cast<double>(std::cos(Ext(a)));

    const int cornersX[4] = {0, w - 1, w - 1, 0};
    const int cornersY[4] = {0, 0, h - 1, h - 1};
    long long left = std::numeric_limits<long long>::max(), right = 0;
    long long top = std::numeric_limits<long long>::max(), bottom = 0;
    for (int i = 0; i < 4; ++i) {
        const Ext x = cornersX[i];
        const Ext y = cornersY[i];
        const long long rx = truncHalfUp(Ext(cosA) * x - Ext(sinA) * y);
        const long long ry = truncHalfUp(Ext(sinA) * x + Ext(cosA) * y);
        // The first corner, (0, 0), maps to 0 and seeds all four limits, so left and top never end
        // above 0, nor right and bottom below it.
        if (i == 0 || rx < left)
            left = rx;
        if (i == 0 || rx > right)
            right = rx;
        if (i == 0 || ry < top)
            top = ry;
        if (i == 0 || ry > bottom)
            bottom = ry;
    }
    const long long newWidth = right - left + 1;
    const long long newHeight = bottom - top + 1;
    if (!bitmapSizeAllowed(newWidth, newHeight))
        return false;
    Bitmap dest(int(newWidth), int(newHeight), kCream);
    if (dest.isNull())
        return false;

    const double b = -a;
    const double sinB = static_cast<double>(std::sin(Ext(b)));
    const double cosB = static_cast<double>(std::cos(Ext(b)));
    for (int iy = 0; iy < dest.height(); ++iy) {
        std::uint8_t *out = dest.row(iy);
        // Adding top, and left below, returns to coordinates whose origin is the source's first
        // pixel, as the inverse rotation needs.
        const Ext sy = Ext(iy + top);
        for (int ix = 0; ix < dest.width(); ++ix) {
            const Ext sx = Ext(ix + left);
            // Anything above -1.5 and below 0.5 becomes 0, so column 0 and row 0 are read for a
            // wider span than the others.
            const long long mx = truncHalfUp(sx * Ext(cosB) - sy * Ext(sinB));
            const long long my = truncHalfUp(sx * Ext(sinB) + sy * Ext(cosB));
            if (mx >= 0 && mx < w && my >= 0 && my < h)
                std::memcpy(out + 3 * ix, bitmap.row(int(my)) + 3 * mx, 3);
        }
    }
    // The loop reads the source up to the last target pixel, so it can be replaced only here.
    bitmap = std::move(dest);
    return true;
}

void mirrorLeftRight(Bitmap &bitmap) {
    const int w = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t *row = bitmap.row(y);
        // Going past half the width would swap pairs back. With 5 columns, 0 and 4, then 1 and 3
        // change places and 2 stays.
        for (int x = 0; x < w / 2; ++x)
            std::swap_ranges(row + 3 * x, row + 3 * x + 3, row + 3 * (w - 1 - x));
    }
}

void mirrorTopBottom(Bitmap &bitmap) {
    const int h = bitmap.height();
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(bitmap.row(y), bitmap.row(y) + bitmap.rowBytes(), bitmap.row(h - 1 - y));
}

} // namespace tavlo
