#include "desk/ui/card_views.h"

#include "desk/card_colours.h"
#include "images/bitmap.h"
#include "images/picture_files.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QThread>

#include <algorithm>

namespace tavlo {

namespace {

// Decoded only as large as the area it is stretched over needs (a JPEG at a reduced scale).
// Runs on the decoding pool: QImage only.
QImage decodeCardPicture(const QString &path, QSize area, bool transparent, int *denominator) {
    const QImage image = loadPictureImage(path, area, denominator);
    if (image.isNull())
        return QImage();
    if (!transparent)
        return image;
    // A transparent picture lets its bottom-left colour show what lies behind.
    QImage masked = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb key = masked.pixel(0, masked.height() - 1) & RGB_MASK;
    for (int y = 0; y < masked.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    return masked;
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
    const auto covers = [&area](QSize size) {
        return size.width() >= area.width() && size.height() >= area.height();
    };
    bool keep = true;
    if (c.pictureSerial == pictureSerial_) {
        // The same file: read again only when a card grew beyond its reduced picture.
        const bool covered =
            pending_ > 0 ? covers(requestArea_)
                         : picture_.isNull() || pictureDenominator_ == 1 || covers(picture_.size());
        if (covered)
            return;
    } else {
        pictureSerial_ = c.pictureSerial;
        keep = c.keepShownPicture;
    }
    const quint64 ticket =
        c.pictureSource.isEmpty()
            ? owner_.newTicket()
            : owner_.requestPicture(this, c.pictureSource, area, isTransparentCardColour(c.P));
    requestArea_ = area;
    if (!keep) {
        // A new picture: the card shows none until it has been read.
        chainStart_ = ticket;
        shownTicket_ = 0;
        picture_ = QImage();
        pictureDenominator_ = 1;
        scaled_ = QPixmap();
    }
}

void CardView::pictureArrived(quint64 ticket, const QImage &image, int denominator) {
    --pending_;
    // Older than a new picture, or older than what is shown: it must not land.
    if (ticket < chainStart_ || ticket < shownTicket_ || image.isNull())
        return;
    shownTicket_ = ticket;
    picture_ = image;
    pictureDenominator_ = denominator;
    scaled_ = QPixmap();
    update();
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
            scaled_ = QPixmap::fromImage(
                picture_.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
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
    // Decoding leaves the user-interface thread its own core.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    connect(&model, &CardModel::cardAdded, this, &CardViews::added);
    connect(&model, &CardModel::cardChanged, this, &CardViews::changed);
    connect(&model, &CardModel::cardRemoved, this, &CardViews::removed);
    connect(&model, &CardModel::cardsCleared, this, &CardViews::cleared);
    connect(&model, &CardModel::allChanged, this, &CardViews::allChanged);
}

CardViews::~CardViews() {
    // The decodes post back to this object: none may still run when it goes.
    pool_.clear();
    pool_.waitForDone();
    cleared();
}

quint64 CardViews::requestPicture(CardView *view, const QString &path, QSize area,
                                  bool transparent) {
    const quint64 ticket = newTicket();
    requests_.insert(ticket, view);
    ++view->pending_;
    pool_.start([this, ticket, path, area, transparent] {
        int denominator = 1;
        const QImage image = decodeCardPicture(path, area, transparent, &denominator);
        QMetaObject::invokeMethod(
            this,
            [this, ticket, image, denominator] { pictureDecoded(ticket, image, denominator); },
            Qt::QueuedConnection);
    });
    return ticket;
}

void CardViews::pictureDecoded(quint64 ticket, const QImage &image, int denominator) {
    // A card deleted meanwhile no longer asks.
    if (const QPointer<CardView> view = requests_.take(ticket))
        view->pictureArrived(ticket, image, denominator);
}

void CardViews::waitForPictures() {
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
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
