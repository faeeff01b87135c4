// Two PCs sharing a lesson folder over a real SMB share. A private Samba server on 127.0.0.1
// (its own configuration, port and state, all in a temporary folder) exports the folder; two
// FUSE mounts of it (smbnetfs) stand for the two PCs, and a real desk runs on each mount with
// an X server of its own, so that one desk can be pressed with xdotool. The desks are watched
// through the observation file each writes after every poll tick (TAVLO_OBSERVE_FILE).
//
// Where a program is missing or the machine refuses FUSE mounts, the test says so and is
// skipped. Every wait is bounded; the server, the mounts, the X servers and the desks are
// ended whatever happens.

#include "background/folder_read_cache.h"
#include "desk/card_format.h"
#include "desk/desk_units.h"
#include "files/text_file.h"
#include "support/desk_observation.h"
#include "support/samba_share.h"
#include "support/test_files.h"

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

#include <fcntl.h>
#include <sys/stat.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Bounds only: a poll tick comes every 2 s, the mounts answer within a second or two.
constexpr int kStartTimeoutMs = 20000;
constexpr int kChangeTimeoutMs = 30000;

CardRecord card(const QString &name, QRect r, const QString &text, const QString &link,
                const QString &stamp) {
    CardRecord c;
    c.X = r.x();
    c.Y = r.y();
    c.XX = r.width();
    c.YY = r.height();
    c.P = 4;
    c.PT = 1;
    c.R = 1;
    c.S3 = link;
    c.T = text;
    c.FN = name;
    c.FT = stamp;
    return c;
}

QByteArray bytesOf(const CardRecord &c) {
    return cardFileBytes(formatCardLine(c, 0));
}

} // namespace

class TestSharedFolderSmb : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    SambaShare share_{root_.path()};
    std::array<std::unique_ptr<QProcess>, 2> displays_;
    std::array<QString, 2> displayNames_;
    std::array<std::unique_ptr<QProcess>, 2> desks_;
    QString xdotool_;

    QString path(const QString &relative) const { return root_.filePath(relative); }
    // The folder as the server keeps it; what a program on the server PC writes.
    QString serverDir() const { return share_.serverDir(); }
    // The folder as PC i sees it through its mount.
    QString lessonOn(int i) const { return share_.shareOn(i); }
    QString observeFile(int i) const { return path(QString("desk%1.json").arg(i)); }

    Observation observe(int i) const { return readObservation(observeFile(i)); }

    // Waits until `holds` is true of both desks' observations; false on timeout.
    bool bothDesks(const std::function<bool(const Observation &)> &holds,
                   int timeoutMs = kChangeTimeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            if (holds(observe(0)) && holds(observe(1)))
                return true;
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
    }

    QStringList serverFiles() const {
        return QDir(serverDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // An X server of its own for desk i; its display name comes back on its standard output.
    bool startDisplay(int i, const QString &xvfb) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(xvfb, {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
        if (!p->waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(kStartTimeoutMs);
        QByteArray out;
        while (!out.contains('\n') && !deadline.hasExpired() && p->state() == QProcess::Running) {
            p->waitForReadyRead(200);
            out += p->readAllStandardOutput();
        }
        displays_[i] = std::move(p);
        if (!out.contains('\n'))
            return false;
        displayNames_[i] = ":" + QString::fromLatin1(out.trimmed());
        return true;
    }

    bool startDesk(int i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", displayNames_[i]);
        env.insert("TAVLO_OBSERVE_FILE", observeFile(i));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(QStringLiteral(TAVLO_DESK_PROGRAM), {lessonOn(i)});
        const bool started = p->waitForStarted(10000);
        desks_[i] = std::move(p);
        return started;
    }

    // A short press (well within the desk's 300 ms) at desk pixel (x, y) of desk i.
    bool press(int i, int x, int y) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", displayNames_[i]);
        tool.setProcessEnvironment(env);
        tool.start(xdotool_, {"mousemove", QString::number(x), QString::number(y), "click", "1"});
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    // Ends the desks, the X servers, the mounts and the server; safe to call again.
    void stopAll() {
        for (auto &p : desks_)
            endProcess(p.get(), false);
        for (auto &p : displays_)
            endProcess(p.get(), false);
        share_.stop(); // the mounts, then the server
    }

public:
    ~TestSharedFolderSmb() override { stopAll(); }

private slots:
    void initTestCase() {
        const QString xvfb = findProgram("Xvfb");
        xdotool_ = findProgram("xdotool");
        if (!SambaShare::missingPrograms().isEmpty() || xvfb.isEmpty() || xdotool_.isEmpty())
            QSKIP("smbd, smbnetfs, Xvfb or xdotool is not installed (scripts/setup.sh installs "
                  "them)");
        QVERIFY(root_.isValid());
        QVERIFY(share_.prepare());

        // The lesson as the server holds it: a card that moves itself and saves, and another.
        QVERIFY(writeFileAtomic(serverDir() + "a.txt", bytesOf(card("a.txt", {100, 100, 400, 200},
                                                                    "A", "", "20240101-120000"))));
        QVERIFY(writeFileAtomic(
            serverDir() + "m.txt",
            bytesOf(card("m.txt", {600, 500, 400, 200}, "移動", ">SR30", "20240101-120000"))));

        // The server and two mounts of the share, one per PC.
        QString why;
        const SambaShare::Started started = share_.start(2, &why);
        if (started == SambaShare::Started::Skipped)
            QSKIP(qPrintable(why));
        QVERIFY2(started == SambaShare::Started::Yes, qPrintable(why));
        for (int i = 0; i < 2; ++i)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lessonOn(i) + "/m.txt"), kStartTimeoutMs);

        for (int i = 0; i < 2; ++i) {
            QVERIFY2(startDisplay(i, xvfb), "an X server did not start");
            QVERIFY(startDesk(i));
        }
        QVERIFY(bothDesks([](const Observation &o) {
            return o.tick() >= 1 && o.names() == QStringList({"a.txt", "m.txt"});
        }));
    }

    void cleanupTestCase() {
        stopAll();
        for (int i = 0; i < 2; ++i)
            QVERIFY2(!share_.mounted(i), "a mount of the share was left behind");
        QVERIFY(!share_.serverRunning());
    }

    void saveOnOneDeskAppearsOnTheOther() {
        // Pressing m.txt on PC A runs its link ">SR30": the card moves 30 pixels right and is
        // written with a new time stamp through A's mount. PC B's poll takes it over.
        const Observation a = observe(0);
        const QJsonObject before = a.cardNamed("m.txt");
        QVERIFY(!before.isEmpty());
        const int x = before.value("x").toInt() + before.value("width").toInt() / 2;
        const int y = before.value("y").toInt() + before.value("height").toInt() / 2;
        QVERIFY(press(0, x, y));

        QVERIFY2(bothDesks([&](const Observation &o) {
                     const QJsonObject m = o.cardNamed("m.txt");
                     return m.value("stamp").toString() != "20240101-120000" &&
                            m.value("x").toInt() > o.toDeskX(600);
                 }),
                 "the moved card did not reach both desks");
        const Observation b = observe(1);
        const QJsonObject moved = b.cardNamed("m.txt");
        QCOMPARE(observe(0).cardNamed("m.txt").value("stamp"), moved.value("stamp"));
        QCOMPARE(b.names(), QStringList({"a.txt", "m.txt"}));
        // The server holds the card as saved: the new time stamp is in its file.
        QFile file(serverDir() + "m.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(moved.value("stamp").toString().toUtf8()));
        QCOMPARE(serverFiles(), QStringList({"a.txt", "m.txt"}));
    }

    void fileWrittenOnTheServerAppearsChangesAndGoes() {
        // A program on the server writes, rewrites and removes a card file in place.
        const QString c = serverDir() + "c.txt";
        QVERIFY(writeFileAtomic(
            c, bytesOf(card("c.txt", {800, 300, 400, 200}, "提案", "", "20240301-100000"))));
        QVERIFY2(bothDesks([](const Observation &o) {
                     return o.cardNamed("c.txt").value("text").toString() == "提案";
                 }),
                 "a card written on the server did not appear on both desks");

        QVERIFY(writeFileAtomic(
            c, bytesOf(card("c.txt", {1000, 700, 400, 200}, "改訂", "", "20240301-110000"))));
        QVERIFY2(bothDesks([](const Observation &o) {
                     const QJsonObject shown = o.cardNamed("c.txt");
                     return shown.value("text").toString() == "改訂" &&
                            shown.value("x").toInt() == o.toDeskX(1000);
                 }),
                 "a card changed on the server did not change on both desks");

        QVERIFY(QFile::remove(c));
        QVERIFY2(bothDesks([](const Observation &o) {
                     return o.tick() >= 0 && o.names() == QStringList({"a.txt", "m.txt"});
                 }),
                 "a card removed on the server stayed on a desk");
    }

    // A program on the server rewrites a card file in place at the same size: the folder does
    // not change, so a read through a mount of the now settled folder lists nothing; looking at
    // the files' entries in turn, the reads of one look-over of the folder take it over, and
    // open nothing else.
    void inPlaceRewriteOnTheServerIsTakenThroughTheMount() {
        const QString server = serverDir() + "inplace/";
        QVERIFY(QDir().mkpath(server));
        constexpr time_t kSecond = 1714557600; // long before: not racy when read
        const timespec old[2] = {{0, UTIME_OMIT}, {kSecond, 0}};
        for (const char *name : {"p.txt", "q.txt"}) {
            QVERIFY(writeFileAtomic(server + name, bytesOf(card(name, {100, 100, 400, 200}, "前",
                                                                "", "20240101-120000"))));
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(server + name).constData(), old, 0) ==
                    0);
        }
        const QString mounted = lessonOn(1) + "/inplace/";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mounted + "q.txt"), kChangeTimeoutMs);
        QStringList opened;
        FolderReadCache reads([&](const QString &path, QString *text) {
            opened << QFileInfo(path).fileName();
            return readTextFile(path, text);
        });
        reads.read(mounted);
        for (int i = 0; i < FolderReadCache::kUnsettledReads; ++i)
            reads.read(mounted);
        const auto mountedTime = [&] {
            struct stat st {};
            ::stat(QFile::encodeName(mounted + "q.txt").constData(), &st);
            return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        };
        const qint64 before = mountedTime();

        const QByteArray was = readAll(server + "q.txt");
        QByteArray now = bytesOf(card("q.txt", {900, 100, 400, 200}, "後", "", "20240101-130000"));
        QCOMPARE(now.size(), was.size());
        QVERIFY(writeAll(server + "q.txt", now)); // the same file, rewritten
        // The mount's client holds a file's entry for a moment; a tick comes 2 s after the last.
        QTRY_VERIFY_WITH_TIMEOUT(mountedTime() != before, kChangeTimeoutMs);

        opened.clear();
        QString text;
        for (int i = 0; i < FolderReadCache::lookOverReads(2); ++i) {
            const FolderSnapshot s = reads.read(mounted);
            QVERIFY(s.listed);
            QCOMPARE(reads.lastRead().listed, 0);
            text = s.cardTexts.value("q.txt");
        }
        QCOMPARE(opened, QStringList({"q.txt"}));
        QCOMPARE(text, joinedLines(textFromFileBytes(now)));

        // Another PC's save renames a new file over p.txt through its mount: that changes the
        // folder, and the next read lists it and takes the file.
        const auto folderTime = [&] {
            struct stat st {};
            ::stat(QFile::encodeName(mounted).constData(), &st);
            return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        };
        const qint64 folderBefore = folderTime();
        QVERIFY(folderBefore != 0); // a folder inside the share has its times
        const QByteArray saved =
            bytesOf(card("p.txt", {300, 100, 400, 200}, "保存", "", "20240101-140000"));
        QVERIFY(writeFileAtomic(lessonOn(0) + "/inplace/p.txt", saved));
        QTRY_VERIFY_WITH_TIMEOUT(folderTime() != folderBefore, kChangeTimeoutMs);
        opened.clear();
        const FolderSnapshot s = reads.read(mounted);
        QCOMPARE(reads.lastRead().listed, 2);
        QCOMPARE(opened, QStringList({"p.txt"}));
        QCOMPARE(s.cardTexts.value("p.txt"), joinedLines(textFromFileBytes(saved)));
        QVERIFY(QDir(server).removeRecursively());
    }

    void noTemporaryFileIsLeft() {
        // Every write through the mounts went through a temporary file and a rename; none of
        // those is left on the server, and the desks still run.
        QCOMPARE(serverFiles(), QStringList({"a.txt", "m.txt"}));
        for (const auto &p : desks_)
            QVERIFY2(p->state() == QProcess::Running, "a desk ended on its own");
    }
};

QTEST_GUILESS_MAIN(TestSharedFolderSmb)
#include "test_shared_folder_smb.moc"
