#pragma once
// A plain card record for tests that need a card file but not its look: yellow, rectangular,
// at 100,50 and 300 x 200 reference units.

#include "desk/card_record.h"

#include <QString>

namespace tavlo::testing {

inline CardRecord sampleCard(const QString &fileName, const QString &stamp,
                             const QString &text = QStringLiteral("A")) {
    CardRecord r;
    r.X = 100;
    r.Y = 50;
    r.XX = 300;
    r.YY = 200;
    r.P = 4;
    r.PT = 1;
    r.R = 1;
    r.T = text;
    r.FN = fileName;
    r.FT = stamp;
    return r;
}

} // namespace tavlo::testing
