/*
 * Lets the user drag a rectangle over a frozen picture of the screen and passes that part on.
 * showFrozen resets the state and opens the window; the mouse handlers then keep the rectangle in
 * R_, which paintEvent draws. The left release clips it to the picture, fills the clipboard and
 * offers the piece for saving. Each way out goes through closeEvent, which emits closed once per
 * opening.
 */
#include "images/ui/clip_window.h"

#include "desk/app_context.h"
#include "images/bitmap.h"
#include "images/screen_capture.h"
#include "images/ui/close_control.h"
#include "images/ui/modal_full_screen.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace tavlo {

namespace {

const QColor kReadOutRed(255, 0, 0);
const QColor kReadOutBlue(0, 0, 255);
constexpr int kCloseButtonSize = 28;

} // namespace

ClipWindow::ClipWindow(AppContext &context)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ctx_(context) {
    setObjectName(QStringLiteral("TForm14"));
    setWindowTitle(QStringLiteral("名前を付けて保存"));
    setCursor(Qt::CrossCursor);
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(false);
    readOut_ = new QWidget(this);
    readOut_->setObjectName(QStringLiteral("Panel1"));
    readOut_->setAutoFillBackground(true);
    // The read-out must not take the presses meant for the picture beneath it.
    readOut_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(readOut_);
    row->setContentsMargins(6, 3, 6, 3);
    widthLabel_ = new QLabel(readOut_);
    widthLabel_->setObjectName(QStringLiteral("widthLabel"));
    heightLabel_ = new QLabel(readOut_);
    heightLabel_->setObjectName(QStringLiteral("heightLabel"));
    for (QLabel *label : {widthLabel_, heightLabel_}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
        QFont f = label->font();
        f.setPointSize(12);
        f.setBold(true);
        label->setFont(f);
        row->addWidget(label);
    }
    showSize(QSize(0, 0));
    setReadOutColour(kReadOutRed);
    // A way out without choosing a rectangle, in the read-out's colours: nothing is copied.
    closeButton_ = makeCloseButton(
        this, QStringLiteral("QToolButton { background: #FF0000; color: white; "
                             "border: none; font: bold 16px; }"));
    closeButton_->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    connect(closeButton_, &QToolButton::clicked, this, &QWidget::close);
    closeOnEscape(this);
}

ClipWindow::~ClipWindow() = default;

// The palette is the one place where the colour is kept; setReadOutColour writes it there.
QColor ClipWindow::readOutColour() const {
    return readOut_->palette().color(QPalette::Window);
}

void ClipWindow::setReadOutColour(const QColor &colour) {
    QPalette pal = readOut_->palette();
    pal.setColor(QPalette::Window, colour);
    readOut_->setPalette(pal);
}

void ClipWindow::showSize(const QSize &size) {
    widthLabel_->setText(QStringLiteral("幅 %1").arg(size.width()));
    heightLabel_->setText(QStringLiteral("高 %1").arg(size.height()));
    readOut_->adjustSize();
}

// Everything left from the previous clip is cleared before the window appears, so no old rectangle
// or size shows on the new picture.
void ClipWindow::showFrozen(const QImage &frozen) {
    frozen_ = frozen;
    FDrag_ = false;
    R_ = QRect();
    rectShown_ = false;
    showSize(QSize(0, 0));
    readOut_->move(0, 0);
    // The window takes the picture's size at the same origin, so a mouse position serves as a
    // picture position without conversion.
    setGeometry(QRect(QPoint(0, 0), frozen.size()));
    ctx_.platform.sounds.play(Sound::Information);
    setReadOutColour(kReadOutRed);
    open_ = true;
    // The caller goes on when `closed` is emitted.
    showModalFullScreen(*this);
}

void ClipWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    closeButton_->move(width() - kCloseButtonSize, 0);
}

void ClipWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.drawImage(0, 0, frozen_);
    // A rectangle of 0 x 0 is null, so a press that has not moved yet draws nothing.
    if (rectShown_ && !R_.isNull()) {
        // The focus rectangle inverts what lies under it, so it shows on any picture.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // A one-pixel outline covers one pixel more than the rectangle it is given: for a
        // selection 100 wide, 99 is passed and 100 pixels are covered.
        p.drawRect(R_.adjusted(0, 0, -1, -1));
    }
}

void ClipWindow::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        // This also abandons a drag in progress; the clipboard is written only on release.
        close();
        return;
    }
    rectShown_ = false;
    FDrag_ = true;
    DownPt_ = event->position().toPoint();
    R_ = QRect(DownPt_, QSize(0, 0));
    rectShown_ = true;
    update();
}

void ClipWindow::mouseMoveEvent(QMouseEvent *event) {
    if (!FDrag_)
        return;
    R_ = normalisedSelection(DownPt_, event->position().toPoint());
    showSize(R_.size());
    if (selectionIs16By9(R_.size())) {
        setReadOutColour(kReadOutBlue);
        // Sounds again at each move event that still gives 16:9.
        ctx_.platform.sounds.play(Sound::Beep);
    } else {
        setReadOutColour(kReadOutRed);
    }
    update();
}

void ClipWindow::mouseReleaseEvent(QMouseEvent *event) {
    if (!FDrag_ || event->button() != Qt::LeftButton)
        return;
    FDrag_ = false;
    rectShown_ = false;
    // The pressed window keeps the mouse, so a drag can end beyond the picture. With a 1920 x 1080
    // picture, a selection of 50 x 100 from (1900, 1000) is cut to 20 x 80, although the read-out
    // showed the full size.
    const QRect r = R_ & frozen_.rect();
    // The selection goes to the clipboard as it is, an empty one too; only a picture of at
    // least 1 x 1 is offered for saving.
    const Bitmap piece = r.isEmpty() ? Bitmap() : bitmapFromQImage(frozen_.copy(r));
    ctx_.platform.clipboard.setImage(bitmapToQImage(piece));
    hide(); // out of the save dialog's way
    if (r.width() >= 1 && r.height() >= 1) {
        ctx_.platform.sounds.play(Sound::Warning);
        askAndSaveCapture(ctx_.platform, this, piece, ctx_.state.KIJUNDIR);
    }
    R_ = QRect();
    // The window is already hidden, but close() still delivers the close event, and with it the
    // closed signal.
    close();
}

void ClipWindow::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    // open_ is cleared before the signal, so a slot already sees the window as closed and may open
    // it again, and a second close emits nothing.
    const bool wasOpen = open_;
    open_ = false;
    FDrag_ = false;
    rectShown_ = false;
    if (wasOpen)
        Q_EMIT closed();
}

} // namespace tavlo
