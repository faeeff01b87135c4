#pragma once
// The plain rules of making new cards: the name the text-card window proposes and how it checks
// a typed name, the font that fits a text area, unique card names from pictures, where each card
// of a bulk run lands, the items of a list file, and the launcher's kinds and grid.

#include "files/path_rules.h"

#include <QByteArray>
#include <QChar>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace tavlo {

// The proposed name of a new text card in `folder` (ends with "/"): the folder's own name, or
// "アイデア" at the root of a drive or of the file system; the first of base, base + "2",
// base + "3", … whose card file folder + name + ".txt" does not exist.
QString proposedCardName(const QString &folder);

// A typed text as a card name (DDNAME): every CR and LF removed.
QString cardNameOf(const QString &typedText);

struct NameCheck {
    enum class Verdict { Ok, Empty, Exists, BadCharacter };
    Verdict verdict = Verdict::Ok;
    QChar character; // the first refused character, in checking order
    QString name;    // DDNAME
    bool ok() const { return verdict == Verdict::Ok; }
};
// The nine characters a card name may not hold, in the order they are checked.
inline const QString kRefusedNameCharacters = QStringLiteral("\\/:*?\"<>|");
// Checks a typed text as the name of a new card in `folder`: empty first, then a card file of
// that name, then the refused characters in their order.
NameCheck checkCardName(const QString &typedText, const QString &folder);
// The message shown for a refused name (empty for Ok and Empty, which only beep).
QString nameCheckMessage(const NameCheck &check);

// Font size fitted to a text area: round(height / 2 / lines), halves to even; lines at least 1.
int fittedFontSize(int areaHeight, int lines);
// Lines of a typed text as a text area counts them: at least 1.
int typedLines(const QString &text);

// True for ".jpg", ".jpeg", ".bmp" and ".png" in any case.
bool isCardPicture(const QString &fileName);

// The first of base + ".txt", base + "2.txt", base + "3.txt", … not present in `folder`, base
// being the picture's file name without its extension.
QString uniqueCardFileName(const QString &folder, const QString &picturePath);

// Desk scaling: round(value x deskSize / reference), halves to even.
int scaledX(int value, int NOWX);
int scaledY(int value, int NOWY);

// Where the cards of a picture run go: left to right from the start, wrapping into rows.
class PictureRow {
public:
    enum class Maker { Enlarge, Branch, BackgroundSwitch };
    PictureRow(Maker maker, QPoint start, int cardHeight, int NOWX, int NOWY);
    // The place of the next card of width w; the following card goes right of it.
    QPoint place(int w);
    // Moves on past a card of width w without placing it (a card that could not be made).
    void skip(int w);

private:
    void wrap(int w);
    Maker maker_;
    int x_, y_, n_, nowX_, nowY_;
};

// Where the cards of a list run go: top to bottom in columns.
class ListColumn {
public:
    ListColumn(int NOWX, int NOWY);
    int width() const { return w_; }
    int height() const { return h_; }
    QPoint place();

private:
    int w_, h_, x_, y_, nowX_, nowY_;
};

// The text of a list file: UTF-8 (a byte-order mark honoured); when that gives no text or the
// bytes are not valid UTF-8, the legacy Japanese code page (Shift_JIS, what Windows list files
// were written in).
QString listFileText(const QByteArray &bytes);
// The items of a list text: each line and each part of a line between "/" is one item, in
// order; the list ends at the first empty item or the first longer than 255 characters.
inline constexpr int kMaxListItem = 255;
QStringList listItems(const QString &text);

// What a launcher card is made for.
enum class LauncherKind { Picture, Html, Sibling, Other, Missing };
// The kind of path F: Missing when F is not an existing file, else by its lower-case extension.
LauncherKind launcherKind(const QString &path);
// Card colour index of a launcher card of that kind: 7 gray, 3 aqua, 14 green, 10 blue.
int launcherCardColour(LauncherKind kind);
// The preview colour "参照" shows for a chosen file, as a card colour index: like the card's,
// but an extension that merely contains ".htm" counts as HTML.
int launcherPreviewColour(const QString &path);
// The launcher's file name box with the characters a name may not hold in full width.
QString launcherSafeName(const QString &name);

// The launcher's grid: cards of w x h from (x0, y0) down in columns, h + h div 8 apart.
struct LauncherGrid {
    QPoint origin;
    int w = 0;
    int h = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    // True when `count` cards fit (the check counts one slot beyond the last card).
    bool fits(int count) const;
    // The places of `count` cards, in order.
    QList<QPoint> places(int count) const;
};

} // namespace tavlo
