#include "background/folder_read_cache.h"

#include "background/settings_files.h"
#include "desk/card_format.h"
#include "desk/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

// The entry of `fileName` in the folder opened as `folderFd`, links followed as the card list
// follows them; nothing when it does not exist or cannot be looked at.
std::optional<FileEntry> fileEntry(int folderFd, const QString &fileName) {
    struct stat st {};
    if (::fstatat(folderFd, QFile::encodeName(fileName).constData(), &st, 0) != 0)
        return std::nullopt;
    FileEntry e;
    e.size = st.st_size;
    e.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    e.device = st.st_dev;
    e.inode = st.st_ino;
    e.regular = S_ISREG(st.st_mode);
    return e;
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

private:
    int fd_;
};

} // namespace

FolderReadCache::FolderReadCache(Reader reader) : reader_(std::move(reader)) {}

void FolderReadCache::forget() {
    kept_.clear();
    reads_ = 0;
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
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !QFileInfo(folder).isReadable())
        return s;
    s.listed = true;
    const bool full = reads_ % kFullReadEvery == 0;
    ++reads_;
    stats_.full = full;

    // The same list, in the same order, as presenting the folder reads.
    s.cardFiles =
        dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    stats_.listed = int(s.cardFiles.size());
    s.cardTexts.reserve(s.cardFiles.size());
    s.cardRecords.reserve(s.cardFiles.size());
    const FolderHandle handle(folder);
    // Only what is listed now is kept: a removed file is dropped.
    QHash<QString, Kept> next;
    next.reserve(s.cardFiles.size() + 3);
    for (const QString &name : std::as_const(s.cardFiles)) {
        const std::optional<FileEntry> entry = handle.entry(name);
        const auto old = kept_.constFind(name);
        if (!full && entry && entry->regular && old != kept_.cend() && old->entry == *entry) {
            s.cardTexts.insert(name, old->text);
            s.cardRecords.insert(name, old->records);
            next.insert(name, *old);
            continue;
        }
        QString text;
        if (!readFile(folder + name, &text))
            continue; // vanished or unreadable: tried again next time
        Kept k{entry.value_or(FileEntry{}), joinedLines(text), {}};
        k.records = parseCardText(k.text);
        s.cardTexts.insert(name, k.text);
        s.cardRecords.insert(name, k.records);
        if (entry && entry->regular)
            next.insert(name, std::move(k));
    }
    // The settings files by the same rule, looked up by their exact names.
    const auto settings = [&](const QString &name) -> std::optional<QString> {
        const QString path = folder + name;
        std::optional<FileEntry> entry;
        if (handle.open()) {
            entry = handle.entry(name);
            if (!entry)
                return std::nullopt;
        } else if (!QFileInfo::exists(path)) {
            return std::nullopt;
        }
        if (!full && entry && entry->regular) {
            const auto old = kept_.constFind(name);
            if (old != kept_.cend() && old->entry == *entry) {
                next.insert(name, *old);
                return old->text;
            }
        }
        // Anything but an ordinary file (a folder, a pipe) is read every time, as it always
        // was. A file that is there but cannot be read yet counts as holding no record.
        QString text;
        if (!readFile(path, &text))
            return QString();
        const QString joined = joinedLines(text);
        if (entry && entry->regular)
            next.insert(name, {*entry, joined, {}});
        return joined;
    };
    s.wallText = settings(kWallSettingsFile);
    s.htmlText = settings(kHtmlSettingsFile);
    s.dirText = settings(kDirSettingsFile);
    kept_ = std::move(next);
    return s;
}

} // namespace tavlo
