#pragma once
// Pressing and dragging cards: the pointer handlers of every card view, the 300 ms click timer that
// tells a click from a drag, moving and edge resizing, the card menu, and running a card (JIKKOU):
// peel cards, stamp cards, the flash text in the floating window, then the card's link.

#include "platform/platform.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace tavlo {

struct AppContext;
class CardFiles;
class CardModel;
class CardViews;
class DeskSaving;
class DeskWindow;
class FlashWindow;

class CardPointer : public QObject {
    Q_OBJECT
public:
    CardPointer(DeskWindow &desk, AppContext &context, CardModel &cards, CardViews &views,
                CardFiles &files, DeskSaving &saving, FlashWindow &flash);
    ~CardPointer() override;

    // The handlers, with the pointer in the card's picture coordinates.
    void TImageMouseDown(int position, Qt::MouseButton button, Qt::MouseButtons buttons, int x,
                         int y);
    void TImageMouseMove(int x, int y);
    void TImageMouseUp(int x, int y);

    // Runs card p.
    void JIKKOU(int p);

    // The link interpreter that a card's link is handed to after the card kinds are dealt
    // with. Unset, the link goes nowhere.
    std::function<void(const QString &link)> JIKKOU2;

    QMenu *cardMenu() const { return PopupMenu1_; }
    QMenu *textColourMenu() const { return textColourMenu_; }
    QMenu *cardColourMenu() const { return cardColourMenu_; }

Q_SIGNALS:
    // The card menu was opened at this global position.
    void cardMenuOpened(const QPoint &globalPos);

private:
    void buildMenu();
    void mark(const QString &mark, Sound sound);
    void resizeCurrent(int mul, int div);

    DeskWindow &desk_;
    AppContext &ctx_;
    CardModel &cards_;
    CardViews &views_;
    CardFiles &files_;
    DeskSaving &saving_;
    FlashWindow &flash_;
    std::unique_ptr<OneShotTimer> Timer1_;
    QMenu *PopupMenu1_ = nullptr;
    QMenu *textColourMenu_ = nullptr;
    QMenu *cardColourMenu_ = nullptr;
};

} // namespace tavlo
