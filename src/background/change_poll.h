#pragma once
// The decisions of one change-poll tick, apart from the desk that carries them out: which card
// files are new, which cards have lost their file, which cards were saved again elsewhere, and
// what to do with each of the three background settings files.
//
// A tick first takes one snapshot of the folder (list the card files, and the texts of each of
// them and of the settings files), then plans from it. Reading needs no window and may run on any
// thread; the poll reads through a FolderReadCache (folder_read_cache.h), which opens only the
// files that changed since its last read. Planning is cheap and does nothing heavy: an unchanged
// folder plans nothing at all.

#include "desk/card_record.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavlo {

// One tick's view of the current folder.
struct FolderSnapshot {
    QString folder;        // as given, ending with "/"
    bool listed = false;   // the folder could be listed at all
    QStringList cardFiles; // "*.txt" ordinary files, sorted by name (the poll's file list)
    // Texts (lines joined with CR LF) of the card files that could be read. A listed file
    // missing here vanished or could not be read between listing and reading.
    QHash<QString, QString> cardTexts;
    // The card records of those texts, parsed once by the reader; a file missing here is parsed
    // from its text when needed.
    QHash<QString, QList<CardRecord>> cardRecords;
    // Settings files: empty when the file does not exist.
    std::optional<QString> wallText, htmlText, dirText;
};

// Lists and reads the whole folder once.
FolderSnapshot readFolderSnapshot(const QString &folder);

// ---- Card files.

// What the desk holds of card i: its file name and the time stamp last taken over.
struct DeskCardStamp {
    QString fileName;
    QString timeStamp;
};

// Card files of the snapshot that no card on the desk is named after, in list order (each to be
// read into cards). Names are compared exactly. Files that could not be read are left for the
// next tick.
QStringList newCardFiles(const FolderSnapshot &snapshot, const QStringList &deskFileNames);

// Positions (ascending) of the cards whose file name is none of the snapshot's card files.
// Nothing when the folder could not be listed: a folder that is briefly unreachable must not
// empty the desk.
QList<int> vanishedCards(const FolderSnapshot &snapshot, const QStringList &deskFileNames);

// A rebuild of one card from a record of its file (stored form: reference units, values).
struct CardRebuild {
    int position = 0;
    CardRecord record;
};

// For every card in order, every record of its file whose time stamp differs from the one the
// card holds at that moment (a file of two changed records rebuilds the card twice, the last
// wins). A file that could not be read, or holds no complete record (being written), rebuilds
// nothing.
QList<CardRebuild> changedCards(const FolderSnapshot &snapshot,
                                const QList<DeskCardStamp> &deskCards);

// ---- Background settings files.

// wall.ini.
struct WallDecision {
    enum Kind {
        Nothing,          // unchanged, half-written, or the named picture is not there yet
        LoadPicture,      // fit `picture` (full path), remember `timeStamp`
        RemoveBackground, // navy surface, wall.ini deleted, time stamp "NIL"
    };
    Kind kind = Nothing;
    QString storedPicture; // the picture as named in the file (KABEIMAGE)
    QString picture;       // full path of the picture to load
    QString timeStamp;     // the new time stamp to remember
};
// `KABEIMAGE` is the picture as the desk holds it, `oldTimeStamp` KABEIMAGEOLDTIME; folders end
// with "/". A record that is cut off (no closing ">") means the file is being written: nothing
// this tick. Only a complete record whose time stamp is "0000" removes the background.
WallDecision decideWall(const std::optional<QString> &wallText, const QString &KABEIMAGE,
                        const QString &oldTimeStamp, const QString &currentFolder,
                        const QString &homeFolder);

// html.ini and dir.ini.
struct LayerDecision {
    enum Kind {
        Nothing, // unchanged or half-written
        Load,    // run the loader (it takes the time stamp over itself)
        Forget,  // file gone: remember "0000", leave the window as it is
    };
    Kind kind = Nothing;
};
LayerDecision decideWeb(const std::optional<QString> &htmlText, const QString &oldTimeStamp);
LayerDecision decideDir(const std::optional<QString> &dirText, const QString &oldTimeStamp);

// The time stamp of a settings file's last record ("0000" when that record is malformed), or
// nothing when the file holds no record or its last record is cut off before its closing ">"
// (being written: taken on a later tick). Exposed for tests.
std::optional<QString> wallTimeStamp(const QString &text);
std::optional<QString> webTimeStamp(const QString &text);
std::optional<QString> dirTimeStamp(const QString &text);

} // namespace tavlo
