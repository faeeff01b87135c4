#pragma once
// What every window shares: the desk state, the cards of the current folder and the platform
// services, created once with the windows. Windows reach each other only through the interfaces
// they take in their constructors.

#include "desk/card_model.h"
#include "desk/desk_history.h"
#include "desk/desk_state.h"
#include "platform/platform.h"

namespace tavlo {

struct AppContext {
    explicit AppContext(const Platform &services) : platform(services) {}
    AppContext(const AppContext &) = delete; // the card model holds on to the state
    AppContext &operator=(const AppContext &) = delete;

    DeskState state;
    CardModel cards{state}; // the cards of the current folder
    DeskHistory history{state, cards}; // undo and redo of the cards' changes in this folder
    Platform platform;
};

} // namespace tavlo
