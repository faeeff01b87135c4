/*
 * Paints a rounded tile with a bold, centred glyph off screen and returns it as an icon.
 */
#include "desk/glyph_icon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace tavlo {

QIcon glyphIcon(const QString &glyph, const QColor &background, const QColor &foreground, int width,
                int height) {
    QPixmap pixmap(width, height);
    // A new pixmap's contents are undefined, so the corners outside the tile need clearing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    // Inset by one pixel: 32 by 32 gives a 30 by 30 tile.
    p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 5, 5);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(int(height * 0.55));
    font.setBold(true);
    p.setFont(font);
    p.setPen(foreground);
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace tavlo
