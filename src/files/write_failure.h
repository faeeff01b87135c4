#pragma once
// What the user is told when a file could not be written, copied, renamed or deleted, and when
// a folder takes no files at all. One wording for every window.

#include <QList>
#include <QString>

namespace tavlo {

// How long the desk's toast shows a failed save: long enough to read a file name and the reason.
inline constexpr int kSaveFailedToastMs = 6000;

// One file that could not be saved, and the system's words for why.
struct WriteFailure {
    QString file; // as the user knows it: a name in the current folder, or a full path
    QString reason;
    bool operator==(const WriteFailure &) const = default;
};

// "保存できませんでした：<file>（<reason>）", with the number of further files when there
// were more. Empty for no failures.
QString saveFailedText(const QList<WriteFailure> &failures);
QString saveFailedText(const QString &file, const QString &reason);
// "このフォルダには保存できません（<reason>）".
QString folderNotWritableText(const QString &reason);

} // namespace tavlo
