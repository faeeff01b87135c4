// The plain rules of making cards: proposed and refused names, fitted fonts, unique names from
// pictures, where bulk cards land, list files and the launcher's kinds and grid.

#include "authoring/card_creation.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

// Drives the card making helpers with tables of inputs and expected results. A slot with a _data
// partner runs once per row of the table that partner fills and fetches the columns by name, so
// names and types must agree in both. The name and launcher kind tests put real files into a
// temporary folder made anew for each run, while the font, layout and list tests work on plain
// values. PictureRow and ListColumn are stepped card by card and keep their position between
// calls, whereas LauncherGrid returns its places at once.
class TestCardCreation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void proposedName_data();
    void proposedName();
    void nameCheck_data();
    void nameCheck();
    void fittedFont_data();
    void fittedFont();
    void uniqueNames();
    void pictureRowWrapsAndRestartsAtTop_data();
    void pictureRowWrapsAndRestartsAtTop();
    void listColumnWraps();
    void listItems_data();
    void listItems();
    void listFileEncodings_data();
    void listFileEncodings();
    void launcherKinds_data();
    void launcherKinds();
    void launcherSafeName();
    void launcherGrid_data();
    void launcherGrid();
};

void TestCardCreation::proposedName_data() {
    QTest::addColumn<QString>("folder"); // under the scratch folder; "/" alone is the root
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("free") << "理科/" << QStringList() << "理科";
    QTest::newRow("taken") << "理科/" << QStringList{"理科.txt"} << "理科2";
    QTest::newRow("two taken") << "理科/" << QStringList{"理科.txt", "理科2.txt"} << "理科3";
    // The first free number wins: 2 is free although 3 is taken, so the proposal does not continue
    // after the highest number.
    QTest::newRow("gap kept") << "理科/" << QStringList{"理科.txt", "理科3.txt"} << "理科2";
    // The bare name is preferred to any number, so a lone 理科2.txt changes nothing.
    QTest::newRow("only 2 taken") << "理科/" << QStringList{"理科2.txt"} << "理科";
    QTest::newRow("root") << "/" << QStringList() << "アイデア";
}

void TestCardCreation::proposedName() {
    QFETCH(QString, folder);
    QFETCH(QStringList, existing);
    QFETCH(QString, proposal);
    QTemporaryDir tmp;
    // A root has no folder name to propose, so the Unix and the Windows spelling both give the
    // fixed word of the row. Nothing is written there.
    if (folder == "/") {
        QCOMPARE(proposedCardName("/"), proposal);
        QCOMPARE(proposedCardName("C:\\"), proposal);
        return;
    }
    const QString dir = tmp.path() + '/' + folder;
    // Rows without existing cards write no file, so the folder has to be made here.
    QDir().mkpath(dir);
    for (const QString &name : existing)
        QVERIFY(writeAll(dir + name, "x"));
    QCOMPARE(proposedCardName(dir), proposal);
}

void TestCardCreation::nameCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    using V = NameCheck::Verdict;
    QTest::newRow("plain") << "りんご" << int(V::Ok) << "りんご"
                           << "";
    // Line ends are taken out, not turned into spaces: the two typed lines join into one name.
    QTest::newRow("two lines") << "光合成\r\nの仕組み" << int(V::Ok) << "光合成の仕組み"
                               << "";
    QTest::newRow("lone LF") << "a\nb" << int(V::Ok) << "ab"
                             << "";
    QTest::newRow("empty") << "" << int(V::Empty) << ""
                           << "";
    // Emptiness is judged after the line ends are gone, so text made only of them counts as empty.
    QTest::newRow("only line ends") << "\r\n\r\n"
                                    << int(V::Empty) << ""
                                    << "";
    // The typed name has no extension; it clashes with ある.txt, which nameCheck writes before each
    // check. The message breaks its line with a bare CR, and the comparison is exact.
    QTest::newRow("exists") << "ある" << int(V::Exists) << "ある"
                            << "同名があります。\r別の名前にしてください。";
    QTest::newRow("slash") << "a/b" << int(V::BadCharacter) << "a/b"
                           << "/は名前に使えません。";
    // The reported character follows a fixed precedence, not the order of typing: in a?b/c the ?
    // comes first, yet / is named. The refused name is still returned as typed.
    QTest::newRow("slash before question") << "a?b/c" << int(V::BadCharacter) << "a?b/c"
                                           << "/は名前に使えません。";
    QTest::newRow("backslash first") << "|\\" << int(V::BadCharacter) << "|\\"
                                     << "\\は名前に使えません。";
    QTest::newRow("colon") << "x:y" << int(V::BadCharacter) << "x:y"
                           << ":は名前に使えません。";
    // Here > is typed first, but the quote ranks before it and is the one reported.
    QTest::newRow("quote before angle") << ">\"" << int(V::BadCharacter) << ">\""
                                        << "\"は名前に使えません。";
    QTest::newRow("bar") << "a|b" << int(V::BadCharacter) << "a|b"
                         << "|は名前に使えません。";
}

void TestCardCreation::nameCheck() {
    QFETCH(QString, typed);
    QFETCH(int, verdict);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    QVERIFY(writeAll(dir + "ある.txt", "x"));
    const NameCheck check = checkCardName(typed, dir);
    // The verdict travels through the table as an int, which QtTest can store and print without
    // knowing the enum.
    QCOMPARE(int(check.verdict), verdict);
    QCOMPARE(check.name, name);
    // The text is empty for both Ok and Empty, so the message alone cannot tell a usable name from
    // a blank one; the verdict is needed for that.
    QCOMPARE(nameCheckMessage(check), message);
}

void TestCardCreation::fittedFont_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    // The size is the height over twice the line count: 58 / (2 x 1) = 29.
    QTest::newRow("one line") << 58 << "りんご" << 29;
    QTest::newRow("three lines") << 58 << "a\r\nb\r\nc" << 10; // 9.67
    QTest::newRow("empty is one line") << 58 << "" << 29;
    // Ties go to the even neighbour: 10 / (2 x 2) = 2.5 gives 2, where rounding halves up would
    // give 3.
    QTest::newRow("half to even down") << 10 << "a\nb" << 2; // 2.5
    QTest::newRow("half to even up") << 14 << "a\nb" << 4;   // 3.5
    // A closing line end opens a second, empty line: 60 / (2 x 2) = 15, where a single line would
    // give 30.
    QTest::newRow("final line end counts") << 60 << "a\r\n" << 15;
}

void TestCardCreation::fittedFont() {
    QFETCH(int, height);
    QFETCH(QString, text);
    QFETCH(int, size);
    QCOMPARE(fittedFontSize(height, typedLines(text)), size);
}

void TestCardCreation::uniqueNames() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    // Only the base name of the picture counts: its folder need not exist, and its extension gives
    // way to .txt.
    QCOMPARE(uniqueCardFileName(dir, "/elsewhere/a.jpg"), "a.txt");
    QVERIFY(writeAll(dir + "a.txt", "x"));
    QCOMPARE(uniqueCardFileName(dir, "/elsewhere/a.bmp"), "a2.txt");
    QVERIFY(writeAll(dir + "a2.txt", "x"));
    // Each file written above takes one more name, so the order of these steps matters. A
    // backslash path has to be split too, whatever the platform running the test.
    QCOMPARE(uniqueCardFileName(dir, "C:\\pics\\a.jpeg"), "a3.txt");
    // Only the last extension is dropped, so the dot inside b.c survives.
    QCOMPARE(uniqueCardFileName(dir, "/x/b.c.jpg"), "b.c.txt");
}

void TestCardCreation::pictureRowWrapsAndRestartsAtTop_data() {
    QTest::addColumn<int>("maker");
    QTest::addColumn<int>("nowX");
    QTest::addColumn<int>("nowY");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("w");
    // Top left corners in calling order. In the first row the second card lies at 100 + 600 + 5 =
    // 705; a third at 1310 would end at 1910, past 1920 - 25 = 1895, so it wraps to x 20 and y 200
    // + 150 + 5 = 355.
    QTest::addColumn<QList<QPoint>>("places");
    using M = PictureRow::Maker;
    // 1920 x 1080: gap 5, wrap margin 25, next row at x 20 and n + 5 lower.
    QTest::newRow("one row") << int(M::Enlarge) << 1920 << 1080 << QPoint(100, 200) << 150 << 600
                             << QList<QPoint>{{100, 200}, {705, 200}, {20, 355}};
    // Rows restart at the top (y 5) once a row would start below 1080 - 20.
    QTest::newRow("back to top") << int(M::Enlarge) << 1920 << 1080 << QPoint(1500, 1000) << 150
                                 << 600 << QList<QPoint>{{20, 5}, {625, 5}, {1230, 5}};
    // The branch maker's bottom margin is scaled by the width: 1280 x 720 gives 13 for both.
    QTest::newRow("branch small desk") << int(M::Branch) << 1280 << 720 << QPoint(900, 600) << 67
                                       << 300 << QList<QPoint>{{900, 600}, {13, 670}, {316, 670}};
    // Even the first card may wrap: 1000 + 300 = 1300 is wider than the desk, the next row would
    // start at 660 + 67 + 3 = 730, below 720 - 13 = 707, and so the row goes to the top at y 3.
    // The gap of 5 scales to 3 at this width.
    QTest::newRow("branch past bottom") << int(M::Branch) << 1280 << 720 << QPoint(1000, 660) << 67
                                        << 300 << QList<QPoint>{{13, 3}, {316, 3}, {619, 3}};
}

void TestCardCreation::pictureRowWrapsAndRestartsAtTop() {
    QFETCH(int, maker);
    QFETCH(int, nowX);
    QFETCH(int, nowY);
    QFETCH(QPoint, start);
    QFETCH(int, n);
    QFETCH(int, w);
    QFETCH(QList<QPoint>, places);
    // One row object serves all cards of a table row, because each place() call continues from
    // where the previous card ended.
    PictureRow row(PictureRow::Maker(maker), start, n, nowX, nowY);
    QList<QPoint> got;
    for (int i = 0; i < places.size(); ++i)
        got << row.place(w);
    QCOMPARE(got, places);
}

void TestCardCreation::listColumnWraps() {
    // 1920 x 1080: cards 160 x 28 from (20, 15), 1 apart; a column holds 36 cards
    // (15 + 35 x 29 = 1030, and 1030 + 28 + 5 <= 1080; 1059 + 33 > 1080).
    ListColumn column(1920, 1080);
    QCOMPARE(column.width(), 160);
    QCOMPARE(column.height(), 28);
    QList<QPoint> got;
    // One card more than a full column of 36, so that the last one shows the wrap.
    for (int i = 0; i < 37; ++i)
        got << column.place();
    QCOMPARE(got[0], QPoint(20, 15));
    QCOMPARE(got[1], QPoint(20, 44));
    QCOMPARE(got[35], QPoint(20, 1030));
    // The next column lies one card width and a gap of 5 to the right, 20 + 160 + 5 = 185, and
    // begins at the first y again.
    QCOMPARE(got[36], QPoint(185, 15));
    // Past the right end the next column starts at x 25.
    ListColumn narrow(400, 225); // w 33, h 6, x 4, y 3; columns of 37 px width step
    QList<QPoint> all;
    // Cards 6 high cannot stack more than 37 deep in 225 without overlapping, so 400 cards need at
    // least 11 columns. The eleventh would start at 4 + 10 x 37 = 374 and end at 407, past 400,
    // which forces a restart.
    for (int i = 0; i < 400; ++i)
        all << narrow.place();
    int restarts = 0;
    // Within a column x stays equal and a new column raises it, so a drop in x marks a restart at
    // the left.
    for (int i = 1; i < all.size(); ++i)
        if (all[i].x() < all[i - 1].x()) {
            ++restarts;
            QCOMPARE(all[i].x(), 5); // round(400 x 25 / 1920)
        }
    // Without this the loop could pass without having compared a single restart.
    QVERIFY(restarts > 0);
}

void TestCardCreation::listItems_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty line stops") << "犬\r\n猫\r\n\r\n鳥\r\n" << QStringList{"犬", "猫"};
    QTest::newRow("slash splits") << "a/b\r\n" << QStringList{"a", "b"};
    QTest::newRow("comma is a character") << "a,b\r\nc\r\n" << QStringList{"a,b", "c"};
    QTest::newRow("last line without end") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("LF only") << "a\nb\n" << QStringList{"a", "b"};
    // Two slashes enclose an empty item, which ends the list just as an empty line does, so b is
    // lost.
    QTest::newRow("double slash stops") << "a//b\r\n" << QStringList{"a"};
    QTest::newRow("leading empty") << "\r\na\r\n" << QStringList();
    QTest::newRow("255 is kept") << QString(255, 'x') + "\r\ny"
                                 << QStringList{QString(255, 'x'), "y"};
    // An item over 255 characters ends the reading instead of being cut or skipped: a stays, and y
    // after it is not read.
    QTest::newRow("256 stops") << "a\r\n" + QString(256, 'x') + "\r\ny" << QStringList{"a"};
    QTest::newRow("nothing") << "" << QStringList();
}

void TestCardCreation::listItems() {
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    // The namespace is spelled out because the slot of the same name hides the function inside
    // this class.
    QCOMPARE(tavlo::listItems(text), items);
}

void TestCardCreation::listFileEncodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf8") << QByteArray("\xe7\x8a\xac\r\n") << "犬\r\n";
    // The byte order mark must not end up in the text, or it would stick to the first item of the
    // list.
    QTest::newRow("utf8 bom") << QByteArray("\xef\xbb\xbf\xe7\x8a\xac\r\n") << "犬\r\n";
    // 犬 and 猫 in Shift_JIS (the code page Windows list files were written in).
    QTest::newRow("shift_jis") << QByteArray("\x8c\xa2\r\n\x94\x4c\r\n") << "犬\r\n猫\r\n";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestCardCreation::listFileEncodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(listFileText(bytes), text);
}

void TestCardCreation::launcherKinds_data() {
    QTest::addColumn<QString>("name"); // created in the scratch folder unless "missing"
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("cardColour");
    QTest::addColumn<int>("previewColour");
    using K = LauncherKind;
    QTest::newRow("jpg") << "p.JPG" << int(K::Picture) << 7 << 7;
    QTest::newRow("jpeg") << "p.jpeg" << int(K::Picture) << 7 << 7;
    QTest::newRow("bmp") << "p.bmp" << int(K::Picture) << 7 << 7;
    QTest::newRow("html") << "n.HTML" << int(K::Html) << 3 << 3;
    // The two colours differ only in this row: the kind is Other, whose cards get 10, while the
    // preview looks at the path and gives 3 as for html.
    QTest::newRow("htm previews aqua, makes blue") << "n.htm" << int(K::Other) << 10 << 3;
    QTest::newRow("zmx") << "a.zmx" << int(K::Sibling) << 14 << 14;
    QTest::newRow("zm2") << "a.zm2" << int(K::Sibling) << 14 << 14;
    QTest::newRow("pdf") << "a.pdf" << int(K::Other) << 10 << 10;
    QTest::newRow("missing") << "missing" << int(K::Missing) << 10 << 10;
}

void TestCardCreation::launcherKinds() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, cardColour);
    QFETCH(int, previewColour);
    QTemporaryDir tmp;
    const QString path = tmp.path() + '/' + name;
    // For this one name no file is written, so the missing kind comes from the disk and not from
    // the extension.
    if (name != "missing")
        QVERIFY(writeAll(path, "x"));
    QCOMPARE(int(launcherKind(path)), kind);
    QCOMPARE(launcherCardColour(launcherKind(path)), cardColour);
    QCOMPARE(launcherPreviewColour(path), previewColour);
}

void TestCardCreation::launcherSafeName() {
    QCOMPARE(tavlo::launcherSafeName("<a>\\b/c*d?e\"f|g.txt"),
             QString("＜a＞￥b／c＊d？e”f｜g.txt"));
}

void TestCardCreation::launcherGrid_data() {
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QList<QPoint>>("places");
    // Cards 200 x 80 on a 1000 x 500 client: h div 8 = 10, steps 210 across and 90 down.
    QTest::newRow("column of three")
        << QPoint(20, 100) << 3 << true << QList<QPoint>{{20, 100}, {20, 190}, {20, 280}};
    // From y 300 a column holds 2: 300 + 2 x 90 + 80 = 560 > 500 wraps after the second.
    QTest::newRow("wraps to next column")
        << QPoint(20, 300) << 3 << true << QList<QPoint>{{20, 300}, {20, 390}, {230, 300}};
    // From x 500: the third column would start at 920, 920 + 200 > 1000. The check counts one
    // slot beyond the last card: a fourth card would lie at (710, 390), inside the desk, but
    // the slot after it already needs the third column.
    QTest::newRow("fits three") << QPoint(500, 300) << 3 << true
                                << QList<QPoint>{{500, 300}, {500, 390}, {710, 300}};
    QTest::newRow("four do not fit") << QPoint(500, 300) << 4 << false << QList<QPoint>();
}

void TestCardCreation::launcherGrid() {
    QFETCH(QPoint, origin);
    QFETCH(int, count);
    QFETCH(bool, fits);
    QFETCH(QList<QPoint>, places);
    LauncherGrid grid{origin, 200, 80, 1000, 500};
    // fits() is asked first, and places() only when it agrees; the refused row therefore has an
    // empty list that is not compared.
    QCOMPARE(grid.fits(count), fits);
    if (fits)
        QCOMPARE(grid.places(count), places);
}

QTEST_GUILESS_MAIN(TestCardCreation)
#include "test_card_creation.moc"
