#include "authoring/ui/colour_menus.h"

#include "desk/app_context.h"

#include <QAction>
#include <QMenu>

namespace tavlo {

CardColourMenus::CardColourMenus(AppContext &context, QMenu &textColours, QMenu &cardColours)
    : ctx_(context) {
    // The action's data carries the index; an action without data gives 0.
    connect(&textColours, &QMenu::triggered, this,
            [this](QAction *item) { textColourItem(item->data().toInt()); });
    connect(&cardColours, &QMenu::triggered, this,
            [this](QAction *item) { cardColourItem(item->data().toInt()); });
}

void CardColourMenus::textColourItem(int index) {
    const DeskHistory::Recording step(ctx_.history, ChangeKind::TextColour, Written::No);
    if (ctx_.cards.has(ctx_.state.PBAN))
        ctx_.cards.setTextColour(ctx_.state.PBAN, index);
}

void CardColourMenus::cardColourItem(int index) {
    const DeskHistory::Recording step(ctx_.history, ChangeKind::CardColour, Written::No);
    if (ctx_.cards.has(ctx_.state.PBAN))
        ctx_.cards.setCardColour(ctx_.state.PBAN, index);
}

} // namespace tavlo
