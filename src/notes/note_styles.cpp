/*
 * Assembles a note's style sheet from a table with one row per look, so that the looks share one
 * set of rules and differ only in the values filled in. Both public functions pick the row by
 * style number minus one, which keeps the style block and the body tag tail of a look together.
 * Numbers outside the table are turned away before it is read.
 */
#include "notes/note_styles.h"

#include <QStringList>

namespace tavlo {

namespace {

// The values differ in punctuation: colours and border styles bring their own semicolon and
// bodyTail its closing ">", while font sizes have none and get it in noteStyleBlock.
struct StyleValues {
    const char16_t *marker;
    const char16_t *bodyTail;
    const char16_t *h1Color;
    const char16_t *h1Background;
    const char16_t *h1FontSize;
    const char16_t *h1BorderStyle;
    const char16_t *h1BorderColourLine; // empty: no such line
    const char16_t *h2FontSize;
    const char16_t *h2BorderBottomColor;
    const char16_t *h2Color;
    const char16_t *textColor;
    const char16_t *textFontSize;
};

// The order of the rows is the style number: style 1 is row 0. A row left out would still compile,
// but its pointers would be null.
const StyleValues kStyles[kNoteStyleCount] = {
    {u"<!--STYLE_IN1-->", u">", u"white;", u"#1faf9a;", u"11mm", u"none none none none;", u"",
     u"9mm", u"#1faf9a;", u"#1faf9a;", u"black;", u"9mm"},
    {u"<!--STYLE_IN2-->", u">", u"white;", u"#1faf9a;", u"14mm", u"none none none none;", u"",
     u"12mm", u"#1faf9a;", u"#1faf9a;", u"black;", u"12mm"},
    {u"<!--STYLE_IN3-->", u" bgcolor=\"#ddf9ec\">", u"black;", u"#4ef8f3;", u"15mm",
     u"double double double double;", u"border-color :navy navy navy navy;", u"15mm", u"white;",
     u"black;", u"black;", u"15mm"},
    {u"<!--STYLE_IN4-->", u" bgcolor=\"#d9def9\">", u"white;", u"#8c8cff;", u"16mm",
     u"outset outset outset outset;", u"border-color : white white white white;", u"14mm",
     u"white;", u"black;", u"black;", u"14mm"},
};

QString s(const char16_t *text) {
    return QString::fromUtf16(text);
}

} // namespace

QString noteStyleBlock(int style) {
    if (style < 1 || style > kNoteStyleCount)
        return {};
    const StyleValues &v = kStyles[style - 1];
    QStringList lines;
    lines << s(v.marker) << QStringLiteral("<STYLE type=\"text/css\">") << QStringLiteral("<!--")
          << QStringLiteral("H1{") << QStringLiteral("color : ") + s(v.h1Color)
          << QStringLiteral("background-color : ") + s(v.h1Background)
          << QStringLiteral("font-size :") + s(v.h1FontSize) + QLatin1Char(';')
          << QStringLiteral("border-style : ") + s(v.h1BorderStyle);
    // Only styles 3 and 4 have this line; skipping the empty text avoids a blank line in the
    // sheet.
    if (!s(v.h1BorderColourLine).isEmpty())
        lines << s(v.h1BorderColourLine);
    lines << QStringLiteral("padding-top : 10px;") << QStringLiteral("padding-left : 10px;")
          << QStringLiteral("padding-right : 10px;") << QStringLiteral("padding-bottom : 10px;")
          << QStringLiteral("}") << QStringLiteral("H2{")
          << QStringLiteral("font-size :") + s(v.h2FontSize) +
                 QStringLiteral(";border-style : none none inset none;")
          << QStringLiteral("border-bottom-color :  ") + s(v.h2BorderBottomColor)
          << QStringLiteral("color :  ") + s(v.h2Color) << QStringLiteral("}");
    // Paragraphs, links and tables share one text colour and size, so style 1 writes "font-size
    // :9mm;" three times.
    for (const char *selector : {"P{", "A{", "TABLE{"}) {
        lines << QLatin1String(selector) << QStringLiteral("color :  ") + s(v.textColor)
              << QStringLiteral("font-size :") + s(v.textFontSize) + QLatin1Char(';')
              << QStringLiteral("line-height : 1.3em;") << QStringLiteral("}");
    }
    // This part also closes the page head, so what follows the block must be the body and not a
    // second "</HEAD>".
    lines << QStringLiteral("input, select, textarea {") << QStringLiteral("font-size: 90%;")
          << QStringLiteral("}") << QStringLiteral("-->") << QStringLiteral("</STYLE></HEAD>")
          << QStringLiteral("<!--STYLE_OUT-->");
    return lines.join(QStringLiteral("\r\n"));
}

QString noteStyleBodyTail(int style) {
    if (style < 1 || style > kNoteStyleCount)
        return {};
    return s(kStyles[style - 1].bodyTail);
}

} // namespace tavlo
