#pragma once
// Reading a polled folder again without opening what has not changed.
//
// Each read first looks at the folder's own entry (its modification and change times to the
// nanosecond, identity, size and link count). Every desk writes by renaming a new file over the
// old one, and adding, removing or replacing a file changes the folder's entry; while it stays
// the same, the read lists nothing and opens nothing and gives the snapshot of the last listing.
// A change within the time stamps' resolution may hide a second one made just after it, so a
// folder whose entry or files were seen changing stays unknown for the next kUnsettledReads
// reads (at least 4 s apart at the poll's period): they list again; the first read of a folder
// whose entry was last modified more than kRacyNs before it is trusted at once. A listing that
// could not read everything is not trusted either, so what failed is tried on every read, and
// a folder whose entry has no modification time (the root of a share as smbnetfs shows it:
// always 0) is listed on every read.
//
// A listing lists the card files once, with every file's size, modification time and identity
// (device and inode; the list's order is asked of QDir again only when the set of files
// changed), and opens only the card files and settings files whose entry differs from the one
// it had when it was last read; the others give the text read then.
//
// Another program may rewrite a file in place, which leaves the folder's entry as it was. For
// that, every read of an unchanged folder also looks at the entries of a few of its files in
// turn (card files in list order, then the settings files there are), and opens one only when
// its entry differs from the one kept or was racy when kept: modified within kRacyNs of the
// moment it was read, so that a second write in the same tick of the file system's clock, at the
// same size, would not show (treated as unknown and read again, as git treats racy index
// entries). Looking at one file costs about as much on a file server as looking at the folder,
// so a read looks at no more than kMaxLooksPerRead files: the whole folder is looked over in
// lookOverReads(files) reads, kPassReads (about a minute at the poll's period) up to
// kPassReads * kMaxLooksPerRead files, and more slowly beyond (1003 files: 502 reads, about
// 17 minutes). Smaller folders look at fewer files per read, not more often.
//
// The entry kept for a file is the one listed before it was opened: a file that changes while
// it is read (another program writing it in place) differs from it afterwards and is read again
// on the next listing. A file that could not be read is not kept, so it is tried on every read.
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

// What the folder's own entry tells: anything a file added, removed or renamed over changes.
struct FolderEntry {
    qint64 modifiedNs = 0;
    qint64 changedNs = 0; // inode change time
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    quint64 links = 0;
    bool operator==(const FolderEntry &) const = default;
};

// What one read did.
struct FolderReadStats {
    int listed = 0;       // card files listed
    int opened = 0;       // files handed to the reader (card and settings files)
    int looked = 0;       // files of an unchanged folder whose entries were looked at
    bool full = false;    // a read of everything (the first, of a new folder, after forget())
    bool listing = false; // the folder was listed (its entry changed, is unknown, or full)
    bool ordered = false; // the card list was sorted afresh (other files than last time, or full)
};

class FolderReadCache {
public:
    // Reads one file as readTextFile does: false when it cannot be read.
    using Reader = std::function<bool(const QString &path, QString *text)>;
    static constexpr int kUnsettledReads = 2;
    // Looking over the files of an unchanged folder (see above).
    static constexpr int kPassReads = 30;
    static constexpr int kMaxLooksPerRead = 2;
    // Whole-second and FAT (2 s) time stamps included.
    static constexpr qint64 kRacyNs = 2'000'000'000;
    // Reads of an unchanged folder in which every one of `files` entries is looked at once.
    static int lookOverReads(int files);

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
    // An entry as kept, and whether it was racy when its text was read.
    struct Kept {
        FileEntry entry;
        bool racy = false;
        bool operator==(const FileEntry &e) const { return entry == e; }
    };
    static Kept keep(const FileEntry &entry);
    bool readFile(const QString &path, QString *text);
    // The next files of the turn, on a read of an unchanged folder.
    void lookOver(const QString &folder);

    Reader reader_;
    QString folder_;
    // The card files of the last read in list order, their names as the file system spells
    // them, and the entry each had when its text was read (none: read it next time).
    QStringList order_;
    QByteArrayList encodedOrder_;
    std::vector<std::optional<Kept>> orderEntries_;
    // What was read, by bare file name. The card texts and records are handed on as they are
    // (shared, copied only when they change), so an unchanged folder costs no copying.
    QHash<QString, QString> texts_; // lines joined with CR LF
    QHash<QString, QList<CardRecord>> records_;
    QHash<QString, Kept> settingsEntries_;
    QHash<QString, QString> settingsTexts_;
    quint64 reads_ = 0; // reads of folder_ so far
    // The turn of the looks: the next file, and looks earned in kPassReads-ths of a look.
    qsizetype lookNext_ = 0;
    qint64 lookCredit_ = 0;
    // The folder's entry at the last listing, and the first read that may trust it: until
    // then, and while a listing left something unread, every read lists.
    std::optional<FolderEntry> folderEntry_;
    quint64 trustedFrom_ = 0;
    bool complete_ = false;
    FolderSnapshot last_;
    FolderReadStats stats_;
};

} // namespace tavlo
