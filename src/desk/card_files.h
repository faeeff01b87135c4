#pragma once
// Reading a panel folder into cards and writing one card back to its card file.
//
// The on-screen part of a card lives behind CardSurface: the desk window implements it with
// real card controls; RecordSurface keeps only geometry and codes, for a desk without windows.

#include "desk/card_record.h"
#include "desk/desk_state.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

namespace tavlo {

// What the desk shows of one card and what saving reads back from it.
struct CardLook {
    QRect body;         // current left, top, width, height in desk pixels
    int bodyTag = 0;    // card colour code P x 1000 + position
    int textTag = 0;    // text colour code PT x 1000 + position
    int pictureTag = 0; // shape code R x 1000 + position
};

class CardSurface {
public:
    virtual ~CardSurface() = default;
    // Puts a new card at `position` (the end of the lists) from a record in desk pixels.
    virtual void makeCard(int position, const CardRecord &record) = 0;
    // Rebuilds the card at `position` in place.
    virtual void rebuildCard(int position, const CardRecord &record) = 0;
    // Folds a peel card to its small check box.
    virtual void foldCard(int position) = 0;
    // Destroys every card.
    virtual void clearCards() = 0;
    virtual CardLook look(int position) const = 0;
    // Puts the desk window's client area back to the saved screen size before parsing.
    virtual void restoreClientSize() {}
    // Lets pending window events run.
    virtual void letEventsRun() {}
    // The file-list background shows the folder's current files.
    virtual void refreshFileList() {}
};

// A surface without windows: remembers geometry and codes as the controls would hold them.
class RecordSurface : public CardSurface {
public:
    void makeCard(int position, const CardRecord &record) override;
    void rebuildCard(int position, const CardRecord &record) override;
    void foldCard(int position) override;
    void clearCards() override;
    CardLook look(int position) const override;

private:
    QList<CardLook> looks_;
};

class CardFiles {
public:
    using Now = std::function<QDateTime()>;
    CardFiles(DeskState &state, CardSurface &surface, Now now);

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
    void PanelMake2(int j, const CardRecord &record);

    // Writes card i to its card file. n = 2 stamps the current time first; n = 1 writes with
    // the stored time stamp; n <= 0 builds the line and writes nothing. Returns the line.
    QString PANELSAVE(int i, int n, bool *written = nullptr);

    // Rewrites card i's file with its mark removed, keeping everything else as the file has it
    // (changes only on screen are not written). Returns whether the file was rewritten.
    bool clearStoredMark(int i);

    // Record of card i in reference units with stored (relative) paths, as PANELSAVE writes it.
    CardRecord storedRecord(int i) const;

private:
    void parseInto(const QString &fileName, const QString &text, int rebuildPosition);

    DeskState &state_;
    CardSurface &surface_;
    Now now_;
};

} // namespace tavlo
