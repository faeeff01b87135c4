#pragma once
// The markup as cards split their text while each text held one formula at most: the six
// pieces from the first signs and digits found. Kept for tests only, to show that every text
// this split already showed right looks the same now.

#include "desk/card_markup.h"

#include <QList>

#include <algorithm>
#include <string>
#include <string_view>

namespace tavlo::testing {

namespace six_piece_detail {

// Working on code points keeps "characters" what the reader sees and never splits a surrogate
// pair when a cut falls next to a character outside the basic plane.
using Text = std::u32string;

inline Text toText(const QString &s) {
    const QList<uint> ucs = s.toUcs4();
    return Text(ucs.begin(), ucs.end());
}

// Every code point as it stands: a conversion that reads a leading U+FEFF as a byte-order mark
// would drop it from a piece.
inline QString toQString(const Text &t) {
    QString s;
    s.reserve(qsizetype(t.size()));
    for (const char32_t c : t) {
        if (QChar::requiresSurrogates(c)) {
            s += QChar(QChar::highSurrogate(c));
            s += QChar(QChar::lowSurrogate(c));
        } else {
            s += QChar(char16_t(c));
        }
    }
    return s;
}

// Position of the first occurrence counted from 1; 0 when absent.
inline std::size_t positionOf(std::u32string_view needle, const Text &haystack) {
    const std::size_t i = haystack.find(needle);
    return i == Text::npos ? 0 : i + 1;
}

// A digit written after one of these stays at normal size.
inline bool keepsDigitNormal(char32_t c) {
    return std::u32string_view(U"0123456789(,./ ").find(c) != std::u32string_view::npos;
}

struct Sign {
    std::u32string_view marker;
    std::u32string_view shown;
};

constexpr Sign kSigns[] = {
    {U"1+", U"+"},  {U"2+", U"2+"}, {U"3+", U"3+"}, {U"1-", U"-"},
    {U"2-", U"2-"}, {U"3-", U"3-"}, {U"+", U"+"},   {U"-", U"-"},
};

constexpr char32_t kLoweredDigits[] = {U'2', U'3', U'4', U'5', U'6'};

} // namespace six_piece_detail

inline MarkupPieces sixPieceSplit(const QString &displayed) {
    using namespace six_piece_detail;
    Text w = toText(displayed);
    Text l1, l2, l3, l4, l5, l6;
    // X keeps whatever was assigned last, across all steps; later steps rely on that.
    std::size_t x = 0;

    // Signs: each later cut works on what the earlier ones left and replaces sign and tail.
    for (const Sign &sign : kSigns) {
        x = positionOf(sign.marker, w);
        if (x > 1) {
            l5 = Text(sign.shown);
            l6 = w.substr(x - 1 + sign.marker.size());
            w.resize(x - 1);
        }
    }

    // First lowered digit: only in texts that begin with a capital letter.
    const bool capital = !w.empty() && w.front() >= U'A' && w.front() <= U'Z';
    bool first = false;
    for (char32_t d : kLoweredDigits) {
        std::size_t p = positionOf(std::u32string_view(&d, 1), w);
        if (p > 1 && keepsDigitNormal(w[p - 2]))
            p = 0;
        if (p > 0 && capital) {
            l2 = Text(1, d);
            x = p;
            first = true;
        }
    }

    if (x > 1) {
        l1 += w.substr(0, x - 1);
        w.erase(0, std::min(x, w.size()));
    } else if (x == 0) {
        l1 += w;
        w.clear();
    }

    // Second lowered digit: no capital-letter condition; a digit at the very start counts only
    // after a first lowered digit.
    bool second = false;
    for (char32_t d : kLoweredDigits) {
        std::size_t p = positionOf(std::u32string_view(&d, 1), w);
        if (p > 0 && (p > 1 || l2.empty())) {
            const char32_t before = p > 1 ? w[p - 2] : w.front();
            if (keepsDigitNormal(before))
                p = 0;
        }
        if (p > 0) {
            l4 = Text(1, d);
            x = p;
            second = true;
        }
    }

    // A position left over from the first digit says nothing about the rest of the text:
    // cutting there would drop a character ("H2O is water" losing its space).
    if (!second && x > 1)
        x = 0;
    // A sign at the very start leaves X at 1, which places nothing: without a lowered digit the
    // whole text ("- apples - pears") would vanish from the card, so it is shown as it stands.
    if (x == 1 && !first && !second) {
        l1 += w;
        w.clear();
    }
    if (x > 1) {
        l3 = w.substr(0, std::min(x - 1, w.size()));
        w.erase(0, std::min(x, w.size()));
        l6 = w + l6;
    } else if (x == 0) {
        l3 = w;
    }

    return {toQString(l1), toQString(l2), toQString(l3),
            toQString(l4), toQString(l5), toQString(l6)};
}

} // namespace tavlo::testing
