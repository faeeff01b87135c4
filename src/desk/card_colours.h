#pragma once
// The fixed colour tables of cards: card colours 1 to 19 (19 = transparent) and text colours
// 1 to 9. Any other index means "no colour of ours": the platform's default stays.

#include <QColor>

#include <optional>

namespace tavlo {

inline constexpr int kTransparentCardColour = 19;

// Fill colour of card colour index p. Index 19 gives grey (128,128,128): the transparent card's
// nominal colour, used where a colour must be shown (its body itself is not filled).
// Other indexes give no colour.
std::optional<QColor> cardColour(int p);

// True for the transparent card colour 19.
bool isTransparentCardColour(int p);

// Text colour of index pt, or no colour for an index outside 1..9.
std::optional<QColor> textColour(int pt);

} // namespace tavlo
