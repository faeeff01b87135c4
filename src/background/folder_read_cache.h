#pragma once
// Reading a polled folder again without opening what has not changed.
//
// Each read lists the card files once, with every file's size, modification time and identity
// (device and inode; the list's order is asked of QDir again only when the set of files
// changed), and opens only the card files and settings files whose entry differs from
// the one it had when it was last read; the others give the text read then. Every fifth read
// opens everything, for file systems whose times are too coarse to show a quick rewrite of the
// same size. Every desk writes by renaming a new file over the old one, so a save always brings
// a new identity, even within the same second and at the same size.
//
// The entry kept for a file is the one listed before it was opened: a file that changes while
// it is read (another program writing it in place) differs from it afterwards and is read again
// on the next read. A file that could not be read is not kept, so it is tried on every read.
//
// One read at a time: the poll runs one read per tick, and ticks never overlap.

#include "background/change_poll.h"

#include <QByteArrayList>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tavlo {

// What a listing tells about one file.
struct FileEntry {
    qint64 size = -1;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    quint64 device = 0;
    quint64 inode = 0;
    bool regular = false; // an ordinary file (or a link to one)
    bool operator==(const FileEntry &) const = default;
};

// What one read did.
struct FolderReadStats {
    int listed = 0;       // card files listed
    int opened = 0;       // files handed to the reader (card and settings files)
    bool full = false;    // a read of everything (the first, every fifth, or a new folder)
    bool ordered = false; // the card list was sorted afresh (other files than last time, or full)
};

class FolderReadCache {
public:
    // Reads one file as readTextFile does: false when it cannot be read.
    using Reader = std::function<bool(const QString &path, QString *text)>;
    static constexpr int kFullReadEvery = 5;

    // Without a reader, files are read with readTextFile.
    explicit FolderReadCache(Reader reader = {});

    // The folder's snapshot (folder ending with "/"), as readFolderSnapshot gives it, opening
    // only what changed since the last read. Another folder than last time starts afresh.
    FolderSnapshot read(const QString &folder);

    const FolderReadStats &lastRead() const { return stats_; }
    // Files whose text is kept (card and settings files).
    int keptFiles() const;
    // The next read opens everything.
    void forget();

private:
    bool readFile(const QString &path, QString *text);

    Reader reader_;
    QString folder_;
    // The card files of the last read in list order, their names as the file system spells
    // them, and the entry each had when its text was read (none: read it next time).
    QStringList order_;
    QByteArrayList encodedOrder_;
    std::vector<std::optional<FileEntry>> orderEntries_;
    // What was read, by bare file name. The card texts and records are handed on as they are
    // (shared, copied only when they change), so an unchanged folder costs no copying.
    QHash<QString, QString> texts_; // lines joined with CR LF
    QHash<QString, QList<CardRecord>> records_;
    QHash<QString, FileEntry> settingsEntries_;
    QHash<QString, QString> settingsTexts_;
    quint64 reads_ = 0; // reads of folder_ so far
    FolderReadStats stats_;
};

} // namespace tavlo
