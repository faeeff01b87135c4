// Reading a panel folder into the desk's per-card lists and writing cards back, on real folders.

#include "desk/card_files.h"
#include "desk/card_format.h"
#include "files/text_file.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Gives the bytes of a card file that holds one line: the UTF-8 byte order mark EF BB BF, the
// line, then CR LF. The tests use it both to make input files and as the expected content after a
// save, so a save that lost the mark or the line end fails the comparison.
QByteArray cardBytes(const char *line) {
    return QByteArray("\xEF\xBB\xBF") + QByteArray(line) + "\r\n";
}

// Notes, at every refresh of the file-list background, the card files the folder holds then.
struct RecordingHost : PresentationHost {
    QString folder;
    QList<QStringList> refreshes;
    void refreshFileList() override {
        // The folder is listed at the moment of the call, so an entry shows which files had been
        // written by then. Sorting by name lets a test compare it with a literal list.
        refreshes << QDir(folder).entryList({"*.txt"}, QDir::Files, QDir::Name);
    }
};

// A desk of the reference size over a real folder, without windows.
struct Desk {
    // Members are constructed in this order and destroyed in reverse. files takes references to
    // state, cards and host, so it stays last: what it refers to exists before it and outlives it.
    DeskState state;
    CardModel cards{state};
    RecordingHost host;
    // A fixed time makes stamps predictable: this one is written as 20261215-093005.
    QDateTime clock = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
    // The lambda captures this and reads clock at each call. A copied Desk would still read the
    // clock of the one it was copied from, so a Desk is used where it was made.
    CardFiles files{state, cards, host, [this] { return clock; }};

    // The folder gets exactly one added slash if it has none, because paths are built by appending
    // the file name. The default size equals the 1920 x 1080 reference, so numbers in a file equal
    // desk pixels unless a test passes another size.
    explicit Desk(const QString &folder, int w = 1920, int h = 1080) {
        state.KIJUNDIR = folder.endsWith('/') ? folder : folder + '/';
        state.KIJUNDIRBAK = state.KIJUNDIR;
        state.ZETTAIX0 = state.NOWX = w;
        state.ZETTAIY0 = state.NOWY = h;
        host.folder = state.KIJUNDIR;
    }
    // Lists the file names in card order, so one comparison checks the number of cards, their
    // order and their names.
    QStringList names() const {
        QStringList n;
        for (const DeskCard &c : cards.all())
            n << c.FN;
        return n;
    }
};

// The source directory is a compile-time macro joined to the literal, so the sample is found
// whatever the working directory is.
QString lessonFolder() {
    return QStringLiteral(TAVLO_SOURCE_DIR "/examples/lesson/");
}

} // namespace

// Drives the desk's reading and writing calls on a temporary folder made anew for each test or
// data row, then checks both the cards in memory and the bytes on disk. Qt Test runs the private
// slots, and a slot ending in _data supplies the rows for the slot of the same name.
class TestCardFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every card of the sample lesson survives a read and a write byte for byte.
    void sampleCardsRoundTrip_data();
    void sampleCardsRoundTrip();
    void folderReadSkipsBadInput();
    void secondRecordRebuildsCardAndRewritesFile();
    void saveWritesCleanedNameAndKeepsFieldThirteen();
    void saveStampsTimeOnlyWhenAsked();
    void saveScalesToReferenceFrame();
    void peelCardIsFoldedAndMarked();
    void clampPositionsOutsideTheWindow_data();
    void clampPositionsOutsideTheWindow();
    void repanelloadRebuildsInPlace();
    void savePassRefreshesTheFileListOnceAtItsEnd();
};

void TestCardFiles::sampleCardsRoundTrip_data() {
    QTest::addColumn<QString>("folder");
    QDir lesson(lessonFolder());
    QTest::newRow("home") << lesson.absolutePath();
    for (const QString &sub : lesson.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A sub-folder without card files gets no row, since the test fails at once on an empty
        // file list.
        if (!QDir(lesson.absoluteFilePath(sub)).entryList({"*.txt"}, QDir::Files).isEmpty())
            QTest::newRow(qPrintable(sub)) << lesson.absoluteFilePath(sub);
    }
}

void TestCardFiles::sampleCardsRoundTrip() {
    QFETCH(QString, folder);
    QTemporaryDir tmp;
    const QStringList files = QDir(folder).entryList({"*.txt"}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    // Works on copies: the saves below change the temporary folder, and the originals stay as the
    // bytes to compare with.
    for (const QString &f : files)
        QVERIFY(QFile::copy(folder + '/' + f, tmp.filePath(f)));

    Desk desk(tmp.path());
    desk.files.PANELLOAD();
    // Each sample file must give one card. This also makes a file's index in the sorted list the
    // position of its card, which the format check below relies on.
    QCOMPARE(desk.cards.count(), files.size());
    QVERIFY(!desk.state.BUSY);
    for (int i = 0; i < desk.cards.count(); ++i) {
        // A peel card is folded on the desk; its file is checked through the format alone.
        if (desk.cards.at(i).KAKU == "2")
            continue;
        bool written = false;
        // Mode 1 writes the card with the time stamp it already has. Mode 2 would put in the
        // current time and the bytes could not match.
        desk.files.PANELSAVE(i, 1, &written);
        QVERIFY(written);
    }
    for (const QString &f : files) {
        const QByteArray original = readAll(folder + '/' + f);
        QString text;
        QVERIFY(readTextFile(folder + '/' + f, &text));
        const QList<CardRecord> parsed = parseCardText(joinedLines(text));
        QCOMPARE(parsed.size(), 1);
        // The position becomes the last three digits of the coded fields, so it has to be the one
        // the file was written with: value 18 at position 5 is 18005.
        const int position = int(files.indexOf(f));
        QCOMPARE(cardFileBytes(formatCardLine(parsed[0], position)), original);
        // A peel card is "1" in its file and "2" on the desk, so this leaves out the same cards as
        // the loop above, whose files were not saved.
        if (parsed[0].KAKU != "1")
            QCOMPARE(readAll(tmp.filePath(f)), original);
    }
    // Hidden files are counted too, so a temporary file with a leading dot left behind by a save
    // would show.
    QVERIFY(QDir(tmp.path()).entryList(QDir::Hidden | QDir::Files).size() == files.size());
}

// The bad files sort between a_good and z_good. Finding z_good in the result proves that reading
// went on after each of them.
void TestCardFiles::folderReadSkipsBadInput() {
    QTemporaryDir tmp;
    const QString d = tmp.path() + '/';
    writeAll(
        d + "a_good.txt",
        cardBytes(
            R"(<POSTER="",10,20,300,200,1000,1000,0,1000,"m","","A","a_good.txt","20260101-000000",,,>)"));
    writeAll(
        d + "b_nonnumeric.txt",
        cardBytes(
            R"(<POSTER="",ten,20,300,200,1000,1000,0,1000,"m","","B","b.txt","20260101-000000",,,>)"));
    writeAll(d + "c_cutoff.txt",
             cardBytes(R"(<POSTER="",10,20,300,200,1000,1000,0,1000,"m","","C)"));
    // Invalid UTF-8 in the text field still makes a card.
    writeAll(d + "d_badutf8.txt",
             QByteArray("<POSTER=\"\",10,20,300,200,1000,1000,0,1000,\"m\",\"\",\"D\xFF\xFE\","
                        "\"d.txt\",\"20260101-000000\",,,>\r\n"));
    writeAll(
        d + "e_unclosed_switch.txt",
        cardBytes(
            R"(<POSTER="",10,20,300,200,1000,1000,0,1000,"/+memo","","E/+hidden","e.txt","20260101-000000",,,>)"));
    // Three megabytes without an opener: it gives no card and must not stop the pass.
    QByteArray big(3 * 1024 * 1024, 'x');
    writeAll(d + "f_big.txt", big);
    writeAll(d + "g_plain.txt", "just some notes < not a card\r\n");
    writeAll(
        d + "z_good.txt",
        cardBytes(
            R"(<POSTER="",10,20,300,200,1000,1000,0,1000,"m","","Z","z_good.txt","20260101-000000",,,>)"));
    // The record itself is well formed; only the .ini extension keeps it out of the desk.
    writeAll(d + "notacard.ini",
             cardBytes(R"(<POSTER="",1,2,3,4,1000,1000,0,1000,"","","","","",,,>)"));

    Desk desk(tmp.path());
    desk.files.PANELLOAD();
    QVERIFY(!desk.state.BUSY);
    // The names are those of the files, not the stored ones: d_badutf8.txt holds "d.txt" in its
    // name field, yet its card is called d_badutf8.txt.
    QCOMPARE(desk.names(),
             QStringList({"a_good.txt", "d_badutf8.txt", "e_unclosed_switch.txt", "z_good.txt"}));
    QVERIFY(desk.cards.at(1).T.startsWith("D"));
    // A "/+" without a partner stays in the text as it is.
    QCOMPARE(desk.cards.at(2).T, QStringLiteral("E/+hidden"));
    // Reading never writes.
    QCOMPARE(readAll(d + "c_cutoff.txt"),
             cardBytes(R"(<POSTER="",10,20,300,200,1000,1000,0,1000,"m","","C)"));
}

// Record A of two.txt makes card 1 and record B then rebuilds that card instead of adding a third.
// The file is rewritten from the result, so A is gone from it.
void TestCardFiles::secondRecordRebuildsCardAndRewritesFile() {
    QTemporaryDir tmp;
    const QString d = tmp.path() + '/';
    writeAll(
        d + "one.txt",
        cardBytes(
            R"(<POSTER="",0,0,100,100,1000,1000,0,1000,"","","first","one.txt","20260101-000000",,,>)"));
    writeAll(
        d + "two.txt",
        QByteArray("\xEF\xBB\xBF") +
            R"(<POSTER="",10,10,200,200,2000,1000,0,1000,"","","A","x.txt","20260101-000001",,,>)"
            "\r\n"
            R"(<POSTER="",30,40,300,300,3000,2000,0,0,"","","B","y.txt","20260101-000002",,,>)"
            "\r\n");
    Desk desk(tmp.path());
    desk.files.PANELLOAD();
    QCOMPARE(desk.names(), QStringList({"one.txt", "two.txt"}));
    QCOMPARE(desk.cards.at(1).T, QStringLiteral("B"));
    // The colour code 3000 is value 3 with position 0. For card 1 the code becomes 3 x 1000 + 1 =
    // 3001, as checked below and in the file.
    QCOMPARE(desk.cards.at(1).P, 3);
    QCOMPARE(desk.cards.at(1).body(), QRect(30, 40, 300, 300));
    QCOMPARE(desk.cards.cardColourCode(1), 3001);
    // The file now holds only the second record, at the card's position, with its own name.
    QCOMPARE(
        readAll(d + "two.txt"),
        cardBytes(
            R"(<POSTER="",30,40,300,300,3001,2001,0,1,"","","B","two.txt","20260101-000002",,,>)"));
    QCOMPARE(
        readAll(d + "one.txt"),
        cardBytes(
            R"(<POSTER="",0,0,100,100,1000,1000,0,1000,"","","first","one.txt","20260101-000000",,,>)"));

    // The same rule reaches back to the first card.
    desk.files.ANAL(
        "one.txt",
        R"(<POSTER="",5,5,50,50,4000,1000,0,1000,"","","again","one.txt","20260101-000009",,,>)");
    QCOMPARE(desk.cards.count(), 2);
    QCOMPARE(desk.cards.at(0).T, QStringLiteral("again"));
}

void TestCardFiles::saveWritesCleanedNameAndKeepsFieldThirteen() {
    QTemporaryDir tmp;
    Desk desk(tmp.path());
    CardRecord r;
    r.X = 10, r.Y = 20, r.XX = 30, r.YY = 40, r.P = 4, r.PT = 1, r.R = 1;
    r.T = "x";
    r.FN = "a/b?\r\n.txt";
    r.FT = "20260101-120000";
    // A first argument of 1 makes the card and writes its file at once; with 0 the card is only
    // put on the desk.
    desk.files.PanelMake(1, r);
    const QString written = tmp.filePath(QStringLiteral("a／b？.txt"));
    QVERIFY(QFile::exists(written));
    // The name field inside the file keeps the raw name with its slash and line break, while the
    // file on disk and the card carry the cleaned one.
    QCOMPARE(readAll(written), cardBytes("<POSTER=\"\",10,20,30,40,4000,1000,0,1000,\"\",\"\","
                                         "\"x\",\"a/b?\r\n.txt\",\"20260101-120000\",,,>"));
    QCOMPARE(desk.cards.at(0).FN, QStringLiteral("a／b？.txt"));
    QCOMPARE(desk.state.BAKNAME, QStringLiteral("a／b？.txt"));

    // A name that is empty before its extension is never written.
    desk.cards.setFileName(0, ".txt");
    // Starts as true so that the check below proves the save itself reported the failure.
    bool ok = true;
    desk.files.PANELSAVE(0, 1, &ok);
    QVERIFY(!ok);
    QVERIFY(!QFile::exists(tmp.filePath(".txt")));
}

// Goes through the save modes in order: 0 leaves the disk alone, 1 writes the stamp the card has,
// 2 first replaces it with the time from the desk's clock.
void TestCardFiles::saveStampsTimeOnlyWhenAsked() {
    QTemporaryDir tmp;
    Desk desk(tmp.path());
    CardRecord r;
    r.XX = r.YY = 100;
    r.FN = "c.txt";
    r.FT = "20200101-000000";
    desk.files.PanelMake(0, r);
    QVERIFY(!QFile::exists(tmp.filePath("c.txt"))); // K = 0 writes nothing

    desk.files.PANELSAVE(0, 0);
    QVERIFY(!QFile::exists(tmp.filePath("c.txt")));
    desk.files.PANELSAVE(0, 1);
    QVERIFY(readAll(tmp.filePath("c.txt")).contains("\"20200101-000000\""));
    desk.files.PANELSAVE(0, 2);
    QCOMPARE(desk.cards.at(0).FT, QStringLiteral("20261215-093005"));
    QVERIFY(readAll(tmp.filePath("c.txt")).contains("\"20261215-093005\""));

    // A card made without a name is named after the time.
    CardRecord unnamed;
    unnamed.XX = unnamed.YY = 50;
    desk.files.PanelMake(1, unnamed);
    QCOMPARE(desk.cards.at(1).FN, QStringLiteral("20261215-093005.txt"));
    QVERIFY(QFile::exists(tmp.filePath("20261215-093005.txt")));
}

void TestCardFiles::saveScalesToReferenceFrame() {
    QTemporaryDir tmp;
    writeAll(
        tmp.filePath("s.txt"),
        cardBytes(
            R"(<POSTER="",960,540,300,200,1000,1000,0,1000,"","","","s.txt","20260101-000000",,,>)"));
    // On a desk smaller than the reference, reading scales down and saving scales up, each
    // horizontally by width and vertically by height.
    Desk desk(tmp.path(), 1366, 768);
    desk.files.PANELLOAD();
    // 960 x 1366 / 1920 = 682.875, 540 x 768 / 1080 = 384, 300 -> 213.4375, 200 -> 142.2...
    QCOMPARE(desk.cards.at(0).X, 683);
    QCOMPARE(desk.cards.at(0).Y, 384);
    QCOMPARE(desk.cards.at(0).XX, 213);
    QCOMPARE(desk.cards.at(0).YY, 142);
    desk.files.PANELSAVE(0, 1);
    // Back: 683 x 1920 / 1366 = 960.0..., 213 -> 299.38..., 142 -> 199.6...
    QVERIFY(readAll(tmp.filePath("s.txt")).contains("<POSTER=\"\",960,540,299,200,"));
}

// Folding changes only what is shown: the box is 20 x 20 while the card keeps its 300 x 200 for
// the file.
void TestCardFiles::peelCardIsFoldedAndMarked() {
    QTemporaryDir tmp;
    writeAll(
        tmp.filePath("p.txt"),
        cardBytes(
            R"(<POSTER="",100,100,300,200,18000,4000,0,1000,"","","CO2","p.txt","20260101-000000",,,1>)"));
    Desk desk(tmp.path());
    desk.files.PANELLOAD();
    QCOMPARE(desk.cards.at(0).KAKU, QStringLiteral("2"));
    QVERIFY(desk.cards.at(0).folded);
    QCOMPARE(desk.cards.at(0).shownBody().size(), QSize(20, 20));
    // Saved at the size it has when open, never as its box.
    desk.files.PANELSAVE(0, 1);
    QVERIFY(readAll(tmp.filePath("p.txt")).contains("<POSTER=\"\",100,100,300,200,"));

    // A new peel card (a copy, a card from the editor) reaches its file as "1" and is folded
    // on the desk after the write.
    CardRecord made = desk.cards.at(0);
    // With the name cleared, the new card is named after the clock. Keeping it would point the
    // copy at p.txt, the first card's file.
    made.FN.clear();
    made.KAKU = QStringLiteral("1");
    desk.files.PanelMake(1, made);
    QCOMPARE(desk.cards.count(), 2);
    QCOMPARE(desk.cards.at(1).KAKU, QStringLiteral("2"));
    QVERIFY(desk.cards.at(1).folded);
    QString text;
    QVERIFY(readTextFile(tmp.filePath(desk.cards.at(1).FN), &text));
    const QList<CardRecord> written = parseCardText(joinedLines(text));
    QCOMPARE(written.size(), 1);
    // "2" is a state of the desk only; the file must say "1" although the card is already folded.
    QCOMPARE(written[0].KAKU, QStringLiteral("1"));
}

void TestCardFiles::clampPositionsOutsideTheWindow_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("rebuild"); // the record rebuilds a card already on the desk
    // The window is 1920 wide. A card is moved to 0 when it lies wholly outside: 5000 is past the
    // right edge, and -100 + 50 = -50 ends left of it. -10 + 50 = 40 leaves a visible strip, so
    // -10 stays.
    QTest::newRow("right of window") << 5000 << 100 << 0 << false;
    QTest::newRow("wholly left") << -100 << 50 << 0 << false;
    QTest::newRow("partly left") << -10 << 50 << -10 << false;
    QTest::newRow("inside") << 700 << 50 << 700 << false;
    QTest::newRow("rebuilt right of window") << 5000 << 100 << 0 << true;
    QTest::newRow("rebuilt wholly left") << -100 << 50 << 0 << true;
    QTest::newRow("rebuilt partly left") << -10 << 50 << -10 << true;
}

void TestCardFiles::clampPositionsOutsideTheWindow() {
    QFETCH(int, x);
    QFETCH(int, width);
    QFETCH(int, expected);
    QFETCH(bool, rebuild);
    QTemporaryDir tmp;
    Desk desk(tmp.path());
    CardRecord r;
    r.X = x;
    r.XX = width;
    r.Y = x; // the same rule holds vertically
    r.YY = width;
    r.FN = "k.txt";
    if (rebuild) {
        // The card first stands at 300, inside the window, so the result can only come from the
        // rebuilding record.
        CardRecord before = r;
        before.X = before.Y = 300;
        desk.files.PanelMake(0, before);
        desk.files.PanelMake2(0, r);
    } else {
        desk.files.PanelMake(0, r);
    }
    QCOMPARE(desk.cards.count(), 1);
    QCOMPARE(desk.cards.at(0).X, expected);
    // The window's height is 1080, so that is the limit vertically. The row with 700 fits both
    // ways.
    QCOMPARE(desk.cards.at(0).Y, x > 1080 ? 0 : expected);
}

void TestCardFiles::repanelloadRebuildsInPlace() {
    QTemporaryDir tmp;
    for (const char *n : {"a.txt", "b.txt", "c.txt"})
        writeAll(
            tmp.filePath(n),
            cardBytes(qPrintable(
                QStringLiteral(
                    R"(<POSTER="",0,0,100,100,1000,1000,0,1000,"","","old","%1","20260101-000000",,,>)")
                    .arg(n))));
    Desk desk(tmp.path());
    desk.files.PANELLOAD();
    writeAll(
        tmp.filePath("b.txt"),
        cardBytes(
            R"(<POSTER="",40,50,60,70,5000,2000,0,0,"","","new","b.txt","20260102-000000",,,>)"));
    desk.files.REPANELLOAD(1, "b.txt");
    QCOMPARE(desk.names(), QStringList({"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(desk.cards.at(1).T, QStringLiteral("new"));
    QCOMPARE(desk.cards.at(1).body(), QRect(40, 50, 60, 70));
    // Shape 0 at position 1 gives the code 0 x 1000 + 1 = 1.
    QCOMPARE(desk.cards.shapeCode(1), 1);
    // A vanished file leaves the card as it was.
    QVERIFY(QFile::remove(tmp.filePath("c.txt")));
    desk.files.REPANELLOAD(2, "c.txt");
    QCOMPARE(desk.cards.at(2).T, QStringLiteral("old"));
}

// A save outside a pass refreshes the shown file list at once; a pass of many saves (a nested
// pass joining it) refreshes it once when it ends, showing every file the pass wrote.
void TestCardFiles::savePassRefreshesTheFileListOnceAtItsEnd() {
    QTemporaryDir tmp;
    Desk d(tmp.path());
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        CardRecord r;
        r.X = 10;
        r.Y = 10;
        r.XX = 200;
        r.YY = 100;
        r.T = QString::fromLatin1(name);
        r.FN = QString::fromLatin1(name);
        r.FT = QStringLiteral("20240101-120000");
        // Made with 0, so the folder is still empty and the first save below lists a.txt alone.
        d.files.PanelMake(0, r);
    }
    QCOMPARE(d.cards.count(), 3);
    d.files.PANELSAVE(0, 1);
    QCOMPARE(d.host.refreshes, QList<QStringList>({{"a.txt"}}));
    d.host.refreshes.clear();
    {
        CardFiles::SavePass pass(d.files);
        d.files.PANELSAVE(1, 1);
        {
            // The inner pass ends before the outer one. Its end must not refresh, which the check
            // after its block proves.
            CardFiles::SavePass inner(d.files);
            d.files.PANELSAVE(2, 1);
        }
        QCOMPARE(d.host.refreshes, QList<QStringList>());
        d.files.PANELSAVE(0, 2);
        QCOMPARE(d.host.refreshes, QList<QStringList>());
    }
    // The refresh comes when the outer pass leaves its block. Card 0 was saved in it as well,
    // without causing a second refresh.
    QCOMPARE(d.host.refreshes, QList<QStringList>({{"a.txt", "b.txt", "c.txt"}}));
    // A pass that saved nothing refreshes nothing.
    d.host.refreshes.clear();
    { CardFiles::SavePass empty(d.files); }
    QCOMPARE(d.host.refreshes, QList<QStringList>());
}

QTEST_MAIN(TestCardFiles) // laying cards out measures fonts
#include "test_card_files.moc"
