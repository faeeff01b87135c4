/*
 * Converts the three background settings files between their text and plain structs. Reading
 * splits the text at each opener, then cuts the fields off the front of each record, so the
 * sequence of take() calls has to follow the field order of the file. Later records override
 * earlier ones, each file with its own rule for empty fields. Writing joins the stored texts with
 * the same openers and delimiters, so a change to one of these constants changes both directions.
 */
#include "background/settings_files.h"

#include <QStringList>

namespace tavlo {

namespace {

const QString kWallOpener = QStringLiteral("<PANEL=\"");
const QString kHtmlOpener = QStringLiteral("<URL=\"");
const QString kDirOpener = QStringLiteral("<MASK=\"");
const QString kQuoteComma = QStringLiteral("\",");
const QString kQuoteCommaQuote = QStringLiteral("\",\"");
const QString kComma = QStringLiteral(",");
const QString kClose = QStringLiteral(">");

// Cuts fields off the front of a record, each up to its delimiter (removed with it). Once a
// delimiter is missing the record is cut off there: that field and every later one are empty.
class FieldCutter {
public:
    explicit FieldCutter(QString record) : rest_(std::move(record)) {}
    // On a.png",T> the delimiter ", gives a.png and leaves T>; a following cut at > gives T. An
    // empty field whose delimiter is present also returns an empty string, but does not mark the
    // record as cut off.
    QString take(const QString &delimiter) {
        // Without this flag a later call could find its own delimiter in the leftover text and
        // fill the wrong field.
        if (cutOff_)
            return {};
        const qsizetype at = rest_.indexOf(delimiter);
        if (at < 0) {
            cutOff_ = true;
            return {};
        }
        QString field = rest_.left(at);
        rest_.remove(0, at + delimiter.size());
        return field;
    }

private:
    QString rest_;
    bool cutOff_ = false;
};

// Empty: absent. An integer in its plain form. Not an integer: the text with the default as
// value.
std::optional<StoredNumber> numberField(const QString &text, int fallback) {
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    // "007" is stored as 7 with the text "7", while "12x" with the fallback 200 keeps the text
    // "12x" and takes the value 200.
    return ok ? StoredNumber(value) : StoredNumber(fallback, text);
}

QString numberText(const std::optional<StoredNumber> &number) {
    return number ? number->text : QString();
}

QString numberText(const std::optional<int> &value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

QStringList recordTexts(const QString &text, const QString &opener) {
    QStringList records;
    qsizetype at = text.indexOf(opener);
    while (at >= 0) {
        const qsizetype start = at + opener.size();
        const qsizetype next = text.indexOf(opener, start);
        // A length of -1 makes mid() take the rest of the text, which is what the last record
        // gets.
        records << text.mid(start, next < 0 ? -1 : next - start);
        at = next;
    }
    return records;
}

WallSettings readWallSettings(const QString &text) {
    WallSettings s;
    for (const QString &record : recordTexts(text, kWallOpener)) {
        FieldCutter fields(record);
        const QString picture = fields.take(kQuoteComma);
        s.timeStamp = fields.take(kClose);
        // An empty picture field keeps the picture already known.
        if (!picture.isEmpty())
            s.picture = picture;
        s.found = true;
    }
    return s;
}

HtmlSettings readHtmlSettings(const QString &text) {
    HtmlSettings s;
    // Only the last record's numbers count.
    QString n[5];
    for (const QString &record : recordTexts(text, kHtmlOpener)) {
        FieldCutter fields(record);
        // Assigned without a test for empty, so a cut-off last record blanks the address of an
        // earlier one.
        s.address = fields.take(kQuoteComma);
        s.timeStamp = fields.take(kComma);
        for (int i = 0; i < 4; ++i)
            n[i] = fields.take(kComma);
        n[4] = fields.take(kClose);
        s.found = true;
    }

    bool leftOk = false;
    bool widthOk = false;
    // Held as 64-bit so that the sum of two large int values cannot overflow.
    const qint64 left = n[0].toInt(&leftOk);
    const qint64 width = n[2].toInt(&widthOk);
    // 850 + 990 is 1840 and stays; 1000 + 990 is 1990 and becomes 0 and 1840. An empty field fails
    // toInt() as well, so left and width come out set even when the text holds no record.
    if (!leftOk || !widthOk || left + width > HtmlSettings::kMaxRight) {
        n[0] = QStringLiteral("0");
        n[2] = QString::number(HtmlSettings::kMaxRight);
    }
    s.left = numberField(n[0], HtmlSettings::kDefaultLeft);
    s.top = numberField(n[1], HtmlSettings::kDefaultTop);
    s.width = numberField(n[2], HtmlSettings::kDefaultWidth);
    s.height = numberField(n[3], HtmlSettings::kDefaultHeight);
    if (const auto ribbon = numberField(n[4], HtmlSettings::kDefaultRibbon))
        s.ribbon = ribbon->value;
    return s;
}

DirSettings readDirSettings(const QString &text) {
    DirSettings s;
    for (const QString &record : recordTexts(text, kDirOpener)) {
        FieldCutter fields(record);
        s.mask = fields.take(kQuoteCommaQuote);
        s.listName = fields.take(kQuoteComma);
        // If a record breaks off after the list name, the timestamp and the four numbers come out
        // empty: numbers of earlier records survive below, their timestamp does not.
        s.timeStamp = fields.take(kComma);
        const QString left = fields.take(kComma);
        const QString top = fields.take(kComma);
        const QString width = fields.take(kComma);
        const QString height = fields.take(kClose);
        // Each record takes over only the numbers it holds.
        if (auto v = numberField(left, DirSettings::kDefaultLeft))
            s.left = v;
        if (auto v = numberField(top, DirSettings::kDefaultTop))
            s.top = v;
        if (auto v = numberField(width, DirSettings::kDefaultWidth))
            s.width = v;
        if (auto v = numberField(height, DirSettings::kDefaultHeight))
            s.height = v;
        s.found = true;
    }
    return s;
}

QString wallSettingsLine(const WallSettings &s) {
    return kWallOpener + s.picture + kQuoteComma + s.timeStamp + kClose;
}

// The field order must match the take() calls of readHtmlSettings. A number text that was not an
// integer goes out unchanged; the ribbon flag is kept as a value only.
QString htmlSettingsLine(const HtmlSettings &s) {
    return kHtmlOpener + s.address + kQuoteComma + s.timeStamp + kComma + numberText(s.left) +
           kComma + numberText(s.top) + kComma + numberText(s.width) + kComma +
           numberText(s.height) + kComma + numberText(s.ribbon) + kClose;
}

QString dirSettingsLine(const DirSettings &s) {
    return kDirOpener + s.mask + kQuoteCommaQuote + s.listName + kQuoteComma + s.timeStamp +
           kComma + numberText(s.left) + kComma + numberText(s.top) + kComma + numberText(s.width) +
           kComma + numberText(s.height) + kClose;
}

} // namespace tavlo
