#include "desk/card_painting.h"

#include <QPainter>

namespace tavlo {

namespace {

// Text drawn as a plain label draws it: left-aligned, centred vertically, within its own box.
constexpr int kPieceFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight;

void paintPiece(QPainter &painter, const QString &text, const PieceGeometry &g,
                const QString &family, const QColor &ink) {
    if (text.isEmpty())
        return;
    const QRect box(QPoint(0, 0), QSize(g.width, g.height));
    painter.save();
    // Drawn from the piece's own corner, clipped to its box, as a label of its own would be:
    // glyph edges then fall on the same fractions of a pixel.
    painter.translate(g.left, g.top);
    painter.setClipRect(box);
    painter.setFont(pieceFont(family, g.pointSize));
    painter.setPen(ink);
    painter.drawText(box, kPieceFlags, text);
    painter.restore();
}

} // namespace

void paintCardTexts(QPainter &painter, const CardFace &face, const QColor &ink) {
    const QString texts[6] = {face.texts.L1, face.texts.L2, face.texts.L3,
                              face.texts.L4, face.texts.L5, face.texts.L6};
    for (std::size_t i = 0; i < 6; ++i)
        paintPiece(painter, texts[i], face.pieces[i], face.fontFamily, ink);
    const QList<MarkupRun> &runs = face.texts.runs;
    for (int i = 0; i < runs.size() && i < face.runs.size(); ++i)
        paintPiece(painter, runs.at(i).text, face.runs.at(i), face.fontFamily, ink);
}

} // namespace tavlo
