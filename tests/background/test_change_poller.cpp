// The change poll on one real desk window (offscreen), ticks driven by the recording clock:
// other PCs' card files appearing, vanishing and changing, the desk's own saves, the settings
// files, half-written files, and the poll stopped during operations.

#include "background/ui/background_layers.h"
#include "background/ui/change_poller.h"
#include "desk/ui/card_desk_fixture.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/picture_layer.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

const QString kNew = QStringLiteral("20240102-130000");
const QColor kNavyColour(0, 0, 128);

// Settings files are written with a byte order mark and a Windows line end, so each test also
// passes through the decoding of both.
QByteArray settingsFile(const QString &line) {
    return QByteArray("\xEF\xBB\xBF") + line.toUtf8() + "\r\n";
}

// The desk's timers follow the fake clock, but the folder read runs in real time beside the event
// loop. Advancing the clock therefore only starts a tick, and its result has to be waited for.
struct PolledDesk : CardDesk {
    using CardDesk::CardDesk;
    // One Timer2 period; waits until the tick's read has come back and been applied.
    bool tick() {
        // The spy must exist before the clock moves, or a signal sent during advance would be
        // missed. The count is looked at first for the same reason, and the wait gives up with
        // false after ten real seconds.
        QSignalSpy finished(&poller(), &ChangePoller::tickFinished);
        fake.advance(ChangePoller::kPeriodMs);
        return finished.count() > 0 || finished.wait(10000);
    }
    // The names come in desk order, so tests can check positions as well as presence.
    QStringList deskNames() const {
        QStringList names;
        for (const DeskCard &c : ctx.cards.all())
            names << c.FN;
        return names;
    }
    QColor corner() { return desk->pictureLayer().image().pixelColor(0, 0); }
};

// Hidden files are included so that a temporary file left behind by a save would show up in the
// comparison.
QMap<QString, QByteArray> folderBytes(const QString &dir) {
    QMap<QString, QByteArray> files;
    for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        files.insert(n, readAll(dir + n));
    return files;
}

// A failed QCOMPARE here marks the test as failed but leaves only this helper; the calling test
// goes on. Bgr takes blue first, the reverse of QColor.
void writeJpeg(const QString &path, QColor colour) {
    Bitmap b(
        320, 180,
        Bgr{std::uint8_t(colour.blue()), std::uint8_t(colour.green()), std::uint8_t(colour.red())});
    QCOMPARE(savePicture(b, path), ImageStatus::Ok);
}

// JPEG does not keep colours exactly, so each channel may be off by up to 23.
bool near(QColor c, QColor want) {
    return qAbs(c.red() - want.red()) < 24 && qAbs(c.green() - want.green()) < 24 &&
           qAbs(c.blue() - want.blue()) < 24;
}

} // namespace

class TestChangePoller : public QObject {
    Q_OBJECT
private slots:
    void pollRunsAfterPresentingAndStopsDuringATick() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        QVERIFY(d.poller().running());
        QVERIFY(d.poller().timerActive());
        // The first tick is due one whole period after presenting, not at once.
        QCOMPARE(d.fake.msUntilNextTimer(), qint64(ChangePoller::kPeriodMs));

        QSignalSpy finished(&d.poller(), &ChangePoller::tickFinished);
        // The clock is advanced directly instead of through tick(), because the state between the
        // start and the end of the read is what is looked at.
        d.fake.advance(ChangePoller::kPeriodMs);
        // Between the timer firing and the changes applied, Timer2 does not run.
        QVERIFY(d.poller().tickInProgress());
        QVERIFY(!d.poller().timerActive());
        QVERIFY(finished.wait(10000));
        QVERIFY(d.poller().timerActive());
        QCOMPARE(d.poller().ticks(), 1);
    }

    void newCardFileAppearsAndItsDeletionRemovesOnlyTheCard() {
        PolledDesk d(
            {cardRecord("a.txt", {10, 10, 200, 100}), cardRecord("c.txt", {10, 300, 200, 100})});
        CardRecord b = cardRecord("b.txt", {500, 400, 300, 150}, 0, "新しい");
        b.P = 7;
        b.PT = 3;
        QVERIFY(writeFileAtomic(d.dir() + "b.txt", cardBytes(b, 0)));
        QVERIFY(d.tick());
        // A new card goes to the end of the desk and is not sorted in by name, so b.txt follows
        // c.txt and the existing positions stay valid.
        QCOMPARE(d.deskNames(), QStringList({"a.txt", "c.txt", "b.txt"}));
        QCOMPARE(d.st().BAKNAME, QStringLiteral("b.txt"));
        QCOMPARE(d.body(2), QRect(500, 400, 300, 150));
        QCOMPARE(d.card(2).P, 7);
        QCOMPARE(d.card(2).T, QStringLiteral("新しい"));

        // Nothing changed: nothing rebuilt, nothing added twice.
        QVERIFY(d.tick());
        QCOMPARE(d.cards().count(), 3);

        // The folder is recorded before the deletion, so the comparison below shows that taking
        // the card off the desk neither deleted nor rewrote another file.
        const QMap<QString, QByteArray> before = folderBytes(d.dir());
        QVERIFY(QFile::remove(d.dir() + "b.txt"));
        QVERIFY(d.tick());
        QCOMPARE(d.deskNames(), QStringList({"a.txt", "c.txt"}));
        QCOMPARE(d.desk->cardViews().count(), 2);
        QMap<QString, QByteArray> expected = before;
        expected.remove("b.txt");
        QCOMPARE(folderBytes(d.dir()), expected);
    }

    // Positions are indexes, so when the card at 1 goes, the one at 2 must become 1 in its view as
    // well as in the list. A view keeping its old number would act on the wrong card or past the
    // end.
    void removingAMiddleCardRenumbersTheLaterOnes() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100}),
                      cardRecord("b.txt", {10, 200, 200, 100}),
                      cardRecord("c.txt", {10, 400, 200, 100})});
        QVERIFY(writeAll(d.dir() + "b.html", "<html><body>b</body></html>"));
        d.webViewer->openPage(d.dir() + "b.html"); // opened from the card that goes
        QVERIFY(QFile::remove(d.dir() + "b.txt"));
        QVERIFY(d.tick());
        // The page belonged to b.txt, so the viewer closes together with the card.
        QVERIFY(!d.webViewer->isOpen());
        QCOMPARE(d.deskNames(), QStringList({"a.txt", "c.txt"}));
        QCOMPARE(d.view(1)->position(), 1);
        QCOMPARE(d.card(1).FN, QStringLiteral("c.txt"));
        QCOMPARE(d.body(1), QRect(10, 400, 200, 100));
        QVERIFY(QFile::exists(d.dir() + "c.txt"));
    }

    // The renamed files remain in the folder, but none is a card file any more. Since the folder
    // can be listed, its emptiness is believed and the desk is cleared.
    void folderWithoutCardFilesEmptiesTheDesk() {
        PolledDesk d(
            {cardRecord("a.txt", {10, 10, 200, 100}), cardRecord("b.txt", {10, 200, 200, 100})});
        QVERIFY(QFile::rename(d.dir() + "a.txt", d.dir() + "a.bak"));
        QVERIFY(QFile::rename(d.dir() + "b.txt", d.dir() + "b.bak"));
        QVERIFY(d.tick());
        QCOMPARE(d.cards().count(), 0);
        QCOMPARE(d.desk->cardViews().count(), 0);
        QCOMPARE(d.cardFiles(), QStringList());
    }

    void newTimeStampRebuildsInPlace() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100}),
                      cardRecord("b.txt", {10, 200, 200, 100}),
                      cardRecord("c.txt", {10, 400, 200, 100})});
        CardRecord b = cardRecord("b.txt", {700, 500, 400, 250}, 0, "変更");
        b.P = 9;
        b.PT = 5;
        b.FT = kNew;
        QVERIFY(writeFileAtomic(d.dir() + "b.txt", cardBytes(b, 1)));
        QVERIFY(d.tick());
        QCOMPARE(d.deskNames(), QStringList({"a.txt", "b.txt", "c.txt"}));
        QCOMPARE(d.body(1), QRect(700, 500, 400, 250));
        // The record carries the plain values 9 and 5 while the desk keeps codes. Comparing with
        // codeOf shows that a rebuild converts them as it takes them over.
        QCOMPARE(d.cards().cardColourCode(1), codeOf(9, 1));
        QCOMPARE(d.cards().textColourCode(1), codeOf(5, 1));
        QCOMPARE(d.cards().shapeCode(1), codeOf(0, 1));
        QCOMPARE(d.card(1).T, QStringLiteral("変更"));
        QCOMPARE(d.card(1).FT, kNew);
        QCOMPARE(d.body(0), QRect(10, 10, 200, 100)); // the others stay
    }

    // The moved position is only on the desk, so it works as a marker: a rebuild from the file
    // would put the card back to 10, 10.
    void sameTimeStampLeavesTheCardAsShown() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        // Moved on screen only; the file's stamp is the one the card holds: no rebuild.
        d.cards().moveTo(0, QPoint(300, 300));
        QVERIFY(d.tick());
        QCOMPARE(d.body(0).topLeft(), QPoint(300, 300));
    }

    void ownSaveIsNotTakenOverAgain() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        d.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
        d.cards().moveTo(0, QPoint(100, 100));
        d.desk->cardFiles().PANELSAVE(0, 2);
        // The save takes its stamp from the fake clock, 10:00:00 on 1 May 2024, and the card holds
        // the same stamp as its file. That equality is what makes the next tick leave it alone.
        QCOMPARE(d.card(0).FT, QStringLiteral("20240501-100000"));
        // Moved again after the save: a take-over of the own save would put it back.
        d.cards().moveTo(0, QPoint(400, 400));
        QVERIFY(d.tick());
        QCOMPARE(d.body(0).topLeft(), QPoint(400, 400));
    }

    // The desk's own save is read once (its file has a new identity) and then left alone; a save
    // of the same card by another desk within the same second and at the same size is still
    // taken, because every desk writes by renaming a new file over the old one.
    void ownSaveIsReadOnceAndAnotherDesksSaveInTheSameSecondIsTaken() {
        PolledDesk d(
            {cardRecord("a.txt", {10, 10, 200, 100}), cardRecord("b.txt", {10, 300, 200, 100})});
        const QString path = d.dir() + "a.txt";
        const auto setModified = [&](time_t seconds) {
            const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
            return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
        };
        constexpr time_t kSecond = 1714557600;
        const timespec old[2] = {{0, UTIME_OMIT}, {kSecond, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(d.dir() + "b.txt").constData(), old, 0) ==
                0); // not racy: read long after it was written
        QVERIFY(d.tick());
        QVERIFY(d.poller().lastRead().full);
        QCOMPARE(d.poller().lastRead().opened, 2);

        d.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
        d.cards().moveTo(0, QPoint(100, 100));
        d.desk->cardFiles().PANELSAVE(0, 2);
        QVERIFY(setModified(kSecond)); // a file system that keeps whole seconds
        QVERIFY(d.tick());
        QCOMPARE(d.poller().lastRead().opened, 1);
        QVERIFY(d.tick());
        QCOMPARE(d.poller().lastRead().opened, 0);
        QCOMPARE(d.card(0).FT, QStringLiteral("20240501-100000"));

        // Another desk, its clock a second ahead, saves the card at another place.
        const QByteArray own = readAll(path);
        QByteArray other = own;
        other.replace("20240501-100000", "20240501-100001");
        other.replace(",100,", ",700,");
        QCOMPARE(other.size(), own.size());
        QVERIFY(other != own);
        QVERIFY(writeFileAtomic(path, other));
        QVERIFY(setModified(kSecond));
        QVERIFY(d.tick());
        QCOMPARE(d.poller().lastRead().opened, 1);
        QCOMPARE(d.card(0).FT, QStringLiteral("20240501-100001"));
        QCOMPARE(d.body(0).x(), 700);
        QCOMPARE(d.body(1), QRect(10, 300, 200, 100));
        QVERIFY(d.tick());
        QCOMPARE(d.poller().lastRead().opened, 0);
        // A whole look-over of the unchanged folder reads nothing again.
        for (int i = 0; i < FolderReadCache::lookOverReads(2); ++i) {
            QVERIFY(d.tick());
            QVERIFY(!d.poller().lastRead().full);
            QCOMPARE(d.poller().lastRead().opened, 0);
        }
        QCOMPARE(d.cards().count(), 2);
        QCOMPARE(d.card(0).FT, QStringLiteral("20240501-100001"));
    }

    // Both stamps differ from the one the card holds, so both records are applied in file order to
    // the same card. The second one stays, and no second card appears.
    void twoChangedRecordsLastWins() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        CardRecord first = cardRecord("a.txt", {100, 100, 200, 100}, 1, "一");
        first.FT = "20240102-000000";
        CardRecord second = cardRecord("a.txt", {600, 600, 300, 200}, 1, "二");
        second.FT = kNew;
        const QByteArray bytes =
            cardFileBytes(formatCardLine(first, 0) + "\r\n" + formatCardLine(second, 0));
        QVERIFY(writeFileAtomic(d.dir() + "a.txt", bytes));
        QVERIFY(d.tick());
        QCOMPARE(d.cards().count(), 1);
        QCOMPARE(d.body(0), QRect(600, 600, 300, 200));
        QCOMPARE(d.card(0).T, QStringLiteral("二"));
    }

    // writeAll is used instead of the atomic write so that the partial content is really visible
    // to the read. The unfinished n.txt must not become a card, and the unfinished a.txt must
    // neither change nor remove the one shown.
    void halfWrittenFilesAreTakenOnTheNextTick() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        CardRecord n = cardRecord("n.txt", {300, 300, 200, 100}, 1, "途中");
        const QByteArray full = cardBytes(n, 1);
        CardRecord a = cardRecord("a.txt", {900, 10, 200, 100}, 1, "後");
        a.FT = kNew;
        const QByteArray fullA = cardBytes(a, 0);
        // As another program truncates and writes: caught half way.
        QVERIFY(writeAll(d.dir() + "n.txt", full.left(full.size() / 2)));
        QVERIFY(writeAll(d.dir() + "a.txt", fullA.left(fullA.size() - 4)));
        QVERIFY(d.tick());
        QCOMPARE(d.deskNames(), QStringList({"a.txt"}));
        QCOMPARE(d.body(0), QRect(10, 10, 200, 100));

        QVERIFY(writeAll(d.dir() + "n.txt", full));
        QVERIFY(writeAll(d.dir() + "a.txt", fullA));
        QVERIFY(d.tick());
        QCOMPARE(d.deskNames(), QStringList({"a.txt", "n.txt"}));
        QCOMPARE(d.body(0), QRect(900, 10, 200, 100));
        // One more tick shows that n.txt, passed over once and then added, is not added again.
        QVERIFY(d.tick());
        QCOMPARE(d.cards().count(), 2);
    }

    // The read cannot be called back, so it finishes and tickFinished is still sent. Its result is
    // dropped and the timer stays off until start() is called.
    void stopDuringTheReadAppliesNothing() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        QVERIFY(writeFileAtomic(d.dir() + "b.txt",
                                cardBytes(cardRecord("b.txt", {10, 300, 200, 100}), 1)));
        QSignalSpy finished(&d.poller(), &ChangePoller::tickFinished);
        d.fake.advance(ChangePoller::kPeriodMs);
        d.poller().stop(); // an operation begins while the folder is being read
        QVERIFY(finished.wait(10000));
        QCOMPARE(d.cards().count(), 1);
        QVERIFY(!d.poller().timerActive());
        // Ten periods pass without a tick, so the finished read did not set the timer going again.
        d.fake.advance(10 * ChangePoller::kPeriodMs);
        QCOMPARE(d.cards().count(), 1);

        d.poller().start();
        QVERIFY(d.tick());
        QCOMPARE(d.deskNames(), QStringList({"a.txt", "b.txt"}));
    }

    // A start during a read only marks the poll as running. The timer waits for the read to end
    // and then counts a full period, so two reads never overlap here.
    void startInsideATickDoesNotOverlapTicks() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        QSignalSpy finished(&d.poller(), &ChangePoller::tickFinished);
        d.fake.advance(ChangePoller::kPeriodMs);
        d.poller().stop();
        d.poller().start(); // an operation ended while the tick still reads
        QVERIFY(!d.poller().timerActive());
        QVERIFY(finished.wait(10000));
        QVERIFY(d.poller().timerActive());
        QCOMPARE(d.fake.msUntilNextTimer(), qint64(ChangePoller::kPeriodMs));
    }

    // The ticks before the change found nothing to take over; the busy tick reads the new file
    // and must not count as having planned on it.
    void busyDeskDefersTheTakeOver() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        QVERIFY(d.tick());
        QVERIFY(d.tick());
        QVERIFY(writeFileAtomic(d.dir() + "b.txt",
                                cardBytes(cardRecord("b.txt", {10, 300, 200, 100}), 1)));
        d.st().IMGPFLG = true; // a card is being pressed
        // The tick runs to its end even though the desk is busy; only the take-over is put off.
        // The later tick has to add b.txt although the file has not changed since this read.
        QVERIFY(d.tick());
        QCOMPARE(d.cards().count(), 1);
        d.st().IMGPFLG = false;
        QVERIFY(d.tick());
        QCOMPARE(d.cards().count(), 2);
        QVERIFY(!d.st().BUSY);
    }

    // An idle desk on an unchanged folder looks only at the folder itself. Another desk's save
    // renames a new file over the card file, which changes the folder: the next tick takes it
    // over, and the ticks right after it list the folder again before it settles.
    void anotherDesksSaveIsTakenAtTheNextTickOfASettledFolder() {
        PolledDesk d(
            {cardRecord("a.txt", {10, 10, 200, 100}), cardRecord("b.txt", {10, 300, 200, 100})});
        // `listing` ticks that list both files, then quiet ones.
        const auto settles = [&](int listing) {
            for (int i = 0; i < listing; ++i) {
                if (!d.tick() || d.poller().lastRead().listed != 2)
                    return false;
            }
            for (int i = 0; i < 3; ++i) {
                if (!d.tick() || d.poller().lastRead().listed != 0 ||
                    d.poller().lastRead().opened != 0)
                    return false;
            }
            return true;
        };
        QVERIFY(settles(1 + FolderReadCache::kUnsettledReads));

        CardRecord moved = cardRecord("a.txt", {700, 500, 200, 100});
        moved.FT = kNew;
        QVERIFY(writeFileAtomic(d.dir() + "a.txt", cardBytes(moved, 0)));
        QVERIFY(d.tick());
        QCOMPARE(d.poller().lastRead().opened, 1);
        QCOMPARE(d.card(0).FT, kNew);
        QCOMPARE(d.body(0), QRect(700, 500, 200, 100));
        QCOMPARE(d.body(1), QRect(10, 300, 200, 100));
        // The ticks right after the change list the folder again, then it settles.
        QVERIFY(settles(FolderReadCache::kUnsettledReads));
    }

    // Another program rewrites a card file in place at the same size: the folder does not
    // change. The ticks of the settled folder look at the files' entries in turn and take the
    // file over within one look-over, opening nothing until then: its entry changed (a new time),
    // or it was racy when read (its time ahead of this PC's clock, put back after the rewrite as
    // a file system keeping whole seconds would show it).
    void inPlaceRewriteIsTakenWithinTheSafetyPeriod_data() {
        QTest::addColumn<bool>("racy");
        QTest::newRow("new time") << false;
        QTest::newRow("racy, same time") << true;
    }
    void inPlaceRewriteIsTakenWithinTheSafetyPeriod() {
        QFETCH(bool, racy);
        PolledDesk d(
            {cardRecord("a.txt", {10, 10, 200, 100}), cardRecord("b.txt", {10, 300, 200, 100})});
        const QString path = d.dir() + "a.txt";
        const time_t kept = racy ? ::time(nullptr) + 600 : 1714557600;
        const auto setModified = [&](time_t seconds) {
            const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
            return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
        };
        QVERIFY(setModified(kept));
        for (int i = 0; i <= FolderReadCache::kUnsettledReads; ++i)
            QVERIFY(d.tick());
        const QByteArray before = readAll(path);
        CardRecord moved = cardRecord("a.txt", {40, 10, 200, 100});
        moved.FT = kNew;
        const QByteArray after = cardBytes(moved, 0);
        QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
        struct stat was {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &was) == 0);
        QVERIFY(writeAll(path, after));
        QVERIFY(setModified(racy ? kept : kept + 1));
        struct stat now {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &now) == 0);
        QCOMPARE(now.st_ino, was.st_ino);

        const int period = FolderReadCache::lookOverReads(2);
        int ticks = 0;
        while (d.card(0).FT != moved.FT && ticks < period) {
            QVERIFY(d.tick());
            ++ticks;
            QCOMPARE(d.poller().lastRead().listed, 0);
            QVERIFY(!d.poller().lastRead().full);
            if (d.card(0).FT != moved.FT)
                QCOMPARE(d.poller().lastRead().opened, 0);
        }
        QCOMPARE(d.poller().lastRead().opened, 1);
        QCOMPARE(d.card(0).FT, moved.FT);
        QCOMPARE(d.body(0), QRect(40, 10, 200, 100));
        QCOMPARE(d.body(1), QRect(10, 300, 200, 100));
    }

    // A settled folder whose files did not change is still compared with the desk when the
    // desk's cards changed: a card gone from the desk alone comes back from its file.
    void cardGoneFromTheDeskAloneComesBack() {
        PolledDesk d(
            {cardRecord("a.txt", {10, 10, 200, 100}), cardRecord("b.txt", {10, 300, 200, 100})});
        QVERIFY(d.tick());
        QVERIFY(d.tick());
        // No file was opened, so the folder counts as settled before the desk is changed.
        QCOMPARE(d.poller().lastRead().opened, 0);
        // This takes the card off the desk only; a.txt stays in the folder.
        d.cards().remove(0);
        QVERIFY(d.tick());
        QCOMPARE(d.poller().lastRead().opened, 0);
        // The card is rebuilt from the text kept from an earlier read, as no file was opened. It
        // returns at the end like any new card, behind b.txt.
        QCOMPARE(d.deskNames(), QStringList({"b.txt", "a.txt"}));
    }

    void cardEditorStopsThePoll() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        bool runningWhileEditing = true;
        d.editors.whileEditing = [&] {
            runningWhileEditing = d.poller().running() || d.poller().timerActive();
        };
        d.st().PBAN = 0;
        d.desk->saving().editCurrentCard();
        QVERIFY(!runningWhileEditing);
        QVERIFY(d.poller().timerActive());
    }

    void presentingAgainRestartsThePoll() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        d.desk->presenter().ALLCLEAR();
        QVERIFY(!d.poller().running());
        d.fake.advance(3 * ChangePoller::kPeriodMs);
        QCOMPARE(d.cards().count(), 0); // an emptied desk takes nothing over
        d.st().SHOWFLG = true;
        d.desk->presenter().SAITEIJI();
        QVERIFY(d.poller().timerActive());
        QCOMPARE(d.cards().count(), 1);
    }

    // Closing is final, unlike an ordinary stop: a later start() must not set the timer going on a
    // closed desk.
    void closingTheDeskStopsThePollForGood() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        d.desk->close();
        QVERIFY(!d.poller().timerActive());
        d.poller().start();
        QVERIFY(!d.poller().timerActive());
    }

    // A folder read that never comes back (a network share gone away; here a pipe nobody
    // writes to) does not keep the desk from closing. A watchdog releases the read if closing
    // waits for it, so the test itself always ends.
    void closingDoesNotWaitForAHangingRead() {
        auto d = std::make_unique<PolledDesk>(
            QList<CardRecord>{cardRecord("a.txt", {10, 10, 200, 100})});
        const QByteArray pipe = QFile::encodeName(d->dir() + "dir.ini");
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        QSignalSpy finished(&d->poller(), &ChangePoller::tickFinished);
        d->fake.advance(ChangePoller::kPeriodMs); // the read starts and blocks on the pipe
        QVERIFY(!finished.wait(300));
        QVERIFY(d->poller().tickInProgress());

        std::mutex m;
        std::condition_variable closed;
        bool done = false;
        std::atomic<bool> released = false;
        std::thread watchdog([&] {
            std::unique_lock lock(m);
            if (!closed.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
                released = true;
                ::close(::open(pipe.constData(), O_WRONLY | O_NONBLOCK));
            }
        });
        d->desk->close();
        d->app.reset(); // every window goes, the folder stays
        {
            std::lock_guard lock(m);
            done = true;
        }
        closed.notify_one();
        watchdog.join();
        QVERIFY(!released);
        // The read is still waiting: the desk left it behind. Release it before the folder goes.
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(writer >= 0);
        ::close(writer);
        QTest::qWait(100);
    }

    void removedWallTurnsTheBackgroundNavy() {
        PolledDesk d({cardRecord("a.txt", {10, 10, 200, 100})});
        writeJpeg(d.dir() + "red.jpg", QColor(220, 0, 0));
        QVERIFY(writeFileAtomic(d.dir() + "wall.ini",
                                settingsFile("<PANEL=\"red.jpg\"," + kNew + ">")));
        QVERIFY(d.tick());
        QVERIFY2(near(d.corner(), QColor(220, 0, 0)), qPrintable(d.corner().name()));
        QCOMPARE(d.background().KABEIMAGEOLDTIME, kNew);

        QVERIFY(QFile::remove(d.dir() + "wall.ini"));
        QVERIFY(d.tick());
        // The navy is painted and does not come from a JPEG, so it can be compared exactly.
        QCOMPARE(d.corner(), kNavyColour);
        QCOMPARE(d.background().KABEIMAGEOLDTIME, QStringLiteral("NIL"));
        QVERIFY(QFile::exists(d.dir() + "red.jpg"));
    }

    // Unlike a missing wall.ini, a record with stamp 0000 is an order to remove: the background
    // goes and the desk deletes wall.ini as well. The picture file itself is kept.
    void wallWithStamp0000RemovesTheBackgroundAndTheFile() {
        PolledDesk d(QList<CardRecord>{});
        writeJpeg(d.dir() + "red.jpg", QColor(220, 0, 0));
        QVERIFY(writeFileAtomic(d.dir() + "wall.ini",
                                settingsFile("<PANEL=\"red.jpg\"," + kNew + ">")));
        QVERIFY(d.tick());
        QVERIFY(near(d.corner(), QColor(220, 0, 0)));
        QVERIFY(writeFileAtomic(d.dir() + "wall.ini", settingsFile("<PANEL=\"red.jpg\",0000>")));
        QVERIFY(d.tick());
        QCOMPARE(d.corner(), kNavyColour);
        QVERIFY(!QFile::exists(d.dir() + "wall.ini"));
        QVERIFY(QFile::exists(d.dir() + "red.jpg"));
    }

    // The text breaks off two digits into 0000. Treating it as malformed would yield the stamp
    // 0000, which removes the background and deletes the file while another program is still
    // writing it.
    void halfWrittenWallChangesNothing() {
        PolledDesk d(QList<CardRecord>{});
        writeJpeg(d.dir() + "red.jpg", QColor(220, 0, 0));
        QVERIFY(writeFileAtomic(d.dir() + "wall.ini",
                                settingsFile("<PANEL=\"red.jpg\"," + kNew + ">")));
        QVERIFY(d.tick());
        // Caught while another program rewrites it: no removal, no deletion.
        QVERIFY(writeAll(d.dir() + "wall.ini", "\xEF\xBB\xBF<PANEL=\"red.jpg\",00"));
        QVERIFY(d.tick());
        QVERIFY(near(d.corner(), QColor(220, 0, 0)));
        QVERIFY(QFile::exists(d.dir() + "wall.ini"));
    }

    void pictureNamedBeforeItExistsIsLoadedWhenItArrives() {
        PolledDesk d(QList<CardRecord>{});
        QVERIFY(writeFileAtomic(d.dir() + "wall.ini",
                                settingsFile("<PANEL=\"green.jpg\"," + kNew + ">")));
        QVERIFY(d.tick());
        QCOMPARE(d.corner(), kNavyColour);
        // The stamp is not taken over while the picture is missing. If it were, the next tick
        // would find it unchanged and green.jpg would never be loaded.
        QCOMPARE(d.background().KABEIMAGEOLDTIME, QStringLiteral("NIL"));
        writeJpeg(d.dir() + "green.jpg", QColor(0, 200, 0));
        QVERIFY(d.tick());
        QVERIFY2(near(d.corner(), QColor(0, 200, 0)), qPrintable(d.corner().name()));
        QCOMPARE(d.background().KABEIMAGEOLDTIME, kNew);
    }

    void removedListFileLeavesTheListAndItsReturnLoadsIt() {
        PolledDesk d(QList<CardRecord>{});
        BackgroundLayers &bg = d.background();
        QVERIFY(writeFileAtomic(d.dir() + "dir.ini",
                                settingsFile("<MASK=\"*.jpg\",\"写真\"," + kNew + ",0,0,10,10>")));
        QVERIFY(d.tick());
        QVERIFY(bg.listShown());
        QCOMPARE(bg.DIROLDTIME, kNew);
        QVERIFY(QFile::remove(d.dir() + "dir.ini"));
        QVERIFY(d.tick());
        QVERIFY(bg.listShown());
        QCOMPARE(bg.DIROLDTIME, QStringLiteral("0000"));
        QVERIFY(
            writeFileAtomic(d.dir() + "dir.ini",
                            settingsFile("<MASK=\"*.txt\",\"カード\",20240103-000000,0,0,10,10>")));
        QVERIFY(d.tick());
        QCOMPARE(bg.DIROLDTIME, QStringLiteral("20240103-000000"));
        QCOMPARE(bg.listHeading()->text().contains(QStringLiteral("カード")), true);
    }

    // The web window follows the same rule as the list: losing html.ini resets the stamp to 0000
    // and leaves the page showing.
    void removedWebFileLeavesTheWebWindow() {
        PolledDesk d(QList<CardRecord>{});
        BackgroundLayers &bg = d.background();
        QVERIFY(writeAll(d.dir() + "page.html", "<html><body>p</body></html>"));
        QVERIFY(writeFileAtomic(d.dir() + "html.ini",
                                settingsFile("<URL=\"page.html\"," + kNew + ",0,0,800,600,1>")));
        QVERIFY(d.tick());
        QVERIFY(bg.webShown());
        QCOMPARE(bg.WEBOLDTIME, kNew);
        QVERIFY(QFile::remove(d.dir() + "html.ini"));
        QVERIFY(d.tick());
        QVERIFY(bg.webShown());
        QCOMPARE(bg.WEBOLDTIME, QStringLiteral("0000"));
    }

    void observationListsTheCardsAfterEachTick() {
        PolledDesk d({cardRecord("a.txt", {10, 20, 200, 100}, 1, "観察")});
        const QString file = d.dir() + "observe/desk.json";
        // The folder is made by the test beforehand and holds nothing else, so the listing at the
        // end shows just what the observation wrote.
        QVERIFY(QDir().mkpath(d.dir() + "observe"));
        d.poller().setObserveFile(file);
        QVERIFY(d.tick());
        const QJsonObject o = QJsonDocument::fromJson(readAll(file)).object();
        QCOMPARE(o.value("tick").toInt(), 1);
        QCOMPARE(o.value("corner").toString(), kNavyColour.name());
        const QJsonArray cards = o.value("cards").toArray();
        QCOMPARE(cards.size(), 1);
        const QJsonObject c = cards.at(0).toObject();
        QCOMPARE(c.value("file").toString(), QStringLiteral("a.txt"));
        QCOMPARE(c.value("x").toInt(), 10);
        QCOMPARE(c.value("y").toInt(), 20);
        QCOMPARE(c.value("width").toInt(), 200);
        QCOMPARE(c.value("cardColour").toInt(), 4);
        QCOMPARE(c.value("text").toString(), QStringLiteral("観察"));
        // Nothing but the observation file itself is written.
        QCOMPARE(QDir(d.dir() + "observe").entryList(QDir::Files | QDir::Hidden),
                 QStringList({"desk.json"}));
    }
};

// The tests show real widgets, so they need the full application object and not the variant
// without a GUI.
QTEST_MAIN(TestChangePoller)
#include "test_change_poller.moc"
