#include "background/folder_read_cache.h"

#include "background/settings_files.h"
#include "desk/card_format.h"
#include "files/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

// The entry of `fileName` in the folder opened as `folderFd`, links followed as the card list
// follows them; nothing when it does not exist or cannot be looked at.
FolderEntry folderEntryOf(const struct stat &st) {
    FolderEntry e;
    e.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    e.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    e.device = st.st_dev;
    e.inode = st.st_ino;
    e.size = st.st_size;
    e.links = st.st_nlink;
    return e;
}

FileEntry entryOf(const struct stat &st) {
    FileEntry e;
    e.size = st.st_size;
    e.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    e.device = st.st_dev;
    e.inode = st.st_ino;
    e.regular = S_ISREG(st.st_mode);
    return e;
}

std::optional<FileEntry> fileEntry(int folderFd, const QString &fileName) {
    struct stat st {};
    if (::fstatat(folderFd, QFile::encodeName(fileName).constData(), &st, 0) != 0)
        return std::nullopt;
    return entryOf(st);
}

class FolderHandle {
public:
    explicit FolderHandle(const QString &folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    std::optional<FileEntry> entry(const QString &name) const {
        return fd_ >= 0 ? fileEntry(fd_, name) : std::nullopt;
    }
    bool open() const { return fd_ >= 0; }
    // The card files as the card list takes them: names ending in ".txt" in any case, not
    // hidden, that are ordinary files once links are followed. False when the folder cannot
    // be read through.
    bool cardFiles(QHash<QByteArray, FileEntry> *out) const {
        if (fd_ < 0)
            return false;
        const int own = ::dup(fd_);
        DIR *d = own >= 0 ? ::fdopendir(own) : nullptr;
        if (!d) {
            if (own >= 0)
                ::close(own);
            return false;
        }
        while (const dirent *e = ::readdir(d)) {
            const size_t n = std::strlen(e->d_name);
            if (e->d_name[0] == '.' || n < 4 || ::strcasecmp(e->d_name + n - 4, ".txt") != 0)
                continue;
            struct stat st {};
            if (::fstatat(fd_, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            out->insert(QByteArray(e->d_name, qsizetype(n)), entryOf(st));
        }
        ::closedir(d);
        return true;
    }

private:
    int fd_;
};

qint64 nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

FolderReadCache::FolderReadCache(Reader reader) : reader_(std::move(reader)) {}

int FolderReadCache::lookOverReads(int files) {
    const int perPass = kPassReads * kMaxLooksPerRead;
    return files <= perPass ? kPassReads : (files + kMaxLooksPerRead - 1) / kMaxLooksPerRead;
}

FolderReadCache::Kept FolderReadCache::keep(const FileEntry &entry) {
    // Taken after the read: a write after it within the clock's resolution leaves the same
    // entry.
    return {entry, entry.modifiedNs >= nowNs() - kRacyNs};
}

void FolderReadCache::forget() {
    encodedOrder_.clear();
    orderEntries_.clear();
    texts_.clear();
    records_.clear();
    settingsEntries_.clear();
    settingsTexts_.clear();
    order_.clear();
    reads_ = 0;
    lookNext_ = 0;
    lookCredit_ = 0;
    folderEntry_.reset();
    trustedFrom_ = 0;
    complete_ = false;
    last_ = {};
}

int FolderReadCache::keptFiles() const {
    const auto kept = std::count_if(orderEntries_.cbegin(), orderEntries_.cend(),
                                    [](const std::optional<Kept> &e) { return e.has_value(); });
    return int(kept + settingsEntries_.size());
}

bool FolderReadCache::readFile(const QString &path, QString *text) {
    ++stats_.opened;
    return reader_ ? reader_(path, text) : readTextFile(path, text);
}

FolderSnapshot FolderReadCache::read(const QString &folder) {
    stats_ = {};
    if (folder != folder_) {
        folder_ = folder;
        forget();
    }
    FolderSnapshot s;
    s.folder = folder;
    // The folder's own entry first: one look, however many files it holds.
    struct stat folderStat {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &folderStat) != 0 ||
        !S_ISDIR(folderStat.st_mode)) {
        folderEntry_.reset();
        return s;
    }
    const FolderEntry folderEntry = folderEntryOf(folderStat);
    const quint64 readNumber = reads_++;
    const bool full = readNumber == 0;
    stats_.full = full;
    // A folder without a modification time (the root of a share as smbnetfs shows it) tells
    // nothing of its changes: it is listed on every read.
    const bool timed = folderEntry.modifiedNs != 0;
    if (!full && timed && complete_ && folderEntry_ == folderEntry && readNumber >= trustedFrom_) {
        lookOver(folder);
        return last_;
    }
    const bool folderChanged = folderEntry_ != folderEntry;
    folderEntry_ = folderEntry;
    complete_ = false;
    const QDir dir(folder);
    if (!QFileInfo(folder).isReadable())
        return s;
    s.listed = true;
    stats_.listing = true;
    // Whether this listing saw anything change, and whether it read everything it lists.
    bool changed = folderChanged;
    bool complete = true;

    const FolderHandle handle(folder);
    QHash<QByteArray, FileEntry> listed;
    listed.reserve(order_.size() + 16);
    const bool listedAll = handle.cardFiles(&listed);
    complete = complete && listedAll;
    // The listing's entry of each card file of the last read, while they are the same files.
    std::vector<const FileEntry *> now;
    bool sameFiles = listedAll && !full && listed.size() == order_.size();
    if (sameFiles) {
        now.reserve(order_.size());
        for (const QByteArray &name : std::as_const(encodedOrder_)) {
            const auto found = listed.constFind(name);
            if (found == listed.cend()) {
                sameFiles = false;
                break;
            }
            now.push_back(&*found);
        }
    }
    if (sameFiles) {
        s.cardFiles = order_;
    } else {
        // The same list, in the same order, as presenting the folder reads: asked of QDir again
        // when the files are not the ones of the last read, and on every read of everything.
        s.cardFiles =
            dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        stats_.ordered = true;
        changed = changed || s.cardFiles != order_;
        QHash<QString, Kept> before;
        for (qsizetype i = 0; i < order_.size(); ++i)
            if (orderEntries_[size_t(i)])
                before.insert(order_.at(i), *orderEntries_[size_t(i)]);
        order_ = s.cardFiles;
        encodedOrder_.clear();
        orderEntries_.assign(size_t(order_.size()), std::nullopt);
        now.assign(size_t(order_.size()), nullptr);
        for (qsizetype i = 0; i < order_.size(); ++i) {
            const QString &name = order_.at(i);
            encodedOrder_ << QFile::encodeName(name);
            if (const auto old = before.constFind(name); old != before.cend())
                orderEntries_[size_t(i)] = *old;
            if (const auto found = listed.constFind(encodedOrder_.last()); found != listed.cend())
                now[size_t(i)] = &*found;
        }
        // Only what is listed now is kept: a removed file is dropped.
        const QSet<QString> present(order_.cbegin(), order_.cend());
        const QStringList held = texts_.keys();
        for (const QString &name : held) {
            if (!present.contains(name)) {
                texts_.remove(name);
                records_.remove(name);
            }
        }
    }
    stats_.listed = int(s.cardFiles.size());
    for (qsizetype i = 0; i < order_.size(); ++i) {
        const QString &name = order_.at(i);
        std::optional<Kept> &kept = orderEntries_[size_t(i)];
        const std::optional<FileEntry> entry =
            now[size_t(i)] ? std::optional<FileEntry>(*now[size_t(i)]) : handle.entry(name);
        const bool same = entry && entry->regular && kept && *kept == *entry;
        if (!full && same)
            continue; // its text and records are held
        QString text;
        if (!readFile(folder + name, &text)) {
            // Vanished or unreadable: tried again next time.
            kept.reset();
            texts_.remove(name);
            records_.remove(name);
            complete = false;
            continue;
        }
        const QString joined = joinedLines(text);
        if (!same || texts_.value(name) != joined)
            changed = true;
        if (!entry || !entry->regular)
            complete = false;
        records_.insert(name, parseCardText(joined));
        texts_.insert(name, joined);
        kept = entry && entry->regular ? std::optional<Kept>(keep(*entry)) : std::nullopt;
    }
    s.cardTexts = texts_;
    s.cardRecords = records_;

    // The settings files by the same rule, looked up by their exact names.
    const auto settings = [&](const QString &name) -> std::optional<QString> {
        const QString path = folder + name;
        std::optional<FileEntry> entry;
        if (handle.open())
            entry = handle.entry(name);
        if (!entry && (handle.open() || !QFileInfo::exists(path))) {
            if (settingsEntries_.remove(name))
                changed = true;
            settingsTexts_.remove(name);
            return std::nullopt;
        }
        const auto old = settingsEntries_.constFind(name);
        const bool same =
            entry && entry->regular && old != settingsEntries_.cend() && *old == *entry;
        if (!full && same)
            return settingsTexts_.value(name);
        // Anything but an ordinary file (a folder, a pipe) is read every time, as it always
        // was. A file that is there but cannot be read yet counts as holding no record.
        QString text;
        const bool read = readFile(path, &text);
        const QString joined = read ? joinedLines(text) : QString();
        if (!same || settingsTexts_.value(name) != joined)
            changed = true;
        if (read && entry && entry->regular) {
            settingsEntries_.insert(name, keep(*entry));
            settingsTexts_.insert(name, joined);
        } else {
            settingsEntries_.remove(name);
            settingsTexts_.remove(name);
            complete = false;
        }
        return joined;
    };
    s.wallText = settings(kWallSettingsFile);
    s.htmlText = settings(kHtmlSettingsFile);
    s.dirText = settings(kDirSettingsFile);

    // The first read of a folder last changed well before it has seen no change happen: its
    // entry is trusted from the next read.
    const bool settledLongAgo = full && folderEntry.modifiedNs < nowNs() - kRacyNs;
    if (changed)
        trustedFrom_ = readNumber + 1 + (settledLongAgo ? 0 : kUnsettledReads);
    complete_ = complete;
    last_ = s;
    return s;
}

void FolderReadCache::lookOver(const QString &folder) {
    QStringList settings;
    for (const QString &name : {kWallSettingsFile, kHtmlSettingsFile, kDirSettingsFile})
        if (settingsEntries_.contains(name))
            settings << name;
    const qsizetype files = order_.size() + settings.size();
    if (files == 0)
        return;
    lookCredit_ += std::min<qint64>(files, qint64(kPassReads) * kMaxLooksPerRead);
    qint64 looks = lookCredit_ / kPassReads;
    lookCredit_ %= kPassReads;
    bool changed = false;
    for (; looks > 0; --looks) {
        if (lookNext_ >= files)
            lookNext_ = 0;
        const qsizetype at = lookNext_++;
        const bool card = at < order_.size();
        const QString &name = card ? order_.at(at) : settings.at(at - order_.size());
        std::optional<Kept> *keptCard = card ? &orderEntries_[size_t(at)] : nullptr;
        Kept *kept =
            card ? (keptCard->has_value() ? &**keptCard : nullptr) : &settingsEntries_[name];
        ++stats_.looked;
        const QString path = folder + name;
        struct stat st {};
        if (!kept || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
            !S_ISREG(st.st_mode)) {
            // Gone or no longer a file without the folder changing: the next read lists.
            complete_ = false;
            continue;
        }
        const FileEntry entry = entryOf(st);
        if (*kept == entry && !kept->racy)
            continue;
        QString text;
        if (!readFile(path, &text)) {
            // Not kept, so that the next read, which lists, opens it again.
            if (card)
                keptCard->reset();
            else
                settingsEntries_.remove(name);
            complete_ = false;
            continue;
        }
        const QString joined = joinedLines(text);
        *kept = keep(entry);
        QHash<QString, QString> &texts = card ? texts_ : settingsTexts_;
        if (texts.contains(name) && texts.value(name) == joined)
            continue;
        texts.insert(name, joined);
        if (card)
            records_.insert(name, parseCardText(joined));
        changed = true;
    }
    if (!changed)
        return;
    last_.cardTexts = texts_;
    last_.cardRecords = records_;
    const auto settingsText = [&](const QString &name, std::optional<QString> *text) {
        if (const auto it = settingsTexts_.constFind(name); it != settingsTexts_.cend())
            *text = *it;
    };
    settingsText(kWallSettingsFile, &last_.wallText);
    settingsText(kHtmlSettingsFile, &last_.htmlText);
    settingsText(kDirSettingsFile, &last_.dirText);
}

} // namespace tavlo
