/*
 * Keeps the web and list window numbers as pairs of a bar position and a box text, which may
 * differ after loading a file. Previews are computed from the positions, while desk rectangles and
 * the records to be saved come from the boxes. Code that changes a position directly must
 * therefore call the matching preview update itself. The functions at the end prepare addresses
 * for storing and list a folder's files by mask.
 */
#include "background/background_settings_state.h"

#include "desk/desk_units.h"

#include <QDir>

#include <algorithm>

namespace tavlo {

void ScrollNumber::setPosition(int value) {
    position = std::clamp(value, minimum, maximum);
    text = QString::number(position);
}

// The order matters: setPosition writes the clamped number into the box, and the stored text then
// replaces it. A web width stored as "2500" leaves the bar at 2000 and the box at "2500", so
// value() returns 2500.
void ScrollNumber::take(const StoredNumber &number) {
    setPosition(number.value);
    text = number.text;
}

int ScrollNumber::value() const {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // An empty text, a fraction such as "12.5" or a number too large for int fails to convert and
    // falls back to the bar.
    return ok ? v : position;
}

QRect WebSettingsState::ribbonPreview() const {
    // top + height is the first row below the preview; QRect::bottom() would be one less and
    // overlap it. A preview of 43, 0, 48, 40 gives the strip 43, 40, 48, 3.
    return QRect(preview.left(), preview.top() + preview.height(), preview.width(), 3);
}

void BackgroundSettingsState::takeHtml(const HtmlSettings &s) {
    web.address = s.address;
    // An absent number leaves its bar and box as they were, whereas the address is replaced even
    // by an empty one.
    if (s.left)
        web.left.take(*s.left);
    if (s.top)
        web.top.take(*s.top);
    if (s.width)
        web.width.take(*s.width);
    if (s.height)
        web.height.take(*s.height);
    if (s.ribbon)
        web.ribbon = *s.ribbon;
    updateWebPreview();
}

void BackgroundSettingsState::takeDir(const DirSettings &s) {
    list.mask = s.mask;
    list.listName = s.listName;
    if (s.left)
        list.left.take(*s.left);
    if (s.top)
        list.top.take(*s.top);
    if (s.width)
        list.width.take(*s.width);
    if (s.height)
        list.height.take(*s.height);
    updateListPreview();
}

void BackgroundSettingsState::clearPathFields() {
    web.address.clear();
    list.mask.clear();
    list.listName.clear();
}

void BackgroundSettingsState::updateWebPreview() {
    // Integer division drops the remainder: 870 becomes 43.
    web.preview = QRect(web.left.position / 20, web.top.position / 20, web.width.position / 20,
                        web.height.position / 20);
}

void BackgroundSettingsState::updateListPreview() {
    list.preview = QRect(list.left.position / 20, list.top.position / 20, list.width.position / 20,
                         list.height.position / 20);
}

namespace {

// A number from a file shared with other desks may be anything: a window is kept within twice
// the desk's size either way, so a damaged file cannot ask for a window of gigapixels.
int sane(int value, int reference, bool size) {
    // A place may be negative but a size may not: with reference 1920, a left of -5000 becomes
    // -3840 and a width of -5 becomes 0.
    return std::clamp(value, size ? 0 : -2 * reference, 2 * reference);
}

QRect deskRect(const ScrollNumber &left, const ScrollNumber &top, const ScrollNumber &width,
               const ScrollNumber &height, int NOWX, int NOWY) {
    return QRect(toDesk(sane(left.value(), 1920, false), NOWX, 1920),
                 toDesk(sane(top.value(), 1080, false), NOWY, 1080),
                 toDesk(sane(width.value(), 1920, true), NOWX, 1920),
                 toDesk(sane(height.value(), 1080, true), NOWY, 1080));
}

// The box's text is written as it stands: what a settings file gave it comes back unchanged.
std::optional<StoredNumber> boxNumber(const ScrollNumber &n) {
    // An empty box leaves the number out of the record; takeHtml and takeDir skip such a number
    // when they read it.
    if (n.text.isEmpty())
        return std::nullopt;
    return StoredNumber(n.value(), n.text);
}

} // namespace

QRect BackgroundSettingsState::webRect(int NOWX, int NOWY) const {
    return deskRect(web.left, web.top, web.width, web.height, NOWX, NOWY);
}

QRect BackgroundSettingsState::listRect(int NOWX, int NOWY) const {
    return deskRect(list.left, list.top, list.width, list.height, NOWX, NOWY);
}

QString BackgroundSettingsState::ribbonButtonCaption() const {
    return ribbonShown() ? QStringLiteral("リボン無しに") : QStringLiteral("リボン有りに");
}

QString BackgroundSettingsState::listHeading() const {
    return list.listName + QLatin1Char('(') + list.mask + QLatin1Char(')');
}

// The address comes from the caller and not from web.address, so it can be reduced with
// webAddressToStore beforehand without changing the dialog's box.
HtmlSettings BackgroundSettingsState::htmlSettings(const QString &address,
                                                   const QString &timeStamp) const {
    HtmlSettings s;
    s.found = true;
    s.address = address;
    s.timeStamp = timeStamp;
    s.left = boxNumber(web.left);
    s.top = boxNumber(web.top);
    s.width = boxNumber(web.width);
    s.height = boxNumber(web.height);
    s.ribbon = web.ribbon;
    return s;
}

DirSettings BackgroundSettingsState::dirSettings(const QString &timeStamp) const {
    DirSettings s;
    s.found = true;
    s.mask = list.mask;
    s.listName = list.listName;
    s.timeStamp = timeStamp;
    s.left = boxNumber(list.left);
    s.top = boxNumber(list.top);
    s.width = boxNumber(list.width);
    s.height = boxNumber(list.height);
    return s;
}

QString webAddressToStore(const QString &address) {
    if (address.contains(QStringLiteral(":/")))
        return address;
    qsizetype cut = -1;
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        cut = std::max(cut, address.lastIndexOf(c));
    // The furthest separator wins: in "C:\docs\a.html" the colon is at 1 and the last backslash at
    // 7, so "a.html" remains. With no separator cut stays -1 and the whole text is returned.
    return address.mid(cut + 1);
}

QStringList maskPatterns(const QString &mask) {
    QStringList patterns;
    for (const QString &part : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        // SkipEmptyParts drops only parts of zero length; a part of blanks, as in "*.doc;
        // ;*.docx", becomes empty after trimming and is dropped here.
        if (p.isEmpty())
            continue;
        // "*.*" is every file, also one without an extension.
        patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    return patterns;
}

QStringList folderFiles(const QString &folder, const QString &mask) {
    const QStringList patterns = maskPatterns(mask);
    // Both checks are needed: QDir takes an empty path as the current directory, and an empty
    // pattern list would filter nothing and return every file.
    if (folder.isEmpty() || patterns.isEmpty())
        return {};
    QDir dir(folder);
    return dir.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace tavlo
