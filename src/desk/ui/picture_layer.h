#pragma once
// The desk's drawing surface (Image1): the fitted background picture and the pen drawing,
// under all cards. Image2, the clean copy of the background, lives beside it.

#include <QImage>
#include <QWidget>

namespace tavlo {

class PictureLayer : public QWidget {
    Q_OBJECT
public:
    explicit PictureLayer(QWidget *parent);

    QImage &image() { return image_; }
    const QImage &image() const { return image_; }
    QImage &cleanCopy() { return clean_; }

    // Places the layer at 0,0 with the given size, the picture and its clean copy filled navy.
    void resetNavy(int width, int height);
    // Fills the picture navy, keeping its size and place.
    void fillNavy();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage image_; // Image1
    QImage clean_; // Image2
};

} // namespace tavlo
