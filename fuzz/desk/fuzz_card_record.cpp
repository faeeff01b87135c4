// The card record's read-write-read road: a card file's bytes are read as the desk reads them,
// every record found is written as the desk writes it and read back, and must come back
// unchanged (numbers bounded, fields the same), its line the same when written again; its
// places and sizes survive the trip to desk pixels and back.
// Cleaned file names hold none of the characters cleaning replaces.

#include "desk/card_format.h"
#include "desk/desk_units.h"
#include "files/text_file.h"
#include "fuzz_check.h"

#include <QStringList>

#include <tuple>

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

        // On the desk: stored units to pixels and back, on desks smaller, equal and larger than
        // the frame. Rounding may move a value by one unit on a smaller desk, never more.
        for (const auto &[w, h, slack] :
             {std::tuple{1366, 768, 1}, std::tuple{1920, 1080, 0}, std::tuple{3840, 2160, 0}}) {
            const auto there = [&](int v, int desk, int frame) {
                return toReference(toDesk(v, desk, frame), desk, frame);
            };
            for (const auto &[v, desk, frame] :
                 {std::tuple{r.X, w, ZETTAIX}, std::tuple{r.Y, h, ZETTAIY},
                  std::tuple{r.XX, w, ZETTAIX}, std::tuple{r.YY, h, ZETTAIY}})
                check(qAbs(there(v, desk, frame) - v) <= slack,
                      "a place or size survives the desk's pixels", describe(r));
        }

        const QString cleaned = cleanCardFileName(r.FN);
        for (const char c : {'"', '\\', '/', '|', '*', '?', '<', '>', '\r', '\n'})
            check(!cleaned.contains(QLatin1Char(c)), "a cleaned name holds no replaced character",
                  cleaned);
    }
    return 0;
}
