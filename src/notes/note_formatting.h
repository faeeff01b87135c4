#pragma once
// What the note editor's alignment, formatting and insertion buttons write, and how the editor
// looks in each style: plain text rules over the note document's tag fields, so that the window
// only reads the focused field's selection and shows the result.

#include "notes/note_document.h"

#include <QColor>
#include <QSize>
#include <QString>

namespace tavlo {

enum class HeadingAlign { Left, Centre, Right };
// Framed text and unframed text aligned together: "枠文字左", "枠文字中央", "文字左枠右".
enum class FramedAlign { Left, Centre, FrameRight };
enum class InlineFormat { Red, Blue, Underline, Bold, Bigger, Superscript, Subscript };

// `<H1 align="left">` ... for level 1 or 2.
QString headingTag(int level, HeadingAlign align);
// The alignment a heading's opening tag asks for (by the lower-cased tag; later words win, no
// word: left).
HeadingAlign headingAlignOf(const QString &tag);
// Sets ETAGP1 and ETAGHYO1 for a framed-text button.
void setFramedAlign(NoteDocument &d, FramedAlign align);
// The framed-text button a loaded note shows pressed, from ETAGP1 and ETAGHYO1.
FramedAlign framedAlignOf(const NoteDocument &d);

// The selection wrapped in the format's tags; empty in, empty out (nothing to format).
QString formatSelection(InlineFormat format, const QString &selection);
// The selection with its reading; the selection unchanged when either is empty.
QString rubySelection(const QString &selection, const QString &reading);
// The link inserted for a target chosen in the link dialog: a name without an extension links
// its folder. Empty when nothing was chosen.
QString linkInsertion(const QString &chosen);
// The picture inserted into a text field.
QString pictureInsertion(const QString &name, QSize natural);

// A picture name with all its leading underscores removed.
QString withoutLeadingUnderscores(const QString &name);
// The header block with the title picture "_" + `name` (empty `name`: no title picture), kept
// what stood after the old block's closing marker.
QString headerWithTitlePicture(const QString &oldHeader, const QString &name);
// The body-tag prefix with the background picture "_" + `name` (empty: no background).
QString bodyWithBackground(const QString &name);

// How the editor looks in a style (0 to 4), so that it resembles the page.
struct NoteLook {
    int POINT2 = 15; // line height of the framed text
    int bigSize = 18;
    QColor bigBack, bigText;
    QColor divider;
    int smallSize = 15;
    QColor smallBack, smallText;
    int textSize = 14;
    QColor textBack, textText;
};
NoteLook noteLook(int style);

// Field heights in pixels for a number of lines.
int bigHeadingHeight(int lines);
int smallHeadingHeight(int lines);
int framedTextHeight(int lines, int POINT2);

} // namespace tavlo
