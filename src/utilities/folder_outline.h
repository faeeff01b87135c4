#pragma once
// The outline of a lesson's folder tree ("フォルダ構成"): every sub-folder of the program's
// folder, depth first, siblings by name, the top level marked "[] " and each deeper level
// indented by one unit of five "…". Thumbnail folders (NAIL…) and everything below them are left
// out. The same lines go to the report window and to "folder.txt" in the home folder.

#include <QString>
#include <QStringList>

namespace tavlo {

class FolderOutline {
public:
    // One level of indentation: five U+2026.
    static QString unit();
    // A tree needing more outline passes than this stops with "ERROR".
    static constexpr int kMaxPasses = 100;

    // programFolder: the folder of the running program (KIJUNDIRTOP), a trailing separator is
    // dropped.
    explicit FolderOutline(const QString &programFolder);

    const QString &KIJUNDIRTOP() const { return KIJUNDIRTOP_; }

    // Walks `folder` and everything below it, appending each folder's path relative to
    // KIJUNDIRTOP ("\a\b") to the list, unless it contains "\NAIL". Folders are walked in name
    // order; a folder reached through a link is listed but not walked when it lies outside the
    // program's folder or is one of its own ancestors, so the walk always ends.
    void FOLDERCHECK(const QString &folder);

    // Rewrites the list in place into outline lines. False when it stopped beyond kMaxPasses
    // (the list stays as far as it got).
    bool ANALYSISADD();
    // The same passes over any list of "\"-separated relative paths.
    static bool ANALYSISADD(QStringList &entries, int maxPasses = kMaxPasses);

    // `path` with its first prefix-length characters removed when `prefix` occurs in it,
    // otherwise unchanged.
    static QString SOUTAI(const QString &prefix, const QString &path);
    // The last component of `path` after `separator` (the whole path when it holds none).
    static QString SOUTAI2(const QString &separator, const QString &path);

    // "======================= " + the program folder's name + " =======================".
    QString titleLine() const;

    QStringList &list() { return list_; }
    const QStringList &list() const { return list_; }

private:
    void walk(const QString &folder, QStringList &ancestors);

    QString KIJUNDIRTOP_;
    QString canonicalTop_;
    QStringList list_; // ListBox1
};

// The whole report for a program folder: the title line and the outline lines.
struct FolderReport {
    QString KIJUNDIRTOP; // the program folder, without a trailing separator
    QStringList lines;
    bool complete = true; // false: the outline stopped with "ERROR"
};
FolderReport folderReport(const QString &programFolder);

} // namespace tavlo
