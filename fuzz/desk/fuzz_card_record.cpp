// The card record's read-write-read road: a card file's bytes are read as the desk reads them,
// every record found is written as the desk writes it and read back, and must come back
// unchanged (numbers bounded, fields the same), its line the same when written again.
// Cleaned file names hold none of the characters cleaning replaces.

#include "desk/card_format.h"
#include "desk/text_file.h"
#include "fuzz_check.h"

#include <QStringList>

using namespace tavlo;
using tavlo::fuzz::check;

namespace {

QString describe(const CardRecord &r) {
    return QStringList{r.S1,
                       QString::number(r.X),
                       QString::number(r.Y),
                       QString::number(r.XX),
                       QString::number(r.YY),
                       QString::number(r.P),
                       QString::number(r.PT),
                       QString::number(r.STP),
                       QString::number(r.R),
                       r.S2,
                       r.S3,
                       r.T,
                       r.FN,
                       r.FT,
                       r.KF,
                       r.KS,
                       r.KAKU}
        .join(QLatin1Char('|'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const QString text = joinedLines(textFromFileBytes(fuzz::bytesOf(data, size)));
    const QList<CardRecord> records = parseCardText(text);
    int position = 0;
    for (const CardRecord &r : records) {
        check(boundedRecord(r) == r, "a record read is within the bounds", describe(r));
        // Positions run past the 1000 a desk holds, to reach the code arithmetic's edges.
        const int at = (position++ * 331) % 1500;
        const QString line = formatCardLine(r, at);
        const QString back = joinedLines(textFromFileBytes(cardFileBytes(line)));
        const QList<CardRecord> again = parseCardText(back);
        check(again.size() == 1, "a written record reads back as one record", line);
        check(again.first() == r, "a written record reads back unchanged",
              describe(r) + QStringLiteral("\n") + describe(again.first()));
        check(formatCardLine(again.first(), at) == line, "a record read back writes the same line",
              line);

        const QString cleaned = cleanCardFileName(r.FN);
        for (const char c : {'"', '\\', '/', '|', '*', '?', '<', '>', '\r', '\n'})
            check(!cleaned.contains(QLatin1Char(c)), "a cleaned name holds no replaced character",
                  cleaned);
    }
    return 0;
}
