// Card records in their file form: parsing, writing, file names, time stamps and the
// conversion between stored reference units and desk pixels.

#include "desk/card_format.h"
#include "desk/card_record.h"
#include "desk/desk_units.h"
#include "files/text_file.h"

#include <QTemporaryDir>
#include <QtTest>
#include <climits>

namespace tavlo {

// Lets QCOMPARE print both records when they differ. Qt Test finds the overload by the argument's
// type, so it must stand in the namespace of CardRecord.
char *toString(const CardRecord &r) {
    // The eight texts from S2 on go in with a single arg call, so a "%15" inside one of them is
    // not taken for the place of a later one.
    const QString s =
        QStringLiteral("{S1=%1 X=%2 Y=%3 XX=%4 YY=%5 P=%6 PT=%7 STP=%8 R=%9 S2=%10 S3=%11 T=%12 "
                       "FN=%13 FT=%14 KF=%15 KS=%16 KAKU=%17}")
            .arg(r.S1)
            .arg(r.X)
            .arg(r.Y)
            .arg(r.XX)
            .arg(r.YY)
            .arg(r.P)
            .arg(r.PT)
            .arg(r.STP)
            .arg(r.R)
            .arg(r.S2, r.S3, r.T, r.FN, r.FT, r.KF, r.KS, r.KAKU);
    // Qt Test frees the returned text with delete[], so it has to be a heap copy made with new[],
    // which qstrdup gives.
    return qstrdup(s.toUtf8().constData());
}

} // namespace tavlo

using tavlo::CardRecord;

namespace {

// The record most tests use: every field set, Japanese text, a line break in the memo.
CardRecord sampleRecord() {
    CardRecord r;
    r.S1 = QStringLiteral("pics\\a.jpg");
    r.X = 100;
    r.Y = 200;
    r.XX = 300;
    r.YY = 150;
    r.P = 18;
    r.PT = 3;
    r.STP = 0;
    r.R = 1;
    // The line break is CR LF because reading a file joins its lines that way; a bare LF would not
    // come back the same from a real file.
    r.S2 = QStringLiteral("メモ\r\n二行目");
    // Ends in a backslash on purpose: in the line it stands right before the closing quote, so a
    // parser that took \" as an escape would run on into the next field.
    r.S3 = QStringLiteral("sub\\");
    r.T = QStringLiteral("H2O//水");
    r.FN = QStringLiteral("card1.txt");
    r.FT = QStringLiteral("20240102-030405");
    r.KF = QStringLiteral("フラッシュ");
    r.KS = QStringLiteral("★");
    r.KAKU = QStringLiteral("1");
    return r;
}

// The record of sampleRecord written at position 5: 18, 3 and 1 become 18005, 3005 and 1005. A
// change to one of the two must be made in the other.
const QString kSampleLine = QStringLiteral(
    "<POSTER=\"pics\\a.jpg\",100,200,300,150,18005,3005,0,1005,\"メモ\r\n二行目\",\"sub\\\","
    "\"H2O//水\",\"card1.txt\",\"20240102-030405\",フラッシュ,★,1>");

// Takes decoded values, not codes: colour 18 is given as 18. The texts not listed stay empty, as
// lineWithNumbers writes them.
CardRecord plain(const QString &s1, int x, int y, int xx, int yy, int p, int pt, int stp, int r,
                 const QString &fn) {
    CardRecord c;
    c.S1 = s1;
    c.X = x;
    c.Y = y;
    c.XX = xx;
    c.YY = yy;
    c.P = p;
    c.PT = pt;
    c.STP = stp;
    c.R = r;
    c.FN = fn;
    return c;
}

// A record line with the given integer fields as text, other fields simple.
QString lineWithNumbers(const QString &s1, const QStringList &numbers, const QString &fn) {
    // The numbers are passed as text so that rows can hold broken ones. A well-formed line needs
    // eight: X, Y, XX, YY, P, PT, STP, R.
    return QStringLiteral("<POSTER=\"%1\",%2,\"\",\"\",\"\",\"%3\",\"\",,,>")
        .arg(s1, numbers.join(QLatin1Char(',')), fn);
}

} // namespace

// Checks the functions between a card record and its file. Parsing and formatting undo each other,
// except where a delimiter inside a field or a number out of range has to be replaced; around them
// stand the file's bytes, its name, the time stamp and the scaling between stored units and
// pixels. Most tests are a table of rows in a _data slot and a short body that compares one call
// with the expected value.
class TestCardFormat : public QObject {
    Q_OBJECT

private slots:
    void bareCardNames_data();
    void bareCardNames();
    void parse_data();
    void parse();
    void parseLargeBrokenTexts_data();
    void parseLargeBrokenTexts();
    void formatExactLine_data();
    void formatExactLine();
    void boundedNumbers_data();
    void boundedNumbers();
    void cardFileNameForWriting_data();
    void cardFileNameForWriting();
    void roundTrip_data();
    void roundTrip();
    void formatKeepsDelimitersOutOfFields_data();
    void formatKeepsDelimitersOutOfFields();
    void positionOutsideCodeRangeKeepsValue();
    void cardFileBytes();
    void cardFileThroughRealFile();
    void cleanCardFileName_data();
    void cleanCardFileName();
    void timeStamp_data();
    void timeStamp();
    void roundHalfEven_data();
    void roundHalfEven();
    void deskConversions_data();
    void deskConversions();
    void pixelsSurviveSaveAndReadOnSameDesk_data();
    void pixelsSurviveSaveAndReadOnSameDesk();
};

void TestCardFormat::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<CardRecord>>("expected");

    // The codes in lineA carry different positions, 5 in 5005, 1 in 6001 and 2 in 8002, to show
    // that these digits are dropped without being compared. The stamp flag 7 is read as it stands.
    const CardRecord a = plain(QStringLiteral("a.jpg"), 1, 2, 3, 4, 5, 6, 7, 8, "a.txt");
    const QString lineA = lineWithNumbers(
        "a.jpg", {"1", "2", "3", "4", "5005", "6001", "7", "8002"}, QStringLiteral("a.txt"));
    // The shape code is 3, which is value 0 at position 3. The small number is a full code, not
    // shape 3.
    const CardRecord b = plain(QStringLiteral("b.jpg"), -10, 0, 50, 60, 19, 9, 1, 0, "b.txt");
    const QString lineB = lineWithNumbers(
        "b.jpg", {"-10", "0", "50", "60", "19003", "9003", "1", "3"}, QStringLiteral("b.txt"));

    QTest::newRow("every field") << kSampleLine << QList<CardRecord>{sampleRecord()};
    QTest::newRow("empty text") << QString() << QList<CardRecord>{};
    // Holds the opener without its less-than sign, so nothing starts a record.
    QTest::newRow("no less-than sign")
        << QStringLiteral("just notes\r\nPOSTER=\"x\",1") << QList<CardRecord>{};
    QTest::newRow("opener without quote")
        << QStringLiteral("<POSTER=a.jpg\",1,2,3,4,5,6,7,8,\"\",\"\",\"\",\"\",\"\",,,>")
        << QList<CardRecord>{};
    // Stray signs that also occur in records, a less-than sign, a greater-than sign, a comma and a
    // quote, stand outside the two records and must not disturb them.
    QTest::newRow("text around and between records")
        << QStringLiteral("head <b>\r\n") + lineA + QStringLiteral(" middle > , \" ") + lineB +
               QStringLiteral("\r\ntail<")
        << QList<CardRecord>{a, b};
    QTest::newRow("empty string fields")
        << QStringLiteral("<POSTER=\"\",0,0,0,0,0,0,0,0,\"\",\"\",\"\",\"\",\"\",,,>")
        << QList<CardRecord>{CardRecord{}};

    // Coded fields: value = code div 1000, the position part is dropped.
    {
        CardRecord c = plain("", 0, 0, 0, 0, 18, 0, 0, 0, "c.txt");
        // The codes 999 for PT and R divide to 0. STP keeps 1005, since division by 1000 applies
        // to P, PT and R alone.
        QTest::newRow("code 18005 is colour 18")
            << lineWithNumbers("", {"0", "0", "0", "0", "18005", "999", "1005", "999"}, "c.txt")
            << QList<CardRecord>{[&] {
                   CardRecord d = c;
                   d.STP = 1005; // the stamp flag is a plain integer, not a code
                   return d;
               }()};
        // The colour 4 without its factor is 4 div 1000 = 0, the same result as position 4 of
        // colour 0.
        QTest::newRow("plain value without factor reads as 0")
            << lineWithNumbers("", {"0", "0", "0", "0", "4", "9", "0", "1"}, "c.txt")
            << QList<CardRecord>{plain("", 0, 0, 0, 0, 0, 0, 0, 0, "c.txt")};
    }
    QTest::newRow("spaces around numbers")
        << lineWithNumbers("a.jpg", {" 1", "2 ", " 3 ", "\t4", "5005", "6001 ", "7", "8002"},
                           "a.txt")
        << QList<CardRecord>{a};

    // Broken records are skipped, the rest is still read.
    QTest::newRow("non-numeric X skipped, next read")
        << lineWithNumbers("a.jpg", {"x1", "2", "3", "4", "5005", "6001", "7", "8002"}, "a.txt") +
               lineB
        << QList<CardRecord>{b};
    // "1e3" would be 1000 as a floating number, but the field must be a plain integer, so the
    // record is dropped.
    QTest::newRow("non-numeric shape skipped")
        << lineWithNumbers("a.jpg", {"1", "2", "3", "4", "5005", "6001", "7", "1e3"}, "a.txt") +
               lineB
        << QList<CardRecord>{b};
    QTest::newRow("empty stamp skipped")
        << lineWithNumbers("a.jpg", {"1", "2", "3", "4", "5005", "6001", "", "8002"}, "a.txt") +
               lineB
        << QList<CardRecord>{b};
    QTest::newRow("number inside spaces skipped")
        << lineWithNumbers("a.jpg", {"1 2", "2", "3", "4", "5005", "6001", "7", "8002"}, "a.txt")
        << QList<CardRecord>{};
    // A number that does not fit in an int drops the whole record. One that fits but lies outside
    // the frame is kept and bounded, as boundedNumbers shows.
    QTest::newRow("number beyond int skipped")
        << lineWithNumbers("a.jpg", {"1", "99999999999", "3", "4", "5005", "6001", "7", "8002"},
                           "a.txt") +
               lineA
        << QList<CardRecord>{a};
    // Y runs on into the next record as 2<POSTER="b.jpg" and is no number. The search must go on
    // right after the failed opener; going on after the text already looked at would lose record
    // b.
    QTest::newRow("record cut off inside, next record read")
        << QStringLiteral("<POSTER=\"a.jpg\",1,2") + lineB << QList<CardRecord>{b};
    // The last field ends only at the greater-than sign. lineB has none, so it gives no record,
    // and the one before it is unaffected.
    QTest::newRow("closing sign missing at the end")
        << lineA + lineB.chopped(1) << QList<CardRecord>{a};
    QTest::newRow("memo delimiter missing")
        << QStringLiteral("<POSTER=\"a.jpg\",1,2,3,4,5005,6001,7,8002,\"memo only") +
               QStringLiteral("\r\n")
        << QList<CardRecord>{};
    QTest::newRow("only the opener") << QStringLiteral("<POSTER=\"") << QList<CardRecord>{};
    QTest::newRow("first field never closed")
        << QStringLiteral("<POSTER=\"a.jpg 1 2 3") << QList<CardRecord>{};

    // A record whose memo holds the opener is one record; the opener inside is text.
    {
        CardRecord m = a;
        m.S2 = QStringLiteral("see <POSTER=\"x");
        // The counterpart to the cut-off record: here the outer record is complete, so the search
        // goes on after its end and the opener in the memo never starts a record.
        QTest::newRow("opener inside a memo")
            << QStringLiteral(
                   "<POSTER=\"a.jpg\",1,2,3,4,5005,6001,7,8002,\"see <POSTER=\"x\",\"\",\"\","
                   "\"a.txt\",\"\",,,>")
            << QList<CardRecord>{m};
    }
    // Quotes and commas that are not delimiters stay in the fields.
    {
        // The memo ends at quote-comma-quote. In "hi", twice the comma is followed by a space, so
        // the memo goes on. The last field ends at the greater-than sign and may therefore hold a
        // comma.
        CardRecord q = a;
        q.S2 = QStringLiteral("say \"hi\", twice");
        q.T = QStringLiteral("\"quoted\"");
        q.KAKU = QStringLiteral("a,b");
        QTest::newRow("quotes and commas inside fields")
            << QStringLiteral("<POSTER=\"a.jpg\",1,2,3,4,5005,6001,7,8002,\"say \"hi\", "
                              "twice\",\"\",\"\"quoted\"\",\"a.txt\",\"\",,,a,b>")
            << QList<CardRecord>{q};
    }
}

void TestCardFormat::parse() {
    QFETCH(QString, text);
    QFETCH(QList<CardRecord>, expected);
    const QList<CardRecord> got = tavlo::parseCardText(text);
    // A failed QCOMPARE leaves the function, so the loop below never reads past the end of either
    // list.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i), expected.at(i));
}

// Several megabytes of broken or foreign text. A parser that rescans the rest of the text for
// every opener would not finish within the test's time limit.
void TestCardFormat::parseLargeBrokenTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("records");

    const QString opener = QStringLiteral("<POSTER=\"");
    const QString good = lineWithNumbers("a.jpg", {"1", "2", "3", "4", "5005", "6001", "7", "8002"},
                                         QStringLiteral("a.txt"));
    QTest::newRow("4 MB without records") << QString(4'000'000, QLatin1Char('x')) << 0;
    QTest::newRow("4 MB of less-than signs") << QString(4'000'000, QLatin1Char('<')) << 0;
    // 400,000 openers of 9 characters, 3.6 million in all, with no quote-comma anywhere to end the
    // first field.
    QTest::newRow("openers only") << opener.repeated(400'000) << 0;
    // The first field of each opener runs to the same quote-comma near the end and meets the same
    // x. None of the 300,000 gives a record, and searching the tail anew for each would take far
    // too long.
    QTest::newRow("openers then one non-numeric tail")
        << opener.repeated(300'000) +
               QStringLiteral("\",x,2,3,4,5,6,7,8,\"a\",\"b\",\"c\",\"d\",\"e\",f,g,h>")
        << 0;
    // Here the costly part is the number: a million digits follow the openers, and reading them
    // again for each of 200,000 would not finish. The value is beyond an int, so no record comes
    // out.
    QTest::newRow("openers then a long digit field")
        << opener.repeated(200'000) + QStringLiteral("\",") + QString(1'000'000, QLatin1Char('1')) +
               QStringLiteral(",2,3,4,5,6,7,8,\"a\",\"b\",\"c\",\"d\",\"e\",f,g,h>")
        << 0;
    // Each broken record fails at its eighth number, after the other seven were read. The good one
    // at the end proves that the search reaches it.
    QTest::newRow("openers each with a bad number, then a good record")
        << QStringLiteral("<POSTER=\"a\",1,2,3,4,5,6,7,z,").repeated(100'000) + good << 1;
    QTest::newRow("many good records") << good.repeated(40'000) << 40'000;
    // Each record is whole up to its last field, but the text has no greater-than sign at all, so
    // none can end.
    QTest::newRow("many records missing the closing sign") << good.chopped(1).repeated(40'000) << 0;
}

void TestCardFormat::parseLargeBrokenTexts() {
    QFETCH(QString, text);
    QFETCH(int, records);
    QCOMPARE(tavlo::parseCardText(text).size(), records);
}

void TestCardFormat::formatExactLine_data() {
    QTest::addColumn<CardRecord>("record");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("line");

    QTest::newRow("every field, position 5")
        << sampleRecord() << 5
        << QStringLiteral("<POSTER=\"pics\\a.jpg\",100,200,300,150,"
                          "18005,3005,0,1005,\"メモ\r\n二行目\","
                          "\"sub\\\",\"H2O//水\",\"card1.txt\","
                          "\"20240102-030405\",フラッシュ,★,1>");
    // Codes are 0 x 1000 + 0, so an empty record at the first position shows plain zeros.
    QTest::newRow("empty record, position 0")
        << CardRecord{} << 0
        << QStringLiteral("<POSTER=\"\",0,0,0,0,0,0,0,0,\"\",\"\",\"\",\"\",\"\",,,>");
    // Numbers no screen can show are written bounded; codes always fit in an int.
    QTest::newRow("out-of-range numbers, position 648")
        << plain("", INT_MAX, INT_MIN, INT_MAX, -7, -1, INT_MAX, 5, tavlo::kMaxCodeValue, "o.txt")
        << 648
        << QStringLiteral("<POSTER=\"\",3840,-2160,1920,0,648,648,5,2147482648,\"\",\"\",\"\","
                          "\"o.txt\",\"\",,,>");
    // 999 is the highest position that fits into the three digits: 19 becomes 19999, and one more
    // would read as 20.
    QTest::newRow("transparent card, last position")
        << plain("", -5, 7, 1920, 1080, 19, 9, 1, 0, "z.txt") << 999
        << QStringLiteral(
               "<POSTER=\"\",-5,7,1920,1080,19999,9999,1,999,\"\",\"\",\"\",\"z.txt\",\"\",,,>");
}

void TestCardFormat::formatExactLine() {
    QFETCH(CardRecord, record);
    QFETCH(int, position);
    QFETCH(QString, line);
    QCOMPARE(tavlo::formatCardLine(record, position), line);
}

// Numbers read from a file are bounded before use: codes computed in 64 bits, a negative code or
// one whose value would not fit again reads as 0, coordinates stay within two frames of the
// origin and sizes within one frame. What is read is written back and read again unchanged,
// at every position.
void TestCardFormat::boundedNumbers_data() {
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QList<int>>("expected"); // X Y XX YY P PT STP R

    // -3840 and 2160 lie exactly on the bounds, which belong to the allowed range.
    QTest::newRow("within the bounds kept")
        << QStringList{"-3840", "2160", "1920", "1080", "19999", "9000", "1", "1000"}
        << QList<int>{-3840, 2160, 1920, 1080, 19, 9, 1, 1};
    // Negative codes give 0 as a whole, -1000 as well as -5; the value is never -1.
    QTest::newRow("negative codes read as 0")
        << QStringList{"0", "0", "10", "10", "-1000", "-5", "0", "-999"}
        << QList<int>{0, 0, 10, 10, 0, 0, 0, 0};
    // 2147483000 would be value 2147483, which overflows when written at position 648 or above, so
    // it reads as 0. 2147482999 is value 2147482, the largest kept.
    QTest::newRow("codes of 2147483000 and more read as 0")
        << QStringList{"0", "0", "10", "10", "2147483000", "2147483647", "0", "2147482999"}
        << QList<int>{0, 0, 10, 10, 0, 0, 0, 2147482};
    QTest::newRow("widths and places at the int limits")
        << QStringList{"2147483647", "-2147483648", "2147483647", "2147483647",
                       "1000",       "1000",        "0",          "0"}
        << QList<int>{3840, -2160, 1920, 1080, 1, 1, 0, 0};
    // Each number is bounded on its own: Y 5000 becomes 2160 and the height -1 becomes 0, without
    // the record being dropped.
    QTest::newRow("large width, negative height")
        << QStringList{"-2147483648", "5000", "123456", "-1", "1000", "1000", "0", "0"}
        << QList<int>{-3840, 2160, 1920, 0, 1, 1, 0, 0};
    QTest::newRow("stamp flag is no code and stays")
        << QStringList{"0", "0", "10", "10", "1000", "1000", "-2147483648", "0"}
        << QList<int>{0, 0, 10, 10, 1, 1, INT_MIN, 0};
}

void TestCardFormat::boundedNumbers() {
    QFETCH(QStringList, numbers);
    QFETCH(QList<int>, expected);
    const QList<CardRecord> read =
        tavlo::parseCardText(lineWithNumbers("a.jpg", numbers, QStringLiteral("a.txt")));
    QCOMPARE(read.size(), 1);
    const CardRecord r = read.first();
    // The inner parentheses are needed: the macro would otherwise take the commas in the braces as
    // separators between its arguments.
    QCOMPARE((QList<int>{r.X, r.Y, r.XX, r.YY, r.P, r.PT, r.STP, r.R}), expected);
    // Bounding a record that was just read changes nothing, which shows that the parser has
    // already applied the bounds.
    QCOMPARE(tavlo::boundedRecord(r), r);
    // 647 and 648 stand on the two sides of the int limit for value 2147483, since 2147483647 is
    // INT_MAX; 0 and 999 are the ends of the position range.
    for (const int position : {0, 647, 648, 999}) {
        const QString line = tavlo::formatCardLine(r, position);
        const QList<CardRecord> back = tavlo::parseCardText(line);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first(), r);
        QCOMPARE(tavlo::formatCardLine(back.first(), position), line);
    }
}

// A card read from a file is written back to that file, whatever its name holds; only names
// that name no file in the folder are cleaned.
void TestCardFormat::cardFileNameForWriting_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");

    QTest::newRow("question mark, read from that file") << QStringList{"q?.txt"} << "q?.txt"
                                                        << "q?.txt";
    // Both files exist. The stored name must match as a whole first; if the part up to the
    // backslash were dropped before looking, the card would overwrite c1.txt, which belongs to
    // another card.
    QTest::newRow("backslash, read from that file")
        << QStringList{"x\\c1.txt", "c1.txt"} << "x\\c1.txt"
        << "x\\c1.txt";
    QTest::newRow("every character the cleaning replaces")
        << QStringList{"a\"|*?<>.txt"} << "a\"|*?<>.txt"
        << "a\"|*?<>.txt";
    QTest::newRow("line break in an existing name")
        << QStringList{"two\nlines.txt"} << "two\nlines.txt"
        << "two\nlines.txt";
    QTest::newRow("made name without a file is cleaned")
        << QStringList{} << "q?.txt" << QStringLiteral("q？.txt");
    // No file has the stored name, so the part up to the backslash goes and the rest is cleaned.
    // c1.txt in the folder plays no role.
    QTest::newRow("folder part of a made name is dropped")
        << QStringList{"c1.txt"} << "x\\d?.txt" << QStringLiteral("d？.txt");
    // Unlike the backslash, a forward slash does not cut the name: it is replaced by its
    // full-width form and the "a" in front stays.
    QTest::newRow("slash never names a file in the folder")
        << QStringList{} << "a/b?.txt" << QStringLiteral("a／b？.txt");
    QTest::newRow("ordinary existing name")
        << QStringList{"20240102-030405.txt"} << "20240102-030405.txt"
        << "20240102-030405.txt";
    // The trailing slash tells the test to make a folder. It has the stored name, but a card
    // cannot be written to it, so the name is cleaned as if nothing were there.
    QTest::newRow("a folder is no card file")
        << QStringList{"sub?/"} << "sub?" << QStringLiteral("sub？");
}

void TestCardFormat::cardFileNameForWriting() {
    QFETCH(QStringList, files);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : files) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
            continue;
        }
        QFile f(dir.filePath(name));
        // Opening for writing creates the empty file, and its existence is what counts. On a file
        // system that forbids signs such as the question mark, the row stops here.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The folder may be given with or without its closing slash; both must lead to the same name.
    QCOMPARE(tavlo::cardFileNameForWriting(dir.path() + QLatin1Char('/'), stored), written);
    QCOMPARE(tavlo::cardFileNameForWriting(dir.path(), stored), written);
}

void TestCardFormat::roundTrip_data() {
    QTest::addColumn<CardRecord>("record");
    QTest::addColumn<int>("position");

    QTest::newRow("sample") << sampleRecord() << 0;
    QTest::newRow("sample at 999") << sampleRecord() << 999;
    QTest::newRow("empty") << CardRecord{} << 3;
    {
        // The empty first field puts the closing quote right after the opener's quote.
        CardRecord r = sampleRecord();
        r.S1.clear();
        r.S2 = QStringLiteral("a \"quoted\" memo, with \"commas\"");
        // Starts and ends with a quote, so the line holds two quotes in a row at each end. The
        // field must end at the second of the closing pair, where quote-comma-quote begins.
        r.T = QStringLiteral("\"start and end\"");
        r.S3 = QStringLiteral("http://example.com/a,b?c=\"d\"");
        r.KAKU = QStringLiteral("2");
        r.KS.clear();
        QTest::newRow("quotes and commas that are not delimiters") << r << 12;
    }
    {
        CardRecord r = sampleRecord();
        // Values on or inside the bounds, such as the width 1920 and the height 0, must come back
        // unchanged. Beyond them formatting would bound them and the comparison would fail.
        r.X = -1920;
        r.Y = -1;
        r.XX = 1920;
        r.YY = 0;
        r.P = 0;
        r.PT = 0;
        r.R = 0;
        r.STP = 1;
        QTest::newRow("negative and frame-wide coordinates") << r << 7;
    }
    {
        CardRecord r = sampleRecord();
        // The mixed line ends survive because the line goes straight to the parser. Through a real
        // file they would come back as CR LF.
        r.T = QStringLiteral("line1\r\nline2\rline3\nend");
        // Neither the opener nor the greater-than sign has a meaning inside the memo, which only
        // quote-comma-quote ends.
        r.S2 = QStringLiteral("<POSTER=\"inner\",1,2>");
        QTest::newRow("line ends and an opener inside fields") << r << 1;
    }
}

void TestCardFormat::roundTrip() {
    QFETCH(CardRecord, record);
    QFETCH(int, position);
    const QString line = tavlo::formatCardLine(record, position);
    const QList<CardRecord> back = tavlo::parseCardText(line);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first(), record);
    // Twice the same line in one text gives the record twice.
    QCOMPARE(tavlo::parseCardText(line + QStringLiteral("\r\n") + line).size(), 2);
}

// A field that holds its own delimiter must not shift the fields after it.
void TestCardFormat::formatKeepsDelimitersOutOfFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");

    // KF has no quotes and ends at the first comma, so each comma in it is replaced by the
    // full-width one. Otherwise 1,2,3 would fill KF and KS and push the rest into KAKU.
    QTest::newRow("comma in flash text") << "KF"
                                         << "1,2,3"
                                         << "1，2，3";
    QTest::newRow("comma in mark") << "KS"
                                   << "★,"
                                   << "★，";
    // Only the greater-than sign ends the last field, so here that sign is replaced.
    QTest::newRow("greater-than in peel state") << "KAKU"
                                                << "1>x"
                                                << "1＞x";
    // The comma alone changes. That breaks the delimiter and leaves both quotes as they were
    // typed.
    QTest::newRow("quote-comma-quote in memo") << "S2"
                                               << "a\",\"b"
                                               << "a\"，\"b";
    // The value has no full delimiter, but together with the closing quote it would: a", followed
    // by "," reads as a, then a field end two characters early. The end of the value has to be
    // looked at as well.
    QTest::newRow("memo ending in quote-comma") << "S2"
                                                << "a\","
                                                << "a\"，";
    // Both delimiters are replaced, not just the first.
    QTest::newRow("quote-comma-quote in text") << "T"
                                               << "x\",\"y\",\"z"
                                               << "x\"，\"y\"，\"z";
    QTest::newRow("link ending in quote-comma") << "S3"
                                                << "go\","
                                                << "go\"，";
    QTest::newRow("file name with quote-comma-quote") << "FN"
                                                      << "n\",\"m.txt"
                                                      << "n\"，\"m.txt";
    // A number follows the picture field, so its end is quote-comma without a second quote. The
    // comma is replaced even though a q comes after it.
    QTest::newRow("picture with quote-comma") << "S1"
                                              << "p\",q.jpg"
                                              << "p\"，q.jpg";
    // The time stamp is followed by the unquoted KF, so quote-comma ends it too, as in the picture
    // field.
    QTest::newRow("time stamp with quote-comma") << "FT"
                                                 << "2024\",x"
                                                 << "2024\"，x";
    QTest::newRow("memo ending in a quote is fine") << "S2"
                                                    << "say \"hi\""
                                                    << "say \"hi\"";
    // The same quote-comma that is replaced in S1 stays in the memo, because a space follows and
    // the memo ends only at quote-comma-quote.
    QTest::newRow("memo with quote-comma not before a quote is fine") << "S2"
                                                                      << "a\", b"
                                                                      << "a\", b";
}

void TestCardFormat::formatKeepsDelimitersOutOfFields() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, readBack);

    // Returns a reference, so the same helper sets the value in the record to write and the value
    // expected back. A name not listed means KAKU.
    const auto fieldOf = [&field](CardRecord &r) -> QString & {
        if (field == "S1")
            return r.S1;
        if (field == "S2")
            return r.S2;
        if (field == "S3")
            return r.S3;
        if (field == "T")
            return r.T;
        if (field == "FN")
            return r.FN;
        if (field == "FT")
            return r.FT;
        if (field == "KF")
            return r.KF;
        if (field == "KS")
            return r.KS;
        return r.KAKU;
    };
    CardRecord r = sampleRecord();
    fieldOf(r) = value;
    const QList<CardRecord> back = tavlo::parseCardText(tavlo::formatCardLine(r, 4));
    QCOMPARE(back.size(), 1);
    // Starts from the whole record and changes one field, so the comparison also shows that the
    // fields after it did not move.
    CardRecord expected = r;
    fieldOf(expected) = readBack;
    QCOMPARE(back.first(), expected);
}

void TestCardFormat::positionOutsideCodeRangeKeepsValue() {
    CardRecord r = sampleRecord();
    r.P = 3;
    r.PT = 4;
    r.R = 1;
    // Added as they are, these positions would change the value: 3 x 1000 + 1500 = 4500 reads as
    // 4, and 3000 - 1 = 2999 reads as 2. The value has to win over the position.
    for (const int position : {1000, 1500, 123456, -1}) {
        const QList<CardRecord> back = tavlo::parseCardText(tavlo::formatCardLine(r, position));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first(), r);
    }
}

void TestCardFormat::cardFileBytes() {
    QByteArray expected("\xEF\xBB\xBF");
    expected += kSampleLine.toUtf8();
    expected += "\r\n";
    QCOMPARE(tavlo::cardFileBytes(kSampleLine), expected);
    // Even an empty line gets the mark and the line end.
    QCOMPARE(tavlo::cardFileBytes(QString()), QByteArray("\xEF\xBB\xBF\r\n"));
    // The Japanese text is UTF-8: ★ is E2 98 85.
    QVERIFY(tavlo::cardFileBytes(QStringLiteral("★")) ==
            QByteArray("\xEF\xBB\xBF\xE2\x98\x85\r\n"));
}

// The whole road of one card: line, bytes, real file, read, lines joined, parsed.
void TestCardFormat::cardFileThroughRealFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("card1.txt"));
    CardRecord r = sampleRecord();
    r.T = QStringLiteral("一行目\n二行目"); // a bare LF comes back as CR LF
    QVERIFY(tavlo::writeFileAtomic(path, tavlo::cardFileBytes(tavlo::formatCardLine(r, 2))));

    QString text;
    QVERIFY(tavlo::readTextFile(path, &text));
    // Reading splits the file into lines and joinedLines puts them together with CR LF, so a
    // record broken over several lines is whole again before it is parsed.
    const QList<CardRecord> back = tavlo::parseCardText(tavlo::joinedLines(text));
    QCOMPARE(back.size(), 1);
    CardRecord expected = r;
    expected.T = QStringLiteral("一行目\r\n二行目");
    QCOMPARE(back.first(), expected);
}

void TestCardFormat::cleanCardFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("slash and question mark") << "a/b?.txt"
                                             << "a／b？.txt";
    // Line breaks are removed, not replaced, so the parts of the name close up.
    QTest::newRow("line breaks removed") << "line\r\nbreak\n.txt"
                                         << "linebreak.txt";
    QTest::newRow("lone CR removed") << "a\rb.txt"
                                     << "ab.txt";
    // Eight signs, each replaced by one full-width or similar sign, so the length stays the same.
    // A backslash becomes a yen sign here; dropping a folder part is done by
    // cardFileNameForWriting, not by this function.
    QTest::newRow("every replaced sign") << "\"\\/|*?<>.txt"
                                         << "”￥／｜＊？＜＞.txt";
    QTest::newRow("plain name unchanged") << "カード 1.txt"
                                          << "カード 1.txt";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCardFormat::cleanCardFileName() {
    QFETCH(QString, name);
    QFETCH(QString, cleaned);
    QCOMPARE(tavlo::cleanCardFileName(name), cleaned);
}

void TestCardFormat::timeStamp_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("stamp");

    QTest::newRow("padded") << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)) << "20240102-030405";
    QTest::newRow("afternoon is 24-hour")
        << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << "20231231-235959";
    QTest::newRow("midnight") << QDateTime(QDate(2025, 6, 30), QTime(0, 0, 0)) << "20250630-000000";
}

void TestCardFormat::timeStamp() {
    QFETCH(QDateTime, time);
    QFETCH(QString, stamp);
    QCOMPARE(tavlo::timeStamp(time), stamp);
    // Eight digits of date, a hyphen and six of time. The fixed width makes stamps sort by time
    // when sorted as text.
    QCOMPARE(stamp.size(), 15);
}

void TestCardFormat::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");

    // A tie goes to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2. Rounding halves up would
    // give 1 and 3 in the first and third rows.
    QTest::newRow("0.5 to 0") << 0.5 << 0;
    QTest::newRow("1.5 to 2") << 1.5 << 2;
    QTest::newRow("2.5 to 2") << 2.5 << 2;
    QTest::newRow("341.5 to 342") << 341.5 << 342;
    QTest::newRow("1024.5 to 1024") << 1024.5 << 1024;
    QTest::newRow("-0.5 to 0") << -0.5 << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << -2;
    QTest::newRow("-2.5 to -2") << -2.5 << -2;
    // The value is no tie, however close, so the nearer number wins and evenness does not count.
    QTest::newRow("just below a half") << 2.4999999 << 2;
    QTest::newRow("just above a half") << 2.5000001 << 3;
    QTest::newRow("-2.6 to -3") << -2.6 << -3;
    QTest::newRow("whole number") << 7.0 << 7;
    // The result stops at the int limits, since converting a floating value outside the range of
    // int is undefined in C++.
    QTest::newRow("too large saturates") << 1e30 << INT_MAX;
    QTest::newRow("too small saturates") << -1e30 << INT_MIN;
}

void TestCardFormat::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(int, rounded);
    // A long double holds each double exactly, so the cast cannot turn a tie into something else.
    QCOMPARE(tavlo::roundHalfEven(static_cast<long double>(value)), rounded);
}

void TestCardFormat::deskConversions_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("desk");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("toDesk");
    QTest::addColumn<int>("toReference");

    // toDesk: value x desk / reference; toReference: value x reference / desk.
    QTest::newRow("1366: 480 is 341.5 up, 480 back is 674.7") << 480 << 1366 << 1920 << 342 << 675;
    // 1440 x 1366 / 1920 = 1024.5 goes down to the even 1024, while 480 in the row above gives
    // 341.5 and goes up to 342.
    QTest::newRow("1366: 1440 is 1024.5 down") << 1440 << 1366 << 1920 << 1024 << 2024;
    // The result 1708 lies beyond the desk's width of 1366: the conversion scales and does not
    // bound.
    QTest::newRow("1366: 2400 is 1707.5 up") << 2400 << 1366 << 1920 << 1708 << 3373;
    QTest::newRow("1366: full width") << 1920 << 1366 << 1920 << 1366 << 2699;
    QTest::newRow("1366: zero") << 0 << 1366 << 1920 << 0 << 0;
    QTest::newRow("1366: 1366 back is full width") << 1366 << 1366 << 1920 << 972 << 1920;
    // Back to the reference, 16 x 1080 / 768 = 22.5 goes to 22, and in the next row 48 gives 67.5
    // and goes to 68. Both directions round ties to even.
    QTest::newRow("768: 16 back is 22.5 down") << 16 << 768 << 1080 << 11 << 22;
    QTest::newRow("768: 48 back is 67.5 up") << 48 << 768 << 1080 << 34 << 68;
    QTest::newRow("negative position") << -480 << 1366 << 1920 << -342 << -675;
    QTest::newRow("same size") << 777 << 1920 << 1920 << 777 << 777;
    // A zero size gives 0 in both directions. toReference divides by the desk and toDesk by the
    // reference, so each of these two rows covers a division by zero.
    QTest::newRow("zero desk") << 100 << 0 << 1920 << 0 << 0;
    QTest::newRow("zero reference") << 100 << 1366 << 0 << 0 << 0;
}

void TestCardFormat::deskConversions() {
    QFETCH(int, value);
    QFETCH(int, desk);
    QFETCH(int, reference);
    QFETCH(int, toDesk);
    QFETCH(int, toReference);
    QCOMPARE(tavlo::toDesk(value, desk, reference), toDesk);
    QCOMPARE(tavlo::toReference(value, desk, reference), toReference);
}

// A card saved and read back on a desk of the same size keeps every pixel position.
void TestCardFormat::pixelsSurviveSaveAndReadOnSameDesk_data() {
    QTest::addColumn<int>("desk");
    QTest::addColumn<int>("reference");
    // These desks are no larger than the reference, which is why the round trip holds: storing is
    // off by at most half a unit, and that is at most 0.5 x 1366 / 1920 = 0.36 of a pixel, too
    // little to reach the next one. Pixel 1 is stored as 1 (1.41) and read as 0.71, which is 1
    // again.
    QTest::newRow("1366 wide") << 1366 << 1920;
    QTest::newRow("768 high") << 768 << 1080;
    QTest::newRow("1280 wide") << 1280 << 1920;
    QTest::newRow("900 high") << 900 << 1080;
    QTest::newRow("1920 wide") << 1920 << 1920;
}

void TestCardFormat::pixelsSurviveSaveAndReadOnSameDesk() {
    QFETCH(int, desk);
    QFETCH(int, reference);
    // Runs from one desk size before the origin to two after it, so cards partly or wholly off the
    // desk are covered too.
    for (int p = -desk; p <= 2 * desk; ++p) {
        const int stored = tavlo::toReference(p, desk, reference);
        if (tavlo::toDesk(stored, desk, reference) != p)
            QFAIL(qPrintable(QStringLiteral("pixel %1 came back as %2")
                                 .arg(p)
                                 .arg(tavlo::toDesk(stored, desk, reference))));
    }
}

// Only a name directly in the current folder is ever deleted with its card.
void TestCardFormat::bareCardNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("plain") << "c1.txt" << true;
    // The name need not be one the cleaning would give; what counts is that it points into the
    // folder itself.
    QTest::newRow("legal odd characters") << "q?.txt" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("sub-folder") << "sub/c.txt" << false;
    // A backslash is refused on every platform, also where it is an ordinary character in a file
    // name.
    QTest::newRow("Windows separator") << "..\\c.txt" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
}

void TestCardFormat::bareCardNames() {
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(tavlo::isBareCardName(name), bare);
}

// Runs without an application object: these tests use plain functions and files, no fonts or
// windows.
QTEST_APPLESS_MAIN(TestCardFormat)
#include "test_card_format.moc"
