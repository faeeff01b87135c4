#include "desk/card_colours.h"

#include <array>

namespace tavlo {

namespace {

struct Rgb {
    int r, g, b;
};

constexpr std::array<Rgb, 19> kCardColours = {{
    {255, 255, 255}, // 1 white
    {255, 0, 255},   // 2 fuchsia
    {0, 255, 255},   // 3 aqua
    {255, 255, 0},   // 4 yellow
    {0, 255, 0},     // 5 lime
    {0, 0, 0},       // 6 black
    {128, 128, 128}, // 7 grey
    {192, 192, 192}, // 8 silver
    {166, 202, 240}, // 9 sky blue
    {0, 0, 255},     // 10 blue
    {0, 0, 128},     // 11 navy
    {192, 220, 192}, // 12 money green
    {0, 128, 128},   // 13 teal
    {0, 128, 0},     // 14 green
    {128, 128, 0},   // 15 olive
    {128, 0, 0},     // 16 maroon
    {128, 0, 128},   // 17 purple
    {255, 0, 0},     // 18 red
    {128, 128, 128}, // 19 transparent (grey, not filled)
}};

constexpr std::array<Rgb, 9> kTextColours = {{
    {0, 0, 0},       // 1 black
    {255, 0, 0},     // 2 red
    {0, 128, 0},     // 3 green
    {255, 255, 0},   // 4 yellow
    {0, 0, 255},     // 5 blue
    {255, 255, 255}, // 6 white
    {255, 0, 255},   // 7 fuchsia
    {128, 0, 128},   // 8 purple
    {0, 255, 255},   // 9 aqua
}};

template <std::size_t N> std::optional<QColor> lookUp(const std::array<Rgb, N> &table, int index) {
    if (index < 1 || index > int(N))
        return std::nullopt;
    const Rgb &c = table[std::size_t(index - 1)];
    return QColor(c.r, c.g, c.b);
}

} // namespace

std::optional<QColor> cardColour(int p) {
    return lookUp(kCardColours, p);
}

bool isTransparentCardColour(int p) {
    return p == kTransparentCardColour;
}

std::optional<QColor> textColour(int pt) {
    return lookUp(kTextColours, pt);
}

} // namespace tavlo
