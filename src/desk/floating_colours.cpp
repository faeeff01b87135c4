#include "desk/floating_colours.h"

#include "desk/card_colours.h"

namespace tavlo {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);
const QColor kSilver(192, 192, 192);
const QColor kCream(0xFF, 0xFB, 0xF0);

} // namespace

FloatingColours floatingColoursFor(int p, const FloatingColours &current) {
    FloatingColours c = current;
    switch (p) {
    case 7: // a grey panel would be see-through: silver instead
        c.panel = kSilver;
        c.panelFilled = true;
        c.window = kBlue;
        break;
    case 10: // a blue panel on a blue window would not show: the window turns navy
        c.panel = kBlue;
        c.panelFilled = true;
        c.window = kNavy;
        break;
    case 15:
    case 16: // only the panel: the window keeps what it had
        c.panel = *cardColour(p);
        c.panelFilled = true;
        break;
    case 19:
        c.panel = kBlue;
        c.panelFilled = false;
        c.window = kSilver;
        break;
    default:
        if (p >= 1 && p <= 18) {
            c.panel = *cardColour(p);
            c.panelFilled = true;
            c.window = kBlue;
        }
        break;
    }
    return c;
}

FloatingColours floatingColoursFromEditor(int p, const FloatingColours &current) {
    FloatingColours c = current;
    if (isTransparentCardColour(p)) {
        c.panelFilled = false;
    } else if (const auto colour = cardColour(p)) {
        c.panel = p == 1 ? kCream : *colour;
        c.panelFilled = true;
    }
    return c;
}

} // namespace tavlo
