/*
 * Keeps three images of one size: the capture, the chalk layer drawn over it, and the picture
 * shown, which compose builds pixel by pixel from the other two. Which chalk pixels count as
 * see-through is stored in the chalk layer itself, in its bottom-left pixel, so markCorner changes
 * it by painting there. Strokes go into the chalk layer first and reach the shown picture through
 * compose. The free functions at the end read the zoom and angle boxes and change a cut piece in
 * place.
 */
#include "images/chalk_board.h"

#include "images/pixel_operations.h"
#include "images/resampling.h"

#include <QPainter>

#include <cmath>

namespace tavlo {

QColor chalkColour(Chalk chalk) {
    switch (chalk) {
    case Chalk::Red:
        return QColor(255, 0, 0);
    case Chalk::Blue:
        return QColor(0, 0, 255);
    case Chalk::Yellow:
        return QColor(255, 255, 0);
    case Chalk::White:
        return QColor(255, 255, 255);
    case Chalk::Black:
        return QColor(0, 0, 0);
    case Chalk::Eraser:
        return QColor(kChalkSilver);
    }
    return QColor(255, 0, 0);
}

void ChalkBoard::reset(const QImage &capture) {
    capture_ = capture.convertToFormat(QImage::Format_RGB32);
    chalk_ = capture_.copy();
    shown_ = capture_.copy();
    KESU_ = 1;
    markCorner(QColor(kChalkSilver));
    colour_ = chalkColour(Chalk::Red);
}

void ChalkBoard::stamp(const QImage &screen) {
    capture_ = screen.convertToFormat(QImage::Format_RGB32);
    chalk_ = capture_.copy();
    shown_ = capture_.copy();
    markCorner(QColor(kChalkSilver));
}

QRgb ChalkBoard::transparentColour() const {
    if (chalk_.isNull())
        return kChalkSilver;
    return chalk_.pixel(0, chalk_.height() - 1) | 0xFF000000u;
}

// The eraser draws in silver, so it works by turning chalk into transparent pixels. That needs a
// silver corner, which is why the mark is renewed with each choice.
void ChalkBoard::choose(Chalk chalk) {
    KESU_ = chalk == Chalk::Eraser ? 4 : 1;
    markCorner(QColor(kChalkSilver));
    colour_ = chalkColour(chalk);
}

void ChalkBoard::makeChalkTransparent() {
    markCorner(colour_);
}

void ChalkBoard::redisplay() {
    KESU_ = 1;
    chalk_ = capture_.copy();
    markCorner(QColor(kChalkSilver));
    colour_ = chalkColour(Chalk::Red);
}

void ChalkBoard::markCorner(const QColor &colour) {
    if (chalk_.isNull())
        return;
    const QRgb before = transparentColour();
    {
        // The line runs along y = height, one row below the picture, so only the upper part of the
        // pen lands on it, bottom-left pixel included. The block ends the painter before that
        // pixel is read back.
        QPainter p(&chalk_);
        p.setPen(QPen(colour, CSPENS, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPoint(-CSPENS, chalk_.height()), QPoint(CSPENS, chalk_.height()));
    }
    // Another transparent colour changes what shows everywhere; the same one only at the mark.
    if (transparentColour() != before)
        compose(chalk_.rect());
    else
        compose(QRect(0, chalk_.height() - CSPENS, 2 * CSPENS, CSPENS));
}

QRect ChalkBoard::drawSegment(QPoint from, QPoint to, int widthBox) {
    if (chalk_.isNull())
        return QRect();
    const int width = qMax(1, widthBox) * KESU_;
    {
        QPainter p(&chalk_);
        p.setPen(QPen(colour_, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(from, to);
    }
    // Half the pen on each side plus two pixels to spare: a box of 5 with the eraser gives width
    // 20 and margin 12.
    const int margin = width / 2 + 2;
    const QRect touched =
        QRect(from, to).normalized().adjusted(-margin, -margin, margin, margin) & chalk_.rect();
    // The corner mark may have been drawn over: then the transparent colour has changed.
    if (touched.contains(0, chalk_.height() - 1))
        compose(chalk_.rect());
    else
        compose(touched);
    return touched;
}

void ChalkBoard::compose(const QRect &area) {
    const QRect r = area & chalk_.rect();
    if (r.isEmpty())
        return;
    // The top byte carries no colour in Format_RGB32, so both sides are compared by their low 24
    // bits.
    const QRgb clear = transparentColour() & 0xFFFFFFu;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *c = reinterpret_cast<const QRgb *>(chalk_.constScanLine(y));
        const auto *under = reinterpret_cast<const QRgb *>(capture_.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(shown_.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            out[x] = (c[x] & 0xFFFFFFu) == clear ? under[x] : c[x];
    }
}

Bitmap ChalkBoard::copyShown(const QRect &rect) const {
    const QRect r = rect & shown_.rect();
    if (r.isEmpty())
        return Bitmap();
    return bitmapFromQImage(shown_.copy(r));
}

namespace {

bool readNumber(const QString &box, double &value) {
    bool ok = false;
    value = box.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

BoxReading readZoomFactor(const QString &box, bool afterCut) {
    double v = 0;
    if (!readNumber(box, v)) {
        if (afterCut)
            return {3, QString()};
        return {1, QStringLiteral("1")};
    }
    if (v < 1)
        return {1, QStringLiteral("1")};
    return {v, QString()};
}

BoxReading readAngle(const QString &box) {
    double v = 0;
    if (!readNumber(box, v))
        return {0, QStringLiteral("30")};
    return {v, QString()};
}

bool KAKUDAI(Bitmap &piece, double K) {
    if (piece.isNull() || !std::isfinite(K) || K <= 0)
        return false;
    const double w = std::trunc(K * piece.width());
    const double h = std::trunc(K * piece.height());
    // The 1e9 bound comes before the casts, since converting a double too large for the integer
    // type is undefined. A width of 33 at K 1.5 is 49.5, cut to 49.
    if (w < 1 || h < 1 || w > 1e9 || h > 1e9 ||
        !bitmapSizeAllowed(static_cast<std::int64_t>(w), static_cast<std::int64_t>(h)))
        return false;
    Bitmap resized = BitmapResize_Bilinear(piece, int(w), int(h));
    if (resized.isNull())
        return false;
    piece = std::move(resized);
    return true;
}

bool KAITEN(Bitmap &piece, double degrees) {
    return Rotate(piece, degrees);
}

void SAYU(Bitmap &piece) {
    mirrorLeftRight(piece);
}

void JOUGE(Bitmap &piece) {
    mirrorTopBottom(piece);
}

} // namespace tavlo
