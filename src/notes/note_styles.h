#pragma once
// The four page looks of a note: the style sheet written as the note's style block and the tail
// of the body tag that goes with it.

#include <QString>

namespace tavlo {

// Style numbers: 0 none (only files found without a style block), 1 "ノート", 2 "プレゼン",
// 3 "アイテム", 4 "表紙".
inline constexpr int kNoteStyleCount = 4;

// The style block of style 1 to 4, from its marker "<!--STYLE_INn-->" through
// "<!--STYLE_OUT-->" (lines end in CR LF, the last one has none); empty for any other number.
QString noteStyleBlock(int style);
// The body tag tail of style 1 to 4 (">" or a blank and a bgcolor attribute with ">"); empty for
// any other number.
QString noteStyleBodyTail(int style);

} // namespace tavlo
