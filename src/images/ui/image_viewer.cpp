/*
 * Shows one picture, or a timed series of them, in a window of its own and turns the mouse there
 * into pen strokes, window moves, a menu, a skip or a close. showPictures resets the state, loads
 * the first file and lays the window out; after that tick or the page keys feed later files
 * through the same loader, GLOAD. GALL_ holds what is still to come, and its length picks the next
 * picture and its display time, so loading before removing matters. The ways of closing shown here
 * all pass through finish.
 */
#include "images/ui/image_viewer.h"

#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "images/picture_files.h"
#include "images/ui/close_control.h"
#include "images/ui/viewer_picture.h"
#include "windows/desk_control.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace tavlo {

namespace {

constexpr int kFlipMs = 700;
constexpr int kLastFlipMs = 3000;
constexpr int kCloseButtonSize = 28;

} // namespace

bool isViewerWritable(const QString &path) {
    const QString extension = lowerExtension(path);
    return extension == QLatin1String(".bmp") || extension == QLatin1String(".jpeg") ||
           extension == QLatin1String(".jpg") || extension == QLatin1String(".png");
}

bool isViewerPicture(const QString &path) {
    // A GIF link opens the viewer too: it shows its first frame.
    return isViewerWritable(path) || lowerExtension(path) == QLatin1String(".gif");
}

ImageViewer::ImageViewer(AppContext &context, DeskControl &desk)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), ctx_(context), desk_(desk),
      pointer_(context.state.pen) {
    setObjectName(QStringLiteral("TForm21"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    picture_ = new ViewerPicture(panel_);
    // The window, the panel and the picture share one event filter, which tells them apart by the
    // watched object. The close button is left out, so a press on it stays a button click.
    for (QWidget *w : {static_cast<QWidget *>(this), panel_, static_cast<QWidget *>(picture_)})
        w->installEventFilter(this);
    flipTimer_ = ctx_.platform.clock.createTimer();
    flipTimer_->setCallback([this] { tick(); });
    // A visible way out, also with the pen on (a click then draws instead of closing).
    closeButton_ = makeCloseButton(
        this, QStringLiteral("QToolButton { background: rgba(0, 0, 0, 120); color: white; "
                             "border: none; font: bold 16px; }"));
    closeButton_->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    connect(closeButton_, &QToolButton::clicked, this, &ImageViewer::closeViewer);
    buildPenMenu();
    buildKeys();
}

void ImageViewer::buildKeys() {
    const auto key = [this](Qt::Key k, void (ImageViewer::*run)()) {
        auto *shortcut = new QShortcut(QKeySequence(k), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    for (const Qt::Key k : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Space})
        key(k, &ImageViewer::showNextPicture);
    for (const Qt::Key k : {Qt::Key_PageUp, Qt::Key_Left})
        key(k, &ImageViewer::showPreviousPicture);
    key(Qt::Key_Escape, &ImageViewer::closeViewer);
}

ImageViewer::~ImageViewer() = default;

QWidget *ImageViewer::pictureView() const {
    return picture_;
}

const QImage &ImageViewer::shownImage() const {
    return picture_->image();
}

// An empty list returns before anything changes, so a viewer already open keeps its series.
void ImageViewer::showPictures(const QStringList &absolutePaths, double zoom, int cardPosition) {
    if (absolutePaths.isEmpty())
        return;
    const DeskState &st = ctx_.state;
    flipTimer_->stop();
    // With TFLG_ off, the first GLOAD leaves the timer alone; the flip-book is switched on only
    // after that load, once GALL_ is filled.
    TFLG_ = false;
    open_ = true;
    dragging_ = false;
    series_ = absolutePaths;
    GALL_.clear();
    cardPosition_ = cardPosition;
    current_.clear();
    shownIndex_ = 0;
    // Blanked first, because a file that fails to load leaves the shown image as it is, and that
    // would be one from the last opening.
    picture_->setImage(QImage());
    setWindowTitle(absolutePaths.first());
    if (ctx_.cards.has(cardPosition)) {
        if (const auto colour = cardColour(ctx_.cards.at(cardPosition).P)) {
            QPalette pal = palette();
            pal.setColor(QPalette::Window, *colour);
            setPalette(pal);
        }
    }

    GLOAD(absolutePaths.first());
    if (absolutePaths.size() > 1) {
        TFLG_ = true;
        GALL_ = absolutePaths.mid(1);
        flipTimer_->start(kFlipMs);
    }
    // The first picture fixes the layout for the whole series.
    XXX_ = picture_->image().width();
    YYY_ = picture_->image().height();
    layOut(zoom, zoom < 1.0 ? QPoint(st.PGKX, st.PGKY) : QPoint(0, 0));
    show();
    raise();
}

void ImageViewer::layOut(double zoom, const QPoint &preferred) {
    const DeskState &st = ctx_.state;
    ImageViewerLayoutInput in;
    in.deskWidth = st.NOWX;
    in.deskHeight = st.NOWY;
    in.deskClientWidth = st.ZETTAIX0;
    in.deskClientHeight = st.ZETTAIY0;
    in.pictureWidth = XXX_;
    in.pictureHeight = YYY_;
    in.zoom = zoom;
    in.preferred = preferred;
    const QRect area = imageViewerLayout(in);
    // The size is the client area's; the place is the window's own, frame included.
    resize(area.size());
    move(area.topLeft());
    // A hidden window gets its resize event only when it is shown, so the children are sized here
    // as well as in resizeEvent.
    panel_->setGeometry(0, 0, area.width(), area.height());
    picture_->setGeometry(0, 0, area.width(), area.height());
    placeCloseButton();
}

void ImageViewer::placeCloseButton() {
    closeButton_->move(width() - kCloseButtonSize, 0);
    closeButton_->raise();
}

// A file that exists but cannot be shown still restarts the timer, so a running series passes over
// it. A missing file clears TFLG_, which leaves the timer stopped.
void ImageViewer::GLOAD(const QString &path) {
    if (TFLG_)
        flipTimer_->stop();
    if (QFileInfo(path).isFile()) {
        if (isViewerPicture(path)) {
            // A picture that cannot be decoded leaves the shown one, as an unknown kind does.
            if (showFile(path))
                current_ = path;
        }
    } else {
        TFLG_ = false;
    }
    // The caller keeps the loaded picture in GALL_ until this returns, so a size of 1 means it is
    // the last. For A, B, C: B loads with two left and gets 700 ms, C loads with one left and gets
    // 3000 ms.
    if (TFLG_)
        flipTimer_->start(GALL_.size() == 1 ? kLastFlipMs : kFlipMs);
}

// On a failed decode this returns before touching the picture, and GLOAD then leaves current_ as
// it was.
bool ImageViewer::showFile(const QString &path) {
    const DecodeResult decoded = loadPicture(path);
    if (!decoded.ok())
        return false;
    // Pens draw straight into the picture: a format painters write fast.
    picture_->setImage(bitmapToQImage(decoded.bitmap).convertToFormat(QImage::Format_RGB32));
    return true;
}

void ImageViewer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The picture follows the window when the user resizes it.
    panel_->setGeometry(rect());
    picture_->setGeometry(rect());
    placeCloseButton();
}

// An empty GALL_ here means the last picture has had its time, so the viewer closes.
void ImageViewer::tick() {
    flipTimer_->stop();
    if (GALL_.isEmpty()) {
        closeViewer();
        return;
    }
    // GALL is what is left of the series: its first picture is the next one.
    shownIndex_ = int(series_.size() - GALL_.size());
    // The load starts the timer for the picture it shows, while it still counts in GALL.
    GLOAD(GALL_.first());
    // GLOAD takes its path by reference to this first entry, so removing it any earlier would
    // leave that reference dangling.
    GALL_.removeFirst();
}

void ImageViewer::showNextPicture() {
    showSeriesPicture(shownIndex_ + 1);
}

void ImageViewer::showPreviousPicture() {
    showSeriesPicture(shownIndex_ - 1);
}

// Going back rebuilds GALL_ from the whole series, so pictures already played or skipped come
// round again. From C in A, B, C, index 1 makes GALL_ B, C; B loads and C remains. A stopped
// flip-book stays stopped: the picture loads without a timer.
void ImageViewer::showSeriesPicture(int index) {
    if (!open_ || index < 0 || index >= series_.size())
        return;
    shownIndex_ = index;
    // As the flip-book's own step: the rest of the series counts in GALL while it loads.
    GALL_ = series_.mid(index);
    GLOAD(GALL_.first());
    GALL_.removeFirst();
}

// May run more than once for one opening; wasOpen lets closed() out only the first time.
void ImageViewer::finish() {
    const bool wasOpen = open_;
    open_ = false;
    dragging_ = false;
    pointer_.cancel();
    flipTimer_->stop();
    TFLG_ = false;
    desk_.MSswitch(false);
    if (wasOpen)
        Q_EMIT closed();
}

void ImageViewer::closeViewer() {
    finish();
    hide();
}

void ImageViewer::closeEvent(QCloseEvent *event) {
    finish();
    QWidget::closeEvent(event);
}

bool ImageViewer::eventFilter(QObject *watched, QEvent *event) {
    // Read only in the mouse cases; the Enter event is not a QMouseEvent.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Kept for the release, which decides between menu, skip and close. Qt sends a double
        // click in place of the second press, so both are handled alike.
        rightPress_ = mouse->button() == Qt::RightButton;
        dragging_ = !rightPress_;
        dragFrom_ = mouse->globalPosition().toPoint();
        penPress(toPicture(watched, mouse->position().toPoint()), !rightPress_);
        return true;
    }
    case QEvent::MouseMove: {
        // Dragging by the panel moves the window; over the picture the pens draw.
        if (dragging_ && watched == panel_) {
            const QPoint now = mouse->globalPosition().toPoint();
            // Global positions are used because local ones shift as the window moves. A pointer
            // going from (500,300) to (512,305) moves the window by (12,5).
            move(pos() + (now - dragFrom_));
            dragFrom_ = now;
        } else if (watched == picture_) {
            penMove(toPicture(watched, mouse->position().toPoint()), mouse->buttons());
        }
        return watched != this;
    }
    case QEvent::MouseButtonRelease: {
        dragging_ = false;
        // Releases on the panel end here, so a left drag of the window neither skips a picture nor
        // closes the viewer.
        if (watched == panel_) {
            if (rightPress_)
                closeViewer();
            return true;
        }
        penRelease(toPicture(watched, mouse->position().toPoint()));
        if (rightPress_ || desk_.rightClickMode()) {
            // The mode serves one click, so it is switched off even when there is no series to
            // open a menu for.
            desk_.setRightClickMode(false);
            if (!series_.isEmpty()) {
                const QPoint at =
                    picture_->mapFrom(static_cast<QWidget *>(watched), mouse->position().toPoint());
                // A click at (100,50) in a window at (200,80) asks for the menu at (316,130).
                openPenMenu(QPoint(at.x() + x() + 16, at.y() + y()));
            }
        } else if (TFLG_) {
            // The timer is left running, so the shown picture keeps the rest of its time. If this
            // empties GALL_, the next tick closes the viewer.
            if (!GALL_.isEmpty())
                GALL_.removeFirst(); // the next picture is skipped
        } else if (!ctx_.state.MSON) {
            closeViewer();
        }
        return true;
    }
    case QEvent::Enter:
        picture_->setCursor(ctx_.state.MSON ? Qt::ArrowCursor : Qt::PointingHandCursor);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavlo
