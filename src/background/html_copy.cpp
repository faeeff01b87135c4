/*
 * Copies the pictures an HTML page names from the page's folder to the same relative places beside
 * its copy, in one variant together with the page itself. Both entry points search the page text
 * for quoted names and hand each name to one helper, which checks the path, passes over files that
 * do not exist and notes the outcome in the result. The search is plain text matching, not HTML
 * parsing, so names inside HTML comments and scripts match too.
 */
#include "background/html_copy.h"

#include "files/text_file.h"

#include <QFileInfo>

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
        // Tested after each part, because the final depth alone can mislead: "../a/b" ends at 1
        // but has already left the folder at -1.
        if (depth < 0)
            return false;
    }
    // Zero means the path names the folder itself: "a/.." goes 1, 0 and is refused, while
    // "a/../b.png" ends at 1 and passes.
    return depth > 0;
}

namespace {

// Copies one named picture from beside the page to the same relative place beside the copy.
void copyNamedPicture(const QString &relative, const QString &sourceFolder,
                      const QString &destinationFolder, HtmlCopyResult &result) {
    if (!staysInsideFolder(relative)) {
        if (!relative.isEmpty())
            result.picturesRefused << relative;
        return;
    }
    // Only the path used on disk is changed to "/"; the result lists keep the spelling of the
    // page.
    QString native = relative;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(sourceFolder + native).isFile())
        return;
    const QString target = destinationFolder + native;
    QString reason;
    if (copyFileReplacing(sourceFolder + native, target, &reason))
        result.picturesCopied << relative;
    else if (result.failure.file.isEmpty() && QFileInfo(QFileInfo(target).path()).isDir())
        result.failure = {target, reason};
}

// Ends in "/" so that a relative name can be appended directly: "C:/p/page.html" gives "C:/p/".
QString folderOf(const QString &file) {
    return QFileInfo(file).absolutePath() + QLatin1Char('/');
}

} // namespace

HtmlCopyResult HTMLCOPY(const QString &source, const QString &destination) {
    HtmlCopyResult result;
    if (!QFileInfo(source).isFile())
        return result;
    QString reason;
    result.pageCopied = copyFileReplacing(source, destination, &reason);
    if (!result.pageCopied) {
        result.failure = {destination, reason};
        return result; // no pictures for a page that is not there
    }
    // suffix() is the part after the last dot, so "a.b.HTML" gives ".html"; a ".htm" page is
    // copied without its pictures.
    const QString extension = QLatin1Char('.') + QFileInfo(source).suffix().toLower();
    if (!extension.contains(QLatin1String(".html")))
        return result;
    QString text;
    if (!readTextFile(source, &text))
        return result;
    const QString opener = QStringLiteral("src=\"");
    qsizetype at = text.indexOf(opener);
    while (at >= 0) {
        const qsizetype start = at + opener.size();
        const qsizetype end = text.indexOf(QLatin1Char('"'), start);
        if (end < 0)
            break;
        // Resumes behind the closing quote, so text inside a name is not taken for another opener.
        // With src="a.png" at 0, start is 5, end is 10 and the search goes on from 11.
        at = text.indexOf(opener, end + 1);
        copyNamedPicture(text.mid(start, end - start), folderOf(source), folderOf(destination),
                         result);
    }
    return result;
}

HtmlCopyResult BACKUP(const QString &F1, const QString &F2) {
    HtmlCopyResult result;
    QString text;
    if (!readTextFile(F1, &text))
        return result;
    const QString from = folderOf(F1);
    const QString to = folderOf(F2);
    // The name in the double quotes after `marker` at or after `at`; -1 when there is none.
    const auto quotedAfter = [&text](const QString &marker, qsizetype at, QString *name) {
        const qsizetype markerAt = text.indexOf(marker, at);
        if (markerAt < 0)
            return qsizetype(-1);
        const qsizetype open = text.indexOf(QLatin1Char('"'), markerAt + marker.size());
        if (open < 0)
            return qsizetype(-1);
        const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            return qsizetype(-1);
        *name = text.mid(open + 1, close - open - 1);
        // Lies beyond the marker just found, so the src= loop moves forward on each pass and ends
        // at -1.
        return close + 1;
    };
    QString name;
    if (text.contains(QLatin1String("background=\"")) &&
        quotedAfter(QStringLiteral("background"), 0, &name) >= 0)
        copyNamedPicture(name, from, to, result);
    for (qsizetype at = quotedAfter(QStringLiteral("src="), 0, &name); at >= 0;
         at = quotedAfter(QStringLiteral("src="), at, &name))
        copyNamedPicture(name, from, to, result);
    return result;
}

} // namespace tavlo
