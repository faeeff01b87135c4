/*
 * Chooses between fitting a picture by height and by width, then centres the result where the rule
 * asks for it; the arithmetic stays in long double until each final rounding.
 */
#include "background/background_fitting.h"

#include "desk/desk_units.h"

namespace tavlo {

QRect fitBackgroundPicture(int w, int h, int NOWX, int NOWY, int surfaceWidth, int surfaceHeight) {
    if (w <= 0 || h <= 0)
        return QRect(0, 0, NOWX, NOWY);
    const long double lw = w;
    const long double lh = h;
    if (h > w)
        return QRect(0, 0, roundHalfEven(lw * NOWY / lh), NOWY);

    int targetWidth = NOWX;
    int targetHeight = roundHalfEven(lh * NOWX / lw);
    // w / h > NOWY / NOWX, compared exactly.
    const bool widerThanRatio = qint64(w) * NOWX > qint64(NOWY) * h;
    if (widerThanRatio) {
        // A 1600 x 1200 picture on a 1920 x 1080 desk would become 1440 high, above the limit of
        // 1188. It is fitted by height instead, giving 1440 x 1080 with left at 240 on a surface
        // of the same size.
        if (targetHeight > 1.1L * NOWY) {
            targetHeight = NOWY;
            targetWidth = roundHalfEven(NOWY * lw / lh);
        }
        const int left = roundHalfEven((static_cast<long double>(surfaceWidth) - targetWidth) / 2);
        return QRect(left, 0, targetWidth, targetHeight);
    }
    if (targetWidth > 1.1L * NOWX) {
        targetWidth = NOWX;
        targetHeight = roundHalfEven(NOWX * lh / lw);
    }
    // A 1000 x 1000 picture on a 1080 x 1920 desk arrives here as 1080 x 1080 and is placed at top
    // 420.
    const int left = roundHalfEven((static_cast<long double>(surfaceWidth) - targetWidth) / 2);
    const int top = roundHalfEven((static_cast<long double>(surfaceHeight) - targetHeight) / 2);
    return QRect(left, top, targetWidth, targetHeight);
}

} // namespace tavlo
