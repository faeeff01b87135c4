// Leaving a folder of 200 unchanged picture cards: the desk's save pass for leaving (a real
// desk built as the program builds it, every card on it made from its file), against reading
// the 200 card files and comparing them with the bytes they should hold, in the same run and
// on the same folder. Nothing has changed, so the pass should cost little more than finding
// that out: the goal is at most 1.5x. Wall time, best of the rounds, warm cache for both.
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QTWEBENGINE_DISABLE_SANDBOX=1
//   build/bench/desk/bench_leave [ROUNDS [PARENT_FOLDER]]

#include "app/app_windows.h"
#include "bench_cards.h"
#include "bench_desk.h"
#include "desk/app_context.h"
#include "desk/desk_fonts.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/desk_window.h"
#include "files/text_file.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

using namespace tavlo;

namespace {

constexpr int kCards = 200;

struct Stamp {
    ino_t inode = 0;
    qint64 modified = 0;
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

double leaveMs(DeskWindow &desk) {
    QElapsedTimer clock;
    clock.start();
    desk.saving().ZENBU2();
    return clock.nsecsElapsed() / 1e6;
}

// The floor: every card file read and compared with what it should hold. Returns -1 when one
// differs, which would make the figure meaningless.
double readAndCompareMs(const QStringList &paths, const QList<QByteArray> &expected) {
    QElapsedTimer clock;
    clock.start();
    bool same = true;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QFile f(paths[i]);
        same = f.open(QIODevice::ReadOnly) && f.readAll() == expected[i] && same;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    return same ? ms : -1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    installFontSubstitutes();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const QString parent = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    QTemporaryDir tmp(parent + QStringLiteral("/bench_leave-XXXXXX"));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(parent));
        return 1;
    }
    const QString folder = tmp.path() + '/';

    // 200 picture cards, each with its own small JPEG.
    QStringList paths;
    QList<QByteArray> expected;
    for (int i = 0; i < kCards; ++i) {
        CardRecord r = bench::benchCard(i);
        r.S1 = QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        const Bgr colour{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
        if (savePicture(Bitmap(120, 90, colour), folder + r.S1, 85) != ImageStatus::Ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder + r.S1));
            return 1;
        }
        bench::writeBenchCard(folder, r, i);
        paths << folder + r.FN;
        expected << cardFileBytes(formatCardLine(r, i));
    }

    QtPlatform platform;
    AppWindows windows(platform.platform(), tmp.path(), QCoreApplication::applicationFilePath());
    DeskWindow &desk = windows.desk();
    if (!bench::showBenchDesk(windows, kCards))
        return 1;

    QList<Stamp> before;
    for (const QString &path : paths)
        before << stampOf(path);
    const quint64 syncsBefore = folderSyncCount();

    leaveMs(desk); // warm up both
    readAndCompareMs(paths, expected);
    double leave = 1e18;
    double floor = 1e18;
    for (int round = 0; round < rounds; ++round) {
        leave = std::min(leave, leaveMs(desk));
        const double ms = readAndCompareMs(paths, expected);
        if (ms < 0) {
            std::fprintf(stderr, "a card file no longer holds its card\n");
            return 1;
        }
        floor = std::min(floor, ms);
    }

    int rewritten = 0;
    for (qsizetype i = 0; i < paths.size(); ++i)
        rewritten += stampOf(paths[i]) == before[i] ? 0 : 1;
    const quint64 syncs = folderSyncCount() - syncsBefore;
    desk.close();

    std::printf("%d unchanged picture cards in %s, %d rounds after a warm-up, best wall time\n",
                kCards, qPrintable(parent), rounds);
    std::printf("  card files rewritten by the passes: %d, folder syncs: %llu\n", rewritten,
                static_cast<unsigned long long>(syncs));
    std::printf("leave %d unchanged picture cards, local disk: %.2f ms; read and compare the %d "
                "files %.2f ms; ratio %.2f (goal <= 1.5)\n",
                kCards, leave, kCards, floor, leave / floor);
    return 0;
}
