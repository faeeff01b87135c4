// The card text markup and the switch sections: any text splits into six pieces or into runs
// no longer than the text, each run standing for a part of the text; a text without signs or
// digits stays whole; resolving switches never grows the text, and a switch command reports a
// change exactly when it removed markers.

#include "desk/card_markup.h"
#include "desk/switches.h"
#include "files/text_file.h"
#include "fuzz_check.h"

using namespace tavlo;
using tavlo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the switch counters; the rest is the text.
    SwitchCounters counters{data[0] & 3, (data[0] >> 2) & 3};
    const QString text = textFromFileBytes(fuzz::bytesOf(data + 1, size - 1));

    const QString resolved = STANA(text, counters);
    check(resolved.size() <= text.size(), "resolving switches never adds text", text);

    SwitchCounters before = counters;
    bool changed = false;
    const QString command = STANA2(text, counters, &changed);
    check(command.size() <= text.size(), "a switch command only removes markers", text);
    check(changed == (command != text), "a change is reported exactly when markers went", text);
    if (!changed)
        check(counters.ST1 == before.ST1 && counters.ST2 == before.ST2,
              "counters stay when nothing was removed", text);

    const MarkupPieces p = splitCardText(resolved);
    QString joined = p.L1 + p.L2 + p.L3 + p.L4 + p.L5 + p.L6;
    check(!p.usesRuns() || joined.isEmpty(), "runs come instead of the six pieces", resolved);
    for (const MarkupRun &run : p.runs) {
        joined += run.text;
        check(run.start >= 0 && run.length >= 0 && run.start + run.length <= resolved.size(),
              "a run stands for a part of the text", resolved);
    }
    check(joined.size() <= resolved.size(), "the pieces hold no more than the text", resolved);
    bool plain = true;
    for (const QChar c : resolved) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c.isDigit())
            plain = false;
    }
    if (plain)
        check(p.L1 == resolved && !p.usesRuns(), "a text without signs or digits stays whole",
              resolved);
    return 0;
}
