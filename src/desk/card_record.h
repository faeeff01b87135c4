#pragma once
// The card record: one card of a panel, as stored in its card file.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <climits>

namespace tavlo {

// Fields in card-file order. Coordinates are in whatever frame the holder uses: reference
// units (1920 x 1080) in a file, desk pixels on the desk. P, PT and R hold plain values
// (code div 1000), never codes.
struct CardRecord {
    QString S1;   // picture path, stored relative
    int X = 0;    // left
    int Y = 0;    // top
    int XX = 0;   // width
    int YY = 0;   // height
    int P = 0;    // card colour 1..19 (19 transparent)
    int PT = 0;   // text colour 1..9
    int STP = 0;  // stamp flag
    int R = 0;    // shape: 0 ellipse, 1 rectangle
    QString S2;   // memo (hint)
    QString S3;   // link
    QString T;    // text in card markup
    QString FN;   // card file name
    QString FT;   // time stamp yyyyMMdd-hhmmss
    QString KF;   // flash text
    QString KS;   // mark
    QString KAKU; // peel state "1", "2", "0" or empty

    bool operator==(const CardRecord &) const = default;
};

// The reference frame that stored coordinates use.
inline constexpr int ZETTAIX = 1920;
inline constexpr int ZETTAIY = 1080;

// Colour and shape codes: value x 1000 + the card's position (0..999). Codes are computed in
// 64 bits and every code made fits in an int: a value outside 0..kMaxCodeValue is held as 0,
// as a code below 1000 reads, and a position outside 0..999 keeps only its last three digits.
inline constexpr int kMaxCodeValue = (INT_MAX - 999) / 1000;
inline int codeOf(int value, int position) {
    const qint64 v = value < 0 || value > kMaxCodeValue ? 0 : value;
    const qint64 n = position < 0 ? 0 : position % 1000;
    return int(v * 1000 + n);
}
// A negative code or one whose value would not fit again reads as 0, like any code below 1000.
inline int valueOfCode(qint64 code) {
    return code < 0 || code / 1000 > kMaxCodeValue ? 0 : int(code / 1000);
}
// The card position a control's code names; -1 for a negative code, which names no card.
inline int positionOfCode(qint64 code) {
    return code < 0 ? -1 : int(code % 1000);
}

// Stored coordinates are kept within what a screen can show: a card is at most one whole frame
// wide and high, and its left and top lie within two frames either side of the origin. So a
// position plus a size always fits in an int, and a card placed far off still lands where the
// materialiser's clamp puts it back on the desk (wholly outside on that axis).
inline constexpr int kMaxStoredWidth = ZETTAIX;
inline constexpr int kMaxStoredHeight = ZETTAIY;
inline constexpr int kMaxStoredLeft = 2 * ZETTAIX;
inline constexpr int kMaxStoredTop = 2 * ZETTAIY;

} // namespace tavlo
