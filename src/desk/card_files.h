#pragma once
// Reading a panel folder into the card model and writing one card back to its card file.

#include "desk/card_model.h"
#include "desk/card_record.h"
#include "desk/desk_state.h"
#include "desk/input_hold.h"
#include "files/write_failure.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

namespace tavlo {

class AtomicWrites;

// What presenting needs of the window around the cards. The defaults do nothing, which is
// all a desk without windows needs.
class PresentationHost {
public:
    virtual ~PresentationHost() = default;
    // Puts the desk window's client area back to the saved screen size before parsing.
    virtual void restoreClientSize() {}
    // Lets pending window events run.
    virtual void letEventsRun() {}
    // The file-list background shows the folder's current files.
    virtual void refreshFileList() {}
    // Card files could not be written or deleted: the user is told, once for a whole pass.
    virtual void saveFailed(const QList<WriteFailure> & /*failures*/) {}
    // The folder just presented takes no files: the user is told once on entering it.
    virtual void folderNotWritable(const QString & /*reason*/) {}
};

// Lets pending events run at most every 40 ms while many cards are made: often enough to keep
// the window responsive and show cards as they come, rarely enough not to repaint the whole
// desk for each of hundreds of cards.
class EventPacer {
public:
    void letEventsRun();

private:
    QElapsedTimer clock_;
};

class CardFiles {
public:
    using Now = std::function<QDateTime()>;
    CardFiles(DeskState &state, CardModel &cards, PresentationHost &host, Now now);

    // A pass that saves many cards at once. While one is open, PANELSAVE leaves alone a card
    // file that already holds the bytes it would write, and the folder is synced once when the
    // pass ends instead of after every file; the file-list background is refreshed once then,
    // not after every card. A pass opened inside another joins it.
    class SavePass {
    public:
        explicit SavePass(CardFiles &files);
        ~SavePass();
        SavePass(const SavePass &) = delete;
        SavePass &operator=(const SavePass &) = delete;
        // Whether a write or delete failed since the pass opened.
        bool failed() const { return files_.failures_ != failuresBefore_; }
        // The failures not yet told, taken away from the desk's toast: the caller tells them
        // itself (a window with its own message box). Empty for a pass joining another.
        QList<WriteFailure> takeFailures();

    private:
        CardFiles &files_;
        std::unique_ptr<AtomicWrites> writes_; // null when joining an outer pass
        const InputHold hold_; // no click may change a card halfway through the pass
        quint64 failuresBefore_ = 0;
    };

    // Makes the cards of the current folder from every *.txt file in it.
    void PANELLOAD();
    // Re-reads card file `fileName` (relative to the current folder) into position p.
    void REPANELLOAD(int p, const QString &fileName);
    // Makes a card from every record of `text`, the content of card file `fileName`.
    void ANAL(const QString &fileName, const QString &text);
    // As ANAL, but every record rebuilds position q.
    void ANAL2(int q, const QString &fileName, const QString &text);

    // Makes a card from a record in desk pixels; k = 1 writes it to its file at once.
    void PanelMake(int k, CardRecord record);
    // Rebuilds card j from a record in desk pixels.
    void PanelMake2(int j, CardRecord record);

    // Writes card i to its card file. n = 2 stamps the current time first; n = 1 writes with
    // the stored time stamp; n <= 0 builds the line and writes nothing. Returns the line.
    // A failed write is told to the user (at the end of an open pass), unless `written` is
    // given: then the caller tells it, with lastFailure(). A file that already holds the line
    // counts as written.
    QString PANELSAVE(int i, int n, bool *written = nullptr);
    WriteFailure lastFailure() const { return lastFailure_; }
    // A card file could not be written or deleted: told like PANELSAVE's failures.
    void reportFailure(const WriteFailure &failure);

    // Whether closing with saving would write a card the card files do not hold yet: a card
    // changed on screen since it was read or written, or one whose write failed. Peel cards and
    // cards moved by a link command count only when they never reached a file, since closing
    // reads them back from their files.
    bool hasUnsavedCards() const;
    // The current folder takes no files (told once on entering it); the desk works on screen.
    bool folderReadOnly() const { return !readOnlyFolder_.isEmpty(); }

    // Rewrites card i's file with its mark removed, keeping everything else as the file has it
    // (changes only on screen are not written). Returns whether the file was rewritten.
    bool clearStoredMark(int i);

    // Record of card i in reference units with stored (relative) paths, as PANELSAVE writes it.
    CardRecord storedRecord(int i) const;

private:
    void clampPosition(CardRecord &record) const;
    void parseInto(const QString &fileName, const QString &text, int rebuildPosition);
    QString savedContent(int i) const;
    // Card i now matches its file (read from it, or written).
    void markStored(int i);
    void checkFolderWritable();

    DeskState &state_;
    CardModel &cards_;
    PresentationHost &host_;
    Now now_;
    AtomicWrites *pass_ = nullptr; // the open save pass's writes
    bool listStale_ = false;       // a card was saved in the pass: refresh the list at its end
    QList<WriteFailure> untold_;   // failures of the open pass
    quint64 failures_ = 0;         // every failure so far
    WriteFailure lastFailure_;
    // What each card file (full path) is known to hold: what was read or last written.
    QHash<QString, QString> stored_;
    QString readOnlyFolder_; // the current folder when it takes no files (told already)
};

} // namespace tavlo
