#pragma once
// Undo and redo on the desk. A step holds, for each card it touched, the card's record before
// and after it (desk pixels); a card made by the step has no record before, a deleted one none
// after, and the file of a card that left the desk is in the trash. Cards are known by their
// file names, which stay while positions move. The history belongs to one folder and is
// emptied when the desk leaves it.

#include "desk/card_record.h"
#include "files/trash.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tavlo {

struct DeskState;
class CardFiles;
class CardModel;

enum class ChangeKind {
    Move,       // dragged
    Resize,     // dragged at an edge
    LinkMove,   // a move link command (">R30", ">SR30", ...)
    LinkGrow,   // a grow link command (">W50", ">Sh20", ...)
    CardColour, // the card menu's card colour
    TextColour, // the card menu's text colour
    Mark,       // the card menu's marks
    SizeMenu,   // the card menu's sizes
    Edit,       // the card editor
    Make,       // cards made
    Copy,       // cards copied or stamped
    Delete,     // "削除の実行"
};

// What a toast calls the change.
QString changeName(ChangeKind kind);

// How a change reached the card files when it was made, and so how undoing it writes the card.
enum class Written {
    No,          // on screen only: the next save pass writes it
    Plain,       // written with the card's time stamp (PANELSAVE n = 1)
    Stamped,     // written with a new time stamp (PANELSAVE n = 2)
    WhenStamped, // Stamped for the cards whose time stamp the change renewed, else No
};

struct CardChange {
    std::optional<CardRecord> before; // none: the step made the card
    std::optional<CardRecord> after;  // none: the step took the card away
    Written written = Written::No;
    TrashedFile trashed; // the file of a card that is off the desk now
};

struct DeskStep {
    ChangeKind kind = ChangeKind::Move;
    QList<CardChange> changes;
};

// What undoing or redoing did, for the toast.
struct HistoryOutcome {
    bool done = false;   // there was a step
    bool failed = false; // a file could not be written, moved or put back
    QString message;
};

class DeskHistory {
public:
    // At least as many steps are kept for a folder.
    static constexpr int kMaxSteps = 100;

    DeskHistory(DeskState &state, CardModel &cards);

    // The records of every card now, to compare with after a change.
    QList<CardRecord> snapshot() const;
    // Adds a step of `kind` for what changed since `before`; nothing changed, no step. `trashed`
    // tells where the files of cards that left the desk went, by file name.
    void commit(ChangeKind kind, Written written, const QList<CardRecord> &before,
                const QHash<QString, TrashedFile> &trashed = {});

    // Records one change for as long as it lives. A recording inside another joins it: the
    // outer one's kind names the step.
    class Recording {
    public:
        Recording(DeskHistory &history, ChangeKind kind, Written written);
        ~Recording();
        Recording(const Recording &) = delete;
        Recording &operator=(const Recording &) = delete;
        // The file of card `fileName` went to the trash.
        void trashed(const QString &fileName, const TrashedFile &where);

    private:
        DeskHistory &history_;
        bool outer_;
        ChangeKind kind_;
        Written written_;
        QList<CardRecord> before_;
    };

    bool canUndo() const { return !undo_.isEmpty(); }
    bool canRedo() const { return !redo_.isEmpty(); }
    const QList<DeskStep> &undoSteps() const { return undo_; }
    // Puts the last step back, or does the last undone one again. Cards are written through
    // `files` where the step had written them; cards made or deleted go to and come back from
    // the trash.
    HistoryOutcome undo(CardFiles &files);
    HistoryOutcome redo(CardFiles &files);
    void clear();

private:
    // Brings the cards from `from` to `to` for each change; false with `error` set on the first
    // failed file.
    bool apply(CardFiles &files, QList<CardChange> &changes, bool backwards, QString *error);
    void forgetOtherFolder();

    DeskState &state_;
    CardModel &cards_;
    QString folder_;
    QList<DeskStep> undo_;
    QList<DeskStep> redo_;
    QHash<QString, TrashedFile> pendingTrash_; // of the open recording
    int depth_ = 0;
};

} // namespace tavlo
