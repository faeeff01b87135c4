#include "desk/card_layout.h"

#include "desk/desk_units.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tavlo {

namespace {

QStringList textLines(const QString &text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

struct Measured {
    int width = 0;
    int height = 0;
};

// A piece sized to its text: the widest line by the height of all lines. An empty piece
// counts as width 0 but keeps one line's height, so the pieces beside it still line up.
Measured measure(const QString &text, const QFontMetrics &fm) {
    if (text.isEmpty())
        return {0, fm.height()};
    const QStringList lines = textLines(text);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    return {width, int(lines.size()) * fm.height()};
}

} // namespace

QFont lineCountingFont() {
    QFont font(QString::fromUtf8(kDeskFont));
    font.setPixelSize(11);
    return font;
}

int countTextLines(const QString &text, int boxWidth, const QFont &font) {
    // Most card texts are one short line: a line no wider than the box cannot wrap.
    if (boxWidth >= 1 && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        QFontMetrics(font).horizontalAdvance(text) <= boxWidth)
        return 1;
    int count = 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : textLines(text)) {
        if (paragraph.isEmpty() || boxWidth < 1) {
            ++count;
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(boxWidth);
            ++count;
        }
        layout.endLayout();
    }
    return std::max(1, count);
}

int deskLineCount(const QString &text, int deskWidth) {
    return countTextLines(text, deskWidth, lineCountingFont());
}

int resizeLineCount(const MarkupPieces &pieces, int deskWidth) {
    if (pieces.usesRuns())
        return deskLineCount(runsText(pieces.runs), deskWidth);
    return std::max({deskLineCount(pieces.L1, deskWidth), deskLineCount(pieces.L3, deskWidth),
                     deskLineCount(pieces.L6, deskWidth)});
}

int cardFontSize(int bodyHeight, bool hasPicture, int deskHeight, int lineCount) {
    const long double zz = std::max(1, lineCount);
    const long double h = bodyHeight;
    if (hasPicture)
        return std::max(roundHalfEven((long double)deskHeight * 10 / 1080),
                        roundHalfEven(h / 8 / zz));
    return roundHalfEven(h / 2 / zz);
}

CardLayoutOptions CardLayoutOptions::forFloatingWindow(int deskHeight) {
    CardLayoutOptions o;
    o.piece2Offset = Piece2Offset::HalfPiece1Height;
    o.fixedSize = roundHalfEven((long double)deskHeight * 60 / 1080);
    o.deskTop = true;
    o.centre = false;
    return o;
}

QFont pieceFont(const QString &family, int pointSize) {
    QFont font(family);
    font.setPointSize(std::max(1, pointSize));
    return font;
}

namespace {

// A text held as runs: every line of runs one line high, counts and charges at S div 2.
void layoutRuns(const CardLayoutInput &in, CardTextLayout &out) {
    const CardLayoutOptions &opt = in.options;
    const int small = out.S / 2;
    const QFontMetrics large(pieceFont(in.fontFamily, std::max(1, out.S)));
    const QFontMetrics smallMetrics(pieceFont(in.fontFamily, std::max(1, small)));
    int lines = 1;
    out.runs.clear();
    out.runs.reserve(in.texts.runs.size());
    for (int i = 0; i < in.texts.runs.size(); ++i) {
        const MarkupRun &run = in.texts.runs.at(i);
        if (run.lineStart && i > 0)
            ++lines;
        else if (run.lineStart)
            lines = 2; // the text begins with an empty line
        const bool isSmall = run.kind != MarkupRun::Kind::Normal;
        const QFontMetrics &fm = isSmall ? smallMetrics : large;
        PieceGeometry g;
        g.pointSize = std::max(1, isSmall ? small : out.S);
        g.width = run.text.isEmpty() ? 0 : fm.horizontalAdvance(run.text);
        g.height = fm.height();
        out.runs.append(g);
    }
    // As the whole text in piece 1 would stand: its top a fifth of its height down.
    const int top = (in.hasPicture || opt.deskTop)
                        ? roundHalfEven((long double)in.deskHeight * 5 / 1080)
                        : roundHalfEven((long double)(lines * large.height()) / 5);
    out.textWidth = placeRuns(in.texts.runs, out.runs, in.width, top, large.height(),
                              large.height() / 2, opt.centre);
}

} // namespace

CardTextLayout layoutCardText(const CardLayoutInput &in) {
    const CardLayoutOptions &opt = in.options;
    CardTextLayout out;
    out.S = opt.fixedSize ? *opt.fixedSize
                          : cardFontSize(in.height, in.hasPicture, in.deskHeight, in.lineCount);
    if (in.texts.usesRuns()) {
        layoutRuns(in, out);
        return out;
    }
    const int small = out.S / 2;
    const int sizes[6] = {out.S, small, out.S, small, small, opt.piece6Size.value_or(out.S)};
    const QString *texts[6] = {&in.texts.L1, &in.texts.L2, &in.texts.L3,
                               &in.texts.L4, &in.texts.L5, &in.texts.L6};

    // The pieces use two sizes at most: measure with one set of metrics for each.
    const QFontMetrics large(pieceFont(in.fontFamily, std::max(1, out.S)));
    const QFontMetrics smallMetrics(pieceFont(in.fontFamily, std::max(1, small)));
    for (int i = 0; i < 6; ++i) {
        PieceGeometry &piece = out.pieces[std::size_t(i)];
        piece.pointSize = std::max(1, sizes[i]);
        const Measured m =
            sizes[i] == out.S ? measure(*texts[i], large)
            : sizes[i] == small
                ? measure(*texts[i], smallMetrics)
                : measure(*texts[i], QFontMetrics(pieceFont(in.fontFamily, piece.pointSize)));
        piece.width = m.width;
        piece.height = m.height;
    }
    auto &p = out.pieces;

    // Vertical: main text, second text, sign and tail share one top; the digits sit lower.
    const int top1 = (in.hasPicture || opt.deskTop)
                         ? roundHalfEven((long double)in.deskHeight * 5 / 1080)
                         : roundHalfEven((long double)p[0].height / 5);
    const int lowerBy = opt.piece2Offset == CardLayoutOptions::Piece2Offset::HalfPiece3Height
                            ? p[2].height / 2
                            : p[0].height / 2;
    p[0].top = p[2].top = p[4].top = p[5].top = top1;
    p[1].top = p[3].top = top1 + lowerBy;

    out.textWidth = placeHorizontally(p, in.width, opt.centre);
    return out;
}

int placeHorizontally(std::array<PieceGeometry, 6> &p, int width, bool centre) {
    // The sign stands over the second digit (or over the first when there is no second text),
    // so they share one column as wide as the wider of the two.
    const int w = std::max(p[3].width, p[4].width);
    const int textWidth = p[0].width + p[1].width + p[2].width + w + p[5].width;
    p[0].left = centre ? (width - textWidth) / 2 : 0;
    p[1].left = p[0].left + p[0].width;
    p[2].left = p[1].left + p[1].width;
    p[3].left = p[2].left + p[2].width;
    p[4].left = p[2].width < 1 ? p[1].left : p[3].left;
    p[5].left = p[3].left + w;
    return textWidth;
}

int placeRuns(const QList<MarkupRun> &runs, QList<PieceGeometry> &g, int width, int top,
              int lineHeight, int lowerBy, bool centre) {
    // Lefts within each line first, then the whole text is moved to its place.
    QList<int> lineWidths;
    int x = 0;
    int line = 0;
    int columnLeft = 0;
    int lowerWidth = -1; // the count a charge may stand over, -1 when the run before is none
    for (int i = 0; i < runs.size() && i < g.size(); ++i) {
        const MarkupRun &run = runs.at(i);
        if (i == 0 && run.lineStart)
            ++line;
        if (run.lineStart && i > 0) {
            lineWidths.append(x);
            ++line;
            x = 0;
            lowerWidth = -1;
        }
        while (lineWidths.size() < line)
            lineWidths.append(0);
        PieceGeometry &p = g[i];
        p.top = top + line * lineHeight + (run.kind == MarkupRun::Kind::Lowered ? lowerBy : 0);
        if (run.kind == MarkupRun::Kind::Raised && lowerWidth >= 0) {
            // The charge stands over the count before it; the column is as wide as the wider.
            p.left = columnLeft;
            x = columnLeft + std::max(lowerWidth, p.width);
            lowerWidth = -1;
            continue;
        }
        p.left = x;
        if (run.kind == MarkupRun::Kind::Lowered) {
            columnLeft = x;
            lowerWidth = p.width;
        } else {
            lowerWidth = -1;
        }
        x += p.width;
    }
    lineWidths.append(x);
    const int textWidth = *std::max_element(lineWidths.begin(), lineWidths.end());
    const int left = centre ? (width - textWidth) / 2 : 0;
    for (PieceGeometry &p : g)
        p.left += left;
    return textWidth;
}

void recentreRuns(const QList<MarkupRun> &runs, QList<PieceGeometry> &g, const QString &family,
                  int width) {
    if (g.isEmpty())
        return;
    int top = g.first().top;
    int lineHeight = 0;
    int lowerBy = 0;
    for (int i = 0; i < runs.size() && i < g.size(); ++i) {
        const QFontMetrics fm(pieceFont(family, g[i].pointSize));
        g[i].width = runs.at(i).text.isEmpty() ? 0 : fm.horizontalAdvance(runs.at(i).text);
        g[i].height = fm.height();
        if (runs.at(i).kind == MarkupRun::Kind::Normal && lineHeight == 0) {
            lineHeight = fm.height();
            lowerBy = fm.height() / 2;
        }
    }
    if (lineHeight == 0) // no normal text: counts and charges alone keep their line height
        lineHeight = g.first().height * 2;
    // The first run's top says where the text begins; a lowered first run sits below it.
    if (!runs.isEmpty() && runs.first().kind == MarkupRun::Kind::Lowered)
        top -= lowerBy;
    if (!runs.isEmpty() && runs.first().lineStart)
        top -= lineHeight;
    placeRuns(runs, g, width, top, lineHeight, lowerBy);
}

QString runsText(const QList<MarkupRun> &runs) {
    QString text;
    for (int i = 0; i < runs.size(); ++i) {
        if (runs.at(i).lineStart)
            text += QLatin1Char('\n');
        text += runs.at(i).text;
    }
    return text;
}

QSize measurePiece(const QString &text, const QFont &font) {
    const Measured m = measure(text, QFontMetrics(font));
    return QSize(m.width, m.height);
}

} // namespace tavlo
