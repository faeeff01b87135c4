#pragma once
// The card editor as the edit router sees it: the window, or the shell until it is built.

#include "windows/editors.h"

namespace tavlo {

class CardEditorRoute {
public:
    virtual ~CardEditorRoute() = default;
    // Shows the card editor on the card, modally; returns when it has closed.
    virtual void editCard(const CardEditRequest &request) = 0;
    // Fills the card editor from the card without showing it.
    virtual void fillCardEditor(const CardEditRequest &request) = 0;
    // Closes the card editor if it is open, leaving the card as it is on the desk.
    virtual void closeCardEditor() = 0;
};

} // namespace tavlo
