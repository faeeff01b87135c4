#pragma once
// Folders that refuse writes as a teacher meets them: a folder made read-only by binding it
// onto itself read-only (a colleague's folder, a read-only share), and a small tmpfs that a
// filler file takes to its last byte (a full disk). Root ignores permissions, so only a mount
// makes a folder read-only for the tests. Mounting needs CAP_SYS_ADMIN; when it is refused,
// error() says why, for the test's QSKIP.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tavlo::testing {

class MountedFolder {
public:
    MountedFolder(const MountedFolder &) = delete;
    MountedFolder &operator=(const MountedFolder &) = delete;
    ~MountedFolder() { unmount(); }

    bool ok() const { return mounted_; }
    QString error() const { return error_; }
    QString folder() const { return folder_; }
    void unmount() {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
        mounted_ = false;
    }

protected:
    explicit MountedFolder(const QString &folder) : folder_(QDir(folder).absolutePath()) {}
    void refused(const char *what) {
        error_ = QStringLiteral("%1 refused (%2): run the tests as root with mount rights")
                     .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    }

    QString folder_;
    bool mounted_ = false;
    QString error_;
};

// `folder` shows what it holds but takes no writes while this lives.
class ReadOnlyFolder : public MountedFolder {
public:
    explicit ReadOnlyFolder(const QString &folder) : MountedFolder(folder) {
        const QByteArray path = QFile::encodeName(folder_);
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
            refused("bind mount");
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                    nullptr) != 0) {
            refused("read-only remount");
            unmount();
        }
    }
};

// A tmpfs of `bytes` over `folder` (an empty folder), which fill() takes to its last byte.
class SmallDisk : public MountedFolder {
public:
    SmallDisk(const QString &folder, qint64 bytes) : MountedFolder(folder) {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            refused("tmpfs mount");
            return;
        }
        mounted_ = true;
    }

    QString fillerPath() const { return folder_ + QStringLiteral("/.filler"); }

    // Writes the filler until not one more byte fits. True when the disk is full.
    bool fill() {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, "x", 1) == 1) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // The space comes back.
    bool freeSpace() { return QFile::remove(fillerPath()); }
};

} // namespace tavlo::testing
