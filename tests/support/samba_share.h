#pragma once
// A private Samba server on 127.0.0.1 exporting one folder as the share "lesson", and FUSE
// mounts of it (smbnetfs), each standing for one PC. Its configuration, port and state are all
// in a folder the caller owns; nothing of the system's Samba or of the user's settings is used.
// The SMB test and the shared-folder benchmark start the share through this one piece.
//
// Every wait is bounded. stop() ends the mounts and the server; the destructor calls it.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavlo::testing {

// A program on the path, or in the system's sbin folders where servers live.
inline QString findProgram(const QString &name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"});
    return path;
}

// Ends a process that was started here; for a group leader, then whatever of its group is left
// (the leader ends its own children first when it can).
inline void endProcess(QProcess *p, bool group) {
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

// Lets events run for `ms` milliseconds (no test library needed).
inline void letEventsRunFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

class SambaShare {
public:
    enum class Started { Yes, Skipped, Failed };

    // `root`: an empty folder of the caller's. `countRequests`: the server keeps counts of the
    // SMB requests it served (smbd profiling), read by requestCount().
    explicit SambaShare(const QString &root, bool countRequests = false)
        : root_(QDir(root).absolutePath()), countRequests_(countRequests) {}
    ~SambaShare() { stop(); }
    SambaShare(const SambaShare &) = delete;
    SambaShare &operator=(const SambaShare &) = delete;

    // The programs the share needs; empty when all are installed.
    static QString missingPrograms() {
        QStringList missing;
        for (const char *name : {"smbd", "smbnetfs"})
            if (findProgram(name).isEmpty())
                missing << name;
        return missing.join(", ");
    }

    // Writes the configurations and makes the folders, the shared one included, so that files
    // can be put on the server before it starts. start() calls it when it was not called.
    bool prepare() {
        if (prepared_)
            return true;
        port_ = freePort();
        if (port_ <= 0)
            return false;
        for (const char *d : {"share", "samba/private", "samba/lock", "samba/state",
                              "samba/cache", "samba/pid", "samba/log", "client/.smb"})
            if (!QDir().mkpath(path(d)))
                return false;
        QFile::setPermissions(path("share"), QFile::Permissions(0x7777));
        const QString s = path("samba");
        QStringList server = {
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
        };
        if (countRequests_)
            server << "smbd profiling level = count";
        server << "[lesson]"
               << "path = " + path("share") << "read only = no"
               << "guest ok = yes" << "force user = " + qEnvironmentVariable("USER", "root");
        // The client's own settings: guest access, SMB2 or later; nothing of the system's.
        const QStringList client = {"[global]", "client min protocol = SMB2"};
        const QStringList netfs = {"auth \"guest\" \"\"", "smb_query_browsers false"};
        if (!writeFile(path("samba/smb.conf"), server) ||
            !writeFile(path("client/.smb/smb.conf"), client) ||
            !writeFile(path("client/.smb/smbnetfs.conf"), netfs))
            return false;
        // smbnetfs reads passwords only from a file no one else may read.
        prepared_ = QFile::setPermissions(path("client/.smb/smbnetfs.conf"),
                                          QFile::ReadOwner | QFile::WriteOwner);
        return prepared_;
    }

    // Starts the server and `mounts` mounts of the share, and waits until each mount shows
    // the share's folder. Skipped (with `why`) where a program is missing or the machine
    // refuses FUSE mounts; Failed (with `why`) when something else went wrong.
    Started start(int mounts, QString *why) {
        const auto fail = [why](Started how, const QString &text) {
            if (why)
                *why = text;
            return how;
        };
        const QString missing = missingPrograms();
        if (!missing.isEmpty())
            return fail(Started::Skipped, missing + " is not installed (scripts/setup.sh "
                                                    "installs it)");
        if (!QFileInfo("/dev/fuse").exists())
            return fail(Started::Skipped, "this machine has no /dev/fuse: FUSE mounts are "
                                          "refused here");
        if (!prepare())
            return fail(Started::Failed, "the Samba configuration could not be written in " +
                                             root_);

        // The server, a process group of its own so that its children end with it.
        server_ = std::make_unique<QProcess>();
        server_->setProcessChannelMode(QProcess::MergedChannels);
        server_->setStandardOutputFile(path("samba/log/stdout.txt"));
        server_->start(findProgram("smbd"),
                       {"-F", "--debug-stdout", "-s", path("samba/smb.conf")});
        if (!server_->waitForStarted(5000))
            return fail(Started::Failed, "smbd did not start: " + server_->errorString());
        QDeadlineTimer serverUp(kStartTimeoutMs);
        while (!portAnswers(port_) && !serverUp.hasExpired() &&
               server_->state() == QProcess::Running)
            letEventsRunFor(100);
        if (!portAnswers(port_))
            return fail(Started::Failed, "the Samba server did not start listening");

        // The mounts, each by its own smbnetfs in the foreground.
        for (int i = 0; i < mounts; ++i) {
            if (!QDir().mkpath(mountPoint(i)))
                return fail(Started::Failed, "no mount point " + mountPoint(i));
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", path("client")); // its smb.conf and smbnetfs.conf, not the user's
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->setStandardOutputFile(mountLog(i));
            p->start(findProgram("smbnetfs"),
                     {mountPoint(i), "-f", "-o", "config=" + path("client/.smb/smbnetfs.conf")});
            if (!p->waitForStarted(5000))
                return fail(Started::Failed, "smbnetfs did not start: " + p->errorString());
            QProcess *mount = p.get();
            mounts_.push_back(std::move(p));
            QDeadlineTimer mountUp(kStartTimeoutMs);
            while (!mounted(i) && !mountUp.hasExpired() && mount->state() == QProcess::Running)
                letEventsRunFor(100);
            if (!mounted(i)) {
                QFile log(mountLog(i));
                log.open(QIODevice::ReadOnly);
                const QString text = QString::fromLocal8Bit(log.readAll()).trimmed();
                return fail(Started::Skipped,
                            "the machine refused the FUSE mount of the share: " +
                                (text.isEmpty() ? QStringLiteral("no mount appeared") : text));
            }
        }
        for (int i = 0; i < mounts; ++i) {
            QDeadlineTimer shareUp(kStartTimeoutMs);
            while (!QFileInfo(shareOn(i)).isDir() && !shareUp.hasExpired())
                letEventsRunFor(100);
            if (!QFileInfo(shareOn(i)).isDir())
                return fail(Started::Failed, "the share did not appear at " + shareOn(i));
        }
        return Started::Yes;
    }

    // Ends the mounts and the server; safe to call again.
    void stop() {
        // smbnetfs unmounts when it ends; a mount left behind is taken away lazily.
        for (int i = 0; i < int(mounts_.size()); ++i) {
            endProcess(mounts_[i].get(), false);
            if (mounted(i)) {
                QProcess umount;
                umount.start("umount", {"-l", mountPoint(i)});
                if (!umount.waitForFinished(10000))
                    umount.kill();
            }
        }
        endProcess(server_.get(), true); // smbd -F leads a process group of its own
    }

    // The shared folder as the server keeps it (what a program on the server PC writes).
    QString serverDir() const { return path("share") + '/'; }
    // Where mount i is, and the shared folder as the PC of mount i sees it.
    QString mountPoint(int i) const { return path(QString("pc%1").arg(i)); }
    QString shareOn(int i) const {
        return mountPoint(i) + QString("/127.0.0.1:%1/lesson").arg(port_);
    }
    int mountCount() const { return int(mounts_.size()); }
    bool mounted(int i) const {
        QFile table("/proc/mounts");
        if (!table.open(QIODevice::ReadOnly))
            return false;
        const QByteArray needle = " " + QFile::encodeName(mountPoint(i)) + " ";
        return table.readAll().contains(needle);
    }
    bool serverRunning() const { return server_ && server_->state() != QProcess::NotRunning; }

    // The SMB2 requests the server has served so far, summed over every kind (needs
    // countRequests); -1 when they could not be read. smbd writes its counts out about once a
    // second, so a count lags the requests by up to that much.
    qint64 requestCount() const {
        QProcess status;
        status.start(findProgram("smbstatus"), {"-s", path("samba/smb.conf"), "--profile"});
        if (!status.waitForFinished(10000) || status.exitCode() != 0)
            return -1;
        qint64 sum = 0;
        bool any = false;
        for (const QByteArray &line : status.readAllStandardOutput().split('\n')) {
            const int colon = line.indexOf(':');
            if (!line.startsWith("smb2_") || colon < 0 || !line.left(colon).endsWith("_count"))
                continue;
            sum += line.mid(colon + 1).trimmed().toLongLong();
            any = true;
        }
        return any ? sum : -1;
    }

private:
    static constexpr int kStartTimeoutMs = 20000;

    QString path(const QString &relative) const { return root_ + '/' + relative; }
    QString mountLog(int i) const { return path(QString("samba/log/smbnetfs%1.txt").arg(i)); }

    static bool writeFile(const QString &file, const QStringList &lines) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(lines.join('\n').toUtf8() + '\n') > 0 && f.flush();
    }

    // A TCP port on 127.0.0.1 that nothing listens on right now.
    static int freePort() {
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

    static bool portAnswers(int port) {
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

    QString root_;
    bool countRequests_ = false;
    bool prepared_ = false;
    int port_ = 0;
    std::unique_ptr<QProcess> server_;
    std::vector<std::unique_ptr<QProcess>> mounts_;
};

} // namespace tavlo::testing
