#pragma once
// Card text markup: the displayed card text (mark + resolved text) split into six pieces so that
// chemical and mathematical notation such as H2O, Ca2+ or SO42- shows small lowered digits and
// small raised signs.

#include <QString>

namespace tavlo {

struct MarkupPieces {
    QString L1; // main text
    QString L2; // first marker: a small lowered digit
    QString L3; // second text
    QString L4; // second marker: a small lowered digit
    QString L5; // sign: small and raised
    QString L6; // tail: the text after the sign

    bool operator==(const MarkupPieces &) const = default;
};

// Splits the displayed string into the six pieces. Positions count characters (code points), so
// a character outside the basic plane is never cut in half.
MarkupPieces splitCardText(const QString &displayed);

} // namespace tavlo
