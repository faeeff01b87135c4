/*
 * Turns page addresses into URLs and back for display, and splices a name line into a page's text
 * for printing. Both URL builders look for a file on disk before falling back on Qt's reading of
 * user input. Nothing here keeps state, so calls may come in any order.
 */
#include "background/web_addresses.h"

#include "files/path_rules.h"

#include <QFileInfo>

namespace tavlo {

namespace {

const QString kNameLineOpen = QStringLiteral("<P><FONT size=\"+2\">");
const QString kNameLineClose =
    QStringLiteral(" (　　)年(　　)組（　　）番　氏名（　　　　　　　　　　　）</FONT></P><HR>");

bool isExistingFile(const QString &path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

QString shownAddress(const QUrl &url) {
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

QUrl pageUrl(const QString &absolutePathOrUrl) {
    if (isExistingFile(absolutePathOrUrl))
        return QUrl::fromLocalFile(absolutePathOrUrl);
    return QUrl::fromUserInput(absolutePathOrUrl);
}

QUrl typedAddressUrl(const QString &typed, const QString &folder) {
    if (typed.contains(QStringLiteral(":/")))
        return QUrl(typed);
    const QString inFolder = folder + toNativeSeparators(typed);
    // Must precede the browser reading, which would take a bare index.html for a web host. Empty
    // input yields the folder itself, which is no file, and falls through.
    if (isExistingFile(inFolder))
        return QUrl::fromLocalFile(inFolder);
    if (QFileInfo(typed).isAbsolute())
        return QUrl::fromLocalFile(typed);
    return QUrl::fromUserInput(typed);
}

QString nameFieldPage(const QString &page) {
    QString title;
    const QString open = QStringLiteral("<TITLE>");
    const qsizetype t = page.indexOf(open);
    if (t >= 0) {
        const qsizetype start = t + open.size();
        const qsizetype end = page.indexOf(QStringLiteral("</TITLE>"), start);
        if (end >= 0)
            title = page.mid(start, end - start);
    }
    const qsizetype body = page.indexOf(QStringLiteral("<BODY"));
    const qsizetype from = body >= 0 ? body : 0;
    const QString head = page.left(from);
    // For a bare HTML tag, a bare BODY tag and then Hi, from is 6 and close 11: tag takes
    // characters 6 to 11 and rest is Hi.
    const qsizetype close = page.indexOf(QLatin1Char('>'), from);
    // A tag that never closes takes the rest of the text, so nothing is written twice.
    const QString tag = close >= 0 ? page.mid(from, close - from + 1) : page.mid(from);
    const QString rest = close >= 0 ? page.mid(close + 1) : QString();
    return head + tag + kNameLineOpen + title + kNameLineClose + rest;
}

} // namespace tavlo
