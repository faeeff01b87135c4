#pragma once
// Switch sections of card texts: "/+ +/" while ST1 > 0, "/- -/" while ST2 > 0, "/* */" while both
// are 0.

#include <QString>

namespace tavlo {

struct SwitchCounters {
    int ST1 = 0;
    int ST2 = 0;
};

// Text with its sections resolved for the counters, in three passes ("/+", "/-", "/*"). Each
// pass takes the first opening marker and the next closing marker after it, keeps or drops what
// lies between, and starts again. An opening marker without its closing marker is removed, and
// so is the rest of the text after it; a stray closing marker stays. Linear in the text.
QString STANA(const QString &s, const SwitchCounters &counters);

// Treats a link as a switch command: returns it without its markers, updating the counters.
// A link holding a whole section (an opening marker with its closing marker after it) is
// display text: it comes back unchanged and the counters stay. Otherwise every "/+" is removed
// (each: ST1 + 1, ST2 = 0), then every "/-" (each: ST2 + 1, ST1 = 0), then every "/*" (each:
// both 0); a removal that joins two characters into a new marker removes that one too.
// `changed` tells whether any marker was removed (the caller then re-presents every card).
QString STANA2(const QString &s, SwitchCounters &counters, bool *changed = nullptr);

} // namespace tavlo
