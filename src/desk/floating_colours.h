#pragma once
// The floating window's colours for the card colour of the card that shows its flash text.

#include <QColor>

namespace tavlo {

// The colours of the window around its panel and of the panel, by card colour. Olive and
// maroon set only the panel, so the window keeps the colour it had; a colour outside the table
// changes neither.
struct FloatingColours {
    QColor window;
    QColor panel;
    bool panelFilled = true; // false: the panel lets the window's colour show through
};
FloatingColours floatingColoursFor(int cardColour, const FloatingColours &current);

// The colours after the card editor's card colour button: only the panel takes the colour,
// cream (255,251,240) for white and see-through for the transparent card; a colour outside
// the table changes nothing.
FloatingColours floatingColoursFromEditor(int cardColour, const FloatingColours &current);

} // namespace tavlo
