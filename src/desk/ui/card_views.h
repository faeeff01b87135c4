#pragma once
// The cards on the desk: one widget per card that paints it from the card model (body with its
// colour and shape, the stretched picture, the six text pieces, a folded peel card's check
// mark) and reports the pointer in the frame the press handlers work in. The views follow the
// model's change signals; they hold nothing a save would need.

#include "desk/card_model.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QThreadPool>
#include <QWidget>

namespace tavlo {

class CardViews;

class CardView : public QWidget {
    Q_OBJECT
public:
    CardView(QWidget *panel, CardViews &owner, const CardModel &model, int position);

    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }
    // Takes the card's place, shape, colour, hint and picture from the model and repaints.
    void sync();
    // What a press at `bodyPoint` lands on (for tests and the pointer).
    CardHit hitAt(QPoint bodyPoint) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class CardViews;
    const DeskCard &card() const;
    void loadPicture(const DeskCard &card);
    // A decode this card asked for has ended; a null image: the file could not be read.
    void pictureArrived(quint64 ticket, const QImage &image, int denominator);

    CardViews &owner_;
    const CardModel &model_;
    int position_;
    int pictureSerial_ = -1;
    // Pictures are decoded off the user-interface thread; each request has a ticket, later
    // requests larger ones. Results older than the last request for a new picture are stale;
    // of the others the newest that was read is shown, so that a rebuild whose picture cannot
    // be read keeps the one before, as when decoding waited.
    quint64 chainStart_ = 0;     // the last request that did not keep what was shown
    quint64 shownTicket_ = 0;    // the request picture_ came from
    QSize requestArea_;          // the area the newest request covers
    int pending_ = 0;            // requests not yet arrived
    QImage picture_;             // as read (transparent where masked), whole or reduced
    int pictureDenominator_ = 1; // picture_ is 1/n of its file's size
    mutable QPixmap scaled_;     // stretched to the picture's area
    QSize maskSize_;
    int paletteColour_ = -1; // the card colour the palette was made for
    bool masked_ = false;
    CardHit grabbed_; // what the press that is still held landed on
    bool held_ = false;
};

class CardViews : public QObject {
    Q_OBJECT
public:
    CardViews(QWidget *panel, const CardModel &model);
    ~CardViews() override;

    int count() const { return int(views_.size()); }
    CardView *view(int position) const;
    // Brings card p above the others (a pressed card).
    void raise(int position);
    // The elliptic outline of a card of `size`.
    QRegion ellipseMask(QSize size);
    // Waits for every picture still being decoded and puts it on its card, so that what the
    // desk shows is whole (tests, measurements).
    void waitForPictures();

Q_SIGNALS:
    // The pointer on a card, in the card's picture frame (see handlerPoint).
    void mouseDown(int position, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at);
    void mouseMove(QPoint at);
    void mouseUp(QPoint at);

private:
    friend class CardView;
    void added(int position);
    void changed(int position);
    void removed(int position);
    void cleared();
    void allChanged();
    quint64 newTicket() { return ++lastTicket_; }
    // Decodes `path` for `area` on the pool; the result comes back to `view` on this thread.
    quint64 requestPicture(CardView *view, const QString &path, QSize area, bool transparent);
    void pictureDecoded(quint64 ticket, const QImage &image, int denominator);

    QWidget *panel_;
    const CardModel &model_;
    QList<CardView *> views_;
    QHash<QSize, QRegion> masks_;
    quint64 lastTicket_ = 0;
    QHash<quint64, QPointer<CardView>> requests_; // tickets on their way
    QThreadPool pool_;
};

} // namespace tavlo
