/*
 * Compares one folder snapshot and the settings texts with what the desk holds, and returns plans
 * for the caller to carry out. The card functions work on file names and record stamps; the
 * settings functions cut a stamp out of a file's last record and choose an action from it. No
 * state is kept between calls: what counts as new, gone or changed rests on the names and stamps
 * the caller passes in. The wall decision also looks on disk for the picture it names.
 */
#include "background/change_poll.h"

#include "background/folder_read_cache.h"
#include "background/settings_files.h"
#include "desk/card_format.h"
#include "files/path_rules.h"

#include <QFileInfo>
#include <QSet>

namespace tavlo {

namespace {

// Stands both for a stamp written as such and for a closed record whose stamp could not be found;
// callers cannot tell the two apart.
const QString kNoStamp = QStringLiteral("0000");
const QString kQuoteComma = QStringLiteral("\",");
const QString kQuoteCommaQuote = QStringLiteral("\",\"");
const QString kComma = QStringLiteral(",");
const QString kClose = QStringLiteral(">");

// The time stamp of one record: the fields before it skipped up to their delimiters, then the
// text up to `stampEnd`. Nothing when the record has no closing ">" after the point reached: it
// is still being written. A delimiter missing in a closed record gives "0000".
std::optional<QString> recordStamp(const QString &record, const QStringList &skip,
                                   const QString &stampEnd) {
    // Worked through for a wall record: in sea.png",0712> the skipped delimiter is found at 7, so
    // the stamp starts at 9, ends before the ">" at 13 and reads 0712.
    qsizetype at = 0;
    bool failed = false;
    for (const QString &d : skip) {
        const qsizetype i = record.indexOf(d, at);
        if (i < 0) {
            failed = true;
            break;
        }
        at = i + d.size();
    }
    QString stamp;
    qsizetype closeFrom = 0;
    if (!failed) {
        const qsizetype i = record.indexOf(stampEnd, at);
        if (i < 0) {
            failed = true;
        } else {
            stamp = record.mid(at, i - at);
            // When the stamp ends at ">" that same character closes the record, so the search must
            // start on it, not after it. After a comma the closing ">" has to come later.
            closeFrom = stampEnd == kClose ? i : i + stampEnd.size();
        }
    }
    if (record.indexOf(kClose, closeFrom) < 0)
        return std::nullopt;
    return failed ? kNoStamp : stamp;
}

std::optional<QString> lastRecordStamp(const QString &text, const QString &opener,
                                       const QStringList &skip, const QString &stampEnd) {
    const QStringList records = recordTexts(text, opener);
    if (records.isEmpty())
        return std::nullopt;
    return recordStamp(records.last(), skip, stampEnd);
}

LayerDecision decideLayer(const std::optional<QString> &stamp, bool exists,
                          const QString &oldTimeStamp) {
    if (!exists)
        return {LayerDecision::Forget};
    // An old stamp of 0512 against a malformed record's 0000 still loads; once 0000 is the
    // remembered stamp, the same record does nothing.
    if (!stamp || *stamp == oldTimeStamp)
        return {LayerDecision::Nothing};
    return {LayerDecision::Load};
}

} // namespace

FolderSnapshot readFolderSnapshot(const QString &folder) {
    FolderReadCache fresh;
    // A new cache has nothing to compare with, so this read opens every listed file.
    return fresh.read(folder);
}

QStringList newCardFiles(const FolderSnapshot &snapshot, const QStringList &deskFileNames) {
    QStringList added;
    // The usual tick: the desk shows exactly the listed files.
    if (!snapshot.listed || snapshot.cardFiles == deskFileNames)
        return added;
    // The shortcut above compares order too; the same names in another order get here and still
    // add nothing.
    const QSet<QString> onDesk(deskFileNames.cbegin(), deskFileNames.cend());
    for (const QString &name : snapshot.cardFiles)
        if (!onDesk.contains(name) && snapshot.cardTexts.contains(name))
            added << name;
    return added;
}

QList<int> vanishedCards(const FolderSnapshot &snapshot, const QStringList &deskFileNames) {
    QList<int> gone;
    if (!snapshot.listed || snapshot.cardFiles == deskFileNames)
        return gone;
    // Built from the listing, not from the texts, so a card whose file is listed but unreadable
    // stays on the desk.
    const QSet<QString> present(snapshot.cardFiles.cbegin(), snapshot.cardFiles.cend());
    for (int i = 0; i < deskFileNames.size(); ++i)
        if (!present.contains(deskFileNames.at(i)))
            gone << i;
    return gone;
}

QList<CardRebuild> changedCards(const FolderSnapshot &snapshot,
                                const QList<DeskCardStamp> &deskCards) {
    QList<CardRebuild> rebuilds;
    if (!snapshot.listed)
        return rebuilds;
    for (int i = 0; i < deskCards.size(); ++i) {
        const QString &name = deskCards.at(i).fileName;
        QList<CardRecord> records;
        if (const auto parsed = snapshot.cardRecords.constFind(name);
            parsed != snapshot.cardRecords.cend()) {
            records = *parsed;
        } else if (const auto text = snapshot.cardTexts.constFind(name);
                   text != snapshot.cardTexts.cend()) {
            records = parseCardText(*text);
        } else {
            continue;
        }
        // Each record compares with what the card holds after the records before it.
        QString held = deskCards.at(i).timeStamp;
        for (const CardRecord &r : records) {
            // With 0100 held, records stamped 0200 and 0200 give one rebuild, while 0200 and 0300
            // give two.
            if (r.FT == held)
                continue;
            held = r.FT;
            rebuilds.append({i, r});
        }
    }
    return rebuilds;
}

std::optional<QString> wallTimeStamp(const QString &text) {
    return lastRecordStamp(text, QStringLiteral("<PANEL=\""), {kQuoteComma}, kClose);
}

std::optional<QString> webTimeStamp(const QString &text) {
    return lastRecordStamp(text, QStringLiteral("<URL=\""), {kQuoteComma}, kComma);
}

std::optional<QString> dirTimeStamp(const QString &text) {
    // In a","b",0712,1> the first delimiter ends at 4, just inside the second quoted field, and
    // the next one ends at 7, where the stamp 0712 starts.
    return lastRecordStamp(text, QStringLiteral("<MASK=\""), {kQuoteCommaQuote, kQuoteComma},
                           kComma);
}

WallDecision decideWall(const std::optional<QString> &wallText, const QString &KABEIMAGE,
                        const QString &oldTimeStamp, const QString &currentFolder,
                        const QString &homeFolder) {
    WallDecision d;
    if (!wallText) {
        // NIL means the background is already gone, so a missing file does not plan its removal
        // again.
        if (oldTimeStamp != QLatin1String("NIL")) {
            d.kind = WallDecision::RemoveBackground;
            d.timeStamp = QStringLiteral("NIL");
        }
        return d;
    }
    const std::optional<QString> stamp = wallTimeStamp(*wallText);
    if (!stamp || *stamp == oldTimeStamp)
        return d;
    // The last non-empty picture field of the records; an empty one keeps the desk's picture.
    QString picture = KABEIMAGE;
    for (const QString &record : recordTexts(*wallText, QStringLiteral("<PANEL=\""))) {
        const qsizetype end = record.indexOf(kQuoteComma);
        // Zero is an empty name and -1 a missing delimiter; neither replaces the picture found so
        // far.
        if (end > 0)
            picture = record.left(end);
    }
    const QString full = ZETTAI(picture, QString(), currentFolder, homeFolder);
    // A picture named before it exists is taken once it is there.
    if (picture.isEmpty() || !QFileInfo(full).isFile())
        return d;
    d.storedPicture = picture;
    d.picture = full;
    // Reached only when the picture exists, so a 0000 record naming an absent file does nothing
    // yet.
    if (*stamp == kNoStamp) {
        d.kind = WallDecision::RemoveBackground;
        d.timeStamp = QStringLiteral("NIL");
    } else {
        d.kind = WallDecision::LoadPicture;
        d.timeStamp = *stamp;
    }
    return d;
}

LayerDecision decideWeb(const std::optional<QString> &htmlText, const QString &oldTimeStamp) {
    // Existence is passed separately because an absent stamp alone could mean a missing file,
    // which is forgotten, or a half-written one, which is left alone.
    return decideLayer(htmlText ? webTimeStamp(*htmlText) : std::nullopt, htmlText.has_value(),
                       oldTimeStamp);
}

LayerDecision decideDir(const std::optional<QString> &dirText, const QString &oldTimeStamp) {
    return decideLayer(dirText ? dirTimeStamp(*dirText) : std::nullopt, dirText.has_value(),
                       oldTimeStamp);
}

} // namespace tavlo
