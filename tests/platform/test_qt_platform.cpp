// The Qt platform services that can run headless: timers, program lookup and starts.

#include "platform/qt/qt_platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tavlo;

// Runs the Qt-backed clock and shell against a real event loop and real child processes, and
// compares the platform bundle with the service objects behind it. Each slot builds its own
// service objects, so no state passes between tests. The timer tests wait with the QTRY macros,
// because a callback can arrive only while events are processed.
class TestQtPlatform : public QObject {
    Q_OBJECT

private slots:
    // Addresses are compared, not values: the bundle must refer to the very objects that qt hands
    // out. The casts give both sides the same interface pointer type, which QCOMPARE needs.
    void platformHandsOutEveryService() {
        QtPlatform qt;
        const Platform platform = qt.platform();
        QCOMPARE(&platform.shell, static_cast<Shell *>(&qt.shell()));
        QCOMPARE(&platform.sounds, static_cast<Sounds *>(&qt.sounds()));
        QCOMPARE(&platform.clock, static_cast<Clock *>(&qt.clock()));
        QCOMPARE(&platform.files, static_cast<Files *>(&qt.files()));
        QCOMPARE(&platform.clipboard, static_cast<Clipboard *>(&qt.clipboard()));
        QCOMPARE(&platform.screen, static_cast<Screen *>(&qt.screen()));
        QCOMPARE(&platform.dialogs, static_cast<Dialogs *>(&qt.dialogs()));
        QCOMPARE(&platform.printer, static_cast<Printer *>(&qt.printer()));
    }

    void timerFiresOnceFromTheEventLoop() {
        QtClock clock;
        int fired = 0;
        auto timer = clock.createTimer();
        timer->setCallback([&] { ++fired; });
        timer->start(10);
        QVERIFY(timer->isActive());
        QCOMPARE(fired, 0); // never from start() itself
        QTRY_COMPARE(fired, 1);
        QVERIFY(!timer->isActive());
        // Three times the 10 ms delay passes here, so a timer that repeated would push the count
        // past 1.
        QTest::qWait(30);
        QCOMPARE(fired, 1);
    }

    void stoppedTimerDoesNotFire() {
        QtClock clock;
        int stoppedFired = 0;
        int witnessFired = 0;
        auto stopped = clock.createTimer();
        auto witness = clock.createTimer();
        stopped->setCallback([&] { ++stoppedFired; });
        witness->setCallback([&] { ++witnessFired; });
        stopped->start(5);
        // The witness has the longer delay: once its 30 ms are over, the other timer's 5 ms are
        // too, so a count of zero means cancelled and not merely late.
        witness->start(30);
        stopped->stop();
        QVERIFY(!stopped->isActive());
        QTRY_COMPARE(witnessFired, 1);
        QCOMPARE(stoppedFired, 0);
    }

    void callbackMayDestroyItsTimer() {
        QtClock clock;
        std::unique_ptr<OneShotTimer> timer = clock.createTimer();
        bool fired = false;
        // The next line still writes through a captured reference after the reset, which works
        // only if the running callable outlives the timer that held it.
        timer->setCallback([&] {
            timer.reset();
            fired = true;
        });
        timer->start(0);
        QTRY_VERIFY(fired);
        QVERIFY(!timer);
    }

    void clockIsLocalTime() {
        QtClock clock;
        const QDateTime now = clock.now();
        QCOMPARE(now.timeSpec(), Qt::LocalTime);
        QVERIFY(qAbs(now.msecsTo(QDateTime::currentDateTime())) < 60000);
    }

    void findExecutable() {
        QtShell shell;
        const QString sh = shell.findExecutable("sh");
        QVERIFY(!sh.isEmpty());
        QVERIFY(QFileInfo(sh).isAbsolute());
        QVERIFY(QFileInfo(sh).isExecutable());
        QCOMPARE(shell.findExecutable(sh), QDir::cleanPath(sh));
        QCOMPARE(shell.findExecutable("tavlo-no-such-program-7f3a"), QString());
        QCOMPARE(shell.findExecutable(QString()), QString());
    }

    void startAndWaitRunsInTheFolderAndKeepsEventsGoing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QtShell shell;
        bool eventsRan = false;
        // A zero-delay timer still needs an event loop, and startAndWait is the one call in this
        // test that can run it.
        QTimer::singleShot(0, this, [&] { eventsRan = true; });
        QVERIFY(shell.startAndWait(shell.findExecutable("sh"),
                                   {"-c", "sleep 0.2; pwd > where.txt; echo some output"},
                                   dir.path()));
        QVERIFY(eventsRan); // the window's events ran while the program did
        QFile where(dir.filePath("where.txt"));
        QVERIFY(where.open(QIODevice::ReadOnly)); // the program had ended when the call returned
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(where.readAll().trimmed())).canonicalFilePath(),
                 QFileInfo(dir.path()).canonicalFilePath());
    }

    void missingProgramsAreNotStarted() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QtShell shell;
        QVERIFY(!shell.startAndWait(dir.filePath("no-such-program"), {}, dir.path()));
        QVERIFY(!shell.startDetached(dir.filePath("no-such-program"), {"x"}));
        QVERIFY(!shell.startDetached(QString(), {}));
    }
};

QTEST_MAIN(TestQtPlatform)
#include "test_qt_platform.moc"
