#pragma once
// Layout of a card's six text pieces: font sizes, tops and lefts. One computation serves the
// card as it is made or rebuilt, the re-presentation of all texts, card resizing, the card
// editor and the floating window; their small differences are options.
// Measuring needs a QGuiApplication (font metrics). Sizes are points at 96 logical DPI.

#include "desk/card_markup.h"
#include "desk/desk_fonts.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace tavlo {

// The font of the desk's hidden line-counting text box: the desk font, 11 pixels high.
QFont lineCountingFont();

// Lines `text` takes in a word-wrapping box `boxWidth` pixels wide: explicit line breaks (CR LF,
// LF or CR) plus wrapped lines; at least 1. A box narrower than 1 pixel does not wrap.
int countTextLines(const QString &text, int boxWidth, const QFont &font);

// ZZ: lines of `text` in the line-counting text box as wide as the desk.
int deskLineCount(const QString &text, int deskWidth);

// ZZ for resizing a card: the largest line count of pieces 1, 3 and 6.
int resizeLineCount(const MarkupPieces &pieces, int deskWidth);

// S, the point size of piece 1 (halves to even): with a picture the larger of
// round(deskHeight * 10 / 1080) and round(bodyHeight / 8 / lineCount), else
// round(bodyHeight / 2 / lineCount). A line count below 1 counts as 1. May be 0 for tiny cards.
int cardFontSize(int bodyHeight, bool hasPicture, int deskHeight, int lineCount);

struct CardLayoutOptions {
    // What piece 2 (the first lowered digit) is lowered by, from piece 1's top.
    enum class Piece2Offset {
        HalfPiece3Height, // making and rebuilding a card
        HalfPiece1Height, // re-presentation, resizing, card editor, floating window
    };
    Piece2Offset piece2Offset = Piece2Offset::HalfPiece3Height;
    // S given by the caller instead of computed from the card (floating window).
    std::optional<int> fixedSize;
    // Piece 6 keeps this size instead of taking S (re-presentation keeps what it had).
    std::optional<int> piece6Size;
    // Piece 1's top from the desk height even without a picture (floating window).
    bool deskTop = false;
    // Centre the text on the width; false puts piece 1 at left 0 (floating window).
    bool centre = true;

    // PanelMake and PanelMake2.
    static CardLayoutOptions forMaking() { return {}; }
    // ALLTEIJI: piece 6 keeps the size it had.
    static CardLayoutOptions forReshowing(int piece6CurrentSize) {
        CardLayoutOptions o;
        o.piece2Offset = Piece2Offset::HalfPiece1Height;
        o.piece6Size = piece6CurrentSize;
        return o;
    }
    // CardSize and the card editor's re-layout.
    static CardLayoutOptions forResizing() {
        CardLayoutOptions o;
        o.piece2Offset = Piece2Offset::HalfPiece1Height;
        return o;
    }
    // The floating window: S = round(60 * deskHeight / 1080), top from the desk, left-aligned.
    static CardLayoutOptions forFloatingWindow(int deskHeight);
};

struct CardLayoutInput {
    MarkupPieces texts;
    int width = 0;           // width to centre on: the body's, or the stored width (ALLTEIJI)
    int height = 0;          // H: the body's height
    bool hasPicture = false; // the card's picture field is not empty
    int deskHeight = 0;      // NOWY
    int lineCount = 1;       // ZZ
    QString fontFamily = QString::fromUtf8(kDeskFont);
    CardLayoutOptions options;
};

struct PieceGeometry {
    int pointSize = 1; // at least 1: a zero size would leave the platform's default size
    int left = 0;
    int top = 0;
    int width = 0;  // 0 for an empty piece
    int height = 0; // lines x line height; an empty piece still has one line's height
    QRect rect() const { return QRect(left, top, width, height); }
};

struct CardTextLayout {
    int S = 0; // piece 1's size as computed (before the minimum of 1)
    std::array<PieceGeometry, 6> pieces{};
    // One per run of a text held as runs (the six pieces are then empty).
    QList<PieceGeometry> runs;
    int textWidth = 0; // w1 + w2 + w3 + max(w4, w5) + w6; for runs the widest line
};

// The font a piece is drawn and measured in.
QFont pieceFont(const QString &family, int pointSize);

CardTextLayout layoutCardText(const CardLayoutInput &input);

// Places the pieces side by side from their widths (lefts only), centred on `width` (division
// toward zero) or from 0. Returns the text's total width.
int placeHorizontally(std::array<PieceGeometry, 6> &pieces, int width, bool centre = true);

// Places the runs line by line from their widths and point sizes (lefts and tops), as the six
// pieces are placed: normal text and charges from the line's top, counts lowered by
// `lowerBy`, a charge after a count standing over it; lines left-aligned, the text centred on
// `width` (or from 0). Returns the widest line's width.
int placeRuns(const QList<MarkupRun> &runs, QList<PieceGeometry> &geometry, int width, int top,
              int lineHeight, int lowerBy, bool centre = true);

// Measures the runs again at the sizes they have (the card's width changed) and places them
// with the tops they have.
void recentreRuns(const QList<MarkupRun> &runs, QList<PieceGeometry> &geometry,
                  const QString &family, int width);

// The text a run-held text takes in the line-counting box: its lines joined.
QString runsText(const QList<MarkupRun> &runs);

// A piece sized to its text: the widest line by the height of all lines; an empty text has
// width 0 and one line's height.
QSize measurePiece(const QString &text, const QFont &font);

} // namespace tavlo
