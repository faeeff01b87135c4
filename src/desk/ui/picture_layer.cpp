#include "desk/ui/picture_layer.h"

#include <QPaintEvent>
#include <QPainter>

namespace tavlo {

namespace {
const QColor kNavy(0, 0, 128);
}

PictureLayer::PictureLayer(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureLayer::resetNavy(int width, int height) {
    const QSize size(qMax(1, width), qMax(1, height));
    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(kNavy);
    clean_ = image_.copy();
    setGeometry(0, 0, size.width(), size.height());
    update();
}

void PictureLayer::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    if (image_.isNull())
        p.fillRect(event->rect(), kNavy);
    else
        p.drawImage(event->rect(), image_, event->rect());
}

} // namespace tavlo
