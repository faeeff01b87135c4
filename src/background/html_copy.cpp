#include "background/html_copy.h"

#include "desk/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tavlo {

bool staysInsideFolder(const QString &relative) {
    if (relative.isEmpty() || relative.contains(QLatin1Char(':')))
        return false;
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return false;
    // Walk the parts: a ".." may only undo a folder entered before it.
    int depth = 0;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            --depth;
        else if (part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return depth > 0;
}

bool copyFileReplacing(const QString &source, const QString &destination) {
    const QFileInfo from(source);
    if (!from.isFile())
        return false;
    const QFileInfo to(destination);
    if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath())
        return true; // copying a file onto itself must not touch it
    if (to.isDir())
        return false;
    const QString temporary = atomicTemporaryName(destination);
    if (!QFile::copy(source, temporary))
        return false;
    // rename() replaces the target in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

HtmlCopyResult HTMLCOPY(const QString &source, const QString &destination) {
    HtmlCopyResult result;
    if (!QFileInfo(source).isFile())
        return result;
    result.pageCopied = copyFileReplacing(source, destination);
    const QString extension = QLatin1Char('.') + QFileInfo(source).suffix().toLower();
    if (!extension.contains(QLatin1String(".html")))
        return result;
    QString text;
    if (!readTextFile(source, &text))
        return result;
    const QString sourceFolder = QFileInfo(source).absolutePath() + QLatin1Char('/');
    const QString destinationFolder = QFileInfo(destination).absolutePath() + QLatin1Char('/');
    const QString opener = QStringLiteral("src=\"");
    qsizetype at = text.indexOf(opener);
    while (at >= 0) {
        const qsizetype start = at + opener.size();
        const qsizetype end = text.indexOf(QLatin1Char('"'), start);
        if (end < 0)
            break;
        const QString relative = text.mid(start, end - start);
        at = text.indexOf(opener, end + 1);
        if (!staysInsideFolder(relative)) {
            if (!relative.isEmpty())
                result.picturesRefused << relative;
            continue;
        }
        QString native = relative;
        native.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (QFileInfo(sourceFolder + native).isFile() &&
            copyFileReplacing(sourceFolder + native, destinationFolder + native))
            result.picturesCopied << relative;
    }
    return result;
}

} // namespace tavlo
