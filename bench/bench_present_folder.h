#pragma once
// Presenting a folder's cards as the desk does, on a bare 1920 x 1080 panel: from reading the
// card files until every card shows its picture. Shared by the presenting benchmarks.

#include "desk/card_files.h"
#include "desk/card_model.h"
#include "desk/desk_state.h"
#include "desk/ui/card_views.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

namespace tavlo::bench {

// The time to present `dir`; `shown` (when given) receives the number of cards made.
inline double presentFolderMs(const QString &dir, int *shown = nullptr) {
    QWidget panel;
    panel.resize(1920, 1080);
    panel.show();
    DeskState state;
    state.KIJUNDIR = state.KIJUNDIRBAK = dir + '/';
    state.ZETTAIX0 = state.NOWX = 1920;
    state.ZETTAIY0 = state.NOWY = 1080;
    CardModel cards(state);
    CardViews views(&panel, cards);
    // Events run while presenting as they do on the desk.
    struct : PresentationHost {
        EventPacer pacer;
        void letEventsRun() override { pacer.letEventsRun(); }
    } host;
    CardFiles files(state, cards, host, [] { return QDateTime::currentDateTime(); });
    QElapsedTimer t;
    t.start();
    files.PANELLOAD();
    views.waitForPictures(); // until every card shows its picture
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    if (shown)
        *shown = int(cards.count());
    return ms;
}

} // namespace tavlo::bench
