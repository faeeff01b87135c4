/*
 * Answers the card editor's questions about names, number fields and links, and carries out the
 * copies that a chosen picture or link file needs. No function keeps anything between calls, so
 * each result depends on the arguments and on what lies on disk. The `currentFolder` arguments
 * must end with "/", because names are appended to them directly. Failed copies are handed back to
 * the caller and not shown here.
 */
#include "authoring/card_editing.h"

#include "background/html_copy.h"
#include "files/path_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tavlo {

// A negative code counts as position 0. Code 2015 with index 7 keeps the 15 and gives 7015; code
// -3 with index 7 gives 7000.
int withColourIndex(int code, int index) {
    const int n = code < 0 ? 0 : code % 1000;
    return n + index * 1000;
}

int withShape(int code, bool rectangle) {
    return withColourIndex(code, rectangle ? 1 : 0);
}

QString editorCardName(const QString &FN) {
    return withoutExtension(FN);
}

// The ending is compared with its case: "plan.txt" stays as it is, while "plan.TXT" becomes
// "plan.TXT.txt".
QString savedCardFileName(const QString &typedName, const QString &FN) {
    QString name = fileNameOf(typedName);
    if (name.isEmpty() || name == QLatin1String(".txt"))
        return FN;
    if (!name.endsWith(QLatin1String(".txt")))
        name += QLatin1String(".txt");
    return name;
}

// The pattern is tested first because toInt alone would also accept blanks around the number.
// toInt then refuses digits that do not fit an int, such as 2147483648.
std::optional<int> fieldInteger(const QString &text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int memoLineCount(const QString &text) {
    QString t = text;
    // The pair must be replaced before the lone CR, or one Windows line break would count as two.
    // "a\r\nb\rc" gives 3, and an empty text gives 1.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return int(t.count(QLatin1Char('\n'))) + 1;
}

LinkEditTarget linkEditTarget(const QString &link, const QString &currentFolder,
                              const QString &homeFolder) {
    LinkEditTarget target;
    // The title is taken before the link is cut, so it still shows everything after "&" or ">".
    target.title = currentFolder + link;
    QString f = target.title;
    if (!link.isEmpty()) {
        f = link;
        if (const int amp = f.indexOf(QLatin1Char('&')); amp >= 0)
            f = f.left(amp);
        else if (const int gt = f.indexOf(QLatin1Char('>')); gt >= 0)
            f = f.left(gt);
        f = ZETTAI(f, QString(), currentFolder, homeFolder);
    }
    target.file = f;
    // A folder or a missing target leaves here with kind None. So does an empty link, for which F
    // is the current folder itself.
    if (!QFileInfo(f).isFile())
        return target;
    const QString ext = lowerExtension(f);
    if (ext.contains(QLatin1String(".zmx")) || ext.contains(QLatin1String(".zm2")))
        target.kind = LinkEditKind::Sibling;
    else if (ext.contains(QLatin1String(".html")) || ext.contains(QLatin1String(".htm")))
        target.kind = LinkEditKind::Html;
    else if (ext.contains(QLatin1String(".gif")) || ext.contains(QLatin1String(".jpeg")) ||
             ext.contains(QLatin1String(".jpg")) || ext.contains(QLatin1String(".bmp")) ||
             ext.contains(QLatin1String(".png")))
        target.kind = LinkEditKind::Picture;
    else
        target.kind = LinkEditKind::Other;
    return target;
}

QString noteTitleForCard(const QString &link, const QString &linkText, const QString &FN) {
    const QString ext = lowerExtension(link);
    if ((ext.contains(QLatin1String(".html")) || ext.contains(QLatin1String(".htm"))) &&
        linkText.contains(QLatin1String("Kivrun_TEXT")))
        return link;
    return withoutExtension(FN) + QLatin1String(".html");
}

QString clipPictureName(const QString &cardName) {
    return baseNameOf(cardName) + QLatin1String(".jpg");
}

QString clipFolderName(const QString &link, const QString &cardName) {
    // Only a "\" after at least one character counts: "trip\a.jpg" gives "trip", while a link that
    // starts with "\" falls back to the card name.
    const int slash = link.indexOf(QLatin1Char('\\'));
    return slash > 0 ? link.left(slash) : cardName;
}

FileStepResult makeFolder(const QString &folder) {
    FileStepResult result;
    if (QFileInfo(folder).isDir())
        return result;
    // mkdir makes one level, so the parent must exist. The folder is looked for again after a
    // failure because another program may have made it in the meantime, which is as good as
    // success.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && !QFileInfo(folder).isDir()) {
        result.ok = false;
        result.error = QString::fromLocal8Bit(std::strerror(errno));
    }
    return result;
}

FileStepResult copyChosenPicture(const QString &chosen, const QString &currentFolder,
                                 const QString &cardName) {
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    const QString folder = info.absolutePath() + QLatin1Char('/');
    FileStepResult result;
    // Every copy is tried; the first that fails is told.
    const auto copy = [&](const QString &to) {
        QString reason;
        // Only the first failure is kept, since `result.ok` is already false when a later copy
        // fails.
        if (!copyFileReplacing(chosen, to, &reason) && result.ok) {
            result.ok = false;
            result.error = saveFailedText(QDir::toNativeSeparators(to), reason);
        }
    };
    // Compared as QDir, not as text, so that two spellings of the same folder do not cause a copy
    // of the picture onto itself.
    if (QDir(folder) != QDir(currentFolder))
        copy(currentFolder + name);
    copy(currentFolder + QLatin1Char('_') + name);
    // The card's own folder only when its name stays below the current folder.
    if (!staysInsideFolder(cardName))
        return result;
    const QString own = currentFolder + toNativeSeparators(cardName);
    const FileStepResult made = makeFolder(own);
    if (!made.ok)
        return made;
    copy(own + QLatin1Char('/') + name);
    copy(own + QLatin1String("/_") + name);
    return result;
}

QString linkFromChosenFiles(const QStringList &files, const QString &currentFolder,
                            const QString &homeFolder, QList<WriteFailure> *failures) {
    QString link;
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        const QString folder = info.path() + QLatin1Char('/');
        const QString name = info.fileName();
        QString file = files[i];
        if (folder != currentFolder) {
            if (info.isFile()) {
                QString reason;
                // The page must be copied before BACKUP brings its pictures, and a page that
                // failed to copy gets none. The link names the place in the current folder even
                // after a failure, so the caller learns of it through `failures` alone.
                const bool copied = copyFileReplacing(files[i], currentFolder + name, &reason);
                if (!copied && failures)
                    failures->append({name, reason});
                const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.')));
                if (copied && (ext == QLatin1String(".html") || ext == QLatin1String(".HTML"))) {
                    const HtmlCopyResult pictures = BACKUP(files[i], currentFolder + name);
                    if (!pictures.failure.file.isEmpty() && failures)
                        failures->append(pictures.failure);
                }
            }
            file = currentFolder + name;
        }
        // SOUTAI gets the path in the current folder, not the one the user chose. Two files give
        // "first&second", with no "&" after the last.
        link += SOUTAI(file, QString(), currentFolder, homeFolder);
        if (i + 1 < files.size())
            link += QLatin1Char('&');
    }
    return link;
}

// An empty link ends with neither separator, so it gives an empty result like a link to a file.
// The folder is only named here; nothing is made.
QString linkFolderToMake(const QString &link, const QString &currentFolder) {
    if (!link.endsWith(QLatin1Char('\\')) && !link.endsWith(QLatin1Char('/')))
        return QString();
    if (!staysInsideFolder(link))
        return QString();
    return currentFolder + toNativeSeparators(link);
}

} // namespace tavlo
