#pragma once
// The card folders the benchmarks measure: card i of a varied desk, written as a card file.

#include "desk/card_format.h"
#include "desk/card_record.h"
#include "files/text_file.h"
#include "images/bitmap.h"

#include <QString>

#include <cstdint>

namespace tavlo::bench {

inline CardRecord benchCard(int i) {
    CardRecord r;
    r.X = (i % 20) * 90;
    r.Y = (i / 20 % 12) * 85;
    r.XX = 80;
    r.YY = 70;
    r.P = 1 + i % 18;
    r.PT = 1 + i % 9;
    r.R = i % 2;
    r.T = i % 3 ? QStringLiteral("H2O") : QStringLiteral("カード%1").arg(i);
    r.FN = QStringLiteral("c%1.txt").arg(i, 4, 10, QLatin1Char('0'));
    r.FT = QStringLiteral("20260101-000000");
    return r;
}

// A thumbnail with the fine detail of a photograph: libjpeg's entropy decoding, which no
// reduction saves, then weighs as it does for real pictures.
inline Bitmap texturedPicture(int seed) {
    Bitmap b(800, 600);
    std::uint32_t state = 2654435761u * std::uint32_t(seed + 1);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 27); // 0..31
            b.setPixel(x, y,
                       Bgr{std::uint8_t(x * 200 / 800 + grain), std::uint8_t(y * 200 / 600 + grain),
                           std::uint8_t((x + y + seed * 7) % 200 + grain)});
        }
    return b;
}

// Writes `record` at position `i` into `folder` (ending in "/").
inline void writeBenchCard(const QString &folder, const CardRecord &record, int i) {
    writeFileAtomic(folder + record.FN, cardFileBytes(formatCardLine(record, i)));
}

} // namespace tavlo::bench
