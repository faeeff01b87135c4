/*
 * Works out the printed rectangle: margins and size are divided by the page's scale percentage,
 * the height follows the picture's proportion, and the page offsets are subtracted last.
 */
#include "images/screen_print.h"

namespace tavlo {

QRect screenPrintRect(QSize picture, const PrinterPage &page) {
    if (picture.width() <= 0 || picture.height() <= 0)
        return QRect();
    const qint64 W = page.landscape ? 1200 : 800; // tenths of the 0.22 mm unit: 264 or 176 mm
    const qint64 S = page.scalePercent > 0 ? page.scalePercent : 100;
    const qint64 dpiX = page.dpiX;
    const qint64 dpiY = page.dpiY;
    // Multiplying first keeps the precision: 300 dpi at 100 percent gives 60000000 / 100 / 2540,
    // truncated to 236.
    const qint64 L0 = dpiX * 2000 * 100 / S / 2540;
    const qint64 T0 = dpiY * 2000 * 100 / S / 2540;
    const qint64 left = L0 - page.offsetX;
    const qint64 top = T0 - page.offsetY;
    const qint64 right = L0 + W * 22 * dpiX * 100 / S / 2540 - page.offsetX;
    const qint64 H = qint64(picture.height()) * W / picture.width();
    const qint64 bottom = T0 + H * 22 * dpiY * 100 / S / 2540 - page.offsetY;
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

} // namespace tavlo
