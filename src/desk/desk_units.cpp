/*
 * Scales between two frames by multiplying before dividing, with one shared rounding step that
 * stays within int.
 */
#include "desk/desk_units.h"

#include <climits>
#include <cmath>

namespace tavlo {

int roundHalfEven(long double value) {
    if (std::isnan(value))
        return 0;
    // Flooring keeps the fraction non-negative: -2.5 gives -3 and 0.5, and odd -3 steps up to -2.
    const long double lower = std::floor(value);
    const long double fraction = value - lower;
    long double nearest = lower;
    if (fraction > 0.5L)
        nearest = lower + 1;
    else if (fraction == 0.5L)
        nearest = std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
    // Out-of-range results saturate instead of being undefined.
    if (nearest >= static_cast<long double>(INT_MAX))
        return INT_MAX;
    if (nearest <= static_cast<long double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(nearest);
}

int toDesk(int value, int deskSize, int referenceSize) {
    if (referenceSize == 0)
        return 0;
    // With 1366 against 1920, 101 becomes 71.86 and so 72; toReference turns 72 back into 101.
    return roundHalfEven(static_cast<long double>(value) * deskSize / referenceSize);
}

int toReference(int pixels, int deskSize, int referenceSize) {
    if (deskSize == 0)
        return 0;
    return roundHalfEven(static_cast<long double>(pixels) * referenceSize / deskSize);
}

} // namespace tavlo
