/*
 * Turns a folder tree into an indented text outline. walk() collects the relative paths, each
 * folder before its subfolders, and ANALYSISADD() then rewrites that list in place, one level per
 * pass, until no backslash is left. The passes depend on that order, so FOLDERCHECK() has to run
 * first; folderReport() runs both and puts the title on top.
 */
#include "utilities/folder_outline.h"

#include "files/path_rules.h"

#include <QDir>
#include <QFileInfo>

namespace tavlo {

namespace {

const QChar kBackslash = QLatin1Char('\\');

bool insideFolder(const QString &path, const QString &folder) {
    if (path == folder)
        return true;
    // The final slash keeps "/a/lesson2" from counting as inside "/a/lesson".
    return path.startsWith(withFinalSlash(folder));
}

} // namespace

QString FolderOutline::unit() {
    return QString(5, QChar(0x2026));
}

FolderOutline::FolderOutline(const QString &programFolder) {
    QString top = QDir::cleanPath(programFolder);
    if (top.size() > 1 && top.endsWith(QLatin1Char('/')))
        top.chop(1);
    KIJUNDIRTOP_ = top;
    // Empty when the folder does not exist; walk() then enters no subfolder.
    canonicalTop_ = QFileInfo(top).canonicalFilePath();
}

void FolderOutline::FOLDERCHECK(const QString &folder) {
    QStringList ancestors;
    walk(folder, ancestors);
}

void FolderOutline::walk(const QString &folder, QStringList &ancestors) {
    // The relative path in the stored form with "\", which the outline passes read.
    QString relative = SOUTAI(KIJUNDIRTOP_, folder);
    relative.replace(QLatin1Char('/'), kBackslash);
    // The top folder itself has an empty relative path and is left out. The second test drops each
    // path with a part below the top that begins with NAIL, and so everything beneath such a
    // folder.
    if (!relative.isEmpty() && !relative.contains(QStringLiteral("\\NAIL")))
        list_ << relative;

    // Holds only the chain from the top to this folder, undone at the end of the call. A link back
    // to a folder on the chain is thus caught, while a folder reached by two separate ways is
    // walked twice.
    ancestors << QFileInfo(folder).canonicalFilePath();
    const QFileInfoList subFolders = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &sub : subFolders) {
        const QString path = QDir(folder).filePath(sub.fileName());
        const QString canonical = sub.canonicalFilePath();
        // A linked folder that loops back or leads out of the lesson is named, never entered.
        const bool enter = !canonical.isEmpty() && !ancestors.contains(canonical) &&
                           !canonicalTop_.isEmpty() && insideFolder(canonical, canonicalTop_);
        if (enter) {
            walk(path, ancestors);
        } else {
            QString r = SOUTAI(KIJUNDIRTOP_, path);
            r.replace(QLatin1Char('/'), kBackslash);
            if (!r.contains(QStringLiteral("\\NAIL")))
                list_ << r;
        }
    }
    ancestors.removeLast();
}

bool FolderOutline::ANALYSISADD() {
    return ANALYSISADD(list_);
}

// Each pass replaces the leading parent name by indentation. From "\A", "\A\B" and "\A\B\C", pass
// 1 makes "[] A", one unit and "B", one unit and "B\C"; pass 2 turns the last into two units and
// "C". False after maxPasses leaves the list partly rewritten.
bool FolderOutline::ANALYSISADD(QStringList &entries, int maxPasses) {
    const auto unfinished = [&entries] {
        for (const QString &e : entries)
            if (e.contains(kBackslash))
                return true;
        return false;
    };
    int n = 0;
    while (unfinished()) {
        ++n;
        if (n > maxPasses)
            return false;
        // Matches no entry from walk(), whose slashes have become backslashes, until the pass
        // meets its first finished line.
        QString parent = QStringLiteral("///");
        const QString indent = unit().repeated(n);
        for (QString &e : entries) {
            if (e.startsWith(kBackslash))
                e.remove(0, 1);
            if (e.contains(kBackslash)) {
                // The slash put before both texts ties the match to the start of the entry. It is
                // not part of e, hence the - 1 below: "A\B" with parent "/A\" loses two
                // characters.
                const int at = (QLatin1Char('/') + e).indexOf(parent);
                if (at >= 0)
                    e.remove(0, at + parent.size() - 1);
                e.prepend(indent);
            } else if (e.startsWith(QStringLiteral("[] "))) {
                parent = QLatin1Char('/') + e.mid(3) + kBackslash;
            } else {
                // The name is taken with its indentation, because the children still carry the
                // same indentation from the pass before; both are cut off together.
                parent = QLatin1Char('/') + e + kBackslash;
                if (n == 1)
                    e.prepend(QStringLiteral("[] "));
            }
        }
    }
    return true;
}

QString FolderOutline::SOUTAI(const QString &prefix, const QString &path) {
    // "/lessons/a" taken from "/lessons/a/b" leaves "/b"; walk() turns that leading slash into the
    // backslash which the first pass removes.
    if (!prefix.isEmpty() && path.contains(prefix))
        return path.mid(prefix.size());
    return path;
}

QString FolderOutline::SOUTAI2(const QString &separator, const QString &path) {
    const int at = path.lastIndexOf(separator);
    return at < 0 ? path : path.mid(at + separator.size());
}

QString FolderOutline::titleLine() const {
    const QString bar = QStringLiteral("=======================");
    return bar + QLatin1Char(' ') + SOUTAI2(QStringLiteral("/"), KIJUNDIRTOP_) + QLatin1Char(' ') +
           bar;
}

FolderReport folderReport(const QString &programFolder) {
    FolderOutline outline(programFolder);
    outline.FOLDERCHECK(outline.KIJUNDIRTOP());
    FolderReport report;
    report.KIJUNDIRTOP = outline.KIJUNDIRTOP();
    // Must come before list() is read below, since it rewrites that list. When it gives up, the
    // partly finished lines are still reported, with complete false.
    report.complete = outline.ANALYSISADD();
    report.lines << outline.titleLine() << outline.list();
    return report;
}

} // namespace tavlo
