#pragma once
// Card text markup: the displayed card text (mark + resolved text) with its chemical formulas
// set as chemistry is written: H2O, Ca2+ or SO42- show small lowered digits and small raised
// charges, wherever in the text each formula stands.
//
// A text with one formula keeps the card's six pieces (main text, lowered digit, second text,
// lowered digit, raised sign, tail), which is how cards have always been laid out; a text with
// more than the six pieces can show (an equation, a sentence with several formulas, several
// lines) is held as a list of runs instead.

#include <QList>
#include <QString>

#include <array>
#include <utility>

namespace tavlo {

struct MarkupRun {
    enum class Kind { Normal, Lowered, Raised };
    QString text;
    Kind kind = Kind::Normal;
    bool lineStart = false; // the run begins a new line of the text
    int start = 0;          // where the run begins in the displayed string (UTF-16 units)
    int length = 0;         // how much of the displayed string it stands for

    bool operator==(const MarkupRun &) const = default;
};

struct MarkupPieces {
    MarkupPieces() = default;
    MarkupPieces(QString l1, QString l2 = {}, QString l3 = {}, QString l4 = {}, QString l5 = {},
                 QString l6 = {})
        : L1(std::move(l1)), L2(std::move(l2)), L3(std::move(l3)), L4(std::move(l4)),
          L5(std::move(l5)), L6(std::move(l6)) {}

    QString L1; // main text
    QString L2; // first marker: a small lowered digit
    QString L3; // second text
    QString L4; // second marker: a small lowered digit
    QString L5; // sign: small and raised
    QString L6; // tail: the text after the sign
    // Not empty when the six pieces cannot show the text: then L1 to L6 are empty and these
    // runs, line by line, hold the whole text.
    QList<MarkupRun> runs;
    // Where each of the six pieces begins in the displayed string, and how much of it each
    // stands for (a charge "1+" shows as "+"), for placing a caret in what the card shows.
    std::array<int, 6> starts{};
    std::array<int, 6> lengths{};

    bool usesRuns() const { return !runs.isEmpty(); }
    // The texts shown; where they came from in the typed string is not part of it.
    bool operator==(const MarkupPieces &o) const {
        return L1 == o.L1 && L2 == o.L2 && L3 == o.L3 && L4 == o.L4 && L5 == o.L5 && L6 == o.L6 &&
               runTexts() == o.runTexts();
    }
    QList<MarkupRun> runTexts() const; // the runs without their positions
};

// Finds every formula in the displayed string and splits it: into the six pieces when they can
// show it, else into runs. A formula is a run of Latin letters and digits shaped like element
// symbols with counts (capital, optional small letter, optional count: CuSO4, Fe3O4), optionally
// led by a coefficient ("2H2O") and ended by a charge ("Ca2+", "SO42-", "NH4+"); an electron
// "e-" (also "2e-") counts too. Its counts are lowered and its charge raised; everything else,
// a sign standing alone, digits after kana or kanji and words of letters only stay as typed.
MarkupPieces splitCardText(const QString &displayed);

} // namespace tavlo
