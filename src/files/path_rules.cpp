#include "files/path_rules.h"

#include <algorithm>

namespace tavlo {

namespace {

QString storedSeparators(QString path) {
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

} // namespace

QString SOUTAI(const QString &f, const QString &dir, const QString &currentFolder,
               const QString &homeFolder) {
    const QString base = dir.isEmpty() ? currentFolder : dir;
    // Only a leading folder is cut off: on Linux the folder's text can also occur inside an
    // unrelated path or a file:// address, and cutting there would store a broken path.
    if (!base.isEmpty() && f.startsWith(base))
        return storedSeparators(f.mid(base.size()));
    if (!homeFolder.isEmpty() && f.startsWith(homeFolder))
        return QStringLiteral("..") + storedSeparators(f.mid(homeFolder.size()));
    return f;
}

QString ZETTAI(const QString &f, const QString &dir, const QString &currentFolder,
               const QString &homeFolder) {
    if (f.contains(QLatin1Char(':')))
        return f;
    if (f.startsWith(QLatin1Char('/')))
        return toNativeSeparators(f);
    const qsizetype dots = f.indexOf(QStringLiteral(".."));
    if (dots >= 0) {
        QString rest = f.mid(dots + 2);
        if (rest.startsWith(QLatin1Char('\\')) || rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        return toNativeSeparators(homeFolder + rest);
    }
    const QString base = dir.isEmpty() ? currentFolder : dir;
    return toNativeSeparators(base + f);
}

bool isAbsoluteStoredPath(const QString &path) {
    // The folder part runs to the last "\", "/" or ":", so a ":" anywhere lies in it.
    return path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':'));
}

QString toNativeSeparators(const QString &path) {
    QString s = path;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

QString fileNameOf(const QString &path) {
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString withoutExtension(const QString &name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString baseNameOf(const QString &path) {
    return withoutExtension(fileNameOf(path));
}

QString lowerExtension(const QString &path) {
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

} // namespace tavlo
