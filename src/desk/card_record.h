#pragma once
// The card record: one card of a panel, as stored in its card file.

#include <QList>
#include <QString>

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

// Colour and shape codes: value x 1000 + the card's position.
inline int codeOf(int value, int position) {
    return value * 1000 + position;
}
inline int valueOfCode(int code) {
    return code / 1000;
}
inline int positionOfCode(int code) {
    return code % 1000;
}

} // namespace tavlo
