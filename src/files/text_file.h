#pragma once
// Reading and writing the system's text files: UTF-8 with BOM, CR LF after every line, and
// atomic replacement so that another desk polling the folder never sees half a file.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tavlo {

// Files larger than this are not card or settings files; reading them gives an empty text.
inline constexpr qint64 kMaxTextFileBytes = 4 * 1024 * 1024;

// Reads a file as UTF-8 (BOM skipped when present; invalid sequences become U+FFFD).
// Returns false and leaves `text` empty when the file cannot be read or is too large.
bool readTextFile(const QString &path, QString *text);
// The text of a text file's bytes, as readTextFile gives it: one leading BOM skipped, UTF-8
// decoded, invalid sequences as U+FFFD.
QString textFromFileBytes(QByteArray bytes);
// The text's lines as the system keeps them (split at CR LF, lone CR or lone LF). A line end
// closes a line, so a final line end adds no empty line: "a\r\n" gives {"a"}, "a\n\n" gives
// {"a", ""}.
QStringList textLines(const QString &text);
// textLines joined with CR LF: "a\r\n" gives "a", "a\n\n" gives "a\r\n".
QString joinedLines(const QString &text);

// Replaces `path` atomically with `bytes`: a hidden temporary file in the same folder (a name
// starting with "." and not ending in .txt or .ini), flushed and synced, then renamed over the
// target. A replaced file keeps its permissions. False (and no temporary file left) when the
// folder is missing or not writable, the disk is full, or the target is a folder; `reason`
// then takes the system's words for what went wrong.
bool writeFileAtomic(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// Several replacements in one go (a save pass), each as crash-safe as writeFileAtomic: a file
// that already holds exactly the bytes is left as it is (no rename, no new time stamp, other
// desks see nothing), and each folder written to is synced once, by finish() or the
// destructor, rather than after every file. write() reports what writeFileAtomic would: false
// when the file cannot be replaced, also when its bytes are already right.
class AtomicWrites {
public:
    AtomicWrites() = default;
    ~AtomicWrites();
    AtomicWrites(const AtomicWrites &) = delete;
    AtomicWrites &operator=(const AtomicWrites &) = delete;

    bool write(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
    // Syncs the folders written to since the last finish().
    void finish();

private:
    QStringList unsynced_;               // folders with a rename not yet synced
    QHash<QString, QString> unwritable_; // folders checked for a skipped write: why not
};
// How many times this process has synced a folder after renaming a file into it.
quint64 folderSyncCount();
// A fresh temporary name for replacing `path`: same folder, "." + name + ".tmp-" + 6 random
// letters or digits.
QString atomicTemporaryName(const QString &path);
// True when `fileName` (no folder part) has the form atomicTemporaryName gives: "." + a
// non-empty name + ".tmp-" + 6 lower-case letters or digits.
bool isAtomicTemporaryName(const QString &fileName);
// Removes the temporary files a writer killed between writing and renaming left in `folder`:
// plain files (no links, no folders) directly in it whose names are isAtomicTemporaryName and
// that were last modified at least `minimumAge` seconds before `now`, so that a write still
// under way on this or another desk is never touched. Returns how many were removed.
inline constexpr qint64 kStaleTemporaryAgeSeconds = 60;
int removeStaleTemporaryFiles(const QString &folder, const QDateTime &now,
                              qint64 minimumAge = kStaleTemporaryAgeSeconds);
// Writes lines as UTF-8 with BOM, each followed by CR LF, atomically.
bool writeTextLines(const QString &path, const QStringList &lines, QString *reason = nullptr);
// True when `path` is a plain file holding exactly `bytes`: a write that failed has lost
// nothing then.
bool fileHoldsBytes(const QString &path, const QByteArray &bytes);
// Why no file can be made in `folder` (the system's words), or empty when one can.
QString folderWriteProblem(const QString &folder);

} // namespace tavlo
