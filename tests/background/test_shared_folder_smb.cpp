// Two PCs sharing a lesson folder over a real SMB share. A private Samba server on 127.0.0.1
// (its own configuration, port and state, all in a temporary folder) exports the folder; two
// FUSE mounts of it (smbnetfs) stand for the two PCs, and a real desk runs on each mount with
// an X server of its own, so that one desk can be pressed with xdotool. The desks are watched
// through the observation file each writes after every poll tick (TAVLO_OBSERVE_FILE).
//
// Where a program is missing or the machine refuses FUSE mounts, the test says so and is
// skipped. Every wait is bounded; the server, the mounts, the X servers and the desks are
// ended whatever happens.

#include "desk/card_format.h"
#include "desk/desk_units.h"
#include "files/text_file.h"
#include "support/desk_observation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <csignal>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A TCP port on 127.0.0.1 that nothing listens on right now.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool portAnswers(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool mounted(const QString &mountPoint) {
    QFile mounts("/proc/mounts");
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    const QByteArray needle = " " + QFile::encodeName(QDir(mountPoint).absolutePath()) + " ";
    return mounts.readAll().contains(needle);
}

QString program(const QString &name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"});
    return path;
}

// Ends a process that was started by this test; for a group leader, then whatever of its
// group is left (the leader ends its own children first when it can).
void endProcess(QProcess *p, bool group) {
    if (!p || p->state() == QProcess::NotRunning)
        return;
    const qint64 pid = p->processId();
    p->terminate();
    const bool ended = p->waitForFinished(5000);
    if (group && pid > 0)
        ::kill(-pid_t(pid), ended ? SIGTERM : SIGKILL);
    if (!ended) {
        p->kill();
        p->waitForFinished(5000);
    }
}

} // namespace

class TestSharedFolderSmb : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    int port_ = 0;
    std::unique_ptr<QProcess> server_;
    std::array<std::unique_ptr<QProcess>, 2> mounts_;
    std::array<std::unique_ptr<QProcess>, 2> displays_;
    std::array<QString, 2> displayNames_;
    std::array<std::unique_ptr<QProcess>, 2> desks_;
    QString xdotool_;

    QString path(const QString &relative) const { return root_.filePath(relative); }
    // The folder as the server keeps it; what a program on the server PC writes.
    QString serverDir() const { return path("share") + '/'; }
    QString mountPoint(int i) const { return path(i == 0 ? "pcA" : "pcB"); }
    // The folder as PC i sees it through its mount.
    QString lessonOn(int i) const {
        return mountPoint(i) + QString("/127.0.0.1:%1/lesson").arg(port_);
    }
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

    bool writeSambaConfig() {
        for (const char *d : {"share", "samba/private", "samba/lock", "samba/state", "samba/cache",
                              "samba/pid", "samba/log", "client/.smb", "pcA", "pcB"})
            if (!QDir().mkpath(path(d)))
                return false;
        QFile::setPermissions(path("share"), QFile::Permissions(0x7777));
        const QString s = path("samba");
        const QStringList server = {
            "[global]",
            "server role = standalone server",
            QString("smb ports = %1").arg(port_),
            "interfaces = 127.0.0.1",
            "bind interfaces only = yes",
            "disable netbios = yes",
            "map to guest = Bad User",
            "guest account = nobody",
            "passdb backend = tdbsam:" + s + "/private/passdb.tdb",
            "private dir = " + s + "/private",
            "lock directory = " + s + "/lock",
            "state directory = " + s + "/state",
            "cache directory = " + s + "/cache",
            "pid directory = " + s + "/pid",
            "ncalrpc dir = " + s + "/private/ncalrpc",
            "log file = " + s + "/log/smbd.log",
            "load printers = no",
            "printing = bsd",
            "printcap name = /dev/null",
            "disable spoolss = yes",
            "[lesson]",
            "path = " + path("share"),
            "read only = no",
            "guest ok = yes",
            "force user = " + qEnvironmentVariable("USER", "root"),
        };
        // The client's own settings: guest access, SMB2 or later; nothing of the system's.
        const QStringList client = {"[global]", "client min protocol = SMB2"};
        const QStringList netfs = {"auth \"guest\" \"\"", "smb_query_browsers false"};
        if (!writeFileAtomic(path("samba/smb.conf"), server.join('\n').toUtf8() + '\n') ||
            !writeFileAtomic(path("client/.smb/smb.conf"), client.join('\n').toUtf8() + '\n') ||
            !writeFileAtomic(path("client/.smb/smbnetfs.conf"), netfs.join('\n').toUtf8() + '\n'))
            return false;
        // smbnetfs reads passwords only from a file no one else may read.
        return QFile::setPermissions(path("client/.smb/smbnetfs.conf"),
                                     QFile::ReadOwner | QFile::WriteOwner);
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
        // smbnetfs unmounts when it ends; a mount left behind is taken away lazily.
        for (int i = 0; i < 2; ++i) {
            endProcess(mounts_[i].get(), false);
            if (root_.isValid() && mounted(mountPoint(i))) {
                QProcess umount;
                umount.start("umount", {"-l", mountPoint(i)});
                if (!umount.waitForFinished(10000))
                    umount.kill();
            }
        }
        endProcess(server_.get(), true); // smbd -F leads a process group of its own
    }

public:
    ~TestSharedFolderSmb() override { stopAll(); }

private slots:
    void initTestCase() {
        const QString smbd = program("smbd");
        const QString smbnetfs = program("smbnetfs");
        const QString xvfb = program("Xvfb");
        xdotool_ = program("xdotool");
        if (smbd.isEmpty() || smbnetfs.isEmpty() || xvfb.isEmpty() || xdotool_.isEmpty())
            QSKIP("smbd, smbnetfs, Xvfb or xdotool is not installed (scripts/setup.sh installs "
                  "them)");
        if (!QFileInfo("/dev/fuse").exists())
            QSKIP("this machine has no /dev/fuse: FUSE mounts are refused here");
        QVERIFY(root_.isValid());
        port_ = freePort();
        QVERIFY(port_ > 0);
        QVERIFY(writeSambaConfig());

        // The lesson as the server holds it: a card that moves itself and saves, and another.
        QVERIFY(writeFileAtomic(serverDir() + "a.txt", bytesOf(card("a.txt", {100, 100, 400, 200},
                                                                    "A", "", "20240101-120000"))));
        QVERIFY(writeFileAtomic(
            serverDir() + "m.txt",
            bytesOf(card("m.txt", {600, 500, 400, 200}, "移動", ">SR30", "20240101-120000"))));

        // The server, a process group of its own so that its children end with it.
        server_ = std::make_unique<QProcess>();
        server_->setProcessChannelMode(QProcess::MergedChannels);
        server_->setStandardOutputFile(path("samba/log/stdout.txt"));
        server_->start(smbd, {"-F", "--debug-stdout", "-s", path("samba/smb.conf")});
        QVERIFY2(server_->waitForStarted(5000), qPrintable(server_->errorString()));
        QDeadlineTimer serverUp(kStartTimeoutMs);
        while (!portAnswers(port_) && !serverUp.hasExpired() &&
               server_->state() == QProcess::Running)
            QTest::qWait(100);
        QVERIFY2(portAnswers(port_), "the Samba server did not start listening");

        // Two mounts of the share, one per PC, each by its own smbnetfs in the foreground.
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", path("client")); // its smb.conf and smbnetfs.conf, not the user's
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->setStandardOutputFile(path(QString("samba/log/smbnetfs%1.txt").arg(i)));
            p->start(smbnetfs,
                     {mountPoint(i), "-f", "-o", "config=" + path("client/.smb/smbnetfs.conf")});
            QVERIFY2(p->waitForStarted(5000), qPrintable(p->errorString()));
            mounts_[i] = std::move(p);
            QDeadlineTimer mountUp(kStartTimeoutMs);
            while (!mounted(mountPoint(i)) && !mountUp.hasExpired() &&
                   mounts_[i]->state() == QProcess::Running)
                QTest::qWait(100);
            if (!mounted(mountPoint(i))) {
                QFile log(path(QString("samba/log/smbnetfs%1.txt").arg(i)));
                log.open(QIODevice::ReadOnly);
                const QString why = QString::fromLocal8Bit(log.readAll()).trimmed();
                QSKIP(qPrintable("the machine refused the FUSE mount of the share: " +
                                 (why.isEmpty() ? QStringLiteral("no mount appeared") : why)));
            }
        }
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
            QVERIFY2(!mounted(mountPoint(i)), "a mount of the share was left behind");
        QVERIFY(!server_ || server_->state() == QProcess::NotRunning);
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
