/*
 * Turns the text of a link into plain values and works out the rectangle that a move or growth
 * leads to; the functions keep no state between calls. parseLink settles the command first. Its
 * result feeds movedOrGrown for moves and growths, and its argument has the form parseDesktopCopy
 * reads for a desktop copy. A link that comes back as Open carries no argument, so its text is
 * split by parseOpening, and the remaining functions classify names and paths.
 */
#include "desk/link_commands.h"

#include "files/path_rules.h"

#include <algorithm>
#include <array>
#include <climits>

namespace tavlo {

namespace {

// One row of the table below: the direction letter is what movedOrGrown switches on, and saved
// marks the ">S" rows.
struct MoveOrGrow {
    const char *prefix;
    char direction;
    bool saved;
    LinkCommand command;
};

// Tested in this order: each plain form before its saved form.
constexpr std::array<MoveOrGrow, 16> kMovesAndGrowths{{
    {">R", 'R', false, LinkCommand::Move},
    {">SR", 'R', true, LinkCommand::Move},
    {">L", 'L', false, LinkCommand::Move},
    {">SL", 'L', true, LinkCommand::Move},
    {">U", 'U', false, LinkCommand::Move},
    {">SU", 'U', true, LinkCommand::Move},
    {">D", 'D', false, LinkCommand::Move},
    {">SD", 'D', true, LinkCommand::Move},
    {">W", 'W', false, LinkCommand::Grow},
    {">SW", 'W', true, LinkCommand::Grow},
    {">w", 'w', false, LinkCommand::Grow},
    {">Sw", 'w', true, LinkCommand::Grow},
    {">H", 'H', false, LinkCommand::Grow},
    {">SH", 'H', true, LinkCommand::Grow},
    {">h", 'h', false, LinkCommand::Grow},
    {">Sh", 'h', true, LinkCommand::Grow},
}};

LinkAction command(LinkCommand c, const QString &argument = QString()) {
    LinkAction a;
    a.command = c;
    a.argument = argument;
    return a;
}

} // namespace

LinkAction parseLink(const QString &link) {
    if (link == QLatin1String("<<<"))
        return command(LinkCommand::CloseWithoutSaving);
    if (link == QLatin1String("<<"))
        return command(LinkCommand::SaveAndClose);
    if (link == QLatin1String("<@"))
        return command(LinkCommand::BackToMark);
    if (link == QLatin1String("<\\"))
        return command(LinkCommand::Home);
    if (link == QLatin1String("<"))
        return command(LinkCommand::Back);
    // Has to come before the table, where ">D" would match as well and read the link as a downward
    // move without a valid amount.
    if (link.startsWith(QLatin1String(">DL")))
        return command(LinkCommand::CopyToDesktop, link.mid(3));
    // A folder link followed by ">" opens that folder in the file browser; either separator
    // ends a folder name.
    if (link == QLatin1String(">") || link.endsWith(QLatin1String("\\>")) ||
        link.endsWith(QLatin1String("/>")))
        return command(LinkCommand::OpenFolder, link.left(link.indexOf(QLatin1Char('>'))));
    if (link == QLatin1String(">PRN"))
        return command(LinkCommand::PrintScreen);
    if (link == QLatin1String(">CSV"))
        return command(LinkCommand::ExportCsv);
    // Found at any position, and the text after it is not kept: "sea.jpg>BG1" gives the argument
    // "sea.jpg".
    if (const qsizetype at = link.indexOf(QLatin1String(">BG")); at >= 0)
        return command(LinkCommand::Background, link.left(at));
    for (const MoveOrGrow &m : kMovesAndGrowths) {
        const QLatin1String prefix(m.prefix);
        if (!link.startsWith(prefix))
            continue;
        LinkAction a = command(m.command);
        a.direction = QLatin1Char(m.direction);
        a.saved = m.saved;
        bool ok = false;
        // The whole remainder must be a number: ">SR20" gives 20 with saved set, ">R-5" gives a
        // valid 0, while ">R" and ">R5x" give 0 with amountValid false.
        const int n = link.mid(prefix.size()).toInt(&ok, 10);
        a.amountValid = ok;
        a.amount = ok ? std::clamp(n, 0, kMaxLinkAmount) : 0;
        return a;
    }
    return command(LinkCommand::Open);
}

QRect movedOrGrown(const QRect &body, const LinkAction &action, const QSize &desk) {
    if (action.command != LinkCommand::Move && action.command != LinkCommand::Grow)
        return body;
    qint64 left = body.x();
    qint64 top = body.y();
    qint64 width = body.width();
    qint64 height = body.height();
    // The amount is a plain field that can be set without parseLink, so its range is enforced
    // again here.
    const qint64 n = std::clamp(action.amount, 0, kMaxLinkAmount);
    bool keepRight = false;
    bool keepBottom = false;
    switch (action.direction.unicode()) {
    case 'R':
        left += n;
        break;
    case 'L':
        left -= n;
        break;
    case 'U':
        top -= n;
        break;
    case 'D':
        top += n;
        break;
    case 'W':
        width += n;
        break;
    case 'w':
        left -= n;
        width += n;
        keepRight = true;
        break;
    case 'H':
        top -= n;
        height += n;
        keepBottom = true;
        break;
    case 'h':
        height += n;
        break;
    default:
        return body;
    }
    // A step never takes a value further out than the bound or than where it already was, so a
    // card that came out larger or farther off is not pushed the other way.
    const auto limit = [](qint64 value, qint64 was, qint64 low, qint64 high) {
        // The old value widens the range. On a desk 1000 wide the left bound is 2000: a card at
        // 2500 asked to go 10 right stays at 2500, and asked to go 10 left it lands on 2490
        // instead of jumping to 2000.
        return std::clamp<qint64>(value, std::min(low, was), std::max(high, was));
    };
    const qint64 maxWidth = std::max(0, desk.width());
    const qint64 maxHeight = std::max(0, desk.height());
    const qint64 boundedWidth = limit(width, body.width(), 0, maxWidth);
    const qint64 boundedHeight = limit(height, body.height(), 0, maxHeight);
    // Gives back the part of the growth that the limit cut off, so the opposite edge stays put.
    // With x 100, width 200, a growth of 50 and a desk 220 wide, left is 50 and the width is cut
    // from 250 to 220; left becomes 80 and the right side remains at 300.
    if (keepRight)
        left += width - boundedWidth;
    if (keepBottom)
        top += height - boundedHeight;
    left = limit(left, body.x(), -2 * maxWidth, 2 * maxWidth);
    top = limit(top, body.y(), -2 * maxHeight, 2 * maxHeight);
    // The right and bottom edges (left + width - 1) must fit in an int too.
    const auto edgesFit = [](qint64 &start, qint64 &size) {
        // The size is cut first, because the lower bound of the start depends on it. An empty card
        // has its right edge at start - 1, so its start may not go below INT_MIN + 1.
        size = std::min<qint64>(size, qint64(INT_MAX) - std::max<qint64>(start, 0));
        start = std::max<qint64>(start, qint64(INT_MIN) + 1 - size);
    };
    qint64 finalWidth = boundedWidth;
    qint64 finalHeight = boundedHeight;
    edgesFit(left, finalWidth);
    edgesFit(top, finalHeight);
    return QRect(int(left), int(top), int(finalWidth), int(finalHeight));
}

bool isPictureSeries(const QString &name) {
    if (!name.contains(QLatin1Char('&')))
        return false;
    const QString lower = name.toLower();
    // ".jp" covers both ".jpg" and ".jpeg". "a.jpg&b.png" counts two and is a series; "a&b.jpg"
    // counts one and stays a single name that happens to hold "&".
    return lower.count(QLatin1String(".jp")) + lower.count(QLatin1String(".bmp")) +
               lower.count(QLatin1String(".png")) >=
           2;
}

OpeningRequest parseOpening(const QString &link) {
    OpeningRequest r;
    r.name = link;
    if (const qsizetype at = link.indexOf(QLatin1Char('>')); at >= 0) {
        r.name = link.left(at);
        const QString rest = link.mid(at + 1);
        // isDigit also accepts digits of other scripts, hence the ASCII check. Text that does not
        // begin with an ASCII digit is no zoom factor and is ignored, leaving the zoom at 1.
        if (!rest.isEmpty() && rest.at(0).isDigit() && rest.at(0).unicode() < 128) {
            bool ok = false;
            const double zoom = rest.toDouble(&ok);
            if (!ok) {
                // For "a.jpg>2x" the name is already set but series is still empty, so abandoned
                // has to be checked before series is used.
                r.abandoned = true;
                return r;
            }
            // ">2.5" gives 2.5, ">9" is held at 4 and ">0" falls back to 1.
            r.zoom = zoom > 0.0 ? std::min(zoom, kMaxZoom) : 1.0;
        }
    }
    if (isPictureSeries(r.name)) {
        r.series = r.name.split(QLatin1Char('&'));
        r.name = r.series.first();
    } else {
        r.series = QStringList{r.name};
    }
    return r;
}

FileKind fileKindOf(const QString &path) {
    qsizetype start = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        // Stopping at the separator keeps a dot in a folder name from being taken for an
        // extension: "a.png/list" is Other.
        if (isPathSeparator(path.at(i)))
            break;
        if (path.at(i) == QLatin1Char('.')) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return FileKind::Other;
    const QString ext = path.mid(start).toLower();
    // The extension holds a single dot, at its front, so a match can only begin there; ".htm"
    // therefore also matches ".html".
    const auto has = [&ext](const char *s) { return ext.contains(QLatin1String(s)); };
    if (has(".gif") || has(".bmp") || has(".jpeg") || has(".jpg") || has(".png"))
        return FileKind::Picture;
    if (has(".html") || has(".htm"))
        return FileKind::Page;
    if (has(".zmx") || has(".zm2"))
        return FileKind::Project;
    return FileKind::Other;
}

FolderLink folderLinkOf(const QString &absoluteName) {
    FolderLink f;
    f.name = absoluteName;
    // The size check guards the look at the last character but one. "notes/@" becomes the marked
    // folder "notes/", while "notes@" keeps its "@" and marks nothing.
    if (f.name.size() >= 2 && f.name.endsWith(QLatin1Char('@')) &&
        isPathSeparator(f.name.at(f.name.size() - 2))) {
        f.mark = true;
        f.name.chop(1);
    }
    f.folder = !f.name.isEmpty() && isPathSeparator(f.name.back());
    return f;
}

// Both forms are needed, since "https:" does not contain "http:". The comparison is
// case-sensitive.
bool isWebAddress(const QString &text) {
    return text.contains(QLatin1String("http:")) || text.contains(QLatin1String("https:"));
}

DesktopCopyRequest parseDesktopCopy(const QString &afterDL) {
    DesktopCopyRequest r;
    if (!afterDL.startsWith(QLatin1Char('\\'))) {
        r.targetName = kMyDeskFolderName;
        return r;
    }
    const QString rest = afterDL.mid(1);
    qsizetype sep = -1;
    // Starts at 1 so that a leading separator stays part of the source path: "\/src/copy" gives
    // source "/src" and target "copy". "\src\copy" gives "src" and "copy", and "\copy" has no
    // second part, so it names only the target.
    for (qsizetype i = 1; i < rest.size(); ++i) {
        if (isPathSeparator(rest.at(i))) {
            sep = i;
            break;
        }
    }
    if (sep > 0) {
        r.source = rest.left(sep);
        r.targetName = rest.mid(sep + 1);
    } else {
        r.targetName = rest;
    }
    return r;
}

bool isSingleFolderName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // A zero character is refused because system calls take it as the end of the name, which
        // would make a different folder than the one checked.
        if (isPathSeparator(c) || c == QLatin1Char(':') || c == QChar(0))
            return false;
    }
    return true;
}

} // namespace tavlo
