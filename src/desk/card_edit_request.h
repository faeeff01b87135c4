#pragma once
// What the card editor is handed of a card on the desk: the same for every window that opens
// the editor (the desk's "編集", the text-card window's list).

#include "windows/editors.h"

#include <QString>

namespace tavlo {

class CardModel;

// What the card editor gets of card p, which lies in `folder` (ending in "/").
CardEditRequest cardEditRequest(const CardModel &cards, const QString &folder, int p);

} // namespace tavlo
