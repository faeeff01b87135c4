#include "desk/card_format.h"

#include "files/path_rules.h"

#include <QFileInfo>
#include <QStringView>

#include <array>

namespace tavlo {

namespace {

const QString kOpener = QStringLiteral("<POSTER=\"");
const QString kQuoteComma = QStringLiteral("\",");
const QString kComma = QStringLiteral(",");
const QString kCommaQuote = QStringLiteral(",\"");
const QString kQuoteCommaQuote = QStringLiteral("\",\"");
const QString kClose = QStringLiteral(">");

constexpr int kFieldCount = 17;

// The delimiter that ends each field, in file order.
const std::array<const QString *, kFieldCount> kDelimiters = {
    &kQuoteComma,                                                     // 1 S1
    &kComma,           &kComma,           &kComma,           &kComma, // 2-5 X Y XX YY
    &kComma,           &kComma,           &kComma,                    // 6-8 P PT STP
    &kCommaQuote,                                                     // 9 R
    &kQuoteCommaQuote, &kQuoteCommaQuote, &kQuoteCommaQuote,          // 10-12 S2 S3 T
    &kQuoteCommaQuote,                                                // 13 FN
    &kQuoteComma,                                                     // 14 FT
    &kComma,           &kComma,                                       // 15-16 KF KS
    &kClose,                                                          // 17 KAKU
};

// An integer field longer than this is not a number; the cap keeps a file of garbage from
// being converted over and over by the records that overlap it.
constexpr qsizetype kMaxIntegerFieldLength = 64;

// Remembers the last search for one field's delimiter. Later records search from later
// positions, so a search that starts inside the span already scanned is answered at once and
// a file of broken records is read in linear time.
struct DelimiterSearch {
    qsizetype from = -1;
    qsizetype found = -2;

    qsizetype next(const QString &text, const QString &delimiter, qsizetype start) {
        if (from >= 0 && start >= from && (found < 0 || start <= found))
            return found;
        from = start;
        found = text.indexOf(delimiter, start);
        return found;
    }
};

// A number beyond the int range is no number, as one that holds a letter.
bool integerField(QStringView field, int *value) {
    if (field.size() > kMaxIntegerFieldLength)
        return false;
    bool ok = false;
    *value = field.trimmed().toInt(&ok);
    return ok;
}

int bounded(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// A value that no code can carry is held as 0, as reading its code would give.
int codeValue(int value) {
    return value < 0 || value > kMaxCodeValue ? 0 : value;
}

// Replaces the comma or ">" of every delimiter occurrence that would end `field` too early, so
// that the record reads back with every other field intact. A full-width comma or ">" is never
// part of a delimiter, so one forward scan is enough.
QString keepDelimiterOut(const QString &field, const QString &delimiter) {
    qsizetype special = delimiter.indexOf(QLatin1Char(','));
    const QChar wide = special >= 0 ? QChar(0xFF0C) : QChar(0xFF1E);
    if (special < 0)
        special = delimiter.indexOf(QLatin1Char('>'));
    QString probe = field + delimiter;
    for (qsizetype at = probe.indexOf(delimiter); at >= 0 && at < field.size();
         at = probe.indexOf(delimiter, at + 1))
        probe[at + special] = wide;
    probe.chop(delimiter.size());
    return probe;
}

} // namespace

QList<CardRecord> parseCardText(const QString &text) {
    QList<CardRecord> records;
    if (!text.contains(QLatin1Char('<')))
        return records;

    std::array<DelimiterSearch, kFieldCount> searches;
    qsizetype from = 0;
    for (;;) {
        const qsizetype opener = text.indexOf(kOpener, from);
        if (opener < 0)
            break;
        // Field i spans [begin[i], end[i]).
        std::array<qsizetype, kFieldCount> begin{};
        std::array<qsizetype, kFieldCount> end{};
        qsizetype pos = opener + kOpener.size();
        bool complete = true;
        for (int i = 0; i < kFieldCount; ++i) {
            const qsizetype at = searches[i].next(text, *kDelimiters[i], pos);
            if (at < 0) {
                complete = false;
                break;
            }
            begin[i] = pos;
            end[i] = at;
            pos = at + kDelimiters[i]->size();
        }
        if (!complete) {
            // Every later opener searches each field's delimiter from a position no earlier
            // than this one did, so it would miss the same delimiter: no record follows.
            break;
        }

        const auto field = [&](int i) {
            return QStringView(text).mid(begin[i], end[i] - begin[i]);
        };
        std::array<int, 8> numbers{};
        bool numeric = true;
        for (int i = 0; i < 8 && numeric; ++i)
            numeric = integerField(field(i + 1), &numbers[i]);
        if (!numeric) {
            from = opener + 1;
            continue;
        }

        CardRecord r;
        r.S1 = field(0).toString();
        r.X = numbers[0];
        r.Y = numbers[1];
        r.XX = numbers[2];
        r.YY = numbers[3];
        r.P = valueOfCode(numbers[4]);
        r.PT = valueOfCode(numbers[5]);
        r.STP = numbers[6];
        r.R = valueOfCode(numbers[7]);
        r = boundedRecord(r);
        r.S2 = field(9).toString();
        r.S3 = field(10).toString();
        r.T = field(11).toString();
        r.FN = field(12).toString();
        r.FT = field(13).toString();
        r.KF = field(14).toString();
        r.KS = field(15).toString();
        r.KAKU = field(16).toString();
        records.append(r);
        from = pos;
    }
    return records;
}

CardRecord boundedRecord(CardRecord r) {
    r.X = bounded(r.X, -kMaxStoredLeft, kMaxStoredLeft);
    r.Y = bounded(r.Y, -kMaxStoredTop, kMaxStoredTop);
    r.XX = bounded(r.XX, 0, kMaxStoredWidth);
    r.YY = bounded(r.YY, 0, kMaxStoredHeight);
    r.P = codeValue(r.P);
    r.PT = codeValue(r.PT);
    r.R = codeValue(r.R);
    return r;
}

QString formatCardLine(const CardRecord &given, int position) {
    const CardRecord r = boundedRecord(given);
    // The reader drops the position; one outside 0..999 would spill into the value.
    const int n = position >= 0 ? position % 1000 : 0;
    const QString comma = kComma;
    QString line;
    line.reserve(128 + r.S1.size() + r.S2.size() + r.S3.size() + r.T.size() + r.FN.size() +
                 r.KF.size() + r.KS.size());
    line += kOpener;
    line += keepDelimiterOut(r.S1, kQuoteComma) + kQuoteComma;
    line += QString::number(r.X) + comma;
    line += QString::number(r.Y) + comma;
    line += QString::number(r.XX) + comma;
    line += QString::number(r.YY) + comma;
    line += QString::number(codeOf(r.P, n)) + comma;
    line += QString::number(codeOf(r.PT, n)) + comma;
    line += QString::number(r.STP) + comma;
    line += QString::number(codeOf(r.R, n)) + kCommaQuote;
    line += keepDelimiterOut(r.S2, kQuoteCommaQuote) + kQuoteCommaQuote;
    line += keepDelimiterOut(r.S3, kQuoteCommaQuote) + kQuoteCommaQuote;
    line += keepDelimiterOut(r.T, kQuoteCommaQuote) + kQuoteCommaQuote;
    line += keepDelimiterOut(r.FN, kQuoteCommaQuote) + kQuoteCommaQuote;
    line += keepDelimiterOut(r.FT, kQuoteComma) + kQuoteComma;
    line += keepDelimiterOut(r.KF, kComma) + comma;
    line += keepDelimiterOut(r.KS, kComma) + comma;
    line += keepDelimiterOut(r.KAKU, kClose) + kClose;
    return line;
}

QString cleanCardFileName(const QString &name) {
    QString s = name;
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    static const std::array<std::pair<QChar, QChar>, 8> kWide = {{
        {QLatin1Char('"'), QChar(0x201D)},  // ”
        {QLatin1Char('\\'), QChar(0xFFE5)}, // ￥
        {QLatin1Char('/'), QChar(0xFF0F)},  // ／
        {QLatin1Char('|'), QChar(0xFF5C)},  // ｜
        {QLatin1Char('*'), QChar(0xFF0A)},  // ＊
        {QLatin1Char('?'), QChar(0xFF1F)},  // ？
        {QLatin1Char('<'), QChar(0xFF1C)},  // ＜
        {QLatin1Char('>'), QChar(0xFF1E)},  // ＞
    }};
    for (const auto &[from, to] : kWide)
        s.replace(from, to);
    return s;
}

bool isBareCardName(const QString &name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

QString cardFileNameForWriting(const QString &folder, const QString &storedName) {
    const bool plainName = !storedName.isEmpty() && !storedName.contains(QLatin1Char('/')) &&
                           storedName != QLatin1String(".") && storedName != QLatin1String("..");
    const QString cleaned =
        cleanCardFileName(storedName.mid(storedName.lastIndexOf(QLatin1Char('\\')) + 1));
    // A name that cleaning keeps as it is is the answer either way: no need to ask the folder,
    // which costs a round trip on a shared folder for every card saved.
    if (cleaned == storedName)
        return cleaned;
    const QString base = withFinalSlash(folder);
    if (plainName && !folder.isEmpty() && QFileInfo(base + storedName).isFile())
        return storedName;
    return cleaned;
}

QByteArray cardFileBytes(const QString &line) {
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += line.toUtf8();
    bytes += "\r\n";
    return bytes;
}

QString timeStamp(const QDateTime &localTime) {
    return localTime.toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

} // namespace tavlo
