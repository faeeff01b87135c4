// The CSV export of a panel's cards: the file name and header from the export time, one line
// per card with positions back in the reference frame, full colour codes, fields as they are
// (a comma shifts, a line break splits), and the file written whole into the current folder.

#include "desk/card_files.h"
#include "desk/card_model.h"
#include "desk/desk_state.h"
#include "support/test_files.h"
#include "utilities/csv_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Month, day, hour, minute and second each have one digit here, so a text built from this time
// shows that all five are padded to two. Passing a fixed time also keeps the expected names
// independent of the real clock.
const QDateTime kTime(QDate(2024, 4, 8), QTime(9, 5, 7));

// Builds a card as csvLines takes it: position and size in desk pixels, colour codes ready-made.
// KS, S2 and KF are left unset, which gives empty columns, so a line starts with a bare comma and
// has ",,," after the text.
CsvCard card(int left, int top, int width, int height, int cardCode, int textCode,
             const QString &text = QStringLiteral("A")) {
    CsvCard c;
    c.T = text;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.cardColourCode = cardCode;
    c.textColourCode = textCode;
    return c;
}

// A record in desk pixels for a desk state and its surface.
CardRecord record(QRect r, int P, int PT, const QString &text) {
    // FN and FT stay unset: these records are appended straight to a model and are never read from
    // or saved to a card file.
    CardRecord c;
    c.X = r.x();
    c.Y = r.y();
    c.XX = r.width();
    c.YY = r.height();
    c.P = P;
    c.PT = PT;
    c.R = 1;
    c.T = text;
    return c;
}

} // namespace

// The tests climb through the export one layer at a time. The name and the lines are checked on
// hand-built cards with an explicit desk size, then csvCards is checked on a live CardModel, and
// last writeCardCsv is checked against bytes in a temporary folder. Each test passes kTime itself,
// and each one that writes makes its own folder, so they can run in any order.
class TestCsvExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNameFromTime_data();
    void fileNameFromTime();
    void withoutCardsThreeLines();
    void fieldsInOrder();
    void commaShiftsFields();
    void lineBreaksSplitTheLine_data();
    void lineBreaksSplitTheLine();
    void positionsBackToReference_data();
    void positionsBackToReference();
    void liveCardsFromDesk();
    void writesWholeFile();
    void sameSecondReplaces();
    void missingFolderFails();
};

void TestCsvExport::fileNameFromTime_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");
    QTest::newRow("morning") << kTime << QStringLiteral("2024年04月08日09時05分07秒.csv");
    // The Japanese unit signs are part of the file name, and there is no separator between date
    // and time.
    QTest::newRow("evening, two digits") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))
                                         << QStringLiteral("1999年12月31日23時59分58秒.csv");
    // A zero hour, minute and second must still be written as 00, not left out.
    QTest::newRow("midnight") << QDateTime(QDate(2025, 1, 2), QTime(0, 0, 0))
                              << QStringLiteral("2025年01月02日00時00分00秒.csv");
}

void TestCsvExport::fileNameFromTime() {
    QFETCH(QDateTime, time);
    QFETCH(QString, name);
    QCOMPARE(csvFileName(time), name);
    // The same time text serves as file name and as first line of the export, so the two may
    // differ only by the extension.
    QCOMPARE(csvTimeText(time) + QStringLiteral(".csv"), name);
}

void TestCsvExport::withoutCardsThreeLines() {
    const QStringList lines = csvLines(kTime, QStringLiteral("/lessons/a/"), {}, 1920, 1080);
    // The three lines are time, folder and column titles. The titles end with a comma just as the
    // card lines do.
    QCOMPARE(lines, QStringList({QStringLiteral("2024年04月08日09時05分07秒"),
                                 QStringLiteral("/lessons/a/"),
                                 QStringLiteral("☆,文字,ヒント,フラッシュ,X座標,Y座標,幅,縦,"
                                                "パネル色,文字色,")}));
}

void TestCsvExport::fieldsInOrder() {
    // Every column gets a different value, so two columns swapped by mistake cannot go unnoticed.
    // With a 1920 x 1080 desk the positions pass through unscaled.
    CsvCard c = card(10, 20, 300, 200, 4002, 1002, QStringLiteral("H2O"));
    c.KS = QStringLiteral("★");
    c.S2 = QStringLiteral("hint");
    c.KF = QStringLiteral("flash");
    const QStringList lines = csvLines(kTime, QStringLiteral("/f/"), {c}, 1920, 1080);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[3], QStringLiteral("★,H2O,hint,flash,10,20,300,200,4002,1002,"));
}

void TestCsvExport::commaShiftsFields() {
    const CsvCard c = card(1, 2, 3, 4, 5000, 6000, QStringLiteral("a,b"));
    const QStringList lines = csvLines(kTime, QStringLiteral("/f/"), {c}, 1920, 1080);
    const QStringList fields = lines[3].split(QLatin1Char(','));
    // Eleven columns plus the empty one after the last comma: every later field moved right.
    QCOMPARE(fields.size(), 12);
    // The text column is split in two, and its second half lands where the hint normally stands.
    QCOMPARE(fields[1], QStringLiteral("a"));
    QCOMPARE(fields[2], QStringLiteral("b"));
    // The left position is normally field 4 and the text colour field 9; here they are 5 and 10.
    QCOMPARE(fields[5], QStringLiteral("1"));
    QCOMPARE(fields[10], QStringLiteral("6000"));
    QCOMPARE(fields[11], QString());
}

void TestCsvExport::lineBreaksSplitTheLine_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo");
    QTest::newRow("LF") << QStringLiteral("one\ntwo");
    QTest::newRow("CR") << QStringLiteral("one\rtwo");
}

void TestCsvExport::lineBreaksSplitTheLine() {
    QFETCH(QString, text);
    const QStringList lines =
        csvLines(kTime, QStringLiteral("/f/"), {card(0, 0, 10, 10, 1000, 1000, text)}, 1920, 1080);
    // Three heading lines plus two halves of the card. CR LF has to count as one break, otherwise
    // that row would give an empty sixth line.
    QCOMPARE(lines.size(), 5);
    // The line is cut inside the text, so it has the empty mark column in front but no comma at
    // its end; the remaining columns follow the second half.
    QCOMPARE(lines[3], QStringLiteral(",one"));
    QCOMPARE(lines[4], QStringLiteral("two,,,0,0,10,10,1000,1000,"));
}

void TestCsvExport::positionsBackToReference_data() {
    QTest::addColumn<int>("nowX");
    QTest::addColumn<int>("nowY");
    QTest::addColumn<QRect>("body");
    QTest::addColumn<QString>("numbers");
    QTest::newRow("same frame") << 1920 << 1080 << QRect(960, 540, 200, 100)
                                << QStringLiteral("960,540,200,100");
    // 960 x 1920 / 1366 = 1349.3; 100 x 1080 / 768 = 140.625.
    QTest::newRow("1366 wide") << 1366 << 768 << QRect(960, 100, 683, 384)
                               << QStringLiteral("1349,141,960,540");
    // 1 x 1920 / 1280 = 1.5 -> 2 and 3 x 1.5 = 4.5 -> 4 (halves to even); 720 rows likewise.
    QTest::newRow("halves to even")
        << 1280 << 720 << QRect(1, 3, 5, 7) << QStringLiteral("2,4,8,10");
    // Rounding works alike below zero: -1 x 1.5 = -1.5 -> -2 and -3 x 1.5 = -4.5 -> -4. Rounding
    // halves upwards would give -1 for the first, and rounding them away from zero -5 for the
    // second.
    QTest::newRow("negative left")
        << 1280 << 720 << QRect(-1, -3, 1, 1) << QStringLiteral("-2,-4,2,2");
}

void TestCsvExport::positionsBackToReference() {
    QFETCH(int, nowX);
    QFETCH(int, nowY);
    QFETCH(QRect, body);
    QFETCH(QString, numbers);
    // The colour codes must come out unchanged whatever the desk size; only the four position
    // numbers are scaled.
    const CsvCard c =
        card(body.x(), body.y(), body.width(), body.height(), 19003, 2003, QStringLiteral("t"));
    const QStringList lines = csvLines(kTime, QStringLiteral("/f/"), {c}, nowX, nowY);
    QCOMPARE(lines[3], QStringLiteral(",t,,,") + numbers + QStringLiteral(",19003,2003,"));
}

void TestCsvExport::liveCardsFromDesk() {
    DeskState st;
    st.NOWX = 1366;
    st.NOWY = 768;
    CardModel model(st);
    const QList<CardRecord> records = {
        record(QRect(0, 0, 50, 50), 1, 1, QStringLiteral("a")),
        record(QRect(10, 0, 50, 50), 2, 2, QStringLiteral("b")),
        record(QRect(20, 0, 50, 50), 3, 3, QStringLiteral("c")),
        record(QRect(960, 0, 50, 50), 19, 9, QStringLiteral("clear")),
    };
    // The order of appending matters: a card's index in the model becomes part of its colour
    // codes.
    for (const CardRecord &r : records)
        model.append(r);
    // A mark and a move made on the desk since the card was read are what the export shows.
    model.HOSHI(3, QStringLiteral("◎"));
    model.setBody(3, QRect(960, 0, 60, 60));
    const QList<CsvCard> cards = csvCards(model);
    QCOMPARE(cards.size(), 4);
    // A code is the colour number times 1000 plus the card's index: 19 x 1000 + 3 here, and 2 x
    // 1000 + 1 for the second card below.
    QCOMPARE(cards[3].cardColourCode, 19003);
    QCOMPARE(cards[3].textColourCode, 9003);
    QCOMPARE(cards[3].KS, QStringLiteral("◎"));
    // csvCards still gives desk pixels; the step back to reference units happens in csvLines.
    QCOMPARE(cards[3].left, 960);
    QCOMPARE(cards[1].cardColourCode, 2001);

    const QStringList lines = csvLines(kTime, QStringLiteral("/f/"), cards, st.NOWX, st.NOWY);
    QCOMPARE(lines[6], QStringLiteral("◎,clear,,,1349,0,84,84,19003,9003,"));
}

void TestCsvExport::writesWholeFile() {
    QTemporaryDir tmp;
    DeskState st;
    // The folder must end with a slash, because the file name is appended to it directly.
    st.KIJUNDIR = tmp.path() + QLatin1Char('/');
    st.NOWX = 1920;
    st.NOWY = 1080;
    CardModel model(st);
    model.append(record(QRect(5, 6, 7, 8), 4, 1, QStringLiteral("x")));

    const CsvWriteResult result = writeCardCsv(kTime, st, model);
    QVERIFY(result.ok);
    QCOMPARE(result.path, st.KIJUNDIR + QStringLiteral("2024年04月08日09時05分07秒.csv"));
    // The bytes are spelled out to pin the byte-order mark, UTF-8 and a CR LF after every line,
    // the last one included.
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") + QStringLiteral("2024年04月08日09時05分07秒\r\n").toUtf8() +
        st.KIJUNDIR.toUtf8() + "\r\n" +
        QStringLiteral("☆,文字,ヒント,フラッシュ,X座標,Y座標,幅,縦,パネル色,文字色,\r\n").toUtf8() +
        ",x,,,5,6,7,8,4000,1000,\r\n";
    QCOMPARE(readAll(result.path), expected);
    // Nothing else is left behind in the panel's folder (no temporary file).
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestCsvExport::sameSecondReplaces() {
    QTemporaryDir tmp;
    DeskState st;
    st.KIJUNDIR = tmp.path() + QLatin1Char('/');
    st.NOWX = 1920;
    st.NOWY = 1080;
    CardModel model(st);
    model.append(record(QRect(1, 1, 10, 10), 4, 1, QStringLiteral("x")));
    QVERIFY(writeCardCsv(kTime, st, model).ok);
    // The second export is shorter than the first, so leftover bytes of the old file would show up
    // in the count of line ends.
    model.clear();
    const CsvWriteResult again = writeCardCsv(kTime, st, model);
    QVERIFY(again.ok);
    QCOMPARE(readAll(again.path).count("\r\n"), 3);
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files).size(), 1);
}

void TestCsvExport::missingFolderFails() {
    QTemporaryDir tmp;
    DeskState st;
    st.KIJUNDIR = tmp.path() + QStringLiteral("/gone/");
    st.NOWX = 1920;
    st.NOWY = 1080;
    CardModel model(st);
    // The model is empty and the desk size valid, so the absent folder is the only reason left for
    // failing.
    const CsvWriteResult result = writeCardCsv(kTime, st, model);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!QFileInfo::exists(result.path));
    // Folders are listed too: a failed export must neither create the absent folder nor leave a
    // temporary file beside it.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

QTEST_MAIN(TestCsvExport) // cards are laid out with real font metrics
#include "test_csv_export.moc"
