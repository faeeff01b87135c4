#include "desk/desk_state.h"

#include "desk/desk_units.h"

namespace tavlo {

DeskSize deskSizeFor(int w, int h) {
    DeskSize d;
    if (w <= 0 || h <= 0)
        return d;
    // The limit is 1921 / 1080, not 16 / 9: a 1366 x 768 screen (1.7786) keeps its full width.
    // Compared in integers so that a window of exactly 1921 / 1080 counts as within it.
    if (w <= h) {
        d.NOWY = h;
        d.NOWX = roundHalfEven(static_cast<long double>(h) * 1920 / 1080);
    } else if (static_cast<long long>(w) * 1080 <= static_cast<long long>(h) * 1921) {
        d.NOWX = w;
        d.NOWY = roundHalfEven(static_cast<long double>(w) * 1080 / 1920);
    } else {
        d.NOWY = h;
        d.NOWX = roundHalfEven(static_cast<long double>(h) * 1920 / 1080);
    }
    return d;
}

} // namespace tavlo
