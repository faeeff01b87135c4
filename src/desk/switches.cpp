#include "desk/switches.h"

#include <vector>

namespace tavlo {

namespace {

struct Marker {
    QChar first;
    QChar second;
};

// One pass of section resolving. It gives what repeatedly taking the first opening marker, the
// next closing marker after it, and rebuilding the text as before + (between) + after would
// give, but in one sweep, so that a text full of markers cannot stall the desk.
//
// The text is consumed as a stream: `out` holds the finished front (never holding an opening
// marker), `in` the rest, minus the closing markers already removed when sections are kept.
QString resolvePass(const QString &in, Marker open, Marker close, bool keep) {
    const qsizetype n = in.size();
    const QChar openText[2] = {open.first, open.second};
    if (!in.contains(QStringView(openText, 2)))
        return in;

    QString out;
    out.reserve(n);
    std::vector<bool> removed; // closing markers taken out of the stream (kept sections only)
    if (keep)
        removed.assign(n, false);

    // Closing-marker search. It only moves forward: the text before `scan` holds no closing
    // marker after the current opening marker except across removed ones, which `run` covers:
    // the stream positions of the trailing run of close.first characters seen so far.
    qsizetype scan = 0;
    std::vector<qsizetype> run;
    std::size_t runBottom = 0; // entries below this lie before the current opening marker

    qsizetype k = 0;
    while (k < n) {
        if (keep && removed[k]) {
            ++k;
            continue;
        }
        const QChar c = in.at(k);
        if (out.isEmpty() || out.back() != open.first || c != open.second) {
            out.append(c);
            ++k;
            continue;
        }
        // An opening marker ends here; its section starts at the next stream position.
        out.chop(1);
        const qsizetype start = k + 1;
        if (scan < start) {
            scan = start;
            run.clear();
            runBottom = 0;
        } else {
            while (runBottom < run.size() && run[runBottom] < start)
                ++runBottom;
        }
        qsizetype closeFirst = -1;
        qsizetype closeSecond = -1;
        while (scan < n) {
            const QChar d = in.at(scan);
            if (d == close.second && run.size() > runBottom) {
                closeFirst = run.back();
                closeSecond = scan;
                break;
            }
            if (d == close.first) {
                run.push_back(scan);
            } else {
                run.clear();
                runBottom = 0;
            }
            ++scan;
        }
        if (closeFirst < 0)
            return out; // no closing marker: the marker and the rest go
        if (keep) {
            removed[closeFirst] = true;
            removed[closeSecond] = true;
            run.pop_back();
            ++scan;
            k = start;
        } else {
            scan = closeSecond + 1;
            run.clear();
            runBottom = 0;
            k = closeSecond + 1;
        }
    }
    return out;
}

// Removes every `marker`, counting the removals; a removal can join two characters into a new
// marker, which counts as well.
QString removeMarkers(const QString &s, Marker marker, int *count) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (!out.isEmpty() && out.back() == marker.first && c == marker.second) {
            out.chop(1);
            ++*count;
        } else {
            out.append(c);
        }
    }
    return out;
}

bool holdsSection(const QString &s, const QString &open, const QString &close) {
    const qsizetype at = s.indexOf(open);
    return at >= 0 && s.indexOf(close, at + open.size()) >= 0;
}

const Marker kOpenPlus{QLatin1Char('/'), QLatin1Char('+')};
const Marker kClosePlus{QLatin1Char('+'), QLatin1Char('/')};
const Marker kOpenMinus{QLatin1Char('/'), QLatin1Char('-')};
const Marker kCloseMinus{QLatin1Char('-'), QLatin1Char('/')};
const Marker kOpenStar{QLatin1Char('/'), QLatin1Char('*')};
const Marker kCloseStar{QLatin1Char('*'), QLatin1Char('/')};

} // namespace

QString STANA(const QString &s, const SwitchCounters &counters) {
    QString t = resolvePass(s, kOpenPlus, kClosePlus, counters.ST1 > 0);
    t = resolvePass(t, kOpenMinus, kCloseMinus, counters.ST2 > 0);
    return resolvePass(t, kOpenStar, kCloseStar, counters.ST1 == 0 && counters.ST2 == 0);
}

QString STANA2(const QString &s, SwitchCounters &counters, bool *changed) {
    if (changed)
        *changed = false;
    if (holdsSection(s, QStringLiteral("/+"), QStringLiteral("+/")) ||
        holdsSection(s, QStringLiteral("/-"), QStringLiteral("-/")) ||
        holdsSection(s, QStringLiteral("/*"), QStringLiteral("*/")))
        return s;

    int plus = 0;
    QString t = removeMarkers(s, kOpenPlus, &plus);
    if (plus > 0) {
        counters.ST1 += plus;
        counters.ST2 = 0;
    }
    int minus = 0;
    t = removeMarkers(t, kOpenMinus, &minus);
    if (minus > 0) {
        counters.ST2 += minus;
        counters.ST1 = 0;
    }
    int star = 0;
    t = removeMarkers(t, kOpenStar, &star);
    if (star > 0) {
        counters.ST1 = 0;
        counters.ST2 = 0;
    }
    if (changed)
        *changed = plus + minus + star > 0;
    return t;
}

} // namespace tavlo
