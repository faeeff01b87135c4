#pragma once
// The image viewer's picture (objectName "Image1"), stretched over its whole area. Pens draw into
// the picture's own pixels; a stroke repaints only the part of the window it touched.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

namespace tavlo {

class ViewerPicture : public QWidget {
public:
    explicit ViewerPicture(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
    }
    void setImage(const QImage &image) {
        image_ = image;
        update();
    }
    QImage &image() { return image_; }
    const QImage &image() const { return image_; }

    // Repaints what the picture's pixels `r` cover on screen.
    void updatePixels(const QRect &r) {
        if (image_.isNull() || r.isEmpty())
            return;
        const qint64 w = image_.width();
        const qint64 h = image_.height();
        const int left = int(r.left() * qint64(width()) / w);
        const int top = int(r.top() * qint64(height()) / h);
        const int right = int((r.right() + 1) * qint64(width()) / w);
        const int bottom = int((r.bottom() + 1) * qint64(height()) / h);
        // Smoothing reaches a pixel or two beyond the stretched rectangle.
        update(QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-2, -2, 2, 2));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (image_.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image_);
    }

private:
    QImage image_;
};

} // namespace tavlo
