/*
 * Derives the viewer's rectangle in three steps: a panel size that fits the picture to the desk,
 * that size times the zoom, and a position worked out from the zoomed size.
 */
#include "images/image_viewer_layout.h"

#include <algorithm>

namespace tavlo {

QRect imageViewerLayout(const ImageViewerLayoutInput &in) {
    const int windowWidth = in.deskWidth * 95 / 100;
    const int windowHeight = in.deskHeight * 95 / 100;
    const int DW = in.deskClientWidth > 0 ? in.deskClientWidth : in.deskWidth;
    const int DH = in.deskClientHeight > 0 ? in.deskClientHeight : in.deskHeight;
    const qint64 w = in.pictureWidth;
    const qint64 h = in.pictureHeight;
    qint64 panelWidth = windowWidth;
    qint64 panelHeight = windowHeight;
    if (w > 0 && h > 0) {
        if (w < h) {
            panelHeight = DH;
            panelWidth = (w * DH / h) * 95 / 100;
        } else {
            panelWidth = qint64(DW) * 95 / 100;
            panelHeight = (h * DW / w) * 95 / 100;
            if (panelHeight > windowHeight && panelHeight > 0) {
                panelWidth = (panelWidth * windowHeight / panelHeight) * 95 / 100;
                panelHeight = windowHeight;
            }
        }
    }
    const double zoom = in.zoom > 0.0 ? in.zoom : 1.0;
    const int width = std::max(1, int(double(panelWidth) * zoom));
    const int height = std::max(1, int(double(panelHeight) * zoom));
    // With DW 1000 and a zoomed width of 1200, a preferred x of 0 is not below -200, so left
    // becomes -200 / 2 = -100 and the panel overhangs both sides equally.
    const int left = in.preferred.x() < DW - width ? in.preferred.x() : (DW - width) / 2;
    const int top = in.preferred.y() < DH - height ? in.preferred.y() : (DH - height) / 2;
    return QRect(left, top, width, height);
}

} // namespace tavlo
