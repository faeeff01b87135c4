#include "desk/ui/picture_layer.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>

namespace tavlo {

namespace {
const QColor kNavy(0, 0, 128);
// A mouse reports up to a thousand positions a second.
constexpr qint64 kSlowRepaintNs = 1'000'000;
} // namespace

PictureLayer::PictureLayer(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureLayer::~PictureLayer() = default;

void PictureLayer::resetNavy(int width, int height) {
    endStroke();
    const QSize size(qMax(1, width), qMax(1, height));
    // A surface of the same size is filled where it is: a screen's worth of fresh memory, taken
    // and faulted in page by page, costs more than the fill (the desk resets it several times
    // while it first shows). Letting go of the shared clean copy first keeps the fill in place.
    clean_ = QImage();
    if (image_.size() != size || image_.format() != QImage::Format_RGB32)
        image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(kNavy);
    // Shared with the picture until the first stroke writes to it (a painter detaches it).
    clean_ = image_;
    setGeometry(0, 0, size.width(), size.height());
    update();
}

void PictureLayer::fillNavy() {
    endStroke();
    if (image_.isNull())
        return;
    image_.fill(kNavy);
    update();
}

void PictureLayer::drawSegment(const QLine &segment, const PenState &pen) {
    if (image_.isNull())
        return;
    if (!stroke_) {
        stroke_ = std::make_unique<QPainter>(&image_);
        stroke_->setCompositionMode(QPainter::CompositionMode_Source);
        slowScreen_ = false; // each stroke finds out again
    }
    const QRect touched = drawPenSegment(*stroke_, segment, pen) & image_.rect();
    // Only the few pixels the segment touched are painted. While that is quick they are shown
    // at once, under the hand, with no posted repaint and no extra pass of the loop. Where one
    // repaint takes long (a screen drawn by software, a repaint that waits for the display),
    // the moves that queue up meanwhile share one repaint, so that the pen never falls behind.
    if (slowScreen_) {
        update(touched);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    repaint(touched);
    slowScreen_ = timer.nsecsElapsed() >= kSlowRepaintNs;
}

void PictureLayer::endStroke() {
    stroke_.reset();
}

void PictureLayer::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    // A pen segment repaints only the few pixels it touched.
    for (const QRect &r : event->region()) {
        if (image_.isNull())
            p.fillRect(r, kNavy);
        else
            p.drawImage(r.topLeft(), image_, r);
    }
}

} // namespace tavlo
