#include "files/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavlo {

namespace {

// A free name in `folder` for `name`: the name itself, else "name.2", "name.3", ...
QString freePathIn(const QString &folder, const QString &name) {
    QString path = folder + name;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = folder + name + QLatin1Char('.') + QString::number(n);
    return path;
}

// The trash's note of where a trashed file came from: "info/<name>.trashinfo" beside the
// trash's "files/".
QString trashInfoOf(const QString &trashed) {
    const QFileInfo in(trashed);
    return QDir::cleanPath(in.absolutePath() + QStringLiteral("/../info/") + in.fileName() +
                           QStringLiteral(".trashinfo"));
}

TrashedFile intoLessonTrash(const QString &path, const QString &lessonTop, TrashedFile t) {
    const QString top = QDir::cleanPath(lessonTop) + QLatin1Char('/');
    const QFileInfo info(path);
    QString below = QDir::cleanPath(info.absolutePath()) + QLatin1Char('/');
    // A file below the top keeps its folder under the trash, so that two folders' cards of one
    // name stay apart and a person can tell where each came from.
    below = below.startsWith(top) ? below.mid(top.size()) : QString();
    const QString folder = top + QLatin1String(kLessonTrashFolder) + QLatin1Char('/') + below;
    if (!QDir().mkpath(folder)) {
        t.error = QStringLiteral("フォルダ %1 を作れません").arg(folder);
        return t;
    }
    const QString target = freePathIn(folder, info.fileName());
    QFile file(path);
    if (!file.rename(target)) {
        t.error = file.errorString();
        return t;
    }
    t.place = TrashedFile::Place::LessonTrash;
    t.trashed = target;
    return t;
}

} // namespace

TrashedFile moveToTrash(const QString &path, const QString &lessonTop) {
    TrashedFile t;
    t.original = QFileInfo(path).absoluteFilePath();
    QFile file(path);
    if (!file.exists()) {
        t.error = QStringLiteral("ファイルがありません");
        return t;
    }
    if (file.moveToTrash()) {
        const QString trashed = file.fileName(); // the file's place in the trash
        if (!QFileInfo(trashed).isRelative()) {
            t.place = TrashedFile::Place::DesktopTrash;
            t.trashed = trashed;
            return t;
        }
        // Without a trash folder, Qt 6.4 makes "files/" and "info/" in the working folder and
        // calls that the trash. The file goes back, and on into the lesson trash.
        const QString dir = QFileInfo(trashed).absolutePath();
        if (!QFile::rename(trashed, t.original)) {
            t.place = TrashedFile::Place::DesktopTrash;
            t.trashed = QFileInfo(trashed).absoluteFilePath();
            return t;
        }
        QFile::remove(trashInfoOf(trashed));
        QDir().rmdir(dir); // only when empty: they may have been there before
        QDir().rmdir(QDir::cleanPath(dir + QStringLiteral("/../info")));
    }
    return intoLessonTrash(path, lessonTop, t);
}

bool restoreFromTrash(const TrashedFile &file, QString *error) {
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!file.moved() || !QFileInfo::exists(file.trashed))
        return fail(QStringLiteral("ごみ箱にありません"));
    if (QFileInfo::exists(file.original))
        return fail(QStringLiteral("同じ名前のファイルがあります"));
    QFile f(file.trashed);
    if (!f.rename(file.original))
        return fail(f.errorString());
    if (file.place == TrashedFile::Place::DesktopTrash) {
        // The trash's note of where the file came from goes with it: left behind, the trash
        // would list a file that is not there.
        QFile::remove(trashInfoOf(file.trashed)); // a leftover note would only list nothing
    }
    return true;
}

} // namespace tavlo
