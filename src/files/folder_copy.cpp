/*
 * Copies single files and whole folder trees. The tree walk makes the target folder, lists the
 * source, calls itself for subfolders and hands plain files to the single-file copy, which fills a
 * temporary, flushes it to disk and renames it. A failure does not stop the walk: the result turns
 * false and the first reported reason is kept.
 */
#include "files/folder_copy.h"

#include "files/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavlo {

namespace {

// Flushed before the rename, since a crash could otherwise leave the target's name on data that
// never reached the disk.
bool syncFile(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool copyFileReplacing(const QString &source, const QString &destination, QString *reason) {
    const auto fail = [reason](int error) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    const QFileInfo from(source);
    if (!from.isFile())
        return fail(ENOENT);
    const QFileInfo to(destination);
    // Canonical paths resolve links, so a destination that links to the source also counts as the
    // same file.
    if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath())
        return true; // copying a file onto itself must not touch it
    if (to.isDir())
        return fail(EISDIR);
    QString temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = atomicTemporaryName(destination);
        // exists() follows links and is false for a dangling one, hence the second test.
        if (!QFileInfo(temporary).exists() && !QFileInfo(temporary).isSymLink())
            break;
    }
    QFile copy(source);
    if (!copy.copy(temporary)) {
        if (reason)
            *reason = copy.errorString();
        QFile::remove(temporary);
        return false;
    }
    // The previous target is replaced only once the whole new file is in place beside it;
    // rename() replaces it in one step, where QFile::rename refuses an existing target.
    const bool ok =
        syncFile(temporary) && std::rename(QFile::encodeName(temporary).constData(),
                                           QFile::encodeName(destination).constData()) == 0;
    // Saved first because the remove below may change errno.
    const int error = errno;
    if (!ok) {
        QFile::remove(temporary);
        return fail(error);
    }
    return ok;
}

bool copyFolderTree(const QString &from, const QString &to, const QString &exclude,
                    WriteFailure *failure) {
    const auto failed = [failure](const QString &file, const QString &reason) {
        if (failure && failure->file.isEmpty())
            *failure = {file, reason};
        return false;
    };
    bool ok = QDir().mkpath(to) || failed(to, qt_error_string(errno));
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir()) {
            // Copying "/a" into "/a/b" has already made "/a/b" by now; without `exclude` the walk
            // would go on into "/a/b/b" and deeper.
            if (e.isSymLink() || e.canonicalFilePath() == exclude)
                continue;
            // The call stands before `&& ok` so that an earlier failure cannot short-circuit it.
            ok = copyFolderTree(e.absoluteFilePath(), target, exclude, failure) && ok;
        } else if (!e.isFile()) {
            ok = false; // a link to nothing, a pipe, a device: nothing to copy, never waited on
        } else {
            QString reason;
            if (!copyFileReplacing(e.absoluteFilePath(), target, &reason))
                ok = failed(target, reason);
        }
    }
    return ok;
}

} // namespace tavlo
