// The fake platform is what every window test leans on: its timers and its records must be
// exact, or later tests pass or fail for the wrong reason.

#include "support/recording_platform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

// Drives the fake platform through the interfaces that windows use and compares its records with
// exact expectations. Deadlines are measured on elapsed(), which grows by the amounts given to
// advance(), so firing times are exact milliseconds and no event loop is needed. Answers, failures
// and known programs are set on the fake before the call that meets them. calls() is one ordered
// text log across the services, while lists such as starts() and dialogs() keep the details that
// the text loses. Each test builds its own fake, so time and records start empty.
class TestRecordingPlatform : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and then calls the slot of the same name once per row.
    void timersFireInDeadlineOrder_data() {
        QTest::addColumn<QList<int>>("starts");    // one timer per entry, started in this order
        QTest::addColumn<QList<int>>("advances");  // calls of advance()
        QTest::addColumn<QStringList>("expected"); // "timer@elapsed" in firing order
        QTest::addColumn<int>("stillActive");

        // Timers 0, 1 and 2 are due at 300, 100 and 200. One advance of 1000 fires them at those
        // times, so elapsed() must read the deadline inside each callback and not the end of the
        // span.
        QTest::newRow("deadline order") << QList<int>{300, 100, 200} << QList<int>{1000}
                                        << QStringList{"1@100", "2@200", "0@300"} << 0;
        QTest::newRow("equal deadlines in start order")
            << QList<int>{100, 100, 100} << QList<int>{100}
            << QStringList{"0@100", "1@100", "2@100"} << 0;
        QTest::newRow("one short of the deadline")
            << QList<int>{300} << QList<int>{299} << QStringList{} << 1;
        // 299 leaves the timer waiting, and 1 more brings elapsed() to 300: a deadline counts as
        // reached when time equals it.
        QTest::newRow("reaching the deadline exactly")
            << QList<int>{300} << QList<int>{299, 1} << QStringList{"0@300"} << 0;
        // The steps end at 100, 200 and 300. Timer 1 fires at the end of the first, timer 0 in the
        // middle of the third, at 250.
        QTest::newRow("steps add up") << QList<int>{250, 100} << QList<int>{100, 100, 100}
                                      << QStringList{"1@100", "0@250"} << 0;
        // With no advance at all the timer stays active, so start(0) must not call back by itself.
        QTest::newRow("zero waits for an advance")
            << QList<int>{0} << QList<int>{} << QStringList{} << 1;
        // Timer 0 is due at 0 and fires without time moving; timer 1 is due at 1 and remains
        // active.
        QTest::newRow("advance by zero runs what is due")
            << QList<int>{0, 1} << QList<int>{0} << QStringList{"0@0"} << 1;
        // The expected time is 0 and not -5: a deadline in the past must not turn elapsed() back.
        QTest::newRow("negative counts as zero")
            << QList<int>{-5} << QList<int>{0} << QStringList{"0@0"} << 0;
    }

    void timersFireInDeadlineOrder() {
        QFETCH(QList<int>, starts);
        QFETCH(QList<int>, advances);
        QFETCH(QStringList, expected);
        QFETCH(int, stillActive);

        RecordingPlatform fake;
        QStringList fired;
        // Keeps every timer alive through the advances; a pointer local to the loop would destroy
        // its timer at the end of each pass.
        std::vector<std::unique_ptr<OneShotTimer>> timers;
        for (int i = 0; i < starts.size(); ++i) {
            timers.push_back(fake.platform().clock.createTimer());
            // The index is copied because it changes with each pass, while the fake is captured by
            // reference so that elapsed() is read at the moment of firing.
            timers.back()->setCallback([&fired, &fake, i] {
                fired << QStringLiteral("%1@%2").arg(i).arg(fake.elapsed());
            });
            timers.back()->start(starts[i]);
        }
        for (int step : advances)
            fake.advance(step);
        QCOMPARE(fired, expected);
        QCOMPARE(fake.activeTimers(), stillActive);
        int sum = 0;
        for (int step : advances)
            sum += step;
        // Time must end at the full sum even when the last timer fired earlier: 1000 in the first
        // row, whose last firing is at 300.
        QCOMPARE(fake.elapsed(), qint64(sum));
    }

    void timersStartedByCallbacksFireWithinTheSpan() {
        RecordingPlatform fake;
        const QDateTime start = fake.now();
        QStringList fired;
        auto a = fake.platform().clock.createTimer();
        auto b = fake.platform().clock.createTimer();
        auto c = fake.platform().clock.createTimer();
        QDateTime nowInB;
        a->setCallback([&] {
            fired << QStringLiteral("a@%1").arg(fake.elapsed());
            b->start(50);
            c->start(150);
        });
        b->setCallback([&] {
            fired << QStringLiteral("b@%1").arg(fake.elapsed());
            nowInB = fake.platform().clock.now();
        });
        c->setCallback([&] { fired << QStringLiteral("c@%1").arg(fake.elapsed()); });
        a->start(100);

        // The span ends at 200. Timer a fires at 100 and sets b to 150 and c to 250, so b still
        // falls inside although it was not running when advance() began, and c is left with 50 ms.
        fake.advance(200);
        QCOMPARE(fired, QStringList({"a@100", "b@150"}));
        // The wall clock moves along with the firing, so b sees the start plus 150 ms and not plus
        // 200.
        QCOMPARE(nowInB, start.addMSecs(150));
        QVERIFY(c->isActive());
        QCOMPARE(fake.msUntilNextTimer(), qint64(50));
        fake.advance(50);
        QCOMPARE(fired, QStringList({"a@100", "b@150", "c@250"}));
        // With no timer active the result is -1, which cannot be confused with 0 for a timer that
        // is due now.
        QCOMPARE(fake.msUntilNextTimer(), qint64(-1));
    }

    void timerRestartingItselfFiresOncePerPeriod() {
        RecordingPlatform fake;
        QStringList fired;
        auto timer = fake.platform().clock.createTimer();
        // The new period counts from the firing moment, not from the end of the advance. A span of
        // 350 therefore gives 100, 200 and 300, and the next deadline of 400 is 50 ms away.
        timer->setCallback([&] {
            fired << QString::number(fake.elapsed());
            timer->start(100);
        });
        timer->start(100);
        fake.advance(350);
        QCOMPARE(fired, QStringList({"100", "200", "300"}));
        QVERIFY(timer->isActive());
        QCOMPARE(fake.msUntilNextTimer(), qint64(50));
    }

    void stopAndRestart() {
        RecordingPlatform fake;
        int fired = 0;
        auto timer = fake.platform().clock.createTimer();
        timer->setCallback([&] { ++fired; });

        timer->start(100);
        QVERIFY(timer->isActive());
        timer->stop();
        QVERIFY(!timer->isActive());
        fake.advance(500);
        QCOMPARE(fired, 0);

        timer->start(100);
        fake.advance(50);
        timer->start(100); // restarting moves the deadline to 100 ms from now
        // Time since the first of these two starts is now 149, past the old deadline of 100 but 1
        // short of the new one at 150. A count of zero shows that the old deadline was replaced.
        fake.advance(99);
        QCOMPARE(fired, 0);
        fake.advance(1);
        QCOMPARE(fired, 1);
        QVERIFY(!timer->isActive());
        fake.advance(1000);
        QCOMPARE(fired, 1);
    }

    void callbackStopsAnotherDueTimer() {
        RecordingPlatform fake;
        QStringList fired;
        auto first = fake.platform().clock.createTimer();
        auto second = fake.platform().clock.createTimer();
        // Both timers are due at 100 and this one runs first because it was started first. The
        // stop must still take effect, so the set of timers to fire cannot be fixed before the
        // callbacks run.
        first->setCallback([&] {
            fired << "first";
            second->stop();
        });
        second->setCallback([&] { fired << "second"; });
        first->start(100);
        second->start(100);
        fake.advance(100);
        QCOMPARE(fired, QStringList({"first"}));
    }

    void callbackDestroysItsOwnTimer() {
        RecordingPlatform fake;
        QStringList fired;
        std::unique_ptr<OneShotTimer> doomed = fake.platform().clock.createTimer();
        auto later = fake.platform().clock.createTimer();
        const QString word = QStringLiteral("doomed"); // captured by value, outlives the timer
        // The pointer is captured by reference because the callback has to empty the test's own
        // variable. The word lives inside the callable, so reading it after the reset would use
        // freed memory if the callable died with its timer.
        doomed->setCallback([&fired, &doomed, word] {
            doomed.reset();
            fired << word; // the callback itself survives its timer
        });
        later->setCallback([&] { fired << "later"; });
        doomed->start(10);
        // Due after the other timer is gone, within the same advance: destroying a timer in its
        // callback must not end or upset the walk through the remaining ones.
        later->start(20);
        fake.advance(30);
        QCOMPARE(fired, QStringList({"doomed", "later"}));
        QVERIFY(!doomed);
        QCOMPARE(fake.activeTimers(), 0);
    }

    void timerOutlivesThePlatform() {
        auto fake = std::make_unique<RecordingPlatform>();
        auto timer = fake->platform().clock.createTimer();
        timer->start(100);
        // From here on the timer has no platform behind it, as when a window that owns a timer is
        // destroyed last. Its active state must be readable and changeable without one.
        fake.reset();
        QVERIFY(timer->isActive());
        timer->stop();
        QVERIFY(!timer->isActive());
        timer.reset(); // must not touch the destroyed platform
    }

    void wallClock() {
        RecordingPlatform fake;
        QCOMPARE(fake.now(), QDateTime(QDate(2024, 4, 8), QTime(9, 0, 0)));
        int fired = 0;
        auto timer = fake.platform().clock.createTimer();
        timer->setCallback([&] { ++fired; });
        timer->start(1000);
        fake.advance(400);

        // At this point 400 of the timer's 1000 ms have passed. The next 600 ms take the clock
        // from 23:59:59.500 over the year's end to 00:00:00.100, while the timer still fires after
        // exactly those 600.
        const QDateTime set(QDate(2025, 12, 31), QTime(23, 59, 59, 500));
        fake.setNow(set);
        QCOMPARE(fake.platform().clock.now(), set);
        fake.advance(599); // setting the clock does not move the timer's deadline
        QCOMPARE(fired, 0);
        fake.advance(1);
        QCOMPARE(fired, 1);
        QCOMPARE(fake.now(), QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 100)));
    }

    void dialogsAnswerFromTheScript() {
        RecordingPlatform fake;
        Dialogs &dialogs = fake.platform().dialogs;
        // Questions and file dialogs draw on separate scripts: both questions are answered here
        // before any file, yet the calls below alternate between the two kinds. Within a kind,
        // answers are used in the order given. An empty file name scripts a cancelled dialog.
        fake.answerQuestion(Answer::Yes);
        fake.answerQuestion(Answer::No);
        fake.answerFile("/x/a.jpg");
        fake.answerFile(QString());
        QCOMPARE(fake.pendingAnswers(), 4);

        QCOMPARE(dialogs.question(nullptr, "確認", "削除しますか？"), Answer::Yes);
        QCOMPARE(dialogs.openFile(nullptr, "画像", "/x", "画像|*.jpg"), QString("/x/a.jpg"));
        QCOMPARE(dialogs.question(nullptr, "確認", "上書きしますか？"), Answer::No);
        QCOMPARE(dialogs.saveFile(nullptr, "保存", "/y", "b.jpg", "JPEG|*.jpg"), QString());
        QCOMPARE(fake.pendingAnswers(), 0);
        QCOMPARE(fake.unscriptedDialogs(), 0);

        // Nothing left in the script: recorded, and cancelled.
        QCOMPARE(dialogs.question(nullptr, "確認", "終了しますか？"), Answer::Cancel);
        QCOMPARE(dialogs.chooseFolder(nullptr, "フォルダ", "/z"), QString());
        dialogs.information(nullptr, "tavlo", "保存しました");
        dialogs.error(nullptr, "tavlo", "書き込めません");
        // The question and the folder dialog count; information() and error() are logged but need
        // no answer, so they do not.
        QCOMPARE(fake.unscriptedDialogs(), 2);

        QCOMPARE(fake.calls(), QStringList({
                                   "question 確認: 削除しますか？ -> yes",
                                   "openFile 画像 -> /x/a.jpg",
                                   "question 確認: 上書きしますか？ -> no",
                                   "saveFile 保存 -> cancel",
                                   "question 確認: 終了しますか？ -> cancel",
                                   "chooseFolder フォルダ -> cancel",
                                   "information tavlo: 保存しました",
                                   "error tavlo: 書き込めません",
                               }));
        const QList<RecordingPlatform::DialogCall> asked = fake.dialogs();
        QCOMPARE(asked.size(), 8);
        // The index follows call order across all kinds of dialog: 1 is openFile, 3 is saveFile, 4
        // and 5 are the two that found the script empty.
        QCOMPARE(asked[1].folder, QString("/x"));
        QCOMPARE(asked[1].filter, QString("画像|*.jpg"));
        QCOMPARE(asked[3].suggestedName, QString("b.jpg"));
        QCOMPARE(asked[3].folder, QString("/y"));
        // The log says "cancel" for this call and for the unscripted ones alike; this flag is what
        // tells a planned cancel from a forgotten answer.
        QVERIFY(asked[3].scripted);
        QVERIFY(!asked[4].scripted);
        QVERIFY(!asked[5].scripted);
        QCOMPARE(asked[5].folder, QString("/z"));
    }

    void shellAndSoundsAreRecordedInOrder() {
        RecordingPlatform fake;
        const Platform platform = fake.platform();
        platform.sounds.play(Sound::Warning);
        QVERIFY(platform.shell.open("/x/y.jpg"));
        QVERIFY(platform.shell.startDetached("/usr/bin/eog", {"--fullscreen", "/x/y.jpg"}));
        platform.sounds.play(Sound::Information);
        QVERIFY(platform.shell.startAndWait("/usr/bin/pinta", {"/x/a b.jpg"}, "/work"));
        platform.sounds.play(Sound::Beep);
        // The log joins arguments with spaces, so "/x/a b.jpg" reads like two arguments. The
        // argument list checked below proves it was passed as one.
        QCOMPARE(fake.calls(),
                 QStringList({"sound warning", "open /x/y.jpg",
                              "start /usr/bin/eog --fullscreen /x/y.jpg", "sound information",
                              "start-and-wait /usr/bin/pinta /x/a b.jpg in /work", "sound beep"}));
        QCOMPARE(fake.opens(), QStringList({"/x/y.jpg"}));
        QCOMPARE(fake.sounds(), QList<Sound>({Sound::Warning, Sound::Information, Sound::Beep}));
        const QList<RecordingPlatform::ProgramStart> starts = fake.starts();
        QCOMPARE(starts.size(), 2);
        QCOMPARE(starts[1].program, QString("/usr/bin/pinta"));
        QCOMPARE(starts[1].arguments, QStringList({"/x/a b.jpg"}));
        QCOMPARE(starts[1].workingFolder, QString("/work"));
        QVERIFY(starts[1].waited);
        QVERIFY(!starts[0].waited);

        // Clearing must empty the detailed lists as well as the text log, or a later check would
        // count old starts and sounds.
        fake.clearCalls();
        QVERIFY(fake.calls().isEmpty());
        QVERIFY(fake.starts().isEmpty());
        QVERIFY(fake.sounds().isEmpty());
    }

    void findExecutable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by name") << "feh"
                                 << "/usr/bin/feh";
        // The order of the list decides, much as the order of folders in a search path does.
        QTest::newRow("first of two with one name") << "eog"
                                                    << "/usr/local/bin/eog";
        // A full path gives its own entry even though another program of that name stands earlier
        // in the list.
        QTest::newRow("by full path") << "/usr/bin/eog"
                                      << "/usr/bin/eog";
        QTest::newRow("missing") << "gimp"
                                 << "";
        // The whole path has to match: a program called feh is known, but in another folder.
        QTest::newRow("full path not on the list") << "/opt/feh"
                                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void findExecutable() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        RecordingPlatform fake;
        fake.setExecutables({"/usr/local/bin/eog", "/usr/bin/eog"});
        // Adds to the list set above instead of replacing it, since the rows for eog still find
        // their entries.
        fake.addExecutable("/usr/bin/feh");
        QCOMPARE(fake.platform().shell.findExecutable(name), expected);
        QVERIFY(fake.calls().isEmpty()); // a lookup is no call that leaves the machine
    }

    void failuresAndTheRunningProgram() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString picture = dir.filePath("a.jpg");
        RecordingPlatform fake;
        QStringList ran;
        // Stands in for the started program's work, here by writing to the file named last. A
        // QVERIFY that fails in here leaves only the lambda; the test itself goes on, and the
        // checks after the call show whether the work was done.
        fake.setProgramAction([&](const RecordingPlatform::ProgramStart &start) {
            ran << start.program;
            QFile out(start.arguments.last());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("painted");
        });
        Shell &shell = fake.platform().shell;
        QVERIFY(shell.startAndWait("/usr/bin/pinta", {picture}, dir.path()));
        QCOMPARE(ran, QStringList({"/usr/bin/pinta"}));
        QFile in(picture);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("painted"));

        // Failure is tied to the program's path, so eog still starts below while gimp fails.
        fake.setStartFails("/usr/bin/gimp");
        QVERIFY(!shell.startDetached("/usr/bin/gimp", {picture}));
        QCOMPARE(ran, QStringList({"/usr/bin/pinta"})); // a failed start runs nothing
        QVERIFY(shell.startDetached("/usr/bin/eog", {picture}));
        fake.setStartFails("/usr/bin/gimp", false);
        QVERIFY(shell.startDetached("/usr/bin/gimp", {picture}));
        fake.setOpenFails(true);
        QVERIFY(!shell.open(picture));
        // The five are pinta, the failed gimp, eog, the second gimp and the failed open.
        QCOMPARE(fake.calls().size(), 5); // failures are recorded as well
    }

    void trash() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("card.txt");
        const QString folder = dir.filePath("panel");
        QVERIFY(QDir().mkpath(folder + "/sub"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("<POSTER=>");
        }
        RecordingPlatform fake;
        Files &files = fake.platform().files;
        QVERIFY(files.moveToTrash(file));
        QVERIFY(!QFile::exists(file));
        QVERIFY(files.moveToTrash(folder));
        QVERIFY(!QFile::exists(folder));
        QVERIFY(!files.moveToTrash(dir.filePath("missing.txt")));
        // Only successful moves are listed here, whereas calls() also holds the missing file and
        // the refused one.
        QCOMPARE(fake.trashed(), QStringList({file, folder}));
        // Counts top-level entries: the file and the folder, which keeps its subfolder inside it.
        // The items were really moved on disk, not just noted.
        QCOMPARE(QDir(fake.trashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 2);

        const QString kept = dir.filePath("kept.txt");
        // The temporary QFile creates an empty file and closes it at the end of this statement.
        QVERIFY(QFile(kept).open(QIODevice::WriteOnly));
        fake.setTrashFails(true);
        QVERIFY(!files.moveToTrash(kept));
        QVERIFY(QFile::exists(kept));
        QCOMPARE(fake.calls(),
                 QStringList({"trash " + file, "trash " + folder,
                              "trash " + dir.filePath("missing.txt"), "trash " + kept}));
    }

    void desktopFolder() {
        RecordingPlatform fake;
        // Until a test sets one, the desktop is a path that does not exist on disk.
        QVERIFY(!QFileInfo::exists(fake.platform().files.desktopFolder()));
        fake.setDesktopFolder("/tmp/desk");
        QCOMPARE(fake.platform().files.desktopFolder(), QString("/tmp/desk"));
    }

    void clipboardAndScreen() {
        RecordingPlatform fake;
        const Platform platform = fake.platform();

        QImage desktop(40, 30, QImage::Format_RGB32);
        desktop.fill(Qt::white);
        // One marked pixel makes a wrong offset visible: a grab from (10, 5) must show the point
        // (12, 7) at (2, 2).
        desktop.setPixel(12, 7, qRgb(10, 20, 30));
        // With no screen image set, a grab gives black, and it is still logged.
        QCOMPARE(platform.screen.grab(0, 0, 3, 2).pixel(1, 1), qRgb(0, 0, 0));
        fake.setScreenImage(desktop);
        const QImage grabbed = platform.screen.grab(10, 5, 6, 4);
        QCOMPARE(grabbed.size(), QSize(6, 4));
        QCOMPARE(grabbed.pixel(2, 2), qRgb(10, 20, 30));
        QCOMPARE(grabbed.pixel(0, 0), qRgb(255, 255, 255));

        platform.clipboard.setImage(grabbed);
        QCOMPARE(fake.clipboardImage(), grabbed);
        const QImage other(5, 5, QImage::Format_RGB32);
        // Puts an image in place as if another program had copied it. Neither this nor reading the
        // image adds to the log; only setImage() through the platform does.
        fake.setClipboardImage(other);
        QCOMPARE(platform.clipboard.image(), other);
        QCOMPARE(fake.calls(), QStringList({"grab 0 0 3 2", "grab 10 5 6 4", "clipboard 6x4"}));
    }
};

// A core application without a display is enough here: QImage works without one, and the fake
// needs no windows.
QTEST_GUILESS_MAIN(TestRecordingPlatform)
#include "test_recording_platform.moc"
