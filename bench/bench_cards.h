#pragma once
// The card folders the benchmarks measure: card i of a varied desk, written as a card file.

#include "desk/card_format.h"
#include "desk/card_record.h"
#include "files/text_file.h"

#include <QString>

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

// Writes `record` at position `i` into `folder` (ending in "/").
inline void writeBenchCard(const QString &folder, const CardRecord &record, int i) {
    writeFileAtomic(folder + record.FN, cardFileBytes(formatCardLine(record, i)));
}

} // namespace tavlo::bench
