/*
 * Builds small HTML fragments by joining strings, and does the file work around a page: measuring
 * and copying pictures, completing paths and writing the text. The functions share no state and
 * can be called in any order. For a picture, copyPictureBeside yields the name and pictureSize the
 * size that pictureMarkup takes. The link and extension rules both rest on the two path helpers at
 * the top, so a change there affects both.
 */
#include "notes/html_page.h"

#include "files/folder_copy.h"
#include "files/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>

namespace tavlo {

namespace {

// Where the file name starts in a path typed with either separator.
qsizetype fileNameStart(const QString &path) {
    // lastIndexOf gives -1 for a missing separator, so a bare name starts at 0; "a\b/c.txt" starts
    // at 4, after the later of the two.
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1;
}

bool hasExtension(const QString &path) {
    // Only the name part is searched, so the dot in "v1.2/page" does not count as an extension.
    return path.mid(fileNameStart(path)).contains(QLatin1Char('.'));
}

} // namespace

TagPair pageWrapTags(PageWrap wrap) {
    switch (wrap) {
    case PageWrap::Red:
        return {QStringLiteral("<font color=\"#ff0000\">"), QStringLiteral("</font>")};
    case PageWrap::Blue:
        return {QStringLiteral("<font color=\"#0000ff\">"), QStringLiteral("</font>")};
    case PageWrap::Underline:
        return {QStringLiteral("<u>"), QStringLiteral("</u>")};
    case PageWrap::Bold:
        return {QStringLiteral("<strong>"), QStringLiteral("</strong>")};
    case PageWrap::Bigger:
        return {QStringLiteral("<font size=\"+1\">"), QStringLiteral("</font>")};
    case PageWrap::Superscript:
        return {QStringLiteral("<sup>"), QStringLiteral("</sup>")};
    case PageWrap::Subscript:
        return {QStringLiteral("<sub>"), QStringLiteral("</sub>")};
    }
    return {};
}

QString wrappedSelection(PageWrap wrap, const QString &selection) {
    if (selection.isEmpty())
        return {};
    const TagPair tags = pageWrapTags(wrap);
    return tags.open + selection + tags.close;
}

QString rubyMarkup(const QString &text, const QString &reading) {
    if (text.isEmpty() || reading.isEmpty())
        return {};
    return QStringLiteral("<ruby>") + text + QStringLiteral("<rt>") + reading +
           QStringLiteral("</ruby>");
}

QString linkMarkup(const QString &R) {
    if (R.isEmpty())
        return {};
    const qsizetype nameStart = fileNameStart(R);
    // "docs/readme" links to "docs/" but still shows "readme" in the link text, while
    // "docs/a.html" is its own target.
    const QString target = hasExtension(R) ? R : R.left(nameStart);
    return QStringLiteral("<A href=\"") + target + QStringLiteral("\">") + R.mid(nameStart) +
           QStringLiteral("へのリンク</A>");
}

QString pictureMarkup(const QString &name, const QSize &size) {
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" align=\"middle\">")
        .arg(name)
        .arg(size.width())
        .arg(size.height());
}

QSize pictureSize(const QString &path) {
    QImageReader reader(path);
    // The stored size, as the page's width and height attributes describe the file itself.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid())
        return size;
    const QImage image = reader.read(); // formats that tell their size only by decoding
    return image.isNull() ? QSize() : image.size();
}

QString copyPictureBeside(const QString &picture, const QString &page, WriteFailure *failure) {
    const QFileInfo source(picture);
    const QString name = source.fileName();
    const QDir folder = QFileInfo(page).absoluteDir();
    const QString target = folder.filePath(name);
    // The second test catches the same file reached through a different folder path, which would
    // otherwise be copied onto itself.
    if (source.absoluteDir() == folder || QFileInfo(target) == source)
        return name;
    QString reason;
    // The copy is attempted even when the caller passes no `failure`; the name is returned either
    // way, so only `failure` reveals an error.
    if (!copyFileReplacing(picture, target, &reason) && failure)
        *failure = {target, reason};
    return name;
}

QString withHtmlExtension(const QString &path) {
    if (path.isEmpty() || hasExtension(path))
        return path;
    return path + QStringLiteral(".html");
}

QString savePageText(const QString &path, const QString &text) {
    errno = 0;
    if (QFileInfo(path).isDir())
        return qt_error_string(EISDIR);
    QString reason;
    if (writeTextLines(path, textLines(text), &reason))
        return {};
    // Checked only after a failed write; a missing folder then takes precedence over the writer's
    // own reason.
    if (!QFileInfo(path).absoluteDir().exists())
        return qt_error_string(ENOENT);
    // An empty result means success to the caller, so a failure without a reason is reported as a
    // general I/O error.
    return reason.isEmpty() ? qt_error_string(EIO) : reason;
}

QString cardNotePath(const QString &folder, const QString &cardFileName) {
    if (cardFileName.isEmpty())
        return {};
    // `folder` must already end in a separator, as none is added. Only the last extension is
    // dropped: "a.b.png" gives "a.b.html".
    return folder + QFileInfo(cardFileName).completeBaseName() + QStringLiteral(".html");
}

} // namespace tavlo
