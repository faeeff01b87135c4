/*
 * Turns card records into Qt widgets and keeps them in step with the desk. The list cards_ is
 * indexed by card position, like state_.cards, so both must be grown and shrunk in the same order.
 * Text goes from the record through the switch and markup functions into six pieces, and
 * layoutCardText gives each its font size and place. Later operations read much back from the
 * widgets themselves: piece texts, fonts, body size and the value held in a tag. That is why a
 * change to what build stores there also affects resizing, clipping and renumbering.
 */
#include "desk/ui/card_widgets.h"

#include "desk/card_colours.h"
#include "desk/card_layout.h"
#include "desk/card_markup.h"
#include "desk/desk_state.h"
#include "desk/desk_units.h"
#include "desk/path_rules.h"
#include "desk/switches.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/thumbnails.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QPixmap>
#include <QRegion>

namespace tavlo {

namespace {

constexpr const char *kTagProperty = "tavloTag";

// Gives a null pixmap when the file cannot be decoded, so callers test isNull() instead of
// handling an error.
QPixmap loadCardPixmap(const QString &path, bool transparent) {
    const DecodeResult decoded = loadPicture(path);
    if (!decoded.ok())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(bitmapToQImage(decoded.bitmap));
    if (transparent && !pixmap.isNull()) {
        // A transparent picture lets its bottom-left colour show what lies behind.
        const QImage image = pixmap.toImage();
        // QImage counts rows from the top, so height - 1 is the bottom row.
        const QColor key = image.pixelColor(0, image.height() - 1);
        pixmap.setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
    }
    return pixmap;
}

// Works on a copy of the label's palette, so its other colour roles stay; a value without a colour
// in the table gives black.
void applyTextColour(QLabel *label, int pt) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, textColour(pt).value_or(QColor(Qt::black)));
    label->setPalette(pal);
}

} // namespace

// A control that was never tagged reads as 0, because an unset property converts to 0.
int controlTag(const QWidget *control) {
    return control->property(kTagProperty).toInt();
}

void setControlTag(QWidget *control, int tag) {
    control->setProperty(kTagProperty, tag);
}

CardWidgets::CardWidgets(QWidget *panel, DeskState &state) : panel_(panel), state_(state) {}

// Must run while the panel still lives: the bodies are its children, and a panel destroyed first
// would already have deleted them.
CardWidgets::~CardWidgets() {
    clearCards();
}

void CardWidgets::makeCard(int position, const CardRecord &record) {
    CardControls c;
    c.body = new QFrame(panel_);
    c.picture = new QLabel(c.body);
    for (QLabel *&piece : c.pieces)
        piece = new QLabel(c.body);
    c.caption = new QLabel(c.body);
    // Hidden explicitly, since child widgets otherwise appear together with their body.
    c.caption->hide();
    build(c, position, record, false);
    if (position >= cards_.size())
        cards_.resize(position + 1);
    // Stored before the hooks run, so a hook can already find the card through controls().
    cards_[position] = c;
    if (onControlMade) {
        onControlMade(c.body);
        onControlMade(c.picture);
        for (QLabel *piece : c.pieces)
            onControlMade(piece);
    }
    c.body->show();
    c.body->raise();
}

// Reuses the existing widgets, so pointers and event routing set up through onControlMade stay
// valid. A folded card comes back open.
void CardWidgets::rebuildCard(int position, const CardRecord &record) {
    if (position < 0 || position >= cards_.size())
        return;
    build(cards_[position], position, record, true);
}

void CardWidgets::build(CardControls &c, int position, const CardRecord &r, bool rebuilding) {
    const QString text = STANA(r.T, state_.switches);
    const QString memo = STANA(r.S2, state_.switches);
    const int lines = deskLineCount(text, state_.NOWX);

    QFrame *body = c.body;
    body->setCursor(Qt::CrossCursor);
    body->setFrameShape(QFrame::NoFrame);
    body->setGeometry(r.X, r.Y, r.XX, r.YY);
    setControlTag(body, codeOf(r.P, position));
    body->setToolTip(memo);
    body->setToolTipDuration(3000);
    // The ellipse starts one pixel in: a 100 x 60 body is clipped to 99 x 59 at (1, 1). qMax keeps
    // the region at least one pixel wide and high for tiny sizes.
    if (r.R == 0)
        body->setMask(QRegion(QRect(1, 1, qMax(1, r.XX - 1), qMax(1, r.YY - 1)), QRegion::Ellipse));
    else
        body->clearMask();
    const bool transparent = isTransparentCardColour(r.P);
    // Starts from a fresh palette, not the body's own, so a rebuilt card does not inherit its
    // former colour.
    QPalette pal; // colours outside the table keep the platform's default panel colour
    if (const auto colour = cardColour(r.P); colour && !transparent)
        pal.setColor(QPalette::Window, *colour);
    body->setPalette(pal);
    body->setAutoFillBackground(!transparent);
    c.caption->hide();
    c.folded = false;

    // A rebuild scales the inset with the desk height: 1080 gives 2, 2160 gives 4, 720 gives 1.33
    // and so 1. The picture's size is the body less 4 in either case.
    const int inset = rebuilding ? roundHalfEven(2.0L * state_.NOWY / 1080) : 2;
    c.picture->setGeometry(inset, inset, qMax(0, r.XX - 4), qMax(0, r.YY - 4));
    c.picture->setScaledContents(true);
    c.picture->setCursor(Qt::DragMoveCursor);
    c.picture->setToolTip(memo);
    c.picture->setToolTipDuration(3000);
    // The shape travels in this tag: clipToShape reads the value back and clips to an ellipse when
    // it is 0.
    setControlTag(c.picture, codeOf(r.R, position));
    QString source;
    if (!r.S1.isEmpty())
        source = cardPictureSource(state_.KIJUNDIR,
                                   ZETTAI(r.S1, QString(), state_.KIJUNDIR, state_.KIJUNDIRBAK));
    // No picture name, an empty source and a failed load all end as a null pixmap and are treated
    // alike below.
    const QPixmap pixmap = source.isEmpty() ? QPixmap() : loadCardPixmap(source, transparent);
    // A rebuild whose picture is missing keeps what was shown.
    if (!pixmap.isNull() || !rebuilding)
        c.picture->setPixmap(pixmap);

    // The mark is joined on before splitting, so it takes part in the markup and the layout; the
    // line count above leaves it out.
    const MarkupPieces texts = splitCardText(r.KS + text);
    CardLayoutInput in;
    in.texts = texts;
    in.width = r.XX;
    in.height = r.YY;
    in.hasPicture = !r.S1.isEmpty();
    in.deskHeight = state_.NOWY;
    in.lineCount = lines;
    in.options = CardLayoutOptions::forMaking();
    const CardTextLayout layout = layoutCardText(in);
    const QString pieceTexts[6] = {texts.L1, texts.L2, texts.L3, texts.L4, texts.L5, texts.L6};
    for (int i = 0; i < 6; ++i) {
        QLabel *piece = c.pieces[i];
        piece->setText(pieceTexts[i]);
        // The family is the layout input's default here; later layouts take it from piece 0, so it
        // carries on from this call.
        piece->setFont(pieceFont(in.fontFamily, layout.pieces[i].pointSize));
        piece->setGeometry(layout.pieces[i].rect());
        piece->setCursor(Qt::DragMoveCursor);
        piece->setToolTip(memo);
        piece->setToolTipDuration(3000);
        // Without this QLabel guesses the format, and card text that looks like HTML would be
        // rendered as such.
        piece->setTextFormat(Qt::PlainText);
        piece->setVisible(!pieceTexts[i].isEmpty());
        setControlTag(piece, codeOf(r.PT, position));
        applyTextColour(piece, r.PT);
    }
}

namespace {

// Takes each place from the label but measures the size from its text and font, so a text changed
// since the last layout counts with its new width.
std::array<PieceGeometry, 6> currentPieces(const CardControls &c) {
    std::array<PieceGeometry, 6> g{};
    for (int i = 0; i < 6; ++i) {
        const QSize size = measurePiece(c.pieces[i]->text(), c.pieces[i]->font());
        g[i] = {c.pieces[i]->font().pointSize(), c.pieces[i]->x(), c.pieces[i]->y(), size.width(),
                size.height()};
    }
    return g;
}

// Visibility follows the text, so the texts must be set before this is called. With fonts false
// the sizes in g are ignored.
void applyPieces(const CardControls &c, const std::array<PieceGeometry, 6> &g, bool fonts) {
    for (int i = 0; i < 6; ++i) {
        QLabel *piece = c.pieces[i];
        if (fonts)
            piece->setFont(pieceFont(piece->font().family(), g[i].pointSize));
        piece->setGeometry(g[i].rect());
        piece->setVisible(!piece->text().isEmpty());
    }
}

// Sets a mask only for elliptic cards and never removes one; it uses the body's present size, not
// the record's.
void clipToShape(const CardControls &c) {
    if (valueOfCode(controlTag(c.picture)) == 0)
        c.body->setMask(
            QRegion(QRect(1, 1, qMax(1, c.body->width() - 1), qMax(1, c.body->height() - 1)),
                    QRegion::Ellipse));
}

MarkupPieces piecesOf(const CardControls &c) {
    return {c.pieces[0]->text(), c.pieces[1]->text(), c.pieces[2]->text(),
            c.pieces[3]->text(), c.pieces[4]->text(), c.pieces[5]->text()};
}

} // namespace

void CardWidgets::ALLTEIJI() {
    // Stops at the shorter of the two lists, so a card that has only a record or only widgets is
    // skipped.
    for (int j = 0; j < cards_.size() && j < state_.PBANSU(); ++j) {
        const CardControls &c = cards_[j];
        const CardRecord &r = state_.cards[j];
        const QString memo = STANA(r.S2, state_.switches);
        const QString text = STANA(r.T, state_.switches);
        c.body->setToolTip(memo);
        c.picture->setToolTip(memo);
        const MarkupPieces texts = splitCardText(r.KS + text);
        const QString pieceTexts[6] = {texts.L1, texts.L2, texts.L3, texts.L4, texts.L5, texts.L6};
        for (int i = 0; i < 6; ++i) {
            c.pieces[i]->setToolTip(memo);
            c.pieces[i]->setText(pieceTexts[i]);
        }
        CardLayoutInput in;
        in.texts = texts;
        in.width = r.XX; // the stored width, as the card was made
        in.height = c.body->height();
        in.hasPicture = !r.S1.isEmpty();
        in.deskHeight = state_.NOWY;
        in.lineCount = deskLineCount(text, state_.NOWX);
        in.fontFamily = c.pieces[0]->font().family();
        // Piece 5's present font size is an input here, so it has to be read before applyPieces
        // replaces the fonts.
        in.options = CardLayoutOptions::forReshowing(c.pieces[5]->font().pointSize());
        applyPieces(c, layoutCardText(in).pieces, true);
    }
}

void CardWidgets::resizeBy(int position, int mul, int div) {
    if (position < 0 || position >= cards_.size())
        return;
    QFrame *body = cards_[position].body;
    // Multiplies before the integer division, which drops the remainder: 75 halved is 37, and
    // doubling that gives 74. div must not be 0.
    body->resize(body->width() * mul / div, body->height() * mul / div);
    CardSize(position);
}

void CardWidgets::CardSize(int position) {
    if (position < 0 || position >= cards_.size() || position >= state_.PBANSU())
        return;
    const CardControls &c = cards_[position];
    const MarkupPieces texts = piecesOf(c);
    const int lines = resizeLineCount(texts, state_.NOWX);
    // A width of 17 or less becomes 16, while 18 stays as it is.
    if (c.body->width() < 18) {
        if (onBeep)
            onBeep();
        c.body->resize(16, c.body->height());
    }
    // Needs the corrected width. The piece positions are worked out again below, but the picture's
    // left edge of 2 set here remains, because relayoutForHeight keeps the picture's x.
    recentre(position);
    if (c.body->height() < 16) {
        if (onBeep)
            onBeep();
        c.body->resize(c.body->width(), 16);
    }
    relayoutForHeight(position, lines, roundHalfEven(2.0L * state_.NOWY / 1080));
}

void CardWidgets::relayoutForHeight(int position, int lines, int pictureTop) {
    if (position < 0 || position >= cards_.size() || position >= state_.PBANSU())
        return;
    const CardControls &c = cards_[position];
    CardLayoutInput in;
    // Lays out the texts now on the labels, without running the switches or the markup again.
    in.texts = piecesOf(c);
    in.width = c.body->width();
    in.height = c.body->height();
    in.hasPicture = !state_.cards[position].S1.isEmpty();
    in.deskHeight = state_.NOWY;
    in.lineCount = lines;
    in.fontFamily = c.pieces[0]->font().family();
    in.options = CardLayoutOptions::forResizing();
    applyPieces(c, layoutCardText(in).pieces, true);
    c.picture->setGeometry(c.picture->x(), pictureTop, qMax(0, c.body->width() - 4),
                           qMax(0, c.body->height() - 4));
    // A mask does not follow its widget's size, so the ellipse is cut anew for the present body.
    clipToShape(c);
}

void CardWidgets::reclip(int position) {
    if (position >= 0 && position < cards_.size())
        clipToShape(cards_[position]);
}

// Only the widgets go; the record in state_ is left to the caller. References taken from
// controls() are no longer valid afterwards.
void CardWidgets::removeCard(int position) {
    if (position < 0 || position >= cards_.size())
        return;
    delete cards_[position].body; // owns the picture, the text pieces and the caption
    cards_.removeAt(position);
    // With five cards, removing position 2 moves cards 3 and 4 to 2 and 3. Each tag keeps its
    // value part and gets the new position.
    for (int j = position; j < cards_.size(); ++j) {
        const CardControls &c = cards_[j];
        setControlTag(c.body, codeOf(valueOfCode(controlTag(c.body)), j));
        setControlTag(c.picture, codeOf(valueOfCode(controlTag(c.picture)), j));
        for (QLabel *piece : c.pieces)
            setControlTag(piece, codeOf(valueOfCode(controlTag(piece)), j));
    }
}

// Does not check the position, so it must be a valid index; CardSize and HOSHI test it first.
// Fonts and vertical places stay.
void CardWidgets::recentre(int position) {
    const CardControls &c = cards_[position];
    std::array<PieceGeometry, 6> g = currentPieces(c);
    placeHorizontally(g, c.body->width());
    applyPieces(c, g, false);
    c.picture->setGeometry(2, c.picture->y(), qMax(0, c.body->width() - 4), c.picture->height());
}

void CardWidgets::HOSHI(int position, const QString &mark) {
    if (position < 0 || position >= cards_.size() || position >= state_.PBANSU())
        return;
    // Kept in the record so that ALLTEIJI and later builds from it show the mark too.
    state_.cards[position].KS = mark;
    const CardControls &c = cards_[position];
    c.pieces[0]->setText(mark + state_.cards[position].T);
    if (c.body->width() < 18)
        c.body->resize(16, c.body->height());
    recentre(position);
}

void CardWidgets::foldCard(int position) {
    if (position < 0 || position >= cards_.size())
        return;
    CardControls &c = cards_[position];
    // Folding twice must not record the 20 x 20 box as the open size, which look() reports.
    if (!c.folded)
        c.openSize = c.body->size();
    c.folded = true;
    c.body->resize(20, 20);
    // An ellipse cut for the open size would hide parts of the small box.
    c.body->clearMask();
    c.body->setAutoFillBackground(false);
    c.picture->resize(16, 16);
    for (QLabel *piece : c.pieces) {
        // Emptied as well as hidden, because applyPieces shows any piece that has text. A rebuild
        // restores the texts from the record.
        piece->clear();
        piece->hide();
    }
    c.caption->setText(QStringLiteral("✔"));
    c.caption->setAlignment(Qt::AlignCenter);
    c.caption->setGeometry(0, 0, 20, 20);
    QPalette pal = c.caption->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    c.caption->setPalette(pal);
    c.caption->show();
    c.caption->raise();
}

void CardWidgets::clearCards() {
    for (const CardControls &c : std::as_const(cards_))
        delete c.body; // owns the picture and the text pieces
    cards_.clear();
}

// An unknown position gives a default CardLook. Piece 0 stands for all six, as build gives them
// the same tag.
CardLook CardWidgets::look(int position) const {
    if (position < 0 || position >= cards_.size())
        return {};
    const CardControls &c = cards_[position];
    // A folded peel card is saved and copied at the size it has when open, never as its box.
    const QRect body = c.folded ? QRect(c.body->pos(), c.openSize) : c.body->geometry();
    return {body, controlTag(c.body), controlTag(c.pieces[0]), controlTag(c.picture)};
}

void CardWidgets::restoreClientSize() {
    // The hook is optional, and calling an empty std::function would throw.
    if (onRestoreClientSize)
        onRestoreClientSize();
}

void CardWidgets::letEventsRun() {
    // Running the event loop after every one of hundreds of cards repaints the whole desk each
    // time; every few frames keeps the window responsive and the cards appearing as they come.
    if (eventsClock_.isValid() && eventsClock_.elapsed() < 40)
        return;
    // Handlers run in here and may add or remove cards, so callers should not hold references into
    // the list across this call.
    QCoreApplication::processEvents();
    // Started after the events are handled, so their own duration does not use up the 40 ms. The
    // clock is invalid before the first call, which therefore always runs the events.
    eventsClock_.start();
}

void CardWidgets::refreshFileList() {
    if (onRefreshFileList)
        onRefreshFileList();
}

} // namespace tavlo
