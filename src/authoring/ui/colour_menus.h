#pragma once
// The card menu's "文字色" and "カード色" submenus: each item recolours the current card on
// the desk at once. Nothing is written; the card's next save stores the colour.

#include <QObject>

class QAction;
class QMenu;

namespace tavlo {

struct AppContext;

class CardColourMenus : public QObject {
    Q_OBJECT
public:
    // The submenus' items carry their colour index as data.
    CardColourMenus(AppContext &context, QMenu &textColours, QMenu &cardColours);

    void textColourItem(int index);
    void cardColourItem(int index);

private:
    AppContext &ctx_;
};

} // namespace tavlo
