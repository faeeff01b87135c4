#pragma once
// The on-screen cards: for every card position a body with its colour and shape, a stretched
// picture and six text pieces laid out by the card text markup. Each control carries the
// integer tag of its list: body P x 1000 + n, picture R x 1000 + n, text pieces PT x 1000 + n.

#include "desk/card_files.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QList>

#include <array>
#include <functional>

namespace tavlo {

struct DeskState;

struct CardControls {
    QFrame *body = nullptr;           // BBs
    QLabel *picture = nullptr;        // BBs2
    std::array<QLabel *, 6> pieces{}; // BBs3 .. BBs8
    QLabel *caption = nullptr;        // the folded peel card's check mark
    bool folded = false;              // a peel card shown as its check box
    QSize openSize;                   // the body's size before it was folded
};

// Reads and sets a control's tag.
int controlTag(const QWidget *control);
void setControlTag(QWidget *control, int tag);

class CardWidgets : public CardSurface {
public:
    CardWidgets(QWidget *panel, DeskState &state);
    ~CardWidgets() override;

    void makeCard(int position, const CardRecord &record) override;
    void rebuildCard(int position, const CardRecord &record) override;
    void foldCard(int position) override;
    void clearCards() override;
    CardLook look(int position) const override;
    void restoreClientSize() override;
    void letEventsRun() override;
    void refreshFileList() override;

    // Hooks of the desk window: the client size to put back, and the list window to refresh.
    std::function<void()> onRestoreClientSize;
    std::function<void()> onRefreshFileList;
    // Called with every new control so the desk can route its pointer events.
    std::function<void(QWidget *)> onControlMade;

    // Re-presents every card's text for the current switch state (ALLTEIJI): texts, hints,
    // font sizes and placement; position, size, colours, picture and folding stay.
    void ALLTEIJI();
    // Multiplies (mul > 1) or divides (div > 1, integer division) the card's body size, then
    // lays the card out again (the size items of the card menu).
    void resizeBy(int position, int mul, int div);
    // Lays card `position` out again after its body changed size (CardSize).
    void CardSize(int position);
    // Shows `mark` before the stored text in piece 1 and re-centres (HOSHI). Stores the mark.
    void HOSHI(int position, const QString &mark);
    // Re-centres the text pieces on the body's current width; picture at left 2.
    void recentre(int position);
    // Font sizes, text placement and picture for the body's current height, with `lines` the
    // line count ZZ; the picture at `pictureTop` and the body height less 4. Elliptic cards are
    // clipped again. No size correction and no beep (dragging an edge uses it directly).
    void relayoutForHeight(int position, int lines, int pictureTop);
    // Clips an elliptic card's body again to the ellipse of its current size.
    void reclip(int position);
    // Destroys card `position` and renumbers the tags of every later card to its new position.
    void removeCard(int position);

    // The default beep for a size corrected to the minimum.
    std::function<void()> onBeep;

    int count() const { return int(cards_.size()); }
    const CardControls &controls(int position) const { return cards_.at(position); }

private:
    void build(CardControls &c, int position, const CardRecord &record, bool rebuilding);

    QWidget *panel_;
    DeskState &state_;
    QList<CardControls> cards_;
    QElapsedTimer eventsClock_;
};

} // namespace tavlo
