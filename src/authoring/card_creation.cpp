/*
 * Holds the rules for making cards, apart from any window: proposing and checking names, sizing
 * text, placing cards, splitting list files and sorting launcher files into kinds and colours. The
 * disk is asked whether a name is taken or a path is a file, but nothing is written. Folders are
 * joined to names without a separator, so they must already end in one. PictureRow and ListColumn
 * keep a running position, so their calls must follow the order of the cards; LauncherGrid counts
 * from its origin on each call.
 */
#include "authoring/card_creation.h"

#include "desk/desk_units.h"
#include "files/path_rules.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace tavlo {

// Proposes the last part of the folder's path: "/lessons/maths/" gives "maths", or "maths2" when
// maths.txt exists there, then "maths3" and so on.
QString proposedCardName(const QString &folder) {
    QString f = folder;
    while (!f.isEmpty() && isPathSeparator(f.back()))
        f.chop(1);
    // Without any separator the loop ends at -1, and the whole text becomes the name.
    int cut = f.size() - 1;
    while (cut >= 0 && !isPathSeparator(f.at(cut)))
        --cut;
    QString base = f.mid(cut + 1);
    // A drive's root ("C:") or the file system's root has no folder name of its own.
    if (base.isEmpty() || base.contains(QLatin1Char(':')))
        base = QStringLiteral("アイデア");
    QString name = base;
    for (int n = 2; QFileInfo::exists(folder + name + QStringLiteral(".txt")); ++n)
        name = base + QString::number(n);
    return name;
}

QString cardNameOf(const QString &typedText) {
    QString name = typedText;
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    return name;
}

// The order decides what the user is told: a name that is both taken and holds a refused character
// is reported as taken. Among several refused characters, the one listed first in
// kRefusedNameCharacters is reported, not the first one typed.
NameCheck checkCardName(const QString &typedText, const QString &folder) {
    NameCheck check;
    check.name = cardNameOf(typedText);
    if (check.name.isEmpty()) {
        check.verdict = NameCheck::Verdict::Empty;
        return check;
    }
    if (QFileInfo::exists(folder + check.name + QStringLiteral(".txt"))) {
        check.verdict = NameCheck::Verdict::Exists;
        return check;
    }
    for (QChar c : kRefusedNameCharacters) {
        if (check.name.contains(c)) {
            check.verdict = NameCheck::Verdict::BadCharacter;
            check.character = c;
            return check;
        }
    }
    return check;
}

// An empty name gives an empty message, just as an accepted one does; only the verdict tells them
// apart.
QString nameCheckMessage(const NameCheck &check) {
    switch (check.verdict) {
    case NameCheck::Verdict::Exists:
        return QStringLiteral("同名があります。\r別の名前にしてください。");
    case NameCheck::Verdict::BadCharacter:
        return QString(check.character) + QStringLiteral("は名前に使えません。");
    default:
        return QString();
    }
}

// Shares half the area's height among the lines: 240 high with 4 lines gives 30. Zero or fewer
// lines count as one, which also prevents a division by zero. Dividing in long double leaves a
// single rounding at the end.
int fittedFontSize(int areaHeight, int lines) {
    return roundHalfEven(static_cast<long double>(areaHeight) / 2 / qMax(1, lines));
}

int typedLines(const QString &text) {
    if (text.isEmpty())
        return 1;
    // CR LF, a lone CR and a lone LF each end a line; a final line end opens an empty line, as
    // a text box shows it.
    QString t = text;
    // The pair must go first; otherwise CR LF would count as two line ends, and two typed lines as
    // three.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return int(t.count(QLatin1Char('\n'))) + 1;
}

bool isCardPicture(const QString &fileName) {
    const QString e = lowerExtension(fileName);
    return e == QLatin1String(".jpg") || e == QLatin1String(".jpeg") ||
           e == QLatin1String(".bmp") || e == QLatin1String(".png");
}

QString uniqueCardFileName(const QString &folder, const QString &picturePath) {
    const QString base = baseNameOf(picturePath);
    QString name = base + QStringLiteral(".txt");
    for (int n = 2; QFileInfo::exists(folder + name); ++n)
        name = base + QString::number(n) + QStringLiteral(".txt");
    return name;
}

int scaledX(int value, int NOWX) {
    return toDesk(value, NOWX, 1920);
}

int scaledY(int value, int NOWY) {
    return toDesk(value, NOWY, 1080);
}

// ---- PictureRow ------------------------------------------------------------------------

PictureRow::PictureRow(Maker maker, QPoint start, int cardHeight, int NOWX, int NOWY)
    : maker_(maker), x_(start.x()), y_(start.y()), n_(cardHeight), nowX_(NOWX), nowY_(NOWY) {}

// On a desk 1920 wide, where scaledX() leaves 25 as it is, a card 300 wide stays in the row while
// x is at most 1595. A card wider than the desk is still placed, at the start of a new row.
void PictureRow::wrap(int w) {
    if (x_ + w + scaledX(25, nowX_) <= nowX_)
        return;
    y_ += n_ + scaledY(5, nowY_);
    x_ = scaledX(20, nowX_);
    const int bottom = maker_ == Maker::Branch ? scaledX(20, nowX_) : scaledY(20, nowY_);
    // Only the top of the new row is tested. Past the limit the rows start again at the top, over
    // earlier cards.
    if (y_ > nowY_ - bottom)
        y_ = scaledY(5, nowY_);
}

QPoint PictureRow::place(int w) {
    wrap(w);
    const QPoint at(x_, y_);
    x_ += w + scaledX(5, nowX_);
    return at;
}

// Advances exactly as place() does, wrapping included, so later cards land as if this one had been
// placed.
void PictureRow::skip(int w) {
    place(w);
}

// ---- ListColumn ------------------------------------------------------------------------

ListColumn::ListColumn(int NOWX, int NOWY)
    : w_(scaledX(160, NOWX)), h_(scaledX(28, NOWX)), x_(scaledX(20, NOWX)), y_(scaledX(15, NOWX)),
      nowX_(NOWX), nowY_(NOWY) {}

// Fills a column downwards, then moves right; past the right edge it starts over at 25 scaled, not
// at the constructor's 20, so the new round is shifted against the first.
QPoint ListColumn::place() {
    if (y_ + h_ + scaledY(5, nowY_) > nowY_) {
        x_ += w_ + scaledX(5, nowX_);
        y_ = scaledY(15, nowY_);
        if (x_ > nowX_ - scaledX(150, nowX_))
            x_ = scaledX(25, nowX_);
    }
    const QPoint at(x_, y_);
    y_ += h_ + scaledY(1, nowY_);
    return at;
}

// ---- List files ------------------------------------------------------------------------

QString listFileText(const QByteArray &bytes) {
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    // hasError() is meaningful only after the decoding above has run. UTF-8 goes first because it
    // can be recognised by its errors, while Shift_JIS text is seldom valid UTF-8.
    if (!utf8.hasError() && !text.isEmpty())
        return text;
    QStringDecoder legacy("Shift_JIS");
    if (!legacy.isValid())
        legacy = QStringDecoder(QStringDecoder::System);
    return legacy.decode(bytes);
}

QStringList listItems(const QString &text) {
    // Every line end closes an item, CR LF, lone CR and lone LF alike, and so does the end of
    // the text: a last line without a line end is still an item.
    QString t = text;
    // CR LF goes first, or it would leave an empty item between its two halves, which ends the
    // list below. A "/" already in the text separates items as well.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
    t.replace(QLatin1Char('\r'), QLatin1Char('/'));
    t.replace(QLatin1Char('\n'), QLatin1Char('/'));
    if (!t.isEmpty() && !t.endsWith(QLatin1Char('/')))
        t += QLatin1Char('/');
    QStringList items;
    qsizetype from = 0;
    while (from < t.size()) {
        const qsizetype slash = t.indexOf(QLatin1Char('/'), from);
        if (slash < 0)
            break;
        const QString item = t.mid(from, slash - from);
        // An empty or overlong item ends the whole list instead of being passed over: "a/b//c"
        // gives only a and b.
        if (item.isEmpty() || item.size() > kMaxListItem)
            break;
        items << item;
        from = slash + 1;
    }
    return items;
}

// ---- Launcher --------------------------------------------------------------------------

LauncherKind launcherKind(const QString &path) {
    // A folder counts as missing too, since only files pass.
    if (!QFileInfo(path).isFile())
        return LauncherKind::Missing;
    const QString e = lowerExtension(path);
    if (isCardPicture(path))
        return LauncherKind::Picture;
    if (e == QLatin1String(".html"))
        return LauncherKind::Html;
    if (e.contains(QLatin1String(".zm")))
        return LauncherKind::Sibling;
    return LauncherKind::Other;
}

int launcherCardColour(LauncherKind kind) {
    switch (kind) {
    case LauncherKind::Picture:
        return 7;
    case LauncherKind::Html:
        return 3;
    case LauncherKind::Sibling:
        return 14;
    default:
        return 10;
    }
}

// Looks at the name alone, so a missing file also gets a colour, and takes ".htm" as a page:
// "a.htm" is 3 here, while its card gets 10 through launcherKind().
int launcherPreviewColour(const QString &path) {
    const QString e = lowerExtension(path);
    if (isCardPicture(path))
        return 7;
    if (e.contains(QLatin1String(".htm")))
        return 3;
    if (e.contains(QLatin1String(".zm")))
        return 14;
    return 10;
}

QString launcherSafeName(const QString &name) {
    QString s = name;
    s.replace(QLatin1Char('<'), QStringLiteral("＜"));
    s.replace(QLatin1Char('>'), QStringLiteral("＞"));
    s.replace(QLatin1Char('\\'), QStringLiteral("￥"));
    s.replace(QLatin1Char('/'), QStringLiteral("／"));
    s.replace(QLatin1Char('*'), QStringLiteral("＊"));
    s.replace(QLatin1Char('?'), QStringLiteral("？"));
    s.replace(QLatin1Char('"'), QStringLiteral("”"));
    s.replace(QLatin1Char('|'), QStringLiteral("｜"));
    return s;
}

// Both gaps are an eighth of the height: w 60 and h 80 give steps of 70 across and 90 down. The
// position moves on before the width is tested, so the place after the last card must lie within
// the width too.
bool LauncherGrid::fits(int count) const {
    const int H = w + h / 8;
    const int J = h + h / 8;
    int row = 0;
    int column = 0;
    for (int i = 0; i < count; ++i) {
        ++row;
        if (clientHeight < origin.y() + row * J + h) {
            row = 0;
            ++column;
        }
        if (clientWidth < origin.x() + column * H + w)
            return false;
    }
    return true;
}

// Must step through rows and columns as fits() does. The width is not tested here, so too high a
// count gives places beyond the right edge.
QList<QPoint> LauncherGrid::places(int count) const {
    const int H = w + h / 8;
    const int J = h + h / 8;
    QList<QPoint> at;
    int row = 0;
    int column = 0;
    for (int i = 0; i < count; ++i) {
        at << QPoint(origin.x() + column * H, origin.y() + row * J);
        ++row;
        if (clientHeight < origin.y() + row * J + h) {
            row = 0;
            ++column;
        }
    }
    return at;
}

} // namespace tavlo
