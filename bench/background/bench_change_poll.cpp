// The change poll on a folder of 1000 unchanged card files: the ticks of a real desk against
// listing and reading every file in the same run ("list + read all"), with the files each tick
// opened: the first tick reads everything, the ticks after it open only what changed (nothing
// here) and look at a few files' entries in turn. Also the folder read alone (worker thread), the part of a tick that
// runs on the user-interface thread, and the desk's CPU share while it sits idle on the folder
// with ticks every 2 s.
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 build/bench/background/bench_change_poll [idle-s]

#include "background/change_poll.h"
#include "background/folder_read_cache.h"
#include "background/ui/change_poller.h"
#include "app/app_windows.h"
#include "background/ui/desk_background_parts.h"
#include "bench_cards.h"
#include "desk/app_context.h"
#include "desk/card_format.h"
#include "desk/desk_fonts.h"
#include "desk/ui/desk_window.h"
#include "files/text_file.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tavlo;

namespace {

constexpr int kCards = 1000;

void writeBenchFolder(const QString &dir) {
    for (int i = 0; i < kCards; ++i) {
        CardRecord r = bench::benchCard(i);
        r.S2 = QStringLiteral("メモ");
        bench::writeBenchCard(dir, r, i);
    }
}

// The floor: list the card files and read each one, nothing else.
double listAndReadMs(const QString &dir) {
    QElapsedTimer t;
    t.start();
    qint64 chars = 0;
    const QStringList names = QDir(dir).entryList({"*.txt"}, QDir::Files, QDir::Name);
    for (const QString &n : names) {
        QString text;
        if (readTextFile(dir + n, &text))
            chars += text.size();
    }
    Q_ASSERT(names.size() == kCards && chars > 0);
    return t.nsecsElapsed() / 1e6;
}

// One whole tick of the desk: timer fired to changes applied (worker read, then planning and
// applying on the user-interface thread).
double tickMs(ChangePoller &poller) {
    QEventLoop loop;
    QObject::connect(&poller, &ChangePoller::tickFinished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    poller.tick();
    loop.exec();
    return t.nsecsElapsed() / 1e6;
}

// The card plans on the user-interface thread for an unchanged folder, as a tick runs them after
// something was read; a tick that read nothing new on an unchanged desk skips them.
double planMs(const FolderSnapshot &s, const CardModel &cards) {
    QElapsedTimer t;
    t.start();
    QStringList names;
    QList<DeskCardStamp> held;
    for (const DeskCard &c : cards.all()) {
        names << c.FN;
        held.append({c.FN, c.FT});
    }
    const bool nothing = newCardFiles(s, names).isEmpty() && vanishedCards(s, names).isEmpty() &&
                         changedCards(s, held).isEmpty();
    Q_ASSERT(nothing);
    Q_UNUSED(nothing);
    return t.nsecsElapsed() / 1e6;
}

double snapshotMs(FolderReadCache &reads, const QString &dir, FolderSnapshot *out) {
    QElapsedTimer t;
    t.start();
    *out = reads.read(dir);
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    installFontSubstitutes();
    const int idleSeconds = argc > 1 ? std::max(2, atoi(argv[1])) : 20;

    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    writeBenchFolder(dir);

    QtPlatform platform;
    // Every window, as the program builds and connects them.
    AppWindows windows(platform.platform(), tmp.path(), QCoreApplication::applicationFilePath());
    AppContext &context = windows.context();
    DeskBackgroundParts &deskBackground = windows.deskBackground();
    DeskWindow &desk = windows.desk();
    desk.start(QRect(0, 0, 1920, 1080), false);
    QCoreApplication::processEvents();
    if (context.cards.count() != kCards) {
        std::fprintf(stderr, "desk shows %d cards, expected %d\n", context.cards.count(), kCards);
        return 1;
    }
    ChangePoller &poller = deskBackground.poller();
    poller.stop(); // ticks run only when this program asks

    listAndReadMs(dir); // warm the file cache
    constexpr int kRounds = 20;
    std::vector<double> floor, tickBetween, tickSafety, readBetween, readSafety, plan;
    std::vector<int> opensBetween, opensSafety;
    QString opensPerTick;
    FolderReadCache reads; // the worker's part alone, on its own cache
    for (int round = 0; round < kRounds; ++round) {
        floor.push_back(listAndReadMs(dir));
        const double ms = tickMs(poller);
        const FolderReadStats stats = poller.lastRead();
        (stats.full ? tickSafety : tickBetween).push_back(ms);
        (stats.full ? opensSafety : opensBetween).push_back(stats.opened);
        opensPerTick += QStringLiteral(" %1%2").arg(stats.opened).arg(stats.full ? "*" : "");
        FolderSnapshot s;
        const double readMs = snapshotMs(reads, dir, &s);
        (reads.lastRead().full ? readSafety : readBetween).push_back(readMs);
        plan.push_back(planMs(s, context.cards));
    }
    const double f = median(floor);
    const auto row = [f](const char *label, double ms) {
        std::printf("  %-36s %8.2f ms   ratio %5.2f\n", label, ms, ms / f);
    };
    std::printf("%d unchanged card files, %d ticks (medians; * = the first read, of everything)\n",
                kCards, kRounds);
    std::printf("  files opened per tick:%s\n", qPrintable(opensPerTick));
    std::printf("  opened per tick after the first: max %d; at the first: min %d\n",
                *std::max_element(opensBetween.begin(), opensBetween.end()),
                *std::min_element(opensSafety.begin(), opensSafety.end()));
    std::printf("  %-36s %8.2f ms\n", "list + read all", f);
    row("one tick after the first", median(tickBetween));
    row("one tick reading everything", median(tickSafety));
    row("folder read between (worker thread)", median(readBetween));
    row("folder read of everything (worker)", median(readSafety));
    row("plans when they run (UI thread)", median(plan));

    // Idle: the real Timer2, a tick every 2 s after the previous one.
    poller.start();
    const int ticksBefore = poller.ticks();
    const double cpu0 = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop idle;
    QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpu = processCpuSeconds() - cpu0;
    const double seconds = wall.nsecsElapsed() / 1e9;
    std::printf("idle %.1f s on the folder: %d ticks, CPU %.3f s = %.2f %% of one core\n", seconds,
                poller.ticks() - ticksBefore, cpu, 100.0 * cpu / seconds);
    return 0;
}
