/*
 * Keeps the desk's cards in one list and turns each stored record into a face: the texts to show,
 * their geometry and the picture's rectangle. Text passes through STANA with the current switches,
 * is split by splitCardText, measured by layoutCardText and stored by setLayout. Changes of height
 * compute that layout again, while changes of width only measure and centre what is there. Cards
 * are addressed by their index in the list, and methods given an index the list does not have
 * leave it alone. Changes that are announced by a signal also raise a revision number. The free
 * functions at the top turn pointer positions into hits, edge grabs and release actions.
 */
#include "desk/card_model.h"

#include "desk/desk_state.h"
#include "desk/desk_units.h"
#include "desk/switches.h"
#include "files/path_rules.h"
#include "images/thumbnails.h"

#include <cstdlib>

namespace tavlo {

namespace {

// The order matches the indexes of face.pieces, so index i means the same piece in the texts, the
// geometry and a hit.
std::array<QString, 6> pieceTexts(const MarkupPieces &t) {
    return {t.L1, t.L2, t.L3, t.L4, t.L5, t.L6};
}

// Pieces and runs are replaced together, so geometry from an earlier layout cannot stay behind in
// either list.
void setLayout(CardFace &face, const CardTextLayout &layout) {
    face.pieces = layout.pieces;
    face.runs = layout.runs;
}

} // namespace

// ---- Pointer rules -----------------------------------------------------------------------

CardHit hitCardArea(const DeskCard &card, QPoint at) {
    if (card.folded)
        return {};
    // Later pieces lie over earlier ones, and every piece over the picture.
    const QList<MarkupRun> &runs = card.face.texts.runs;
    // Text and geometry lists are separate, so only indexes present in both are tested. Runs are
    // numbered from 6, after the six pieces: run 0 is reported as 6, run 3 as 9.
    for (int i = int(std::min(runs.size(), card.face.runs.size())) - 1; i >= 0; --i) {
        if (!runs.at(i).text.isEmpty() && card.face.runs.at(i).rect().contains(at))
            return {CardHit::Area::Piece, 6 + i};
    }
    const std::array<QString, 6> texts = pieceTexts(card.face.texts);
    for (int i = 5; i >= 0; --i) {
        if (!texts[std::size_t(i)].isEmpty() &&
            card.face.pieces[std::size_t(i)].rect().contains(at))
            return {CardHit::Area::Piece, i};
    }
    if (card.face.picture.contains(at))
        return {CardHit::Area::Picture, -1};
    return {};
}

// Presses on the body and on text are shifted by 2 pixels, in opposite directions, but moves are
// passed on as they are. A picture point is made relative to the picture for both: with the
// picture at (2, 2), a point (10, 12) becomes (8, 10).
QPoint handlerPoint(const DeskCard &card, CardHit hit, QPoint at, bool move) {
    switch (hit.area) {
    case CardHit::Area::Body:
        return move ? at : at - QPoint(2, 2);
    case CardHit::Area::Picture:
        return at - card.face.picture.topLeft();
    case CardHit::Area::Piece:
        return move ? at : at + QPoint(2, 2);
    }
    return at;
}

// Shape 0 gives a grab margin of 8 pixels, shape 1 one of 3.
int edgeMargin(int shape) {
    return 8 - 5 * shape;
}

// The point is relative to the picture. With width 100 and margin 8, x from 93 up grabs the right
// edge and x up to 7 the left. Adjacent edges combine at a corner, and on a very small picture
// opposite edges can both be set.
EdgeGrab grabbedEdges(QSize picture, int shape, QPoint at) {
    const int margin = edgeMargin(shape);
    EdgeGrab g;
    g.right = at.x() > picture.width() - margin;
    g.bottom = at.y() > picture.height() - margin;
    g.left = at.x() < margin;
    g.top = at.y() < margin;
    return g;
}

// One axis is enough, and the limit itself is still no jump: a step of 10 passes, 11 does not.
bool isPointerJump(QPoint previous, QPoint now) {
    return std::abs(now.x() - previous.x()) > 10 || std::abs(now.y() - previous.y()) > 10;
}

// The one-shot right click is tested first, so it opens the menu even when RFLG is -1.
ReleaseAction releaseAction(int RFLG, bool oneShotRightClick) {
    if (RFLG == 1 || oneShotRightClick)
        return ReleaseAction::CardMenu;
    if (RFLG == -1)
        return ReleaseAction::RunCard;
    return ReleaseAction::Nothing;
}

// ---- The model ---------------------------------------------------------------------------

CardModel::CardModel(const DeskState &desk) : desk_(desk) {
    // Connected in the constructor, ahead of outside listeners, so a directly connected listener
    // already sees the new revision. Setters that emit nothing leave the revision as it was.
    const auto changed = [this] { ++revision_; };
    connect(this, &CardModel::cardAdded, this, changed);
    connect(this, &CardModel::cardChanged, this, changed);
    connect(this, &CardModel::cardRemoved, this, changed);
    connect(this, &CardModel::cardsCleared, this, changed);
    connect(this, &CardModel::allChanged, this, changed);
}

// The index is built on the first lookup after forgetFileIndex and reused until the next. When two
// cards share a file name the later one is found, since its insert replaces the earlier entry.
int CardModel::indexOfFile(const QString &fileName) const {
    if (fileName.isEmpty())
        return -1;
    if (!fileIndexValid_) {
        fileIndex_.clear();
        for (int i = 0; i < count(); ++i)
            fileIndex_.insert(cards_.at(i).FN, i);
        fileIndexValid_ = true;
    }
    return fileIndex_.value(fileName, -1);
}

// The 2 pixel inset scaled to the desk height: 1080 gives 2, 2160 gives 4.
int CardModel::pictureInset() const {
    return roundHalfEven(2.0L * desk_.NOWY / 1080);
}

// Starts from an empty face, so nothing of the old one survives, and opens a folded card.
// madeWidth is recorded here because ALLTEIJI centres on it later, even after the card has been
// resized.
void CardModel::makeFace(DeskCard &c, bool rebuilding) const {
    c.face = CardFace{};
    c.face.memo = STANA(c.S2, desk_.switches);
    c.folded = false;
    c.madeWidth = c.XX;

    // Only the position follows the desk height on a rebuild; the size stays the body less 4
    // pixels either way.
    const int inset = rebuilding ? pictureInset() : 2;
    c.face.picture = QRect(inset, inset, qMax(0, c.XX - 4), qMax(0, c.YY - 4));
    c.pictureSource.clear();
    if (!c.S1.isEmpty())
        c.pictureSource = cardPictureSource(
            desk_.KIJUNDIR, ZETTAI(c.S1, QString(), desk_.KIJUNDIR, desk_.KIJUNDIRBAK));
    c.keepShownPicture = rebuilding;
    layOutTexts(c, c.XX, CardLayoutOptions::forMaking());
}

CardLayoutInput CardModel::layoutInput(const DeskCard &c, int width, int lines,
                                       const CardLayoutOptions &options) const {
    CardLayoutInput in;
    in.texts = c.face.texts;
    in.width = width;
    in.height = c.YY;
    // Decided by the stored field, not by whether a picture could be loaded. It changes the font
    // size rule.
    in.hasPicture = !c.S1.isEmpty();
    in.deskHeight = desk_.NOWY;
    in.lineCount = lines;
    in.fontFamily = c.face.fontFamily;
    in.options = options;
    return in;
}

// Lines are counted in the text without its mark, at the desk's width rather than the card's,
// though the pieces are split from mark and text together.
void CardModel::layOutTexts(DeskCard &c, int width, const CardLayoutOptions &options) const {
    const QString text = STANA(c.T, desk_.switches);
    c.face.texts = splitCardText(c.KS + text);
    const int lines = deskLineCount(text, desk_.NOWX);
    setLayout(c.face, layoutCardText(layoutInput(c, width, lines, options)));
}

// Gives the texts and geometry that append would give, without a model. It repeats the steps of
// makeFace and layOutTexts, so a change to either must be made here too.
CardFace faceAsMade(const CardRecord &record, const DeskState &desk) {
    DeskCard c;
    static_cast<CardRecord &>(c) = record;
    c.S1.clear(); // the picture is not read; only whether there is one counts
    c.face.memo = STANA(record.S2, desk.switches);
    c.face.picture = QRect(2, 2, qMax(0, c.XX - 4), qMax(0, c.YY - 4));
    const QString text = STANA(c.T, desk.switches);
    c.face.texts = splitCardText(c.KS + text);
    CardLayoutInput in;
    in.texts = c.face.texts;
    in.width = c.XX;
    in.height = c.YY;
    // Read from the record, because the copy's own field has just been cleared.
    in.hasPicture = !record.S1.isEmpty();
    in.deskHeight = desk.NOWY;
    in.lineCount = deskLineCount(text, desk.NOWX);
    in.fontFamily = c.face.fontFamily;
    in.options = CardLayoutOptions::forMaking();
    setLayout(c.face, layoutCardText(in));
    return c.face;
}

int CardModel::append(const CardRecord &record) {
    DeskCard c;
    static_cast<CardRecord &>(c) = record;
    makeFace(c, false);
    c.pictureSerial = ++pictureSerial_;
    cards_.append(c);
    // A valid index is extended rather than dropped, so adding many cards does not rebuild it each
    // time. An invalid one is left for the next lookup.
    if (fileIndexValid_)
        fileIndex_.insert(c.FN, count() - 1);
    Q_EMIT cardAdded(count() - 1);
    return count() - 1;
}

// Only the record part is overwritten; makeFace then renews what is derived from it. The index is
// dropped because the new record may carry another file name.
void CardModel::rebuild(int p, const CardRecord &record) {
    if (!has(p))
        return;
    DeskCard &c = cards_[p];
    static_cast<CardRecord &>(c) = record;
    forgetFileIndex();
    makeFace(c, true);
    c.pictureSerial = ++pictureSerial_;
    Q_EMIT cardChanged(p);
}

// Stored without a signal, so neither listeners nor the revision notice.
void CardModel::setPeelState(int p, const QString &KAKU) {
    if (has(p))
        cards_[p].KAKU = KAKU;
}

void CardModel::setFileName(int p, const QString &FN) {
    if (has(p)) {
        cards_[p].FN = FN;
        forgetFileIndex();
    }
}

void CardModel::setTimeStamp(int p, const QString &FT) {
    if (has(p))
        cards_[p].FT = FT;
}

// The stored fields, including XX and YY, are kept, so a rebuild can restore the full card.
// Emptying the texts is enough to retire the six pieces, whose old geometry stays.
void CardModel::fold(int p) {
    if (!has(p))
        return;
    DeskCard &c = cards_[p];
    c.folded = true;
    c.face.picture.setSize(QSize(16, 16));
    c.face.texts = MarkupPieces{};
    c.face.runs.clear();
    Q_EMIT cardChanged(p);
}

// Cards after p move down by one, so indexes held elsewhere, and those in the file index, no
// longer fit.
void CardModel::remove(int p) {
    if (!has(p))
        return;
    cards_.removeAt(p);
    forgetFileIndex();
    Q_EMIT cardRemoved(p);
}

void CardModel::clear() {
    cards_.clear();
    fileIndex_.clear();
    // An empty index is correct for an empty list, so append can go on extending it.
    fileIndexValid_ = true;
    Q_EMIT cardsCleared();
}

void CardModel::moveTo(int p, QPoint topLeft) {
    if (!has(p))
        return;
    cards_[p].X = topLeft.x();
    cards_[p].Y = topLeft.y();
    Q_EMIT cardChanged(p);
}

// Stores the box as given, with no minimum size and no new layout; the face keeps its old geometry
// until something like CardSize runs.
void CardModel::setBody(int p, const QRect &body) {
    if (!has(p))
        return;
    DeskCard &c = cards_[p];
    c.X = body.x();
    c.Y = body.y();
    c.XX = body.width();
    c.YY = body.height();
    Q_EMIT cardChanged(p);
}

// For a change of width: point sizes and tops stay, the texts are measured again at those sizes
// and the lefts follow from XX. The picture keeps its top and height.
void CardModel::recentre(DeskCard &c) const {
    std::array<PieceGeometry, 6> &g = c.face.pieces;
    const auto texts = pieceTexts(c.face.texts);
    for (std::size_t i = 0; i < 6; ++i) {
        const QSize size = measurePiece(texts[i], pieceFont(c.face.fontFamily, g[i].pointSize));
        g[i].width = size.width();
        g[i].height = size.height();
    }
    placeHorizontally(g, c.XX);
    recentreRuns(c.face.texts.runs, c.face.runs, c.face.fontFamily, c.XX);
    c.face.picture = QRect(2, c.face.picture.y(), qMax(0, c.XX - 4), c.face.picture.height());
}

// For a change of height: font sizes depend on YY, so everything is laid out anew. The picture's
// left is kept, which is why CardSize calls recentre first.
void CardModel::relayoutForHeight(DeskCard &c, int lines, int pictureTop) const {
    setLayout(c.face,
              layoutCardText(layoutInput(c, c.XX, lines, CardLayoutOptions::forResizing())));
    c.face.picture = QRect(c.face.picture.x(), pictureTop, qMax(0, c.XX - 4), qMax(0, c.YY - 4));
}

void CardModel::drag(int p, const CardDrag &d, QPoint at) {
    if (!has(p))
        return;
    DeskCard &c = cards_[p];
    if (!d.grab.any() || c.folded) {
        // A folded card only moves: its box is not the card's size.
        c.X += at.x() - d.press.x();
        c.Y += at.y() - d.press.y();
        Q_EMIT cardChanged(p);
        return;
    }
    // Counted once, since it depends on the texts and the desk width and a drag changes neither.
    const int lines = resizeLineCount(c.face.texts, desk_.NOWX);
    if (d.grab.right) {
        // The picture is 4 pixels narrower than the card, so adding 4 puts its right edge at the
        // pointer: x = 96 gives a card of 100 and a picture of 96. Results below 18 become 16.
        int w = at.x() + 4;
        if (w < 18)
            w = 16;
        c.XX = w;
        recentre(c);
    }
    if (d.grab.bottom) {
        int h = at.y() + 4;
        if (h < 16)
            h = 16;
        c.YY = h;
        relayoutForHeight(c, lines, pictureInset());
    }
    if (d.grab.left) {
        const int left = c.X + at.x() - d.press.x() - 2;
        c.X = left;
        // Width is taken from the right edge at the press, so that edge stays put while the card
        // is at least 16 wide: oldRight 300 and left 180 give 120.
        c.XX = qMax(16, d.oldRight - left);
        recentre(c);
    }
    if (d.grab.top) {
        const int top = c.Y + at.y() - d.press.y() - 2;
        c.Y = top;
        c.YY = qMax(16, d.oldBottom - top);
        relayoutForHeight(c, lines, 2);
    }
    Q_EMIT cardChanged(p);
}

// Multiplies before dividing, so the fraction is lost only once, toward zero: 105 * 3 / 2 gives
// 157. A zero divisor changes nothing. The result is CardSize's count of corrections.
int CardModel::resizeBy(int p, int mul, int div) {
    if (!has(p) || div == 0)
        return 0;
    DeskCard &c = cards_[p];
    c.XX = c.XX * mul / div;
    c.YY = c.YY * mul / div;
    return CardSize(p);
}

// Returns how many dimensions, 0 to 2, were below their limit: 17 by 20 becomes 16 by 20 and
// returns 1. The height is corrected before the layout because the font size is computed from it.
int CardModel::CardSize(int p) {
    if (!has(p))
        return 0;
    DeskCard &c = cards_[p];
    int corrected = 0;
    const int lines = resizeLineCount(c.face.texts, desk_.NOWX);
    if (c.XX < 18) {
        ++corrected;
        c.XX = 16;
    }
    recentre(c);
    if (c.YY < 16) {
        ++corrected;
        c.YY = 16;
    }
    relayoutForHeight(c, lines, pictureInset());
    Q_EMIT cardChanged(p);
    return corrected;
}

void CardModel::HOSHI(int p, const QString &mark) {
    if (!has(p))
        return;
    DeskCard &c = cards_[p];
    c.KS = mark;
    // The first piece shows the mark before the whole stored text, as the card menu always has.
    c.face.texts.L1 = mark + c.T;
    // With both run lists empty, hit tests and measuring rely on the six pieces alone.
    c.face.texts.runs.clear();
    c.face.runs.clear();
    if (c.XX < 18)
        c.XX = 16;
    recentre(c);
    Q_EMIT cardChanged(p);
}

namespace {

// The size the tail has; a text held as runs gives the size of its normal text.
int tailSize(const CardFace &face) {
    // Falls back to the sixth piece when the text has no runs, or none of normal kind.
    for (int i = 0; i < face.texts.runs.size() && i < face.runs.size(); ++i)
        if (face.texts.runs.at(i).kind == MarkupRun::Kind::Normal)
            return face.runs.at(i).pointSize;
    return face.pieces[5].pointSize;
}

} // namespace

// Applies the current switches to memos and texts. The tail's size is read before the layout
// overwrites it, and one signal covers the whole list.
void CardModel::ALLTEIJI() {
    for (DeskCard &c : cards_) {
        c.face.memo = STANA(c.S2, desk_.switches);
        if (c.folded)
            continue; // a folded card shows no text until it is opened
        // Centred on the width the card was made with; the tail keeps the size it had.
        layOutTexts(c, c.madeWidth, CardLayoutOptions::forReshowing(tailSize(c.face)));
    }
    Q_EMIT allChanged();
}

void CardModel::setCardColour(int p, int value) {
    if (!has(p))
        return;
    cards_[p].P = value;
    Q_EMIT cardChanged(p);
}

void CardModel::setTextColour(int p, int value) {
    if (!has(p))
        return;
    cards_[p].PT = value;
    Q_EMIT cardChanged(p);
}

void CardModel::setShape(int p, int R) {
    if (!has(p))
        return;
    cards_[p].R = R;
    Q_EMIT cardChanged(p);
}

void CardModel::setStamp(int p, int STP) {
    if (has(p))
        cards_[p].STP = STP;
}

void CardModel::setLink(int p, const QString &S3) {
    if (has(p))
        cards_[p].S3 = S3;
}

// The source is taken as given, where makeFace derives it from S1. The serial rises even when the
// same picture is set again.
void CardModel::setPicture(int p, const QString &S1, const QString &shownFrom) {
    if (!has(p))
        return;
    DeskCard &c = cards_[p];
    c.S1 = S1;
    c.pictureSource = shownFrom;
    c.keepShownPicture = false;
    c.pictureSerial = ++pictureSerial_;
    Q_EMIT cardChanged(p);
}

// Takes over edited texts at the card's present size. The line count comes from the caller instead
// of being measured, and anything below 1 counts as 1. The memo is renewed even on a folded card.
void CardModel::HENKOU(int p, const CardTexts &t, int lines) {
    if (!has(p))
        return;
    DeskCard &c = cards_[p];
    c.KS = t.mark;
    c.T = t.text;
    c.S2 = t.memo;
    c.KF = t.flash;
    c.S3 = t.link;
    c.face.memo = STANA(t.memo, desk_.switches);
    if (c.folded) {
        // A folded card shows no text until it is opened, which lays it out from its fields.
        Q_EMIT cardChanged(p);
        return;
    }
    c.face.texts = splitCardText(t.mark + STANA(t.text, desk_.switches));
    setLayout(c.face, layoutCardText(
                          layoutInput(c, c.XX, qMax(1, lines), CardLayoutOptions::forResizing())));
    Q_EMIT cardChanged(p);
}

} // namespace tavlo
