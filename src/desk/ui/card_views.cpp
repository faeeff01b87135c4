#include "desk/ui/card_views.h"

#include "desk/card_colours.h"
#include "images/bitmap.h"
#include "images/picture_files.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace tavlo {

namespace {

// Decoded only as large as the area it is stretched over needs (a JPEG at a reduced scale).
QPixmap loadCardPixmap(const QString &path, QSize area, bool transparent, int *denominator) {
    const DecodeResult decoded = loadPictureCovering(path, area, denominator);
    if (!decoded.ok())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(bitmapToQImage(decoded.bitmap));
    if (transparent && !pixmap.isNull()) {
        // A transparent picture lets its bottom-left colour show what lies behind.
        const QImage image = pixmap.toImage();
        const QColor key = image.pixelColor(0, image.height() - 1);
        pixmap.setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
    }
    return pixmap;
}

// Text drawn as a plain label draws it: left-aligned, centred vertically, within its own box.
constexpr int kPieceFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight;

} // namespace

// ---- CardView ------------------------------------------------------------------------------

CardView::CardView(QWidget *panel, CardViews &owner, const CardModel &model, int position)
    : QWidget(panel), owner_(owner), model_(model), position_(position) {
    setMouseTracking(true); // the cursor tells the rim from the picture and texts
    setToolTipDuration(3000);
}

const DeskCard &CardView::card() const {
    return model_.at(position_);
}

CardHit CardView::hitAt(QPoint bodyPoint) const {
    return hitCardArea(card(), bodyPoint);
}

void CardView::loadPicture(const DeskCard &c) {
    const QSize area = c.face.picture.size();
    const bool sameFile = c.pictureSerial == pictureSerial_;
    // A picture decoded reduced is read again once its card grows beyond it.
    const bool tooSmall = pictureDenominator_ > 1 && !picture_.isNull() &&
                          (picture_.width() < area.width() || picture_.height() < area.height());
    if (sameFile && !tooSmall)
        return;
    pictureSerial_ = c.pictureSerial;
    int denominator = 1;
    const QPixmap pixmap =
        c.pictureSource.isEmpty()
            ? QPixmap()
            : loadCardPixmap(c.pictureSource, area, isTransparentCardColour(c.P), &denominator);
    // A rebuild whose picture is missing keeps what was shown; so does a card grown while its
    // file went away.
    if (!pixmap.isNull() || (!sameFile && !c.keepShownPicture)) {
        picture_ = pixmap;
        pictureDenominator_ = denominator;
        scaled_ = QPixmap();
    }
}

void CardView::sync() {
    const DeskCard &c = card();
    const QRect body = c.shownBody();
    setGeometry(body);

    const bool ellipse = c.R == 0 && !c.folded;
    if (ellipse && (!masked_ || maskSize_ != body.size())) {
        setMask(owner_.ellipseMask(body.size()));
        masked_ = true;
        maskSize_ = body.size();
    } else if (!ellipse && masked_) {
        clearMask();
        masked_ = false;
    }

    const bool transparent = isTransparentCardColour(c.P);
    if (c.P != paletteColour_) {
        QPalette pal; // colours outside the table keep the default panel colour
        if (const auto colour = cardColour(c.P); colour && !transparent)
            pal.setColor(QPalette::Window, *colour);
        setPalette(pal);
        paletteColour_ = c.P;
    }
    setAutoFillBackground(!transparent && !c.folded);
    if (toolTip() != c.face.memo)
        setToolTip(c.face.memo);

    loadPicture(c);
    update();
}

void CardView::paintEvent(QPaintEvent *) {
    const DeskCard &c = card();
    QPainter painter(this);
    const QRect area = c.face.picture;
    if (!picture_.isNull() && area.width() > 0 && area.height() > 0) {
        // Stretched smoothly to its area, as a label with scaled contents shows it.
        if (scaled_.size() != area.size())
            scaled_ = QPixmap::fromImage(picture_.toImage().scaled(
                area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.drawPixmap(area.topLeft(), scaled_);
    }

    const QColor ink = textColour(c.PT).value_or(QColor(Qt::black));
    const QString texts[6] = {c.face.texts.L1, c.face.texts.L2, c.face.texts.L3,
                              c.face.texts.L4, c.face.texts.L5, c.face.texts.L6};
    for (std::size_t i = 0; i < 6; ++i) {
        if (texts[i].isEmpty())
            continue;
        const PieceGeometry &g = c.face.pieces[i];
        const QRect box(QPoint(0, 0), QSize(g.width, g.height));
        painter.save();
        // Drawn from the piece's own corner, clipped to its box, as a label of its own would
        // be: glyph edges then fall on the same fractions of a pixel.
        painter.translate(g.left, g.top);
        painter.setClipRect(box);
        painter.setFont(pieceFont(c.face.fontFamily, g.pointSize));
        painter.setPen(ink);
        painter.drawText(box, kPieceFlags, texts[i]);
        painter.restore();
    }

    if (c.folded) {
        painter.setFont(font());
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter | Qt::TextForceLeftToRight,
                         QStringLiteral("✔"));
    }
}

void CardView::mousePressEvent(QMouseEvent *event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    grabbed_ = hitAt(at);
    held_ = true;
    Q_EMIT owner_.mouseDown(position_, event->button(), event->buttons(),
                            handlerPoint(card(), grabbed_, at, false));
}

void CardView::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    if (!held_ || event->buttons() == Qt::NoButton) {
        const bool onPicture = hitAt(at).area != CardHit::Area::Body;
        const Qt::CursorShape shape = onPicture ? Qt::DragMoveCursor : Qt::CrossCursor;
        if (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != shape)
            setCursor(shape);
        return;
    }
    Q_EMIT owner_.mouseMove(handlerPoint(card(), grabbed_, at, true));
}

void CardView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (!held_)
        return;
    held_ = false;
    Q_EMIT owner_.mouseUp(handlerPoint(card(), grabbed_, event->position().toPoint(), false));
}

// ---- CardViews -----------------------------------------------------------------------------

CardViews::CardViews(QWidget *panel, const CardModel &model) : panel_(panel), model_(model) {
    connect(&model, &CardModel::cardAdded, this, &CardViews::added);
    connect(&model, &CardModel::cardChanged, this, &CardViews::changed);
    connect(&model, &CardModel::cardRemoved, this, &CardViews::removed);
    connect(&model, &CardModel::cardsCleared, this, &CardViews::cleared);
    connect(&model, &CardModel::allChanged, this, &CardViews::allChanged);
}

CardViews::~CardViews() {
    cleared();
}

CardView *CardViews::view(int position) const {
    return position >= 0 && position < views_.size() ? views_.at(position) : nullptr;
}

QRegion CardViews::ellipseMask(QSize size) {
    // Cards of one folder often share a size; an ellipse region is costly to make.
    auto it = masks_.constFind(size);
    if (it == masks_.constEnd()) {
        if (masks_.size() > 64)
            masks_.clear();
        it = masks_.insert(
            size, QRegion(QRect(1, 1, qMax(1, size.width() - 1), qMax(1, size.height() - 1)),
                          QRegion::Ellipse));
    }
    return *it;
}

void CardViews::raise(int position) {
    if (CardView *v = view(position))
        v->raise();
}

void CardViews::added(int position) {
    auto *v = new CardView(panel_, *this, model_, position);
    views_.insert(position, v);
    for (int j = position + 1; j < views_.size(); ++j)
        views_[j]->setPosition(j);
    v->sync();
    v->show(); // the newest child already lies above the others
}

void CardViews::changed(int position) {
    if (CardView *v = view(position))
        v->sync();
}

void CardViews::removed(int position) {
    if (position < 0 || position >= views_.size())
        return;
    delete views_.takeAt(position);
    for (int j = position; j < views_.size(); ++j)
        views_[j]->setPosition(j);
}

void CardViews::cleared() {
    qDeleteAll(views_);
    views_.clear();
}

void CardViews::allChanged() {
    for (CardView *v : std::as_const(views_))
        v->sync();
}

} // namespace tavlo
