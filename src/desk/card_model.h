#pragma once
// The cards of the current folder: one widget-free model that everything reading or changing
// cards goes through (presenting, pressing and dragging, saving, copying, stamping, deleting,
// the change poll, the CSV export, the editors). A card on screen is a view of one entry and
// repaints when the model says the entry changed; nobody reads a card back from the screen.
//
// Each entry is the card's record in desk pixels (the body as it is now: a drag changes X and
// Y at once), its folded state, its picture source and the layout of its texts. The layout is
// kept rather than recomputed, because each operation lays a card out its own way (making
// centres on the width the card was made with, resizing measures the fonts the card has now),
// and what the desk shows is the result of that sequence.

#include "desk/card_layout.h"
#include "desk/card_record.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>

namespace tavlo {

struct DeskState;

// The texts the card editor applies to a card at once (HENKOU).
struct CardTexts {
    QString mark;  // KS
    QString text;  // T, with its switch sections
    QString memo;  // S2
    QString flash; // KF
    QString link;  // S3
};

// How a card's texts and picture lie inside its body.
struct CardFace {
    MarkupPieces texts;                    // the six pieces as shown
    std::array<PieceGeometry, 6> pieces{}; // their fonts and places
    QList<PieceGeometry> runs;             // or, for a text held as runs, theirs
    QString fontFamily = QString::fromUtf8(kDeskFont);
    QRect picture; // the picture's area
    QString memo;  // the hint, switches resolved
};

struct DeskCard : CardRecord {
    // A peel card shown as its small check box. X, Y, XX and YY keep the open card's body,
    // which is what saving, copying and exporting use.
    bool folded = false;
    // The width the texts were centred on when the card was made (re-presenting the texts
    // centres on it again).
    int madeWidth = 0;
    // Absolute path of the file the picture is shown from (the thumbnail when there is one);
    // empty: no picture. `pictureSerial` changes whenever the file must be read again.
    QString pictureSource;
    int pictureSerial = 0;
    // A rebuilt card whose picture cannot be read keeps the picture it showed.
    bool keepShownPicture = false;
    CardFace face;

    QRect body() const { return QRect(X, Y, XX, YY); }
    // The area the card covers on the desk.
    QRect shownBody() const { return folded ? QRect(X, Y, 20, 20) : body(); }
};

// The face of a card made from `record` on this desk (no picture read): what a window that
// shows the card before it is made draws.
CardFace faceAsMade(const CardRecord &record, const DeskState &desk);

// What a press on one point of a card lands on: the body's rim, the picture, or a text piece
// (0..5, then 6 onwards for the runs of a text held as runs). A folded card is all body.
struct CardHit {
    enum class Area { Body, Picture, Piece };
    Area area = Area::Body;
    int piece = -1;
    bool operator==(const CardHit &) const = default;
};
CardHit hitCardArea(const DeskCard &card, QPoint bodyPoint);

// The point the press handlers work with, in the picture's frame, from a point in the body:
// the body's press and release 2 up and left, a piece's press and release 2 down and right,
// moves as they are.
QPoint handlerPoint(const DeskCard &card, CardHit hit, QPoint bodyPoint, bool move);

// The edges grabbed by a left press at `at` (picture frame): within 8 pixels of an elliptic
// card's edge, 3 of a rectangular one's.
struct EdgeGrab {
    bool right = false;
    bool bottom = false;
    bool left = false;
    bool top = false;
    bool any() const { return right || bottom || left || top; }
    bool operator==(const EdgeGrab &) const = default;
};
int edgeMargin(int shape);
EdgeGrab grabbedEdges(QSize picture, int shape, QPoint at);

// A pointer move of more than 10 pixels in either direction since the previous one is a jump
// that dragging skips.
bool isPointerJump(QPoint previous, QPoint now);

// What a release does with the click phase RFLG (-1 short left press, 1 right press) and the
// one-shot right-click mode.
enum class ReleaseAction { Nothing, RunCard, CardMenu };
ReleaseAction releaseAction(int RFLG, bool oneShotRightClick);

// A drag in progress: what the press grabbed and where the body's far edges were.
struct CardDrag {
    EdgeGrab grab;
    QPoint press;      // IMGPX, IMGPY
    int oldRight = 0;  // OLDW
    int oldBottom = 0; // OLDH
};

class CardModel : public QObject {
    Q_OBJECT
public:
    explicit CardModel(const DeskState &desk);

    int count() const { return int(cards_.size()); }
    bool has(int p) const { return p >= 0 && p < cards_.size(); }
    const DeskCard &at(int p) const { return cards_.at(p); }
    const QList<DeskCard> &all() const { return cards_; }
    // The card colour, text colour and shape codes of card p: value x 1000 + position.
    int cardColourCode(int p) const { return codeOf(at(p).P, p); }
    int textColourCode(int p) const { return codeOf(at(p).PT, p); }
    int shapeCode(int p) const { return codeOf(at(p).R, p); }
    // Counts every change of the cards (any of the signals below), so that a reader can tell
    // that nothing changed since it last looked.
    quint64 revision() const { return revision_; }
    // Position of the last card read from or written to `fileName`, or -1.
    int indexOfFile(const QString &fileName) const;

    // Adds a card at the end, laid out as it is made; returns its position.
    int append(const CardRecord &record);
    // Replaces card p by `record`, laid out again as it is rebuilt (PanelMake2).
    void rebuild(int p, const CardRecord &record);
    // Fields that do not change how the card looks: peel state, file name, time stamp.
    void setPeelState(int p, const QString &KAKU);
    void setFileName(int p, const QString &FN);
    void setTimeStamp(int p, const QString &FT);
    // Folds a peel card to its check box.
    void fold(int p);
    void remove(int p);
    void clear();

    // Moves card p's body to `topLeft` (desk pixels), size unchanged.
    void moveTo(int p, QPoint topLeft);
    // Puts card p's body at `body` without laying its texts out again.
    void setBody(int p, const QRect &body);
    // One pointer move of a drag at `at` (picture frame): moves the card, or resizes it at the
    // grabbed edges (not narrower than 16 pixels nor lower than 16) and lays it out again.
    void drag(int p, const CardDrag &drag, QPoint at);
    // Multiplies (mul > 1) or divides (div > 1) the body's size, then CardSize.
    int resizeBy(int p, int mul, int div);
    // Lays card p out again after its body changed size. Returns how many sides were below
    // the minimum and were corrected (the caller beeps once for each).
    int CardSize(int p);
    // Shows `mark` before the stored text in the first piece and re-centres (HOSHI).
    void HOSHI(int p, const QString &mark);
    // Every card's texts for the current switch state (ALLTEIJI): texts, hints, font sizes and
    // placement; body, colours, picture and folding stay.
    void ALLTEIJI();

    // The card editor's and the colour menus' live changes. Colours and shape are values (code
    // div 1000); the position part of the codes is the card's position, as always.
    void setCardColour(int p, int value);
    void setTextColour(int p, int value);
    void setShape(int p, int R);
    void setStamp(int p, int STP);
    void setLink(int p, const QString &S3);
    // The picture field, and the file the card shows for it (empty: none).
    void setPicture(int p, const QString &S1, const QString &shownFrom);
    // HENKOU: stores the texts and lays them out again on the body as it is now; `lines` is
    // the number of lines the text takes in the editor (at least 1 counts).
    void HENKOU(int p, const CardTexts &texts, int lines);

Q_SIGNALS:
    void cardAdded(int position);
    void cardChanged(int position);
    // Card `position` is gone; the later cards have moved down one position.
    void cardRemoved(int position);
    void cardsCleared();
    // Every card changed (re-presentation of the texts).
    void allChanged();

private:
    void makeFace(DeskCard &card, bool rebuilding) const;
    // The card's texts for the current switches, laid out centred on `width`.
    void layOutTexts(DeskCard &card, int width, const CardLayoutOptions &options) const;
    CardLayoutInput layoutInput(const DeskCard &card, int width, int lines,
                                const CardLayoutOptions &options) const;
    void recentre(DeskCard &card) const;
    void relayoutForHeight(DeskCard &card, int lines, int pictureTop) const;
    int pictureInset() const;

    void forgetFileIndex() { fileIndexValid_ = false; }

    const DeskState &desk_;
    quint64 revision_ = 0;
    QList<DeskCard> cards_;
    int pictureSerial_ = 0;
    // The last position of each file name: a folder of a thousand cards asks it for each card.
    mutable QHash<QString, int> fileIndex_;
    mutable bool fileIndexValid_ = true;
};

} // namespace tavlo
