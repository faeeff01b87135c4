#pragma once
// The image editor's picture without its window: the capture, the chalk layer drawn over it
// (its pixels of the transparent colour let the capture show through), and the floating piece
// cut from them with its zoom, rotation and mirroring.

#include "images/bitmap.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace tavlo {

enum class Chalk { Red, Blue, Yellow, White, Black, Eraser };
QColor chalkColour(Chalk chalk);
// Silver: the chalk layer's transparent colour as long as the corner mark is silver.
inline constexpr QRgb kChalkSilver = 0xFFC0C0C0;

class ChalkBoard {
public:
    // Starts over on a capture: the chalk layer a copy of it, the corner silver, chalk red.
    void reset(const QImage &capture);

    const QImage &capture() const { return capture_; }  // Image2
    const QImage &chalkLayer() const { return chalk_; } // Image1
    // What the window shows: the capture where the chalk layer has the transparent colour,
    // else the chalk layer.
    const QImage &shown() const { return shown_; }
    // The chalk layer's transparent colour: its bottom-left pixel.
    QRgb transparentColour() const;

    QColor colour() const { return colour_; }
    int KESU() const { return KESU_; } // width multiplier: 1 chalk, 4 eraser
    // Zooming or rotating the piece sets the multiplier back to plain chalk width.
    void resetKESU() { KESU_ = 1; }

    // The stamp: a new capture of the screen (piece and chalk as they show) becomes both the
    // capture and the chalk layer. The chalk colour stays; the corner is marked silver again,
    // since the screen's corner pixel could be any colour.
    void stamp(const QImage &screen);
    // A colour button or the eraser: the corner silver again, and that chalk.
    void choose(Chalk chalk);
    // "透明化": the corner takes the current chalk colour, which hides all chalk of it.
    void makeChalkTransparent();
    // "再表示": all chalk gone, the corner silver, chalk red.
    void redisplay();
    // One stroke segment, width box x KESU wide. Returns the part of the window it changed.
    QRect drawSegment(QPoint from, QPoint to, int widthBox);
    // The pixels shown in `rect` (capture and chalk together) as a new bitmap, clipped to the
    // picture; null when nothing of it lies on the picture.
    Bitmap copyShown(const QRect &rect) const;

    static constexpr int CSPENS = 6; // width of the corner mark

private:
    void markCorner(const QColor &colour);
    void compose(const QRect &area);

    QImage capture_;
    QImage chalk_;
    QImage shown_;
    QColor colour_ = chalkColour(Chalk::Red);
    int KESU_ = 1;
};

// The zoom factor box as the piece menu reads it: not a number, or below 1, gives 1 and the box
// is set back to "1". Directly after a cut a box that holds no number gives 3 and stays as it is.
struct BoxReading {
    double value = 1;
    QString correctedBox; // empty: the box stays as it is
};
BoxReading readZoomFactor(const QString &box, bool afterCut);
// The angle box: not a number gives angle 0 and the box is set to "30".
BoxReading readAngle(const QString &box);

// KAKUDAI: the piece resampled bilinearly to Trunc(K x width) by Trunc(K x height). A size that
// would leave the piece empty or over the pixel limit leaves it as it is (false).
bool KAKUDAI(Bitmap &piece, double K);
// KAITEN: the piece rotated by `degrees` (positive clockwise on screen), corners cream.
bool KAITEN(Bitmap &piece, double degrees);
// SAYU, JOUGE: mirrored left-right or top-bottom.
void SAYU(Bitmap &piece);
void JOUGE(Bitmap &piece);

} // namespace tavlo
