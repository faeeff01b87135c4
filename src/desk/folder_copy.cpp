/*
 * Copies a folder tree by walking it recursively and putting each plain file in place through a
 * temporary copy that is flushed to disk and then renamed. Failures are gathered in one flag
 * instead of ending the walk, so the entries after a failed one still get their turn.
 */
#include "desk/folder_copy.h"

#include "desk/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tavlo {

namespace {

// A missing target has an empty canonical path, which cannot equal the source's non-empty one, so
// it counts as a different file and is copied.
bool sameFile(const QString &a, const QString &b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool syncFile(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The previous target is replaced only once the whole new file is in place beside it.
bool copyFileOver(const QString &source, const QString &target) {
    QString temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = atomicTemporaryName(target);
        if (!QFileInfo(temporary).exists() && !QFileInfo(temporary).isSymLink())
            break;
    }
    // QFile::copy does not overwrite, so if all hundred names were taken it fails here and the
    // existing files stay untouched.
    if (!QFile::copy(source, temporary))
        return false;
    // The flush comes before the rename, so that a crash cannot leave the target's name on data
    // that never reached the disk.
    const bool ok = syncFile(temporary) && std::rename(QFile::encodeName(temporary).constData(),
                                                       QFile::encodeName(target).constData()) == 0;
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

} // namespace

bool copyFolderTree(const QString &from, const QString &to, const QString &exclude) {
    bool ok = QDir().mkpath(to);
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir()) {
            if (e.isSymLink() || e.canonicalFilePath() == exclude)
                continue;
            // The call stands left of "&& ok": the other way round, an earlier failure would
            // short-circuit it and skip the whole subfolder.
            ok = copyFolderTree(e.absoluteFilePath(), target, exclude) && ok;
        } else if (!e.isFile()) {
            ok = false; // a link to nothing, a pipe, a device: nothing to copy, never waited on
        } else if (!sameFile(e.absoluteFilePath(), target)) {
            ok = copyFileOver(e.absoluteFilePath(), target) && ok;
        }
    }
    return ok;
}

} // namespace tavlo
