#pragma once
// The desk the benchmarks drive: every window, built and connected as the program does, over a
// folder of cards, shown at the reference size.

#include "app/app_windows.h"

#include <QCoreApplication>
#include <QRect>

#include <cstdio>

namespace tavlo::bench {

// Shows the desk of `windows` at 1920 x 1080 and lets it present its folder. False, with a
// message, when it does not show `cards` cards.
inline bool showBenchDesk(AppWindows &windows, int cards) {
    windows.desk().start(QRect(0, 0, 1920, 1080), false);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const int shown = int(windows.context().cards.count());
    if (shown == cards)
        return true;
    std::fprintf(stderr, "the desk shows %d cards, not %d\n", shown, cards);
    return false;
}

} // namespace tavlo::bench
