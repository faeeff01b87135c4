#pragma once
// The quiz generator: half-width parenthesis markers in a note's body become text boxes and
// drop-down lists with a checking script and buttons (`Kivrunadd`, run on every save), and the
// reverse pass turns them back into markers (`TAGcut`, run first on every load). Everything the
// pass adds outside the controls stands between "<!--beginKivrun//-->" and "<!--endKivrun//-->".

#include <QString>

namespace tavlo {

inline constexpr char16_t kQuizBegin[] = u"<!--beginKivrun//-->";
inline constexpr char16_t kQuizEnd[] = u"<!--endKivrun//-->";

// The fixed texts written by the quiz pass; every line ends in CR LF.
QString quizScriptOpener();   // S1
QString quizCheckingScript(); // S2
QString quizButtonRow();      // S3
QString quizJumpScript();     // S4
// The print sheet at the end of a worksheet with sections: on paper the answers start a new page
// and the runs of line breaks that keep them out of sight on screen are left out, so that no page
// comes out blank. Its script only wraps those runs in elements the sheet can name; the screen
// shows the page as without it.
QString quizPrintSheet();

// What a parenthesis group's content is.
enum class QuizGroup { Ordinary, TextBox, DropDown };
QuizGroup classifyQuizGroup(const QString &content);

// The form control an item's content becomes.
QString quizTextBox(const QString &content);
QString quizDropDown(const QString &content);

// The text repeated n times.
QString BAI(const QString &text, int n);

// The quiz pass over a whole note text. A text without a body tag comes back unchanged.
QString Kivrunadd(const QString &text);

// The reverse pass over a whole note text. `hadQuizBlocks` (optional) tells whether the text
// carried quiz blocks. Malformed leftovers are left in place; the pass never drops the text
// after them.
QString TAGcut(const QString &text, bool *hadQuizBlocks = nullptr);

} // namespace tavlo
