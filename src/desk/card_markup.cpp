#include "desk/card_markup.h"

namespace tavlo {

namespace {

using Kind = MarkupRun::Kind;

bool isUpper(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}
bool isLower(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isSign(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}
// The characters a formula is written in; anything else (kana, kanji, spaces, "→", "・")
// ends it.
bool isFormulaChar(QChar c) {
    return isUpper(c) || isLower(c) || isDigit(c) || isSign(c);
}

// One piece of the text as found, before it is fitted into the card's pieces.
struct Segment {
    Kind kind = Kind::Normal;
    QString text;
    int start = 0;
    int length = 0;
};

class Finder {
public:
    explicit Finder(const QString &s) : s_(s) {}

    QList<Segment> find() {
        int i = 0;
        while (i < s_.size()) {
            if (!isFormulaChar(s_[i])) {
                normal(i, 1);
                ++i;
                continue;
            }
            int end = i;
            while (end < s_.size() && isFormulaChar(s_[end]))
                ++end;
            word(i, end);
            i = end;
        }
        return out_;
    }

private:
    void add(Kind kind, int start, int length, const QString &shown) {
        if (length == 0)
            return;
        if (kind == Kind::Normal && !out_.isEmpty() && out_.last().kind == Kind::Normal &&
            out_.last().start + out_.last().length == start) {
            out_.last().text += shown;
            out_.last().length += length;
            return;
        }
        out_.append({kind, shown, start, length});
    }
    void normal(int start, int length) { add(Kind::Normal, start, length, s_.mid(start, length)); }

    // A word of formula characters. A sign inside it that a capital or a digit follows is an
    // operator between two formulas ("2H2+O2"), and stands as typed.
    void word(int begin, int end) {
        int partStart = begin;
        for (int i = begin; i < end; ++i) {
            if (isSign(s_[i]) && i + 1 < end && (isUpper(s_[i + 1]) || isDigit(s_[i + 1]))) {
                part(partStart, i);
                normal(i, 1);
                partStart = i + 1;
            }
        }
        part(partStart, end);
    }

    // Sets one part as a formula when it is one, else leaves it as typed.
    void part(int begin, int end) {
        if (begin >= end)
            return;
        QList<Segment> f;
        if (formula(begin, end, f)) {
            for (const Segment &seg : std::as_const(f))
                add(seg.kind, seg.start, seg.length, seg.text);
        } else {
            normal(begin, end - begin);
        }
    }

    bool formula(int begin, int end, QList<Segment> &f) const {
        int i = begin;
        while (i < end && isDigit(s_[i]))
            ++i;
        const int coefficientEnd = i;
        auto plain = [this, &f](int from, int to) {
            if (to > from)
                f.append({Kind::Normal, s_.mid(from, to - from), from, to - from});
        };

        // The electron: "e-", "2e-".
        if (end - i == 2 && s_[i] == QLatin1Char('e') && isSign(s_[i + 1])) {
            plain(begin, i + 1);
            f.append({Kind::Raised, s_.mid(i + 1, 1), i + 1, 1});
            return true;
        }
        if (i >= end || !isUpper(s_[i]))
            return false;

        // Element symbols, each with its count.
        struct Element {
            int symbolStart, countStart, countEnd;
        };
        QList<Element> elements;
        while (i < end && isUpper(s_[i])) {
            Element e{i, 0, 0};
            ++i;
            if (i < end && isLower(s_[i]))
                ++i;
            e.countStart = i;
            while (i < end && isDigit(s_[i]))
                ++i;
            e.countEnd = i;
            elements.append(e);
        }
        int signAt = -1;
        if (i < end) {
            if (i + 1 != end || !isSign(s_[i]))
                return false; // a word that is not a formula: "Hello", "X-ray", "Step3"
            signAt = i;
        }

        // The charge takes the last count's final digit when that is what chemistry means:
        // a 1 ("OH1-" is OH⁻), the last of two digits ("SO42-"), or the one digit of a single
        // element ("Fe3+", "O2-"); after several elements one digit is a count ("NH4+").
        int chargeStart = signAt;
        if (signAt >= 0) {
            Element &last = elements.last();
            const int digits = last.countEnd - last.countStart;
            if (digits >= 1 &&
                (s_[signAt - 1] == QLatin1Char('1') || digits >= 2 || elements.size() == 1)) {
                chargeStart = signAt - 1;
                last.countEnd = chargeStart;
            }
        }

        bool marked = signAt >= 0;
        plain(begin, coefficientEnd);
        for (const Element &e : std::as_const(elements)) {
            plain(e.symbolStart, e.countStart);
            const int n = e.countEnd - e.countStart;
            // A count is 2 or more: "A1" or "B05" is a name, not a formula's count.
            const bool count = n > 0 && !(n == 1 && s_[e.countStart] == QLatin1Char('1')) &&
                               s_[e.countStart] != QLatin1Char('0');
            if (count) {
                f.append({Kind::Lowered, s_.mid(e.countStart, n), e.countStart, n});
                marked = true;
            } else {
                plain(e.countStart, e.countEnd);
            }
        }
        if (signAt >= 0) {
            // A charge of 1 is written as the sign alone.
            const bool one = chargeStart < signAt && s_[chargeStart] == QLatin1Char('1');
            const QString shown =
                one ? s_.mid(signAt, 1) : s_.mid(chargeStart, signAt + 1 - chargeStart);
            f.append({Kind::Raised, shown, chargeStart, signAt + 1 - chargeStart});
        }
        return marked;
    }

    const QString &s_;
    QList<Segment> out_;
};

bool hasLineBreak(const QString &s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// The six pieces in order, and the kind each one takes.
constexpr Kind kSlotKinds[6] = {Kind::Normal,  Kind::Lowered, Kind::Normal,
                                Kind::Lowered, Kind::Raised,  Kind::Normal};

bool fitSixPieces(const QList<Segment> &segments, MarkupPieces &p, int firstSlot) {
    QString *piece[6] = {&p.L1, &p.L2, &p.L3, &p.L4, &p.L5, &p.L6};
    int slot = firstSlot;
    for (const Segment &seg : segments) {
        while (slot < 6 && kSlotKinds[slot] != seg.kind)
            ++slot;
        if (slot == 6)
            return false;
        *piece[slot] = seg.text;
        p.starts[std::size_t(slot)] = seg.start;
        p.lengths[std::size_t(slot)] = seg.length;
        ++slot;
    }
    return true;
}

// Runs line by line: a line break ends a line and is not shown; an empty line is an empty run.
QList<MarkupRun> toRuns(const QList<Segment> &segments) {
    QList<MarkupRun> runs;
    bool lineStart = false;
    for (const Segment &seg : segments) {
        if (seg.kind != Kind::Normal) {
            runs.append({seg.text, seg.kind, lineStart, seg.start, seg.length});
            lineStart = false;
            continue;
        }
        int from = 0;
        const int n = int(seg.text.size());
        while (from <= n) {
            int at = from;
            while (at < n && seg.text[at] != QLatin1Char('\r') && seg.text[at] != QLatin1Char('\n'))
                ++at;
            if (at > from || lineStart) {
                runs.append({seg.text.mid(from, at - from), Kind::Normal, lineStart,
                             seg.start + from, at - from});
                lineStart = false;
            }
            if (at >= n)
                break;
            int next = at + 1;
            if (seg.text[at] == QLatin1Char('\r') && next < n &&
                seg.text[next] == QLatin1Char('\n'))
                ++next;
            lineStart = true;
            from = next;
            if (from == n)
                break;
        }
    }
    if (lineStart && !segments.isEmpty()) { // the text ends with a line break: an empty line
        const Segment &last = segments.last();
        runs.append({QString(), Kind::Normal, true, last.start + last.length, 0});
    }
    return runs;
}

} // namespace

QList<MarkupRun> MarkupPieces::runTexts() const {
    QList<MarkupRun> out;
    out.reserve(runs.size());
    for (const MarkupRun &r : runs)
        out.append({r.text, r.kind, r.lineStart, 0, 0});
    return out;
}

MarkupPieces splitCardText(const QString &displayed) {
    const QList<Segment> segments = Finder(displayed).find();
    MarkupPieces p;
    bool marked = false;
    for (const Segment &seg : segments)
        marked = marked || seg.kind != Kind::Normal;
    if (!marked) {
        p.L1 = displayed;
        p.lengths[0] = int(displayed.size());
        return p;
    }
    // A line break inside one piece would start the next line beside the piece, not below.
    if (!hasLineBreak(displayed)) {
        // A text that does not begin with a capital has always shown its first count as the
        // second marker, after the second text: it keeps that place.
        if (!isUpper(displayed[0]) && segments.size() >= 2 && segments[1].kind == Kind::Lowered &&
            fitSixPieces(segments, p, 2))
            return p;
        p = MarkupPieces();
        if (fitSixPieces(segments, p, 0))
            return p;
    }
    MarkupPieces runs;
    runs.runs = toRuns(segments);
    return runs;
}

} // namespace tavlo
