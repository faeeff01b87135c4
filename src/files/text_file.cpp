#include "files/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

std::atomic<quint64> folderSyncs{0};

void syncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        folderSyncs.fetch_add(1, std::memory_order_relaxed);
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString atomicTemporaryName(const QString &path) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo target(path);
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() +
           QStringLiteral(".tmp-") + suffix;
}

bool readTextFile(const QString &path, QString *text) {
    text->clear();
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    // Read one byte past the limit rather than trust size(): special files report 0.
    QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (bytes.size() > kMaxTextFileBytes || file.error() != QFileDevice::NoError)
        return false;
    *text = textFromFileBytes(std::move(bytes));
    return true;
}

QString textFromFileBytes(QByteArray bytes) {
    if (bytes.startsWith(kBom))
        bytes.remove(0, kBom.size());
    // Exactly one mark is skipped; a cut-off sequence at the end still gives U+FFFD.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QStringList textLines(const QString &text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype begin = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        lines << text.mid(begin, i - begin);
        i += (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
        begin = i;
    }
    if (begin < n)
        lines << text.mid(begin);
    return lines;
}

QString joinedLines(const QString &text) {
    return textLines(text).join(QStringLiteral("\r\n"));
}

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes a temporary file, syncs it and renames it over `path`; the folder is synced by the
// caller (`folder` is set to it, ending in "/"). On failure `reason` says why.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *folderOut,
                 QString &reason) {
    const QFileInfo target(path);
    const QString name = target.fileName();
    if (name.isEmpty() || target.isDir()) {
        reason = systemReason(EISDIR);
        return false;
    }
    const QString folder = target.absolutePath() + QLatin1Char('/');

    // The temporary name starts with "." and ends in ".tmp-xxxxxx", so that no folder reader
    // (card files, settings files) ever takes it for one of its own.
    QFile temp;
    bool created = false;
    for (int attempt = 0; attempt < 100 && !created; ++attempt) {
        temp.setFileName(atomicTemporaryName(path));
        created = temp.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!created && !QFileInfo::exists(folder)) {
            reason = systemReason(ENOENT);
            return false;
        }
    }
    if (!created) {
        reason = temp.errorString();
        return false;
    }

    // A short write (a full disk) leaves QFile without an error of its own; errno has the why.
    errno = 0;
    bool ok = temp.write(bytes) == bytes.size() && temp.flush();
    if (!ok)
        reason = errno != 0 ? systemReason(errno) : temp.errorString();
    if (ok && ::fsync(temp.handle()) != 0) {
        reason = systemReason(errno);
        ok = false;
    }
    // A replaced file keeps its permissions; a new one gets the usual 0666 less umask.
    if (ok && target.exists())
        temp.setPermissions(QFile::permissions(path));
    temp.close();
    if (ok && std::rename(QFile::encodeName(temp.fileName()).constData(),
                          QFile::encodeName(path).constData()) != 0) {
        reason = systemReason(errno);
        ok = false;
    }
    if (!ok) {
        temp.remove();
        return false;
    }
    *folderOut = folder;
    return true;
}

// True when `path` is a plain file (not a link) holding exactly `bytes`: one open, one fstat
// and, only when the size matches, one read.
bool holdsBytes(const QString &path, const QByteArray &bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes.size();
    if (same) {
        // Asking for one byte more than expected tells a file that grew since the fstat; a
        // short read of a plain file is its end, so one read is enough for a small file.
        QByteArray held(bytes.size() + 1, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, held.data() + got, size_t(held.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        same = got == bytes.size() &&
               std::memcmp(held.constData(), bytes.constData(), size_t(bytes.size())) == 0;
    }
    ::close(fd);
    return same;
}

} // namespace

quint64 folderSyncCount() {
    return folderSyncs.load(std::memory_order_relaxed);
}

bool fileHoldsBytes(const QString &path, const QByteArray &bytes) {
    return holdsBytes(path, bytes);
}

QString folderWriteProblem(const QString &folder) {
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return QString();
    return systemReason(errno);
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes, QString *reason) {
    QString folder;
    QString why;
    if (!replaceFile(path, bytes, &folder, why)) {
        if (reason)
            *reason = why;
        return false;
    }
    syncFolder(folder);
    return true;
}

AtomicWrites::~AtomicWrites() {
    finish();
}

bool AtomicWrites::write(const QString &path, const QByteArray &bytes, QString *reason) {
    if (holdsBytes(path, bytes)) {
        // Nothing to write, but a folder that a write would fail in still fails, as it did
        // when every file was rewritten.
        const QString folder = QFileInfo(path).absolutePath();
        auto known = unwritable_.constFind(folder);
        if (known == unwritable_.cend())
            known = unwritable_.insert(folder, folderWriteProblem(folder));
        if (reason)
            *reason = *known;
        return known->isEmpty();
    }
    QString folder;
    QString why;
    if (!replaceFile(path, bytes, &folder, why)) {
        if (reason)
            *reason = why;
        return false;
    }
    if (!unsynced_.contains(folder))
        unsynced_ << folder;
    return true;
}

void AtomicWrites::finish() {
    for (const QString &folder : std::as_const(unsynced_))
        syncFolder(folder);
    unsynced_.clear();
}

bool isAtomicTemporaryName(const QString &fileName) {
    static const QLatin1String kMarker(".tmp-");
    constexpr qsizetype kSuffix = 6;
    const qsizetype nameEnd = fileName.size() - kSuffix - kMarker.size();
    // "." + at least one character + ".tmp-" + the suffix.
    if (nameEnd < 2 || !fileName.startsWith(QLatin1Char('.')) ||
        QStringView(fileName).mid(nameEnd, kMarker.size()) != kMarker)
        return false;
    for (qsizetype i = fileName.size() - kSuffix; i < fileName.size(); ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

int removeStaleTemporaryFiles(const QString &folder, const QDateTime &now, qint64 minimumAge) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QString &name : names) {
        if (!isAtomicTemporaryName(name))
            continue;
        const QFileInfo info(dir.filePath(name));
        if (info.isSymLink() || !info.isFile())
            continue;
        const QDateTime modified = info.lastModified();
        if (!modified.isValid() || modified.secsTo(now) < minimumAge)
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

bool writeTextLines(const QString &path, const QStringList &lines, QString *reason) {
    QByteArray bytes = kBom;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return writeFileAtomic(path, bytes, reason);
}

} // namespace tavlo
