#pragma once
// Switch sections of card texts: "/+ +/" while ST1 > 0, "/- -/" while ST2 > 0, "/* */" while both
// are 0.

#include <QString>

namespace tavlo {

struct SwitchCounters {
    int ST1 = 0;
    int ST2 = 0;
};

// Text with its sections resolved for the counters. An opening marker without its closing
// marker is removed, and so is the rest of the text after it.
QString STANA(const QString &s, const SwitchCounters &counters);

// Treats a link as a switch command: returns it without its markers, updating the counters.
// `changed` tells whether any marker was removed (the caller then re-presents every card).
QString STANA2(const QString &s, SwitchCounters &counters, bool *changed = nullptr);

} // namespace tavlo
