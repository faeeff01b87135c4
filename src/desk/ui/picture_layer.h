#pragma once
// The desk's drawing surface (Image1): the fitted background picture and the pen drawing,
// under all cards. Image2, the clean copy of the background, lives beside it.

#include "windows/drawing_surface.h"
#include "images/pen_strokes.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace tavlo {

class PictureLayer : public QWidget, public DrawingSurface {
    Q_OBJECT
public:
    explicit PictureLayer(QWidget *parent);
    ~PictureLayer() override;

    // The picture to read or change; a stroke being drawn ends first.
    QImage &image() override {
        endStroke();
        return image_;
    }
    const QImage &image() const { return image_; }
    QImage &cleanCopy() override { return clean_; }

    // Places the layer at 0,0 with the given size, the picture and its clean copy filled navy.
    void resetNavy(int width, int height) override;
    QSize surfaceSize() const override { return size(); }
    void placeSurface(const QSize &size) override { setGeometry(QRect(QPoint(0, 0), size)); }
    void repaintSurface() override { update(); }
    // Fills the picture navy, keeping its size and place.
    void fillNavy();

    // Draws one pen segment into the picture and repaints what it touched. One painter serves
    // the whole stroke, until endStroke() or anything else takes the picture.
    void drawSegment(const QLine &segment, const PenState &pen);
    void endStroke();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage image_; // Image1
    QImage clean_; // Image2
    std::unique_ptr<QPainter> stroke_;
    bool slowScreen_ = false; // a repaint of this stroke took long
};

} // namespace tavlo
