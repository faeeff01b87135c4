/*
 * Draws chalk over a frozen screen and cuts, changes and stamps pieces of it. openOverCapture
 * grabs the screen into board_, resets the state through FormShow and shows the window; closeEvent
 * ends the session and emits closed. eventFilter receives the mouse events of the canvas and the
 * piece view and sends them to the chalk and piece handlers, whose work depends on shared flags. A
 * cut runs from startCut over a drag to chalkRelease; the next press places the piece, and a chalk
 * button then makes it part of the picture.
 */
#include "images/ui/image_editor.h"

#include "desk/app_context.h"
#include "images/screen_capture.h"
#include "images/ui/capture_menu.h"
#include "images/ui/modal_full_screen.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavlo {

namespace {

const QColor kCreamColour(255, 251, 240);

QRgb rgbOf(Bgr c) {
    return qRgb(c.r, c.g, c.b);
}

} // namespace

// The capture with the chalk over it (Image2 and Image1): paints what the board shows and the
// selection's focus rectangle.
class ImageEditor::Canvas : public QWidget {
public:
    // The board is read afresh at each paint, so after a change to it an update() is enough. The
    // opaque attribute tells Qt not to clear the background first, which paintEvent fills by
    // itself.
    Canvas(QWidget *parent, const ChalkBoard &board) : QWidget(parent), board_(board) {
        setObjectName(QStringLiteral("Image1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setFocusRect(const QRect &r) {
        const QRect old = focus_;
        focus_ = r;
        // Both the old and the new place are repainted, with a pixel to spare; without the first,
        // the old outline would stay on the picture.
        update(old.adjusted(-1, -1, 1, 1));
        update(r.adjusted(-1, -1, 1, 1));
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter p(this);
        p.fillRect(event->rect(), kCreamColour);
        // Source and target are the same rectangle, so the picture is unscaled and canvas
        // positions are board positions.
        p.drawImage(event->rect(), board_.shown(), event->rect());
        if (!focus_.isNull()) {
            // Inverted, so that it shows on any picture.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(QPen(Qt::white, 1, Qt::DotLine));
            p.drawRect(focus_.adjusted(0, 0, -1, -1));
        }
    }

private:
    const ChalkBoard &board_;
    QRect focus_;
};

// The cut-out piece (Image3), sized to its picture. Once transparent, the pixels of its
// bottom-left colour let the picture beneath show through.
class ImageEditor::PieceView : public QWidget {
public:
    explicit PieceView(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image3"));
    }
    void setPicture(const Bitmap &piece, bool transparent) {
        // Four bytes per pixel with alpha: the loop below reads each row as QRgb and needs an
        // alpha channel to clear.
        image_ = bitmapToQImage(piece).convertToFormat(QImage::Format_ARGB32);
        if (transparent && !piece.isNull()) {
            // The alpha byte is masked off here and in the comparison, so colours alone decide.
            // Each pixel of this colour becomes clear, inside the piece as well as in its corners;
            // a value of 0 is fully transparent.
            const QRgb clear = rgbOf(piece.pixel(0, piece.height() - 1)) & 0xFFFFFFu;
            for (int y = 0; y < image_.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(image_.scanLine(y));
                for (int x = 0; x < image_.width(); ++x)
                    if ((row[x] & 0xFFFFFFu) == clear)
                        row[x] = 0;
            }
        }
        // The view is as large as the piece, so presses beside the piece reach the canvas.
        resize(image_.size());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

ImageEditor::ImageEditor(AppContext &context, DeskControl &desk, CaptureMenu &capture, bool &PREFLG)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ctx_(context), desk_(desk),
      capture_(capture), PREFLG_(PREFLG) {
    setObjectName(QStringLiteral("TForm25"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kCreamColour);
    setPalette(pal);
    canvas_ = new Canvas(this, board_);
    // Canvas and PieceView do not handle the mouse themselves; the filter brings their events to
    // the editor.
    canvas_->installEventFilter(this);
    pieceView_ = new PieceView(this);
    pieceView_->installEventFilter(this);
    pieceView_->hide();
    focusSink_ = new QLineEdit(this);
    focusSink_->setObjectName(QStringLiteral("Edit1"));
    focusSink_->setGeometry(-10, -10, 1, 1); // takes the keys, out of sight
    buildColumn();

    pieceMenu_ = new QMenu(this);
    pieceMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *caption, const char *name, auto slot) {
        QAction *a = pieceMenu_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    item("拡大", imageeditor::kZoomIn, [this] { zoomPiece(true); });
    item("縮小", imageeditor::kZoomOut, [this] { zoomPiece(false); });
    item("右回転", imageeditor::kRotateRight, [this] { rotatePiece(true); });
    item("左回転", imageeditor::kRotateLeft, [this] { rotatePiece(false); });
    item("左右反転", imageeditor::kMirrorLeftRight, [this] { mirrorPiece(true); });
    item("上下反転", imageeditor::kMirrorTopBottom, [this] { mirrorPiece(false); });

    // Escape is "戻る", as everywhere a window covers the desk.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &ImageEditor::goBack);
}

ImageEditor::~ImageEditor() = default;

// The column's order from top to bottom is the order in which widgets are added. showCutButton and
// showLineModeButton find their buttons by the object names given here and use them at once, so a
// name changed here must change there too.
void ImageEditor::buildColumn() {
    column_ = new QWidget(this);
    column_->setObjectName(QStringLiteral("Panel1"));
    column_->setAutoFillBackground(true);
    QPalette pal = column_->palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    pal.setColor(QPalette::WindowText, Qt::white);
    column_->setPalette(pal);
    auto *layout = new QVBoxLayout(column_);
    layout->setContentsMargins(3, 6, 3, 6);
    layout->setSpacing(4);
    const auto makeButton = [this](const char *name, const QString &hint, const QString &caption,
                                   QWidget *parent) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setText(caption);
        b->setFixedSize(44, 34);
        b->setAutoRaise(false);
        return b;
    };
    const auto addButton = [&](const char *name, const char *hint, const QString &caption,
                               auto slot) {
        QToolButton *b = makeButton(name, QString::fromUtf8(hint), caption, column_);
        connect(b, &QToolButton::clicked, this, slot);
        layout->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    const auto addLabel = [&](const char *text) {
        auto *label = new QLabel(QString::fromUtf8(text), column_);
        QFont f = label->font();
        f.setPointSize(7);
        label->setFont(f);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    };
    const auto addBox = [&](const char *name, int low, int high, int step, int value) {
        auto *box = new QSpinBox(column_);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(low, high);
        box->setSingleStep(step);
        box->setValue(value);
        box->setFixedWidth(44);
        layout->addWidget(box, 0, Qt::AlignHCenter);
        return box;
    };

    // The two line/curve buttons share one place; one shows at a time.
    auto *modeSlot = new QWidget(column_);
    // The slot has no layout: both buttons lie at its top-left corner, and their size of 44 x 34
    // fills it.
    modeSlot->setFixedSize(44, 34);
    QToolButton *line =
        makeButton("lineModeButton", QStringLiteral("直線/曲線"), QStringLiteral("╱"), modeSlot);
    QToolButton *curve =
        makeButton("curveModeButton", QStringLiteral("直線/曲線"), QStringLiteral("〜"), modeSlot);
    connect(line, &QToolButton::clicked, this, &ImageEditor::toggleLineMode);
    connect(curve, &QToolButton::clicked, this, &ImageEditor::toggleLineMode);
    layout->addWidget(modeSlot, 0, Qt::AlignHCenter);

    const struct {
        const char *name;
        const char *hint;
        Chalk chalk;
    } colours[] = {{"redButton", "赤", Chalk::Red},
                   {"blueButton", "青", Chalk::Blue},
                   {"yellowButton", "黄", Chalk::Yellow},
                   {"whiteButton", "白", Chalk::White},
                   {"blackButton", "黒", Chalk::Black}};
    for (const auto &c : colours) {
        // The chalk is copied into the handler, because the table is gone when the button is
        // clicked.
        QToolButton *b =
            addButton(c.name, c.hint, QString(), [this, chalk = c.chalk] { chooseChalk(chalk); });
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #888; }")
                             .arg(chalkColour(c.chalk).name()));
    }
    indicator_ = new QWidget(column_);
    indicator_->setObjectName(QStringLiteral("chalkIndicator"));
    indicator_->setToolTip(QStringLiteral("今のチョーク色"));
    indicator_->setFixedSize(44, 40);
    indicator_->setAutoFillBackground(true);
    QToolButton *transparent =
        makeButton("transparentButton", QString(), QStringLiteral("透明化"), indicator_);
    // The indicator is 44 x 40, so the button leaves 3 pixels at the sides and 10 above and below,
    // where the chalk colour stays visible.
    transparent->setGeometry(3, 10, 38, 20);
    QFont small = transparent->font();
    small.setPointSize(7);
    transparent->setFont(small);
    connect(transparent, &QToolButton::clicked, this, &ImageEditor::makeChalkTransparent);
    layout->addWidget(indicator_, 0, Qt::AlignHCenter);

    addLabel("線の太さ");
    widthBox_ = addBox("widthBox", 1, 100, 1, 5);
    addButton("eraserButton", "グレーの透明色で消す", QStringLiteral("消"),
              [this] { chooseChalk(Chalk::Eraser); });
    addButton("redisplayButton", "再表示", QStringLiteral("再"), [this] { redisplay(); });
    addLabel("拡大倍率");
    zoomBox_ = addBox("zoomBox", 0, 10, 1, 1);
    // A value of 0 or below is set back to 1: the piece never becomes empty.
    connect(zoomBox_, &QSpinBox::valueChanged, this, [this](int v) {
        if (v <= 0)
            zoomBox_->setValue(1);
    });
    addLabel("回転角度");
    angleBox_ = addBox("angleBox", -360, 360, 5, 30);

    // Cut, cancel selection and clear piece share one place; one shows at a time.
    auto *cutSlot = new QWidget(column_);
    cutSlot->setFixedSize(44, 34);
    connect(makeButton("cutButton", QStringLiteral("切り取り"), QStringLiteral("切"), cutSlot),
            &QToolButton::clicked, this, &ImageEditor::startCut);
    connect(makeButton("cancelSelectionButton", QStringLiteral("選択解除"), QStringLiteral("解"),
                       cutSlot),
            &QToolButton::clicked, this, &ImageEditor::cancelSelection);
    connect(makeButton("clearPieceButton", QStringLiteral("イメージクリア"), QStringLiteral("ク"),
                       cutSlot),
            &QToolButton::clicked, this, &ImageEditor::clearPiece);
    layout->addWidget(cutSlot, 0, Qt::AlignHCenter);
    addButton("captureButton", "キャプチャー", QStringLiteral("◎"), [this] { openCaptureMenu(); });
    layout->addStretch(1);
    addButton("backButton", "戻る", QStringLiteral("戻"), [this] { goBack(); });
}

QToolButton *ImageEditor::button(const char *objectName) const {
    return findChild<QToolButton *>(QString::fromLatin1(objectName));
}

QAction *ImageEditor::pieceAction(const char *objectName) const {
    return pieceMenu_->findChild<QAction *>(QString::fromLatin1(objectName));
}

QWidget *ImageEditor::canvas() const {
    return canvas_;
}

QWidget *ImageEditor::pieceView() const {
    return pieceView_;
}

// RFLG2_ says that a piece is held, and the view's visibility that it has been placed. isHidden()
// looks at the view's own hidden state, so a window not yet on screen does not change the answer.
bool ImageEditor::pieceShown() const {
    return RFLG2_ && !pieceView_->isHidden();
}

void ImageEditor::openOverCapture(bool toolsOnRight) {
    // A second call must not replace the picture under a session in progress.
    if (open_)
        return;
    const DeskState &st = ctx_.state;
    QSize screen(st.ZETTAIX0, st.ZETTAIY0);
    // The size in the desk state comes first, then the primary screen's, then 1280 x 720 if there
    // is no screen.
    if (screen.isEmpty()) {
        const QScreen *primary = QGuiApplication::primaryScreen();
        screen = primary ? primary->size() : QSize(1280, 720);
    }
    // Taken before the editor is shown, or the editor would be in its own picture.
    const QImage captured = ctx_.platform.screen.grab(0, 0, screen.width(), screen.height());
    board_.reset(captured.isNull() ? QImage(screen, QImage::Format_RGB32) : captured);
    desk_.OTO2();
    pollPause_ = std::make_unique<PollPause>(desk_);
    setGeometry(QRect(QPoint(0, 0), screen));
    // Must follow setGeometry, because it lays out the canvas and the column from the window's
    // size.
    FormShow(toolsOnRight);
    open_ = true;
    // The poll restarts when the editor closes.
    showModalFullScreen(*this);
    // Done after the window is shown, so the off-screen line edit gets the keys, not a button or a
    // spin box.
    focusSink_->setFocus();
}

// Starts each session with red chalk and no piece. The line mode and the values in the width, zoom
// and angle boxes are not touched, so they carry over from the last session.
void ImageEditor::FormShow(bool toolsOnRight) {
    canvas_->setGeometry(rect());
    column_->setGeometry(toolsOnRight ? width() - kColumnWidth : 0, 0, kColumnWidth, height());
    column_->raise();
    resetChalk();
    piece_ = Bitmap();
    pieceView_->hide();
    pieceTransparent_ = false;
    // RFLG_ means that a selection may be dragged, FDrag_ that one is being dragged, RFLG2_ that a
    // cut piece is held, and XYFLG_ that the piece is following the pointer.
    RFLG_ = RFLG2_ = FDrag_ = XYFLG_ = false;
    stroking_.reset();
    R_ = RBAK_ = QRect();
    canvas_->setFocusRect(QRect());
    canvas_->setCursor(Qt::ArrowCursor);
    showCutButton("cutButton");
    showLineModeButton();
    canvas_->update();
}

void ImageEditor::resetChalk() {
    board_.choose(Chalk::Red);
    showChalkColour();
}

// The colour is read from the board, so call this after each change to the board's chalk.
void ImageEditor::showChalkColour() {
    QPalette pal = indicator_->palette();
    pal.setColor(QPalette::Window, board_.colour());
    indicator_->setPalette(pal);
}

void ImageEditor::showLineModeButton() {
    button("lineModeButton")->setVisible(PREFLG_);
    button("curveModeButton")->setVisible(!PREFLG_);
}

// Shows the named button and hides the other two. The name must be one of the three in the list;
// another would leave the place empty.
void ImageEditor::showCutButton(const char *objectName) {
    for (const char *name : {"cutButton", "cancelSelectionButton", "clearPieceButton"})
        button(name)->setVisible(qstrcmp(name, objectName) == 0);
}

void ImageEditor::chooseChalk(Chalk chalk) {
    // With a piece on the canvas, a chalk button first stamps it and leaves the chalk unchanged; a
    // second press is needed to choose the colour.
    if (pieceShown()) {
        stamp();
        return;
    }
    board_.choose(chalk);
    showChalkColour();
    canvas_->update();
}

void ImageEditor::stamp() {
    // The screen as it shows (picture, chalk and piece) becomes the picture.
    repaint();
    // The grab reads the real screen, so the repaint before it has to be immediate; a queued
    // update() would come too late.
    const QImage screen = ctx_.platform.screen.grab(0, 0, width(), height());
    // A failed grab, or one of another size than the capture, is not taken into the board. The
    // piece is cleared in either case.
    if (!screen.isNull() && screen.size() == board_.capture().size())
        board_.stamp(screen);
    clearPiece();
    canvas_->update();
}

void ImageEditor::makeChalkTransparent() {
    // The same rule as in chooseChalk: a placed piece is stamped and the chalk stays as it was.
    if (pieceShown()) {
        stamp();
        return;
    }
    board_.makeChalkTransparent();
    canvas_->update();
}

void ImageEditor::redisplay() {
    board_.redisplay();
    showChalkColour();
    canvas_->update();
}

// While PREFLG_ is set, a stroke is one straight line drawn at the release; otherwise it is drawn
// along the pointer's path.
void ImageEditor::toggleLineMode() {
    PREFLG_ = !PREFLG_;
    showLineModeButton();
}

// Only arms the selection; the next press on the canvas starts the drag, in chalkPress.
void ImageEditor::startCut() {
    pieceTransparent_ = false;
    pieceView_->setPicture(piece_, false);
    RFLG_ = true;
    canvas_->setCursor(Qt::CrossCursor);
    showCutButton("cancelSelectionButton");
}

// Ends the selection in either stage, armed or already being dragged. No piece has been cut by
// then.
void ImageEditor::cancelSelection() {
    RFLG_ = false;
    FDrag_ = false;
    canvas_->setFocusRect(QRect());
    canvas_->setCursor(Qt::ArrowCursor);
    showCutButton("cutButton");
}

// pieceTransparent_ keeps its value here; startCut and a new cut in chalkRelease reset it.
void ImageEditor::clearPiece() {
    piece_ = Bitmap();
    RFLG2_ = false;
    XYFLG_ = false;
    pieceView_->hide();
    showCutButton("cutButton");
}

void ImageEditor::openCaptureMenu() {
    capture_.popupLeftOf(QCursor::pos());
}

void ImageEditor::goBack() {
    ctx_.platform.sounds.play(Sound::Beep);
    close();
}

// Call this after each change to piece_, because the view holds its own copy of the picture. A
// move in progress ends, as its grab point belonged to the old size.
void ImageEditor::pieceChanged() {
    pieceView_->setPicture(piece_, pieceTransparent_);
    XYFLG_ = false;
}

// Both directions use the same factor: with 2 in the box, enlarging passes 2 and shrinking 0.5.
// The result replaces piece_, so repeated zooms build on each other.
void ImageEditor::zoomPiece(bool enlarge) {
    if (!RFLG2_)
        return;
    const BoxReading factor = readZoomFactor(zoomBox_->text(), false);
    if (!factor.correctedBox.isEmpty())
        zoomBox_->setValue(factor.correctedBox.toInt());
    board_.resetKESU();
    KAKUDAI(piece_, enlarge ? factor.value : 1.0 / factor.value);
    pieceChanged();
}

void ImageEditor::rotatePiece(bool clockwise) {
    if (!RFLG2_)
        return;
    // The cream corners a rotation leaves (the piece's bottom-left colour) show the picture.
    pieceTransparent_ = true;
    const BoxReading angle = readAngle(angleBox_->text());
    if (!angle.correctedBox.isEmpty())
        angleBox_->setValue(angle.correctedBox.toInt());
    board_.resetKESU();
    // The box gives the amount and the menu item the direction: 30 becomes 30 or -30. Each turn
    // starts from the piece as already turned.
    KAITEN(piece_, clockwise ? angle.value : -angle.value);
    pieceChanged();
}

void ImageEditor::mirrorPiece(bool leftRight) {
    if (!RFLG2_)
        return;
    if (leftRight)
        SAYU(piece_);
    else
        JOUGE(piece_);
    // If the piece is transparent, the view takes its clear colour from the new bottom-left pixel,
    // which the mirroring has replaced.
    pieceChanged();
}

// Positions have to be tested because the canvas keeps the mouse from press to release, even when
// the pointer passes over the tools. The limit itself still counts as inside.
bool ImageEditor::outsideChalkBand(const QPoint &pos) const {
    return pos.x() > width() - kColumnWidth;
}

void ImageEditor::chalkPress(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (outsideChalkBand(pos) || XYFLG_)
        return;
    stroking_.reset();
    // The cases go in this order: a piece waiting to be placed, then an armed selection, then
    // drawing. A press that places a piece therefore draws nothing.
    if (RFLG2_ && pieceView_->isHidden()) {
        pieceView_->move(pos);
        pieceView_->show();
        pieceView_->raise();
        // The piece was just raised above everything, so the tools are raised again to stay on top
        // of it.
        column_->raise();
    } else if (RFLG_) {
        FDrag_ = true;
        DownPt_ = pos;
        R_ = QRect(pos, QSize(0, 0));
        canvas_->setFocusRect(R_);
    } else if (event->button() == Qt::LeftButton) {
        // stroking_ holds a value only from a left press to the end of the stroke. A straight line
        // needs lineStart_, a freehand stroke the last point in preX_ and preY_.
        stroking_.emplace();
        lineStart_ = pos;
        preX_ = pos.x();
        preY_ = pos.y();
    }
    canvas_->setCursor(Qt::ArrowCursor);
}

void ImageEditor::chalkMove(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    // Points beyond the band are skipped without changing preX_ and preY_, so a stroke that
    // returns joins on from its last point inside.
    if (outsideChalkBand(pos) || XYFLG_)
        return;
    if (FDrag_) {
        R_ = normalisedSelection(DownPt_, pos);
        RRX_ = R_.width();
        RRY_ = R_.height();
        canvas_->setFocusRect(R_);
        return;
    }
    // A move event names no single button, so the held ones are asked for with buttons().
    if (RFLG_ || !stroking_ || !(event->buttons() & Qt::LeftButton))
        return;
    if (!PREFLG_) {
        // Each piece of the stroke starts where the last one ended: moves to (14, 12) and (20, 15)
        // after a press at (10, 10) draw two joined segments. The returned area limits the
        // repaint.
        canvas_->update(board_.drawSegment(QPoint(preX_, preY_), pos, widthBox_->value()));
        preX_ = pos.x();
        preY_ = pos.y();
    }
}

void ImageEditor::chalkRelease(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (outsideChalkBand(pos) || XYFLG_) {
        if (event->button() == Qt::LeftButton)
            stroking_.reset(); // over the tools: the stroke ends, drawing nothing more
        return;
    }
    if (FDrag_) {
        FDrag_ = false;
        canvas_->setFocusRect(QRect());
        RBAK_ = R_;
        // Copied from what the board shows, so the chalk over the picture is cut out with it.
        piece_ = board_.copyShown(RBAK_);
        RFLG_ = false;
        canvas_->setCursor(Qt::ArrowCursor);
        if (piece_.isNull()) {
            // Nothing was selected: no empty piece waits for the next press.
            showCutButton("cutButton");
            return;
        }
        // The piece is held but stays hidden until the next canvas press, where chalkPress puts
        // its top-left corner at the pointer.
        RFLG2_ = true;
        pieceTransparent_ = false;
        pieceView_->hide();
        showCutButton("clearPieceButton");
        const BoxReading factor = readZoomFactor(zoomBox_->text(), true);
        if (!factor.correctedBox.isEmpty())
            zoomBox_->setValue(factor.correctedBox.toInt());
        board_.resetKESU();
        // The zoom box applies to the cut at once: with 2 in it, a selection of 100 x 50 becomes a
        // piece of 200 x 100.
        KAKUDAI(piece_, factor.value);
        pieceView_->setPicture(piece_, false);
        return;
    }
    // In line mode the moves drew nothing, so the whole line is drawn here, from the press to the
    // release.
    if (stroking_ && PREFLG_ && event->button() == Qt::LeftButton)
        canvas_->update(board_.drawSegment(lineStart_, pos, widthBox_->value()));
    if (event->button() == Qt::LeftButton)
        stroking_.reset();
}

void ImageEditor::piecePress(QMouseEvent *event) {
    XBAK_ = int(event->position().x());
    YBAK_ = int(event->position().y());
    // From here to the release the chalk handlers ignore the canvas. A right press takes it back,
    // so the piece does not follow the pointer while its menu is open.
    XYFLG_ = true;
    if (event->button() == Qt::RightButton) {
        XYFLG_ = false;
        pieceMenu_->popup(event->globalPosition().toPoint());
    }
}

void ImageEditor::pieceMove(QMouseEvent *event) {
    if (!XYFLG_)
        return;
    const QPoint p = event->position().toPoint();
    // Positions are relative to the piece, which moves along: grabbed at x 10, an event at x 13
    // shifts it by 3, and the pointer is at 10 in the piece again. The grab point is therefore not
    // updated.
    pieceView_->move(pieceView_->pos() + QPoint(p.x() - XBAK_, p.y() - YBAK_));
}

bool ImageEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched != canvas_ && watched != pieceView_)
        return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair comes as a double click; without this case quick dabs of
    // chalk would be lost.
    case QEvent::MouseButtonDblClick:
        if (watched == canvas_)
            chalkPress(mouse);
        else
            piecePress(mouse);
        // Consumed, so that a press on the canvas or the piece does not travel on to the editor
        // window.
        return true;
    case QEvent::MouseMove:
        if (watched == canvas_)
            chalkMove(mouse);
        else
            pieceMove(mouse);
        return true;
    case QEvent::MouseButtonRelease:
        if (watched == canvas_)
            chalkRelease(mouse);
        else
            XYFLG_ = false;
        return true;
    default:
        // Paint, resize and other events must go on to the widget, or it would not draw.
        return QWidget::eventFilter(watched, event);
    }
}

void ImageEditor::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    // Without this test a close event for an editor that is not open would emit closed.
    if (!open_)
        return;
    open_ = false;
    clearPiece();
    RFLG_ = FDrag_ = false;
    stroking_.reset();
    pollPause_.reset(); // the change poll starts again
    // Emitted last, when the flags are reset and the poll pause is released, so a slot may open
    // the editor again.
    Q_EMIT closed();
}

} // namespace tavlo
