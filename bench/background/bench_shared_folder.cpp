// A lesson folder on a file server: the real desk on a private Samba share (127.0.0.1, mounted
// through smbnetfs as the SMB test does), each figure beside its floor in the same run:
//   - leaving a folder of 200 unchanged picture cards (the back link, until the next folder
//     is presented) against reading and comparing the 200 card files; also on local disk;
//   - the SMB requests per second, counted at the server (smbd's profiling counts), of one
//     desk and of ten desk programs (each on its own mount, as ten PCs) sitting idle on 1000
//     cards, against a names-only listing every 2 s, each over one whole look-over of the
//     folder by the poll's safety net (about 17 minutes) unless idle-s says otherwise;
//   - entering a folder of 50 and of 200 picture cards, until painted, against reading the
//     card files and decoding their thumbnails.
// Every figure line ends in "ratio R (goal <= G)" or "R requests/s (goal <= G)".
// Where Samba or FUSE is missing, it says so and exits 0.
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QTWEBENGINE_DISABLE_SANDBOX=1
//   build/bench/background/bench_shared_folder [idle-s]

#include "app/app_windows.h"
#include "background/ui/change_poller.h"
#include "background/ui/desk_background_parts.h"
#include "bench_cards.h"
#include "desk/app_context.h"
#include "desk/card_model.h"
#include "desk/desk_fonts.h"
#include "desk/ui/card_views.h"
#include "desk/ui/desk_window.h"
#include "images/bitmap.h"
#include "images/jpeg_codec.h"
#include "images/picture_files.h"
#include "platform/qt/qt_platform.h"
#include "support/desk_observation.h"
#include "support/samba_share.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

constexpr int kRounds = 3;
constexpr int kIdleCards = 1000;
constexpr int kDesks = 10;
constexpr int kStartMs = 120000; // bound on a desk's first tick over the share

// `count` picture cards with their thumbnails (NAIL/~pN.jpg) in `dir` (ending in "/").
void writePictureFolder(const QString &dir, int count, const std::vector<QByteArray> &jpegs) {
    QDir().mkpath(dir + "NAIL");
    for (int i = 0; i < count; ++i) {
        QFile f(dir + QStringLiteral("NAIL/~p%1.jpg").arg(i));
        if (f.open(QIODevice::WriteOnly))
            f.write(jpegs[size_t(i) % jpegs.size()]);
        CardRecord r = bench::benchCard(i);
        r.S1 = QStringLiteral("p%1.jpg").arg(i);
        bench::writeBenchCard(dir, r, i);
    }
}

void writeTextFolder(const QString &dir, int count) {
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i)
        bench::writeBenchCard(dir, bench::benchCard(i), i);
}

QStringList cardFiles(const QString &dir) {
    return QDir(dir).entryList({"*.txt"}, QDir::Files, QDir::Name);
}

QByteArray readAll(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// The leave floor: read every card file and compare it with the bytes the desk holds.
double readAndCompareMs(const QString &dir, const QHash<QString, QByteArray> &held) {
    QElapsedTimer t;
    t.start();
    int same = 0;
    for (const QString &n : cardFiles(dir))
        same += readAll(dir + n) == held.value(n);
    if (same != held.size())
        std::fprintf(stderr, "read and compare: %d of %d files as held\n", same,
                     int(held.size()));
    return msSince(t);
}

// The enter floor: read the card files and decode their thumbnails whole.
double readAndDecodeMs(const QString &dir) {
    QElapsedTimer t;
    t.start();
    qint64 bytes = 0;
    int decoded = 0;
    for (const QString &n : cardFiles(dir))
        bytes += readAll(dir + n).size();
    for (const QString &n : QDir(dir + "NAIL").entryList({"*.jpg"}, QDir::Files, QDir::Name))
        decoded += decodeJpeg(readAll(dir + "NAIL/" + n)).ok();
    if (bytes == 0 || decoded == 0)
        std::fprintf(stderr, "read and decode: nothing read in %s\n", qPrintable(dir));
    return msSince(t);
}

// Until every card shows its picture and the desk has painted.
void untilPainted(DeskWindow &desk) {
    desk.cardViews().waitForPictures();
    QCoreApplication::processEvents();
    desk.repaint();
}

double best(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

void ratioLine(const char *what, double ms, const char *floorName, double floorMs, double goal) {
    std::printf("%s: %.1f ms; floor %s %.1f ms; ratio %.2f (goal <= %g)\n", what, ms, floorName,
                floorMs, ms / floorMs, goal);
    std::fflush(stdout);
}

// A desk on `home`, built as the program builds it; entering and leaving `folder` (ending in
// "/") with `cards` picture cards.
struct Desk {
    std::unique_ptr<AppWindows> windows;
    DeskWindow *desk = nullptr;

    Desk(QtPlatform &platform, const QString &home) {
        windows = std::make_unique<AppWindows>(platform.platform(), home,
                                               QCoreApplication::applicationFilePath());
        desk = &windows->desk();
        desk->start(QRect(0, 0, 1920, 1080), false);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    ~Desk() {
        windows->deskBackground().poller().stopForGood();
        desk->close();
    }
    int cards() const { return int(windows->context().cards.count()); }
    // The press on a folder: from entering it until its cards are painted.
    double enterMs(const QString &folder) {
        QElapsedTimer t;
        t.start();
        desk->presenter().enterFolder(folder);
        untilPainted(*desk);
        return msSince(t);
    }
    // The back link: from leaving the folder until the one before is painted.
    // The press on "<": until the next folder is painted; `goneMs` (when given) until the old
    // folder's cards leave the desk, the time the old folder stays frozen on screen.
    double backMs(double *goneMs = nullptr) {
        QElapsedTimer t;
        t.start();
        const QMetaObject::Connection gone =
            QObject::connect(&windows->context().cards, &CardModel::cardsCleared, [&] {
                if (goneMs)
                    *goneMs = msSince(t);
            });
        desk->presenter().back();
        QObject::disconnect(gone);
        untilPainted(*desk);
        return msSince(t);
    }
};

// Leaving `folder` (200 picture cards, inside the desk's `home`) against reading and
// comparing its card files.
void leaveFigures(QtPlatform &platform, const QString &home, const QString &folder,
                  const char *where, int rounds = kRounds) {
    Desk d(platform, home);
    QHash<QString, QByteArray> held;
    for (const QString &n : cardFiles(folder))
        held.insert(n, readAll(folder + n));
    std::vector<double> leave, gone, floor;
    for (int round = 0; round < rounds; ++round) {
        d.enterMs(folder);
        if (d.cards() != held.size()) {
            std::fprintf(stderr, "the desk shows %d cards, not %d\n", d.cards(), int(held.size()));
            return;
        }
        floor.push_back(readAndCompareMs(folder, held));
        double goneMs = -1;
        leave.push_back(d.backMs(&goneMs));
        gone.push_back(goneMs);
    }
    const QString what = QString("leave %1 unchanged picture cards, %2").arg(held.size()).arg(where);
    // Leaving is the old folder's time on screen; painting the next folder is entering it.
    ratioLine(qPrintable(what + ", until the old folder is gone"), best(gone),
              "read and compare the files", best(floor), 1.5);
    std::printf("%s, until the next folder is painted: %.1f ms (presenting the next folder "
                "included)\n",
                qPrintable(what), best(leave));
    std::fflush(stdout);
}

// Entering `folder` against reading its card files and decoding its thumbnails.
void enterFigures(QtPlatform &platform, const QString &home, const QString &folder, int cards) {
    Desk d(platform, home);
    std::vector<double> enter, floor;
    for (int round = 0; round < kRounds; ++round) {
        floor.push_back(readAndDecodeMs(folder));
        enter.push_back(d.enterMs(folder));
        if (d.cards() != cards) {
            std::fprintf(stderr, "the desk shows %d cards, not %d\n", d.cards(), cards);
            return;
        }
        d.backMs();
    }
    const QString what = QString("enter %1 picture cards, SMB, press to painted").arg(cards);
    ratioLine(qPrintable(what), best(enter), "read the card files and decode the thumbnails",
              best(floor), 2);
}

// The requests the server serves while `during` runs for `seconds` (events running), per
// second. smbd writes its counts out about once a second: the window starts after what ran
// before has settled.
double requestsPerSecond(const SambaShare &share, int seconds, const std::function<void()> &start,
                         const std::function<void()> &stop) {
    start();
    letEventsRunFor(2500); // steady: the counts' lag is the same at both ends
    const qint64 before = share.requestCount();
    QElapsedTimer t;
    t.start();
    letEventsRunFor(seconds * 1000);
    const qint64 after = share.requestCount();
    const double elapsed = t.nsecsElapsed() / 1e9;
    stop();
    if (before < 0 || after < 0)
        return -1;
    return (after - before) / elapsed;
}

// Checks that the server's counts are real: a known number of file reads through a mount
// must raise them, and nothing at all must not.
bool checkCounting(const SambaShare &share, const QString &dir) {
    letEventsRunFor(2500);
    const qint64 quiet0 = share.requestCount();
    letEventsRunFor(3000);
    const qint64 quiet1 = share.requestCount();
    const QStringList names = cardFiles(dir).mid(0, 100);
    for (const QString &n : names)
        readAll(dir + n);
    letEventsRunFor(2500);
    const qint64 read1 = share.requestCount();
    if (quiet0 < 0) {
        std::printf("the server's request counts could not be read (smbstatus --profile)\n");
        return false;
    }
    std::printf("counting check: nothing running for 3 s: %lld requests; %d file reads through "
                "a mount: %lld requests (%.1f per read)\n",
                quiet1 - quiet0, int(names.size()), read1 - quiet1,
                double(read1 - quiet1) / std::max<qsizetype>(1, names.size()));
    return read1 - quiet1 >= names.size();
}

// Ten desk programs, one per mount, on the folder `sub` of the share.
struct DeskPrograms {
    QTemporaryDir observations;
    std::vector<std::unique_ptr<QProcess>> desks;

    bool start(const SambaShare &share, const QString &sub) {
        for (int i = 0; i < share.mountCount(); ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("TAVLO_OBSERVE_FILE", observations.filePath(QString("desk%1.json").arg(i)));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->setStandardOutputFile(QProcess::nullDevice());
            p->start(QStringLiteral(TAVLO_DESK_PROGRAM), {share.shareOn(i) + '/' + sub});
            if (!p->waitForStarted(10000))
                return false;
            desks.push_back(std::move(p));
        }
        // Each has presented the folder and ticked once.
        QDeadlineTimer deadline(kStartMs);
        for (int i = 0; i < int(desks.size()); ++i) {
            const QString file = observations.filePath(QString("desk%1.json").arg(i));
            while (readObservation(file).tick() < 1 && !deadline.hasExpired() &&
                   desks[size_t(i)]->state() == QProcess::Running)
                letEventsRunFor(200);
            if (readObservation(file).tick() < 1)
                return false;
        }
        return true;
    }
    void stop() {
        for (auto &p : desks)
            endProcess(p.get(), false);
    }
    ~DeskPrograms() { stop(); }
};

} // namespace

int main(int argc, char **argv) {
    // The web window's engine refuses to start as root in its sandbox, ending the program
    // before the share is taken down.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    installFontSubstitutes();
    // An idle window of a whole look-over of the folder by the safety net (each tick looks at
    // the folder and at the next files in turn), so that the figure is its average.
    const int lookOver =
        FolderReadCache::lookOverReads(kIdleCards) * ChangePoller::kPeriodMs / 1000 + 20;
    const int idleSeconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : lookOver;

    QTemporaryDir root;
    SambaShare share(root.path(), true);
    if (!share.prepare()) {
        std::printf("bench_shared_folder: the share could not be prepared in %s\n",
                    qPrintable(root.path()));
        return 1;
    }
    // The lesson folders, as the server holds them: home/ with two folders of picture cards,
    // and a folder of 1000 text cards.
    std::vector<QByteArray> jpegs;
    {
        QTemporaryDir tmp;
        for (int i = 0; i < 20; ++i) {
            const QString file = tmp.filePath(QString("%1.jpg").arg(i));
            savePicture(bench::texturedPicture(i), file, 90);
            jpegs.push_back(readAll(file));
        }
    }
    const QString server = share.serverDir();
    writePictureFolder(server + "home/p50/", 50, jpegs);
    writePictureFolder(server + "home/p200/", 200, jpegs);
    writeTextFolder(server + "c1000/", kIdleCards);

    QString why;
    const SambaShare::Started started = share.start(kDesks, &why);
    if (started == SambaShare::Started::Skipped) {
        std::printf("bench_shared_folder skipped: %s\n", qPrintable(why));
        return 0;
    }
    if (started != SambaShare::Started::Yes) {
        std::printf("bench_shared_folder: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("Samba on 127.0.0.1, %d smbnetfs mounts; best of %d rounds; idle windows %d s\n",
                kDesks, kRounds, idleSeconds);
    std::fflush(stdout);
    if (!checkCounting(share, share.shareOn(1) + "/c1000/"))
        std::printf("the server's counts did not rise with the reads: request figures are void\n");

    QtPlatform platform;
    const QString home = share.shareOn(0) + "/home";

    // 1. Leaving: the share, then the same folder on local disk.
    leaveFigures(platform, home, home + "/p200/", "SMB");
    {
        QTemporaryDir local;
        writePictureFolder(local.path() + "/p200/", 200, jpegs);
        // A local round takes milliseconds, where the machine's noise weighs most: more rounds.
        leaveFigures(platform, local.path(), local.path() + "/p200/", "local disk", 15);
    }

    // 3. Entering.
    enterFigures(platform, home, home + "/p50/", 50);
    enterFigures(platform, home, home + "/p200/", 200);

    // 2. Idle on 1000 cards: one desk in this process with its real change poll, against a
    // names-only listing every 2 s, then ten desk programs.
    const QString idleFolder = share.shareOn(0) + "/c1000";
    double oneDesk = -1;
    {
        Desk d(platform, idleFolder);
        if (d.cards() != kIdleCards) {
            std::fprintf(stderr, "the idle desk shows %d cards, not %d\n", d.cards(), kIdleCards);
        } else {
            ChangePoller &poller = d.windows->deskBackground().poller();
            QDeadlineTimer firstTick(kStartMs);
            while (poller.ticks() < 1 && !firstTick.hasExpired())
                letEventsRunFor(100);
            int ticks = 0, looked = 0, opened = 0, listings = 0;
            bool counting = false;
            QObject::connect(&poller, &ChangePoller::tickFinished, [&] {
                if (!counting)
                    return;
                ++ticks;
                looked += poller.lastRead().looked;
                opened += poller.lastRead().opened;
                listings += poller.lastRead().listing;
            });
            oneDesk = requestsPerSecond(
                share, idleSeconds, [&] { counting = true; },
                [&] {
                    counting = false;
                    poller.stop();
                });
            const int files = kIdleCards; // no settings files in this folder
            const int period = FolderReadCache::lookOverReads(files);
            std::printf("one desk idle: %d ticks, %d file entries looked at, %d files opened, %d "
                        "listings; the whole folder (%d files) is looked over in %d ticks, about "
                        "%.0f min\n",
                        ticks, looked, opened, listings, files, period,
                        period * ChangePoller::kPeriodMs / 60000.0);
        }
    }
    QTimer listing;
    listing.setInterval(2000);
    const QString listed = share.shareOn(1) + "/c1000";
    QObject::connect(&listing, &QTimer::timeout, [&] {
        QDir(listed).entryList(QDir::Files | QDir::NoDotAndDotDot);
    });
    letEventsRunFor(2500);
    // The same every 2 s: two minutes give its rate.
    const double floor = requestsPerSecond(
        share, std::min(idleSeconds, 120), [&] { listing.start(); }, [&] { listing.stop(); });
    std::printf("one desk idle on %d cards, SMB: floor names-only listing every 2 s %.1f "
                "requests/s; ratio %.1f; %.1f requests/s (goal <= 5)\n",
                kIdleCards, floor, oneDesk / std::max(0.01, floor), oneDesk);
    std::fflush(stdout);

    DeskPrograms desks;
    if (!desks.start(share, "c1000")) {
        std::printf("ten desks: a desk program did not present the folder and tick within %d s\n",
                    kStartMs / 1000);
    } else {
        const double ten = requestsPerSecond(share, idleSeconds, [] {}, [&] { desks.stop(); });
        std::printf("%d desk programs idle on %d cards, one mount each, SMB: floor %d listings "
                    "every 2 s %.1f requests/s; %.1f requests/s (goal <= 50)\n",
                    kDesks, kIdleCards, kDesks, floor * kDesks, ten);
    }
    desks.stop();
    share.stop();
    return 0;
}
