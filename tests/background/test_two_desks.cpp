// Two real desk processes (offscreen) show one shared folder; this test writes and deletes
// files in it as a third PC would, and watches both desks through the observation file each
// desk writes after every poll tick (TAVLO_OBSERVE_FILE).

#include "desk/card_format.h"
#include "desk/desk_units.h"
#include "files/text_file.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "support/desk_observation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// One deadline of this length covers both desks in afterNextFullTick. A desk may need two ticks
// there, about 4 s, so the bound has to stay well above that.
constexpr int kTickTimeoutMs = 12000; // a tick comes every 2 s; this is only the give-up bound

// The rectangle is read as position and size: XX and YY take its width and height, not its far
// corner. Cards built with the default stamp share one time, so a test that expects a rebuild
// passes a later one.
CardRecord card(const QString &name, QRect r, const QString &text, int colour = 4,
                const QString &stamp = QStringLiteral("20240101-120000")) {
    CardRecord c;
    c.X = r.x();
    c.Y = r.y();
    c.XX = r.width();
    c.YY = r.height();
    c.P = colour;
    c.PT = 1;
    c.R = 1;
    c.T = text;
    c.FN = name;
    c.FT = stamp;
    return c;
}

QByteArray bytesOf(const CardRecord &c) {
    return cardFileBytes(formatCardLine(c, 0));
}

// Another program's way of saving: truncate, then write, in two steps.
bool writePlain(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qsizetype half = bytes.size() / 2;
    bool ok = f.write(bytes.left(half)) == half;
    // Without this flush both halves could sit in QFile's buffer and reach the file together. With
    // it, a desk that polls in between can find the file empty, half written (50 of 101 bytes) or
    // whole.
    f.flush();
    ok = ok && f.write(bytes.mid(half)) == bytes.size() - half;
    return ok;
}

// The defaulted comparison covers the time as well as the bytes, so a file rewritten with the same
// content still counts as changed if its time moved.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};

QMap<QString, FileState> folderState(const QString &dir) {
    QMap<QString, FileState> files;
    // Hidden files are listed too, so a leftover one would make two states differ. The map sorts
    // by name, which keeps the listing order out of the comparison.
    for (const QFileInfo &i : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(i.absoluteFilePath());
        f.open(QIODevice::ReadOnly);
        files.insert(i.fileName(), {f.readAll(), i.lastModified()});
    }
    return files;
}

} // namespace

// Runs two desks against one folder for the whole class. Qt Test calls the slots in the order they
// are declared, and they share what is on the disk: removedSettingsFiles deletes both ini files
// for good, so the two hammering tests run without them. A new slot has to leave a.txt, b.txt and
// x.txt in place, or the fixed name lists in later slots fail.
class TestTwoDesks : public QObject {
    Q_OBJECT

    QTemporaryDir shared_;
    // Kept apart from the shared folder so that the observation files do not turn up in
    // folderState.
    QTemporaryDir observed_;
    // Declared after the two folders, hence destroyed first: QProcess kills a process that is
    // still running in its destructor, and the folders are removed after that.
    std::array<std::unique_ptr<QProcess>, 2> desks_;

    QString dir() const { return shared_.path() + '/'; }
    QString observeFile(int i) const { return observed_.path() + QString("/desk%1.json").arg(i); }

    Observation observe(int i) const { return readObservation(observeFile(i)); }

    // Both desks after a tick that began after this call: the tick in progress may have read
    // the folder before the change, the one after it cannot have. False on timeout.
    bool afterNextFullTick(std::array<Observation, 2> &out) {
        const std::array<int, 2> seen{observe(0).tick(), observe(1).tick()};
        QDeadlineTimer deadline(kTickTimeoutMs);
        for (int i = 0; i < 2; ++i) {
            // With tick 7 seen, tick 8 may already have read the folder before the change, so the
            // wait is for 9.
            while ((out[i] = observe(i)).tick() < seen[i] + 2) {
                if (deadline.hasExpired())
                    return false;
                QTest::qWait(50);
            }
        }
        return true;
    }

    bool bothRunning() const {
        return desks_[0]->state() == QProcess::Running && desks_[1]->state() == QProcess::Running;
    }

    // Writes `count` versions of x.txt with `write`, checking every observation seen meanwhile:
    // x.txt is on each desk exactly once and no other card comes or goes.
    void hammer(const std::function<bool(const QString &, const QByteArray &)> &write,
                const QString &label, int day) {
        const QStringList expected = observe(0).names();
        QVERIFY(expected.contains("x.txt"));
        int checked = 0;
        for (int n = 1; n <= 200; ++n) {
            // Position, text and stamp differ from write to write: x runs from 101 to 300, and day
            // 1 with n 7 gives the stamp 20240301-100007. The colour stays within 1 to 18, since n
            // 18 gives 1 again.
            const CardRecord x =
                card("x.txt", {100 + n, 600, 300, 150}, label + QString::number(n), 1 + n % 18,
                     QString("202403%1-1%2").arg(day, 2, 10, QChar('0')).arg(n, 5, 10, QChar('0')));
            QVERIFY(write(dir() + "x.txt", bytesOf(x)));
            // With 15 ms after each write, 200 writes take at least 3 s, longer than the 2 s
            // between ticks, so polls fall in the middle of the writing.
            QTest::qWait(15);
            for (int i = 0; i < 2; ++i) {
                const Observation o = observe(i);
                // An observation that is not valid says nothing about the cards and is passed
                // over. The count of the others keeps the loop from passing without a single
                // comparison.
                if (!o.valid)
                    continue;
                QCOMPARE(o.names(), expected);
                ++checked;
            }
        }
        QVERIFY(bothRunning());
        std::array<Observation, 2> after;
        // A desk may miss versions in between, but not the last: after a full tick both show n
        // 200, with x at 300 in card units and colour 1 + 200 % 18 = 3.
        QVERIFY(afterNextFullTick(after));
        for (const Observation &o : after) {
            QCOMPARE(o.names(), expected);
            const QJsonObject x = o.cardNamed("x.txt");
            QCOMPARE(x.value("text").toString(), label + "200");
            QCOMPARE(x.value("x").toInt(), o.toDeskX(300));
            QCOMPARE(x.value("cardColour").toInt(), 1 + 200 % 18);
        }
        QVERIFY(checked > 0);
    }

private slots:
    void initTestCase() {
        QVERIFY(shared_.isValid() && observed_.isValid());
        QVERIFY(writeFileAtomic(dir() + "a.txt", bytesOf(card("a.txt", {10, 10, 300, 150}, "A"))));
        QVERIFY(writeFileAtomic(dir() + "b.txt", bytesOf(card("b.txt", {10, 300, 300, 150}, "B"))));
        QVERIFY(writeFileAtomic(dir() + "x.txt", bytesOf(card("x.txt", {10, 600, 300, 150}, "X"))));
        QCOMPARE(savePicture(Bitmap(320, 180, Bgr{0, 0, 220}), dir() + "red.jpg"), ImageStatus::Ok);
        QVERIFY(writeTextLines(dir() + "wall.ini", {"<PANEL=\"red.jpg\",20240101-120000>"}));
        QVERIFY(writeTextLines(dir() + "dir.ini",
                               {"<MASK=\"*.jpg\",\"写真\",20240101-120000,0,0,10,10>"}));

        for (int i = 0; i < 2; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("TAVLO_OBSERVE_FILE", observeFile(i));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->setStandardOutputFile(QProcess::nullDevice());
            p->start(QStringLiteral(TAVLO_DESK_PROGRAM), {shared_.path()});
            QVERIFY2(p->waitForStarted(10000), qPrintable(p->errorString()));
            desks_[i] = std::move(p);
        }
        for (int i = 0; i < 2; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(observe(i).tick() >= 1, kTickTimeoutMs);
            const Observation o = observe(i);
            QCOMPARE(o.names(), QStringList({"a.txt", "b.txt", "x.txt"}));
            // #000080 is what removedSettingsFiles expects once wall.ini is gone, so a different
            // corner colour here tells the picture from the bare desk.
            QVERIFY2(o.root.value("corner").toString() != "#000080",
                     qPrintable(o.root.value("corner").toString()));
            QVERIFY(o.root.value("listShown").toBool());
        }
    }

    void cleanupTestCase() {
        for (auto &p : desks_) {
            // A slot is empty if initTestCase failed before starting that desk; cleanup still runs
            // then.
            if (!p)
                continue;
            // Checked before terminate, so a desk that died after the last test still fails the
            // run.
            QVERIFY2(p->state() == QProcess::Running, "a desk ended on its own");
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    void newCardAppearsAndItsDeletionTouchesNothingElse() {
        std::array<Observation, 2> seen;
        const CardRecord c = card("c.txt", {800, 400, 400, 200}, "提案", 7);
        QVERIFY(writeFileAtomic(dir() + "c.txt", bytesOf(c)));
        QVERIFY(afterNextFullTick(seen));
        for (const Observation &o : seen) {
            // A new card joins at the end: c.txt follows x.txt instead of sorting in after b.txt.
            QCOMPARE(o.names(), QStringList({"a.txt", "b.txt", "x.txt", "c.txt"}));
            const QJsonObject shown = o.cardNamed("c.txt");
            QCOMPARE(shown.value("x").toInt(), o.toDeskX(800));
            QCOMPARE(shown.value("y").toInt(), o.toDeskY(400));
            QCOMPARE(shown.value("width").toInt(), o.toDeskX(400));
            QCOMPARE(shown.value("cardColour").toInt(), 7);
            QCOMPARE(shown.value("text").toString(), QStringLiteral("提案"));
        }

        // Taken once both desks have shown c.txt. After the deletion the rest of the folder must
        // match this in bytes and times, so a desk that rewrote another card would be noticed.
        QMap<QString, FileState> before = folderState(dir());
        QVERIFY(QFile::remove(dir() + "c.txt"));
        QVERIFY(afterNextFullTick(seen));
        for (const Observation &o : seen)
            QCOMPARE(o.names(), QStringList({"a.txt", "b.txt", "x.txt"}));
        before.remove("c.txt");
        QVERIFY(folderState(dir()) == before);
    }

    void newTimeStampRebuildsInPlace() {
        std::array<Observation, 2> seen;
        const CardRecord b =
            card("b.txt", {900, 700, 500, 250}, "改訂", 9, QStringLiteral("20240201-090000"));
        QVERIFY(writeFileAtomic(dir() + "b.txt", bytesOf(b)));
        QVERIFY(afterNextFullTick(seen));
        for (const Observation &o : seen) {
            QCOMPARE(o.names(), QStringList({"a.txt", "b.txt", "x.txt"}));
            // Fetched by position, not by name: the rebuilt card must still be the second one.
            const QJsonObject shown = o.cards().at(1).toObject();
            QCOMPARE(shown.value("x").toInt(), o.toDeskX(900));
            QCOMPARE(shown.value("y").toInt(), o.toDeskY(700));
            QCOMPARE(shown.value("width").toInt(), o.toDeskX(500));
            QCOMPARE(shown.value("height").toInt(), o.toDeskY(250));
            QCOMPARE(shown.value("cardColour").toInt(), 9);
            QCOMPARE(shown.value("text").toString(), QStringLiteral("改訂"));
            QCOMPARE(shown.value("stamp").toString(), QStringLiteral("20240201-090000"));
        }
    }

    void removedSettingsFiles() {
        std::array<Observation, 2> seen;
        QVERIFY(QFile::remove(dir() + "wall.ini"));
        QVERIFY(QFile::remove(dir() + "dir.ini"));
        QVERIFY(afterNextFullTick(seen));
        for (const Observation &o : seen) {
            QCOMPARE(o.root.value("corner").toString(), QStringLiteral("#000080"));
            QCOMPARE(o.root.value("wallTime").toString(), QStringLiteral("NIL"));
            // The list window stays as it is.
            QVERIFY(o.root.value("listShown").toBool());
            QCOMPARE(o.root.value("dirTime").toString(), QStringLiteral("0000"));
        }
        QVERIFY(QFile::exists(dir() + "red.jpg"));
    }

    void manyWritesWithTheAtomicWriter() {
        hammer([](const QString &path,
                  const QByteArray &bytes) { return writeFileAtomic(path, bytes); },
               "atomic", 1);
    }

    // Day 2 makes these stamps later than those the atomic run left in x.txt: 20240302-100001
    // follows 20240301-100200. A desk can meet an empty or half file here and must go on showing
    // the card.
    void manyWritesWithATruncatingWriter() { hammer(writePlain, "plain", 2); }
};

// The test itself needs just an event loop; the windows belong to the desk processes.
QTEST_GUILESS_MAIN(TestTwoDesks)
#include "test_two_desks.moc"
