/*
 * Builds the HTML fragments and tag strings that go into a note's fields, and reads the alignment
 * choices back out of such tags by plain word search. Only the framed alignment touches the
 * document, where a setter and its reader share ETAGP1 and ETAGHYO1; the other functions work from
 * their arguments alone and return new values. Text is joined in exactly as passed, with no
 * escaping of selections or names. The last part supplies colours, sizes and field heights per
 * style, with the framed line height taken from the style's look.
 */
#include "notes/note_formatting.h"

#include <QFileInfo>

namespace tavlo {

namespace {

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kButtonFace(0xF0, 0xF0, 0xF0);
const QColor kMenuHighlight(0x33, 0x99, 0xFF);
const QColor kScrollBar(0xC8, 0xC8, 0xC8);

// The folder part (through its last separator) and the name of a path written with "\" or "/".
qsizetype lastSeparator(const QString &path) {
    // lastIndexOf gives -1 when a separator is absent, so a bare name yields -1 and the position
    // plus one is 0, the start of the name.
    return qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

QString headingTag(int level, HeadingAlign align) {
    const QString word = align == HeadingAlign::Centre  ? QStringLiteral("center")
                         : align == HeadingAlign::Right ? QStringLiteral("right")
                                                        : QStringLiteral("left");
    return QStringLiteral("<H%1 align=\"%2\">").arg(level).arg(word);
}

HeadingAlign headingAlignOf(const QString &tag) {
    const QString lower = tag.toLower();
    HeadingAlign align = HeadingAlign::Left;
    // The whole tag is searched, not just its align attribute, and each later match overrides the
    // earlier one: a tag holding both "left" and "right" gives Right.
    if (lower.contains(QStringLiteral("left")))
        align = HeadingAlign::Left;
    if (lower.contains(QStringLiteral("center")))
        align = HeadingAlign::Centre;
    if (lower.contains(QStringLiteral("right")))
        align = HeadingAlign::Right;
    return align;
}

void setFramedAlign(NoteDocument &d, FramedAlign align) {
    switch (align) {
    case FramedAlign::Left:
        d.ETAGP1 = QStringLiteral("<P align=\"left\">");
        d.ETAGHYO1 = QStringLiteral("align=\"left\"");
        break;
    case FramedAlign::Centre:
        d.ETAGP1 = QStringLiteral("<P align=\"center\">");
        d.ETAGHYO1 = QStringLiteral("align=\"center\"");
        break;
    case FramedAlign::FrameRight:
        // The text stays left-aligned while the frame goes right, so this choice differs from Left
        // only in ETAGHYO1.
        d.ETAGP1 = QStringLiteral("<P align=\"left\">");
        d.ETAGHYO1 = QStringLiteral("align=\"right\"");
        break;
    }
}

FramedAlign framedAlignOf(const NoteDocument &d) {
    const QString paragraph = d.ETAGP1.toLower();
    FramedAlign align = FramedAlign::Left;
    if (paragraph.contains(QStringLiteral("left")))
        align = FramedAlign::Left;
    if (paragraph.contains(QStringLiteral("center")))
        align = FramedAlign::Centre;
    // This test must come last: for a right-hand frame ETAGP1 says "left", and only ETAGHYO1 tells
    // the two choices apart. A "right" in ETAGP1 is not looked at.
    if (d.ETAGHYO1.toLower().contains(QStringLiteral("right")))
        align = FramedAlign::FrameRight;
    return align;
}

QString formatSelection(InlineFormat format, const QString &selection) {
    if (selection.isEmpty())
        return {};
    switch (format) {
    case InlineFormat::Red:
        return QStringLiteral("<font color=\"#ff0000\">") + selection + QStringLiteral("</font>");
    case InlineFormat::Blue:
        return QStringLiteral("<font color=\"#0000ff\">") + selection + QStringLiteral("</font>");
    case InlineFormat::Underline:
        return QStringLiteral("<u>") + selection + QStringLiteral("</u>");
    case InlineFormat::Bold:
        return QStringLiteral("<strong>") + selection + QStringLiteral("</strong>");
    case InlineFormat::Bigger:
        return QStringLiteral("<font size=\"+1\">") + selection + QStringLiteral("</font>");
    case InlineFormat::Superscript:
        return QStringLiteral("<sup>") + selection + QStringLiteral("</sup>");
    case InlineFormat::Subscript:
        return QStringLiteral("<sub>") + selection + QStringLiteral("</sub>");
    }
    // Reached only for a value outside the enumerators; the selection is then kept rather than
    // lost.
    return selection;
}

QString rubySelection(const QString &selection, const QString &reading) {
    if (selection.isEmpty() || reading.isEmpty())
        return selection;
    // The rt element needs no end tag of its own, since HTML lets the closing ruby tag end it.
    return QStringLiteral("<ruby>") + selection + QStringLiteral("<rt>") + reading +
           QStringLiteral("</ruby>");
}

QString linkInsertion(const QString &chosen) {
    if (chosen.isEmpty())
        return {};
    // For "docs\plan" the separator is at 4, the name is "plan" and, having no dot, it links to
    // "docs\" with "plan" in the link text. "docs\plan.txt" is linked whole. A dot anywhere in the
    // name counts as an extension.
    const qsizetype separator = lastSeparator(chosen);
    const QString name = chosen.mid(separator + 1);
    const bool hasExtension = name.contains(QLatin1Char('.'));
    const QString target = hasExtension ? chosen : chosen.left(separator + 1);
    return QStringLiteral("<A href=\"") + target + QStringLiteral("\">") + name +
           QStringLiteral("へのリンク</A>");
}

QString pictureInsertion(const QString &name, QSize natural) {
    return QStringLiteral("<img src=\"") + name + QStringLiteral("\" width=\"") +
           QString::number(natural.width()) + QStringLiteral("\" height=\"") +
           QString::number(natural.height()) + QStringLiteral("\" align=\"middle\">");
}

// "__a.png" becomes "a.png", and a name of underscores alone becomes empty. The two functions
// below put one underscore in front, so a name stripped here first ends up with exactly one.
QString withoutLeadingUnderscores(const QString &name) {
    qsizetype i = 0;
    while (i < name.size() && name.at(i) == QLatin1Char('_'))
        ++i;
    return name.mid(i);
}

QString headerWithTitlePicture(const QString &oldHeader, const QString &name) {
    const QString close = QStringLiteral("<!--HEDDA_OUT-->");
    const qsizetype at = oldHeader.indexOf(close);
    // Without a closing marker nothing of the old header is kept; with one, everything before the
    // first marker is replaced. The marker pair is written even when there is no picture.
    const QString after = at < 0 ? QString() : oldHeader.mid(at + close.size());
    QString picture;
    if (!name.isEmpty())
        picture = QStringLiteral("<P align=\"center\" ><IMG src=\"_") + name +
                  QStringLiteral("\" border=\"0\"></P>");
    return QStringLiteral("<!--HEDDA_IN-->") + picture + close + after;
}

QString bodyWithBackground(const QString &name) {
    // The tag is left open in both cases, because BODYS2 continues it with the bgcolor attribute
    // or the closing bracket.
    if (name.isEmpty())
        return QStringLiteral("<BODY");
    return QStringLiteral("<BODY background=\"_") + name + QLatin1Char('"');
}

NoteLook noteLook(int style) {
    NoteLook look;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // The values are assigned by position, so their order must follow the member order of
    // NoteLook: reordering its fields would silently mix up sizes or colours. Style 0 and any
    // number outside 1 to 4 take the default look.
    switch (style) {
    case 1:
        look = {24, 32, kTeal, white, kTeal, 24, white, black, 24, white, black};
        break;
    case 2:
        look = {28, 34, kTeal, white, kTeal, 28, white, kTeal, 28, white, black};
        break;
    case 3:
        look = {26, 32, kSkyBlue, black, white, 26, kButtonFace, black, 26, kButtonFace, black};
        break;
    case 4:
        look = {27,    33, kMenuHighlight, black, white, 27, kButtonFace,
                black, 27, kButtonFace,    black};
        break;
    default:
        look = {15, 18, white, black, kScrollBar, 15, white, black, 14, white, black};
        break;
    }
    return look;
}

int bigHeadingHeight(int lines) {
    // A fixed margin is added to the line heights, so three lines give 29 * 3 + 30 = 117 and no
    // lines still give 30.
    return 29 * lines + 30;
}

int smallHeadingHeight(int lines) {
    return 22 * lines + 25;
}

int framedTextHeight(int lines, int POINT2) {
    // POINT2 should come from the look of the same style: for style 2 it is 28, so three lines
    // give 28 * 3 + 40 = 124.
    return POINT2 * lines + 40;
}

} // namespace tavlo
