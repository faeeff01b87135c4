#pragma once
// Pressing and dragging cards: the pointer handlers of every card view, the 300 ms click timer that
// tells a click from a drag, moving and edge resizing, the card menu, and running a card (JIKKOU):
// peel cards, stamp cards, the flash text in the floating window, then the card's link.

#include "desk/card_record.h"
#include "platform/platform.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace tavlo {

struct AppContext;
class CardFiles;
class CardModel;
class CardViews;
class DeskControl;
class DeskSaving;
class FlashWindow;
class LinkInterpreter;

// The pointer's own state between a press and the next one.
struct CardPress {
    int IMGPX = 0; // press point, in the card's picture coordinates
    int IMGPY = 0;
    int OLDX = 0; // pointer position of the previous move event
    int OLDY = 0;
    int OLDW = 0;      // right edge of the body at the press
    int OLDH = 0;      // bottom edge of the body at the press
    int RFLG = 0;      // -1 left press younger than 300 ms, 1 right press so, 0 otherwise
    bool MON1 = false; // edges grabbed at the press: right, bottom, left, top
    bool MON2 = false;
    bool MON3 = false;
    bool MON4 = false;
    int PGX = 0; // screen point of the last release on a card, shifted right
    int PGY = 0;
    int KK = 0; // position of the last card released
};

class CardPointer : public QObject {
    Q_OBJECT
public:
    // `menuParent`: the window the card menu opens over; `links`: where a card's link goes
    // once the card kinds are dealt with.
    CardPointer(DeskControl &desk, QWidget &menuParent, AppContext &context, CardModel &cards,
                CardViews &views, CardFiles &files, DeskSaving &saving, FlashWindow &flash,
                LinkInterpreter &links);
    ~CardPointer() override;

    // The handlers, with the pointer in the card's picture coordinates.
    void cardPressed(int position, Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y);
    void pointerMoved(int x, int y);
    void cardReleased(int x, int y);

    // Runs card p.
    void JIKKOU(int p);

    const CardPress &press() const { return press_; }
    QMenu *cardMenu() const { return cardMenu_; }
    QMenu *textColourMenu() const { return textColourMenu_; }
    QMenu *cardColourMenu() const { return cardColourMenu_; }

Q_SIGNALS:
    // The card menu was opened at this global position.
    void cardMenuOpened(const QPoint &globalPos);
    // A card's link (or the floating window's caption) goes to the link interpreter.
    void linkHanded(const QString &link);

private:
    void buildMenu();
    void mark(const QString &mark, Sound sound);
    void resizeCurrent(int mul, int div);
    void runLink(const QString &link);

    DeskControl &desk_;
    QWidget &menuParent_;
    AppContext &ctx_;
    CardModel &cards_;
    CardViews &views_;
    CardFiles &files_;
    DeskSaving &saving_;
    // The cards when the left press began, for the step a drag makes.
    std::optional<QList<CardRecord>> beforeDrag_;
    FlashWindow &flash_;
    LinkInterpreter &links_;
    CardPress press_;
    std::unique_ptr<OneShotTimer> clickTimer_; // Timer1: the end of the click phase
    QMenu *cardMenu_ = nullptr;                // PopupMenu1
    QMenu *textColourMenu_ = nullptr;
    QMenu *cardColourMenu_ = nullptr;
};

} // namespace tavlo
