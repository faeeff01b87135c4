// Times the bicubic resampler against the literal per-pixel version on the same pictures in the
// same run, checks that both give the same bytes, and prints the speed-up as a ratio.

#include "image_test_support.h"
#include "reference_resampling.h"

#include "images/resampling.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace tavlo;

namespace {

struct Case {
    const char *name;
    int sourceWidth, sourceHeight, width, height;
};

// Best of `runs` timings in milliseconds.
template <typename F> double bestOf(int runs, F &&work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main() {
    const Case cases[] = {
        {"thumbnail 4000x3000 -> 800x600", 4000, 3000, 800, 600},
        {"background 1280x720 -> 1920x1080", 1280, 720, 1920, 1080},
        {"thumbnail enlargement 300x200 -> 900x600", 300, 200, 900, 600},
        {"thumbnail 6000x4000 -> 900x600 (24 MP)", 6000, 4000, 900, 600},
    };
    bool allSame = true;
    std::printf("%-44s %12s %12s %8s\n", "case", "fast ms", "literal ms", "ratio");
    for (const Case &c : cases) {
        const Bitmap source = testing::noiseBitmap(c.sourceWidth, c.sourceHeight, 7);
        Bitmap fast, literal;
        const double fastMs =
            bestOf(3, [&] { fast = BitmapResize_Bicubic(source, c.width, c.height); });
        const double literalMs =
            bestOf(1, [&] { literal = testing::referenceBicubic(source, c.width, c.height); });
        const bool same = fast.bytes() == literal.bytes();
        allSame = allSame && same;
        std::printf("%-44s %12.1f %12.1f %7.2fx%s\n", c.name, fastMs, literalMs, literalMs / fastMs,
                    same ? "" : "  DIFFERENT BYTES");
    }
    return allSame ? 0 : 1;
}
