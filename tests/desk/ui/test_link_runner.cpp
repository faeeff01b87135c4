// Running links on a real desk over a real folder: cards pressed with the pointer hand their
// links to the interpreter, which moves and grows cards, writes them, walks through folders
// (creating them), marks and returns, opens files and folders through the shell (the recording
// fake), copies a folder to the desktop after asking, and serves the list window.

#include "card_desk_fixture.h"

#include "background/ui/web_viewer.h"
#include "desk/card_files.h"
#include "desk/desk_fonts.h"
#include "desk/link_commands.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/link_runner.h"
#include "desk/ui/picture_layer.h"
#include "desk/ui/toast.h"
#include "images/picture_files.h"
#include "images/ui/image_viewer.h"
#include "support/test_files.h"

#include <QDirIterator>
#include <QImage>
#include <QMenu>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// A desk whose cards' links go to the desk's own interpreter (the fixture records them too).
struct LinkDesk : CardDesk {
    // Both counters are connected after the CardDesk base is built, so signals sent while the desk
    // is being set up are not counted and a test starts from 0 and 0.
    int pollStops = 0;
    int pollStarts = 0;

    explicit LinkDesk(const QList<CardRecord> &cards) : CardDesk(cards) {
        QObject::connect(desk.get(), &DeskWindow::pollPaused, [this] { ++pollStops; });
        QObject::connect(desk.get(), &DeskWindow::pollResumed, [this] { ++pollStarts; });
    }
    LinkRunner &runner() { return desk->links(); }
    // Position of the card read from `fileName`, or -1.
    int positionOf(const QString &fileName) { return cards().indexOfFile(fileName); }
    // A short left click in the middle of card i, as a user makes it.
    void click(int i) {
        // The press point comes from the card's present size: a 300 x 150 card is pressed at (150,
        // 75) from its corner, so the helper still hits a card that a link has moved or grown.
        const QRect b = body(i);
        const QPoint at = onCard(i, QPoint(b.width() / 2, b.height() / 2));
        Pointer p;
        p.press(view(i), at);
        fake.advance(50);
        p.release(at);
    }
    // A failing QVERIFY2 leaves only this helper: the failure is recorded, but the calling test
    // carries on with its next line.
    void clickFile(const QString &fileName) {
        const int i = positionOf(fileName);
        QVERIFY2(i >= 0, qPrintable(fileName));
        click(i);
    }
    // An unknown file gives a null QRect, so a comparison in the test fails visibly instead of
    // body() being asked for card -1.
    QRect bodyOf(const QString &fileName) {
        const int i = positionOf(fileName);
        return i < 0 ? QRect() : body(i);
    }
    // The record stored in a card file of the current folder.
    CardRecord stored(const QString &fileName) {
        // The text stays empty if nothing can be read, and a text without records yields a default
        // CardRecord, so first() is never called on an empty list and the field comparison fails
        // instead.
        QString text;
        readTextFile(st().KIJUNDIR + fileName, &text);
        const QList<CardRecord> records = parseCardText(joinedLines(text));
        return records.isEmpty() ? CardRecord{} : records.first();
    }
};

// `folder` must end with a separator, because the file name is appended to it directly. The folder
// is created first, so a test can place a card in a sub-folder that does not exist yet.
void writeCard(const QString &folder, const CardRecord &record) {
    QDir().mkpath(folder);
    QVERIFY(writeFileAtomic(folder + record.FN, cardBytes(record, 0)));
}

// The format is given by name, so the file is a JPEG whatever its extension, and Qt's own writer
// makes it. writePicture below goes through the program's savePicture instead.
void writeJpeg(const QString &path, QColor colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "JPEG"));
}

// A picture of one colour, of the kind its extension names.
void writePicture(const QString &path, QColor colour, QSize size = QSize(32, 24)) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QCOMPARE(savePicture(bitmapFromQImage(image), path), ImageStatus::Ok);
}

// Every file under `root`, relative, with its bytes.
QMap<QString, QByteArray> tree(const QString &root) {
    // Keys are relative paths, so trees under different roots are equal when their names and bytes
    // agree, and the map's sorting makes the order of the directory walk irrelevant. Empty folders
    // leave no trace here; tests that care about them also look at entryList.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readAll(path));
    }
    return files;
}

// The toast expected when the shell is handed a folder or a web address; files opened through the
// shell show their own name instead.
const QString kExplorer = QStringLiteral("エクスプローラーを起動・・・");

} // namespace

// Each test builds its own LinkDesk, so folder, history, mark and recorded calls start afresh. A
// slot ending in _data supplies the rows for the slot of the same name, which then runs once per
// row.
class TestLinkRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the font substitutes are in place before a desk is
    // built.
    void initTestCase() { installFontSubstitutes(); }
    // Runs after each test and each data row. A menu left open would take the pointer input meant
    // for the next desk.
    void cleanup() { closeOpenMenus(); }

    void moveAndGrow_data();
    void moveAndGrow();
    void unsavedMoveIsUndoneOnLeaving();
    void savedMoveWritesOncePerRun();
    void savedGrowthSharesTheOnceRule();
    void enterCreatesFolderAndBackReturns();
    void markedFolderAndBackToMark();
    void homeClearsHistoryAndMark();
    void backToMarkWithoutMarkGoesHome();
    void folderThatCannotBeMadeStaysPut();
    void openFolderThroughShell_data();
    void openFolderThroughShell();
    void openingFiles_data();
    void openingFiles();
    void pictureSeriesOpensViewerOnFirst_data();
    void pictureSeriesOpensViewerOnFirst();
    void screenshotsShowInTheViewer_data();
    void screenshotsShowInTheViewer();
    void pngDrawnOnIsSavedAsPng();
    void pageOpensWebViewer();
    void pageGoesWithItsFolderOrCard_data();
    void pageGoesWithItsFolderOrCard();
    void projectGoesToSiblingProgram();
    void webAddressIsNeverAFolder();
    void builtInCommandsCallTheirParts();
    void backgroundPicture();
    void copyToDesktopAsksAndCopies();
    void copyToDesktopNoCopiesNothing();
    void copyToDesktopIntoItsOwnTree();
    void copyToDesktopRefusesLeavingTheDesktop_data();
    void copyToDesktopRefusesLeavingTheDesktop();
    void copyToDesktopFromMenu();
    void BBUNKIEntersSubFolder();
    void listClick();
    void listDoubleClick();
    void closeWithoutSaving();
};

// `peel` is the KAKU value expected on the card after the press. It becomes "3" whenever the
// amount is a number, even one that moves nothing, and stays empty when the link is given up.
void TestLinkRunner::moveAndGrow_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<QString>("peel");
    const QRect start(200, 200, 100, 100);
    QTest::newRow(">R30") << ">R30" << start.translated(30, 0) << "3";
    QTest::newRow(">L30") << ">L30" << start.translated(-30, 0) << "3";
    QTest::newRow(">U30") << ">U30" << start.translated(0, -30) << "3";
    QTest::newRow(">D30") << ">D30" << start.translated(0, 30) << "3";
    // A capital W moves the right edge: x stays 200 and the width goes from 100 to 150. The small
    // w moves the left edge, so x drops to 150 while the right edge stays at 300.
    QTest::newRow(">W50") << ">W50" << QRect(200, 200, 150, 100) << "3";
    QTest::newRow(">w50") << ">w50" << QRect(150, 200, 150, 100) << "3";
    // For heights the capital goes the other way: H raises the top edge from 200 to 150, and h
    // lowers the bottom edge from 300 to 350.
    QTest::newRow(">H50") << ">H50" << QRect(200, 150, 100, 150) << "3";
    QTest::newRow(">h50") << ">h50" << QRect(200, 200, 100, 150) << "3";
    // A negative or zero amount counts as 0: the card keeps its place but is still marked as
    // moved.
    QTest::newRow(">R-5 stays") << ">R-5" << start << "3";
    QTest::newRow(">R0 stays") << ">R0" << start << "3";
    // "x" is not a number, so the link ends before the card is marked, unlike the zero and
    // negative rows.
    QTest::newRow(">Rx abandoned") << ">Rx" << start << "";
    QTest::newRow(">W-9 never shrinks") << ">W-9" << start << "3";
}

// Moves and growths by a link change the card on screen only.
void TestLinkRunner::moveAndGrow() {
    QFETCH(QString, link);
    QFETCH(QRect, expected);
    QFETCH(QString, peel);
    // The card is both the thing pressed and the thing moved, so its own link is under test. The
    // file's bytes are kept to show that nothing is written.
    LinkDesk d({cardRecord("a.txt", QRect(200, 200, 100, 100), 1, "A", link)});
    const QByteArray before = readAll(d.dir() + "a.txt");
    d.click(0);
    QCOMPARE(d.links, QStringList{link});
    QCOMPARE(d.body(0), expected);
    QCOMPARE(d.card(0).KAKU, peel);
    QCOMPARE(readAll(d.dir() + "a.txt"), before);
    // An unsaved move or growth is silent: no sound, dialog or shell call is recorded.
    QCOMPARE(d.fake.calls(), QStringList{});
}

// A move by ">R30" lives only in the loaded cards. Entering "sub" and coming back reads the files
// again, so a.txt goes from x 100 to 130 and then back to 100.
void TestLinkRunner::unsavedMoveIsUndoneOnLeaving() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", ">R30"),
                cardRecord("b.txt", QRect(600, 100, 300, 150), 1, "B", "sub\\")});
    // The sub-folder needs a card of its own with the link "<", because the way back is also
    // pressed with the pointer here.
    writeCard(d.dir() + "sub/", cardRecord("back.txt", QRect(10, 10, 200, 100), 1, "<", "<"));
    const QByteArray before = readAll(d.dir() + "a.txt");
    d.clickFile("a.txt");
    QCOMPARE(d.bodyOf("a.txt"), QRect(130, 100, 300, 150));
    d.clickFile("b.txt");
    QCOMPARE(d.st().KIJUNDIR, d.dir() + "sub/");
    QCOMPARE(d.cards().count(), 1);
    d.clickFile("back.txt");
    QCOMPARE(d.st().KIJUNDIR, d.dir());
    QCOMPARE(d.bodyOf("a.txt"), QRect(100, 100, 300, 150));
    QCOMPARE(readAll(d.dir() + "a.txt"), before);
    // The fixture records links in the order they were pressed, across folder changes.
    QCOMPARE(d.links, QStringList({">R30", "sub\\", "<"}));
}

// The S in ">SR30" makes the move go to the card's file as well. The runner remembers each card it
// did this for and refuses a second saved change, so repeated presses cannot push the stored place
// further and further.
void TestLinkRunner::savedMoveWritesOncePerRun() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", ">SR30"),
                cardRecord("c.txt", QRect(100, 400, 300, 150), 1, "C", ">SR30")});
    d.clickFile("a.txt");
    QCOMPARE(d.bodyOf("a.txt"), QRect(130, 100, 300, 150));
    const CardRecord written = d.stored("a.txt");
    QCOMPARE(written.X, 130);
    QCOMPARE(written.FT, QStringLiteral("20240408-090000"));
    QCOMPARE(written.KAKU, QString()); // the file does not carry the moved state
    // ANABAK holds one entry per card that has used its saved change: the file name between
    // slashes.
    QCOMPARE(d.runner().ANABAK(), QStringList{"/a.txt/"});
    QCOMPARE(d.fake.calls(), QStringList{});

    // Pressed again in the same run: only the beep of an empty name.
    const QByteArray after = readAll(d.dir() + "a.txt");
    // Without the rule this press would bring the card to x 160; it stays at 130 and the file
    // keeps its bytes.
    d.clickFile("a.txt");
    QCOMPARE(d.bodyOf("a.txt"), QRect(130, 100, 300, 150));
    QCOMPARE(readAll(d.dir() + "a.txt"), after);
    QCOMPARE(d.fake.calls(), QStringList{"sound beep"});

    // Another card has its own turn.
    d.fake.clearCalls();
    d.clickFile("c.txt");
    QCOMPARE(d.bodyOf("c.txt"), QRect(130, 400, 300, 150));
    QCOMPARE(d.runner().ANABAK(), QStringList({"/a.txt/", "/c.txt/"}));

    // Leaving and coming back shows the written place; the rule still holds (one run).
    d.runner().JIKKOU2("sub\\");
    d.runner().JIKKOU2("<");
    QCOMPARE(d.bodyOf("a.txt"), QRect(130, 100, 300, 150));
    // The folder changes play sounds of their own, so the record is emptied before the press that
    // must give only the beep.
    d.fake.clearCalls();
    d.clickFile("a.txt");
    QCOMPARE(d.bodyOf("a.txt"), QRect(130, 100, 300, 150));
    QCOMPARE(d.fake.calls(), QStringList{"sound beep"});
}

// Saved moves and saved growths draw on the same list: once ">SW50" has written the width, ">SD10"
// on that card is refused although it is another kind of change.
void TestLinkRunner::savedGrowthSharesTheOnceRule() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 100, 100), 1, "A", ">SW50")});
    d.click(0);
    QCOMPARE(d.body(0), QRect(100, 100, 150, 100));
    QCOMPARE(d.stored("a.txt").XX, 150);
    // The same card's saved move is refused now: one saved change per card and run.
    d.st().PBAN = 0;
    d.fake.clearCalls();
    d.runner().JIKKOU2(">SD10");
    QCOMPARE(d.body(0), QRect(100, 100, 150, 100));
    QCOMPARE(d.fake.calls(), QStringList{"sound beep"});
    // Unsaved moves still run.
    d.runner().JIKKOU2(">D10");
    // The refused ">SD10" left y at 100, so the unsaved ">D10" ends at 110 and not at 120.
    QCOMPARE(d.body(0), QRect(100, 110, 150, 100));
}

// A link ending in a separator enters a folder and makes it when it is missing. The folder being
// left goes onto the history, which "<" takes off again.
void TestLinkRunner::enterCreatesFolderAndBackReturns() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "sub\\")});
    QVERIFY(!QFileInfo::exists(d.dir() + "sub"));
    d.click(0);
    QVERIFY(QFileInfo(d.dir() + "sub").isDir());
    QCOMPARE(d.st().KIJUNDIR, d.dir() + "sub/");
    QCOMPARE(d.st().history, QStringList{d.dir()});
    QCOMPARE(d.cards().count(), 0);
    // Entering a folder gives the warning sound and going back the information sound, so the
    // recorded sounds show which way the desk went.
    QCOMPARE(d.fake.calls(), QStringList{"sound warning"});
    // One folder change pauses the poll once and resumes it once; a missing resume would leave the
    // poll stopped in the new folder.
    QCOMPARE(d.pollStops, 1);
    QCOMPARE(d.pollStarts, 1);

    d.fake.clearCalls();
    d.runner().JIKKOU2("<");
    QCOMPARE(d.st().KIJUNDIR, d.dir());
    QVERIFY(d.st().history.isEmpty());
    QCOMPARE(d.cards().count(), 1);
    QCOMPARE(d.fake.calls(), QStringList{"sound information"});
    QCOMPARE(d.pollStarts, 2);

    // "<" with an empty history goes home (which is where we are).
    d.runner().JIKKOU2("<");
    QCOMPARE(d.st().KIJUNDIR, d.dir());
}

// A trailing "@" marks the folder being left, not the one entered: "b\\@" pressed in a/ sets
// DIRPOINT to a/ and moves on to a/b/.
void TestLinkRunner::markedFolderAndBackToMark() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "a\\")});
    writeCard(d.dir() + "a/", cardRecord("m.txt", QRect(10, 10, 200, 100), 1, "M", "b\\@"));
    d.click(0);
    QCOMPARE(d.st().KIJUNDIR, d.dir() + "a/");
    d.clickFile("m.txt");
    QCOMPARE(d.st().KIJUNDIR, d.dir() + "a/b/");
    QCOMPARE(d.st().DIRPOINT, d.dir() + "a/");
    d.runner().JIKKOU2("c\\");
    d.runner().JIKKOU2("d\\");
    QCOMPARE(d.st().KIJUNDIR, d.dir() + "a/b/c/d/");
    // The history now holds the four folders left on the way down: the first one, a/, a/b/ and
    // a/b/c/.
    QCOMPARE(d.st().history.size(), 4);

    // "<@" jumps over the folders in between and cuts the history back to what lay before the
    // mark. Only the first folder remains, so the next "<" goes there and not back to a/b/c/.
    d.runner().JIKKOU2("<@");
    QCOMPARE(d.st().KIJUNDIR, d.dir() + "a/");
    QCOMPARE(d.st().history, QStringList{d.dir()});
    QCOMPARE(d.positionOf("m.txt"), 0);
    d.runner().JIKKOU2("<");
    QCOMPARE(d.st().KIJUNDIR, d.dir());
}

void TestLinkRunner::homeClearsHistoryAndMark() {
    LinkDesk d({});
    d.runner().JIKKOU2("x\\@");
    d.runner().JIKKOU2("y\\");
    // Entering "y\\" without "@" leaves the earlier mark alone; DIRPOINT still names the folder
    // where "x\\@" was run.
    QCOMPARE(d.st().DIRPOINT, d.dir());
    d.fake.clearCalls();
    // "<\\" goes home from any depth and drops both the history and the mark, so a later "<@" has
    // no mark to return to.
    d.runner().JIKKOU2("<\\");
    QCOMPARE(d.st().KIJUNDIR, d.dir());
    QVERIFY(d.st().history.isEmpty());
    QVERIFY(d.st().DIRPOINT.isEmpty());
    QCOMPARE(d.fake.calls(), QStringList{"sound information"});
}

// With no mark set, "<@" does not act like "<": from x/y/ it goes home, not one step up to x/, and
// empties the history.
void TestLinkRunner::backToMarkWithoutMarkGoesHome() {
    LinkDesk d({});
    d.runner().JIKKOU2("x\\");
    d.runner().JIKKOU2("y\\");
    d.runner().JIKKOU2("<@");
    QCOMPARE(d.st().KIJUNDIR, d.dir());
    QVERIFY(d.st().history.isEmpty());
}

void TestLinkRunner::folderThatCannotBeMadeStaysPut() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "sub\\")});
    // A plain file stands where the path needs a folder, so creating "blocker/inner" fails without
    // depending on access rights.
    writeAll(d.dir() + "blocker", "a file where a folder would go");
    d.fake.clearCalls();
    d.runner().JIKKOU2("blocker\\inner\\");
    // After the failure the folder, the history and the loaded cards must all be as before, since
    // a half-finished change would leave cards on screen that do not belong to the current folder.
    QCOMPARE(d.st().KIJUNDIR, d.dir());
    QVERIFY(d.st().history.isEmpty());
    QCOMPARE(d.cards().count(), 1); // nothing was left
    const QStringList calls = d.fake.calls();
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0], QStringLiteral("sound warning"));
    // Only the start of the message is compared: the fixed text and the path, with further text
    // allowed after the last line break.
    QVERIFY(calls[1].startsWith("error tavlo: フォルダを作成できません。\n" + d.dir() +
                                "blocker/inner/\n"));
    QCOMPARE(calls[2], QStringLiteral("sound beep"));
    // The poll is resumed on the failing path too. The counts are compared with each other, so the
    // test does not fix how often the attempt pauses it.
    QCOMPARE(d.pollStops, d.pollStarts);
}

// A closing ">" after a folder opens it outside the desk instead of entering it, and ">" alone
// means the current folder. Both kinds of separator are accepted.
void TestLinkRunner::openFolderThroughShell_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened"); // relative to the folder
    QTest::newRow(">") << ">"
                       << "";
    QTest::newRow("sub\\>") << "sub\\>"
                            << "sub";
    QTest::newRow("sub/>") << "sub/>"
                           << "sub";
}

void TestLinkRunner::openFolderThroughShell() {
    QFETCH(QString, link);
    QFETCH(QString, opened);
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", link)});
    QDir(d.dir()).mkdir("sub");
    // Switched on beforehand so that the check after the press can show that opening a folder
    // turns it off.
    d.st().MSON = true;
    d.click(0);
    // cleanPath drops the trailing slash, which is the form the shell receives: for the link ">"
    // this is the desk's folder without its final separator.
    const QString path = QDir::cleanPath(d.dir() + opened);
    QCOMPARE(d.fake.calls(), QStringList{"open " + path});
    QCOMPARE(d.desk->toast().text(), kExplorer);
    QVERIFY(!d.st().MSON);
    QCOMPARE(d.st().KIJUNDIR, d.dir()); // the desk stays where it is
    // The one-shot right-click mode goes off too (a link can come from the list window).
    d.st().RFLGK = true;
    d.runner().JIKKOU2(link);
    QVERIFY(!d.st().RFLGK);
}

// An empty toast column means the toast is not checked, not that none may appear. In the expected
// calls, a shell "open" follows the information sound, while a missing or malformed target gives
// no call at all.
void TestLinkRunner::openingFiles_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("calls"); // "%1" stands for the folder
    QTest::addColumn<QString>("toast");
    QTest::newRow("other file") << "doc.pdf" << QStringList{"sound information", "open %1doc.pdf"}
                                << "doc.pdfを起動・・・";
    QTest::newRow("file in a sub-folder")
        << "sub\\notes.txt" << QStringList{"sound information", "open %1sub/notes.txt"}
        << "notes.txtを起動・・・";
    // "..\\" at the start stands for the home folder and not for the parent: with the desk at
    // home, "..\\doc.pdf" opens doc.pdf in that very folder.
    QTest::newRow("home-relative")
        << "..\\doc.pdf" << QStringList{"sound information", "open %1doc.pdf"}
        << "doc.pdfを起動・・・";
    QTest::newRow("missing file") << "nothing.pdf" << QStringList{} << "";
    // With nothing before the ">", the name is empty and the link beeps, whereas a named file that
    // does not exist is passed over in silence.
    QTest::newRow("empty name") << ">2" << QStringList{"sound beep"} << "";
    // "2x" is not a number, so the picture is not opened, not even at normal size.
    QTest::newRow("bad zoom") << "pic.jpg>2x" << QStringList{} << "";
    // "&" joins pictures only. One other file in the series stops the whole link, so pic.jpg is
    // not shown either.
    QTest::newRow("picture & text is nothing") << "pic.jpg&doc.pdf" << QStringList{} << "";
    // The folder "sub" does exist here, but without a separator at the end the name is neither
    // entered nor opened.
    QTest::newRow("folder without separator") << "sub" << QStringList{} << "";
    // Pictures and pages open in the desk's own viewers: a sound is recorded but no "open" call to
    // the shell.
    QTest::newRow("picture") << "pic.jpg" << QStringList{"sound warning"} << "";
    QTest::newRow("page") << "page.html" << QStringList{"sound information"} << "";
}

void TestLinkRunner::openingFiles() {
    QFETCH(QString, link);
    QFETCH(QStringList, calls);
    QFETCH(QString, toast);
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", link)});
    // Every row gets the same files, so a row that expects no calls fails to open something
    // because of its link and not because the folder is bare.
    writeAll(d.dir() + "doc.pdf", "%PDF-1.4\n");
    writeAll(d.dir() + "sub/notes.txt", "hello");
    writeAll(d.dir() + "page.html", "<html></html>");
    writeJpeg(d.dir() + "pic.jpg", Qt::red);
    d.fake.clearCalls();
    d.click(0);
    // The desk's folder is a new path each time, so "%1" in the row is replaced by it just before
    // comparing.
    QCOMPARE(d.fake.calls(), calls.replaceInStrings("%1", d.dir()));
    if (!toast.isEmpty())
        QCOMPARE(d.desk->toast().text(), toast);
    // No row may move the desk to another folder or change its cards, including the one whose file
    // lies in "sub".
    QCOMPARE(d.st().KIJUNDIR, d.dir());
    QCOMPARE(d.cards().count(), 1);
}

// A number after the closing ">" is the zoom for the whole series; without one it is 1.0.
void TestLinkRunner::pictureSeriesOpensViewerOnFirst_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("series");
    QTest::addColumn<double>("zoom");
    QTest::newRow("three") << "p\\a.jpg&p\\b.jpg&p\\c.jpg" << QStringList{"a", "b", "c"} << 1.0;
    QTest::newRow("three at half size")
        << "p\\a.jpg&p\\b.jpg&p\\c.jpg>0.5" << QStringList{"a", "b", "c"} << 0.5;
    QTest::newRow("one at 3") << "p\\b.jpg>3" << QStringList{"b"} << 3.0;
}

void TestLinkRunner::pictureSeriesOpensViewerOnFirst() {
    QFETCH(QString, link);
    QFETCH(QStringList, series);
    QFETCH(double, zoom);
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", link)});
    writeJpeg(d.dir() + "p/a.jpg", Qt::red);
    writeJpeg(d.dir() + "p/b.jpg", Qt::green);
    writeJpeg(d.dir() + "p/c.jpg", Qt::blue);
    QStringList paths;
    for (const QString &n : series)
        paths << d.dir() + "p/" + n + ".jpg";
    d.click(0);
    ImageViewer &v = *d.imageViewer;
    QVERIFY(v.isOpen());
    QCOMPARE(v.pictures(), paths);
    // All pictures of the link are handed over in link order, and the first is the one on show.
    QCOMPARE(v.currentPicture(), paths.first());
    // The viewer knows the position of the card it was opened from, here the only card, 0.
    QCOMPARE(v.cardPosition(), 0);
    QCOMPARE(d.runner().KAKUDAI(), zoom);
    QCOMPARE(d.fake.calls(), QStringList{"sound warning"});
    // Pressing the card again closes the picture.
    d.click(0);
    QVERIFY(!v.isOpen());
}

// The rows mix upper-case and lower-case extensions and place a JPEG between PNGs, so the kind has
// to be worked out for each picture and not once for the series.
void TestLinkRunner::screenshotsShowInTheViewer_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("shown"); // the pictures in the order the flip-book shows them
    QTest::newRow("one png") << "shot.PNG" << QStringList{"shot.PNG"};
    QTest::newRow("png, jpeg, bmp")
        << "s\\a.png&s\\b.jpg&s\\c.bmp" << QStringList{"s/a.png", "s/b.jpg", "s/c.bmp"};
    QTest::newRow("jpeg between pngs") << "s\\c.bmp&s\\a.png&s\\b.jpg&s\\d.png"
                                       << QStringList{"s/c.bmp", "s/a.png", "s/b.jpg", "s/d.png"};
}

// A card linked to a PNG, or to a series mixing PNG with JPEG and BMP, opens the desk's own
// viewer (no outside program), which flips through the series and closes after the last.
void TestLinkRunner::screenshotsShowInTheViewer() {
    QFETCH(QString, link);
    QFETCH(QStringList, shown);
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", link)});
    // One table serves both ends: it colours the files that are written and tells which colour the
    // viewer must show for each name.
    const QMap<QString, QColor> colours{{"shot.PNG", Qt::red},
                                        {"s/a.png", Qt::red},
                                        {"s/b.jpg", Qt::green},
                                        {"s/c.bmp", Qt::blue},
                                        {"s/d.png", Qt::yellow}};
    for (auto it = colours.begin(); it != colours.end(); ++it)
        writePicture(d.dir() + it.key(), it.value());
    // The pictures are in place before the press, and the record is emptied so that only calls
    // made by opening and flipping remain.
    d.fake.clearCalls();
    d.click(0);
    ImageViewer &v = *d.imageViewer;
    QVERIFY(v.isOpen());
    QVERIFY(v.isVisible());
    QCOMPARE(d.fake.calls(), QStringList{"sound warning"});
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(v.currentPicture(), d.dir() + shown[i]);
        // (16, 12) is the middle of the 32 x 24 picture, away from the edges.
        const QColor pixel = v.shownImage().pixelColor(16, 12);
        const QColor want = colours.value(shown[i]);
        // The JPEG is near its colour, the lossless kinds exact.
        QVERIFY2(qAbs(pixel.red() - want.red()) <= 8 && qAbs(pixel.green() - want.green()) <= 8 &&
                     qAbs(pixel.blue() - want.blue()) <= 8,
                 qPrintable(shown[i] + ": " + pixel.name()));
        if (i + 1 < shown.size())
            d.fake.advance(700);
    }
    // The clock moved on by 700 between pictures, one flip each time, and not after the last. The
    // longer wait here lets the series run out and close; a single picture has nothing to flip to
    // and is not expected to close.
    if (shown.size() > 1) {
        d.fake.advance(3000);
        QVERIFY(!v.isOpen());
    }
    // Flipping and closing add no sound and no shell call to the one made on opening.
    QCOMPARE(d.fake.calls(), QStringList{"sound warning"});
}

// Drawn on with the desk's pen and saved over ("上書き保存"), a PNG stays a PNG with the stroke.
void TestLinkRunner::pngDrawnOnIsSavedAsPng() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "shot.png")});
    writePicture(d.dir() + "shot.png", QColor(40, 90, 200), QSize(400, 200));
    d.click(0);
    ImageViewer &v = *d.imageViewer;
    QVERIFY(v.isOpen());
    // MSON is on before the drag so that the pointer draws on the picture.
    d.st().MSON = true;
    QWidget *view = v.pictureView();
    // The stroke runs from a tenth to nine tenths of the width at half height. It therefore
    // crosses the middle of the picture whatever size the view has.
    const QPoint from(view->width() / 10, view->height() / 2);
    const QPoint to(view->width() * 9 / 10, view->height() / 2);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // The move is built by hand so that it carries the held left button: in Qt a move names no
    // button of its own and reports the held ones separately.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QCOMPARE(v.shownImage().pixelColor(200, 100), QColor(255, 0, 0));
    v.penAction("penOverwrite")->trigger();
    // The first bytes show the real format, which the extension alone would not. The escape ends
    // at "P", since P is not a hexadecimal digit.
    QVERIFY(readAll(d.dir() + "shot.png").startsWith("\x89PNG"));
    // Read back from disk, so the checks below concern the saved file and not the picture still
    // held by the viewer.
    const QImage saved(d.dir() + "shot.png");
    QCOMPARE(saved.size(), QSize(400, 200));
    QCOMPARE(saved.pixelColor(200, 100), QColor(255, 0, 0));
    // A point well above the stroke keeps the exact ground colour, which holds because PNG loses
    // nothing; a picture saved as JPEG could have shifted it.
    QCOMPARE(saved.pixelColor(200, 10), QColor(40, 90, 200));
    QCOMPARE(d.fake.calls().filter("start").size(), 0);
}

// Pressing the card works as a switch: the first press opens the page, the next one closes it
// without opening it again.
void TestLinkRunner::pageOpensWebViewer() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "notes\\page.html")});
    writeAll(d.dir() + "notes/page.html", "<html><body>page</body></html>");
    writeAll(d.dir() + "doc.pdf", "%PDF");
    d.click(0);
    WebViewer &w = *d.webViewer;
    QVERIFY(w.isOpen());
    QCOMPARE(w.address(), d.dir() + "notes/page.html");
    QCOMPARE(d.fake.calls(), QStringList{"sound information"});
    d.click(0);
    QVERIFY(!w.isOpen());
    // The list window's double click closes an open viewer first.
    d.click(0);
    QVERIFY(w.isOpen());
    d.runner().listDoubleClick(d.dir(), "doc.pdf");
    QVERIFY(!w.isOpen());
}

// A page opened from a card closes when the desk is emptied (leaving, back, home, presenting
// again) and when a card is deleted.
void TestLinkRunner::pageGoesWithItsFolderOrCard_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("entering a sub-folder") << "enter";
    QTest::newRow("presenting again") << "present";
    QTest::newRow("deleting a card") << "delete";
}

void TestLinkRunner::pageGoesWithItsFolderOrCard() {
    QFETCH(QString, what);
    // The second card serves two rows: pressing it enters "sub", and it is the one deleted. The
    // page belongs to card 0, so the delete row shows that removing another card closes it as
    // well.
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "page.html"),
                cardRecord("b.txt", QRect(500, 100, 300, 150), 1, "B", "sub\\")});
    writeAll(d.dir() + "page.html", "<html><body>page</body></html>");
    d.click(0);
    QVERIFY(d.webViewer->isOpen());
    if (what == "enter")
        d.click(1);
    else if (what == "present")
        d.desk->presenter().presentAnew();
    else
        d.desk->saving().SAKUJO(1);
    QVERIFY(!d.webViewer->isOpen());
}

// The program is looked for at the time of the press: the same card first falls back to the shell
// and then, once ZEMU/zemu.exe lies in the desk's folder, starts it with the project's path as
// argument.
void TestLinkRunner::projectGoesToSiblingProgram() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "work\\p.zmx")});
    writeAll(d.dir() + "work/p.zmx", "project");
    d.fake.clearCalls();
    d.click(0);
    // Without the sibling program the shell opens the project.
    QCOMPARE(d.fake.calls(), QStringList({"sound information", "open " + d.dir() + "work/p.zmx"}));
    QCOMPARE(d.desk->toast().text(), QStringLiteral("p.zmxを起動・・・"));

    // Two bytes are enough, because the fake records the start instead of running the file.
    writeAll(d.dir() + "ZEMU/zemu.exe", "MZ");
    d.fake.clearCalls();
    d.click(0);
    QCOMPARE(d.fake.calls(),
             QStringList({"sound information",
                          "start " + d.dir() + "ZEMU/zemu.exe " + d.dir() + "work/p.zmx"}));
}

// The address ends in "/", which for another link would mean entering a folder and creating it. It
// must be recognised as an address first, or stray folders would appear beside the cards.
void TestLinkRunner::webAddressIsNeverAFolder() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "https://example.org/")});
    d.click(0);
    QCOMPARE(d.fake.calls(), QStringList({"sound information", "open https://example.org/"}));
    QCOMPARE(d.desk->toast().text(), kExplorer);
    QCOMPARE(d.st().KIJUNDIR, d.dir());
    // No folder was made from a part of the address.
    QCOMPARE(QDir(d.dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
}

void TestLinkRunner::builtInCommandsCallTheirParts() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "BridgeCard", "x.html")});
    // ">CSV" exports the cards as the desk menu's item does.
    QVERIFY(d.utilities->lastCsvPath().isEmpty());
    d.runner().JIKKOU2(">CSV");
    const QString csv = d.utilities->lastCsvPath();
    QVERIFY(!csv.isEmpty());
    QVERIFY(QFileInfo(csv).isFile());
    QVERIFY(readAll(csv).contains("BridgeCard"));
    // Only the first two calls are fixed; what the export does after them is left open.
    QCOMPARE(d.fake.calls().mid(0, 2), QStringList({"sound information", "sound warning"}));
    // ">PRN" prints the screen as the desk menu's item does.
    d.fake.clearCalls();
    // The answer has to be queued before the command runs. Cancelling the print still leaves the
    // screen picture on the clipboard, because the grab and the copy come before the print dialog.
    d.fake.answerPrint(false);
    d.runner().JIKKOU2(">PRN");
    // The clock is moved on so that the grab, which does not have to happen inside JIKKOU2, is
    // done before the calls are compared.
    d.fake.advance(500);
    QCOMPARE(d.fake.calls(),
             QStringList({"sound information", "sound warning", "grab 0 0 1920 1080",
                          "clipboard 1920x1080", "print MORUKA 1920x1080 -> cancel"}));
}

void TestLinkRunner::backgroundPicture() {
    LinkDesk d({});
    writeJpeg(d.dir() + "bg/wall.jpg", Qt::blue);
    // A deep copy of the starting picture, kept apart from the layer's own image for the
    // comparison below.
    const QImage navy = d.desk->pictureLayer().image().copy();
    // A picture that is missing, or none, changes nothing.
    d.runner().JIKKOU2("bg\\missing.jpg>BG");
    d.runner().JIKKOU2(">BG");
    QVERIFY(d.background().loadedPicture().isEmpty());
    QCOMPARE(d.desk->pictureLayer().image(), navy);
    QVERIFY(d.fake.calls().isEmpty());
    // An existing one is fitted into the drawing surface.
    d.runner().JIKKOU2("bg\\wall.jpg>BG");
    QCOMPARE(d.background().loadedPicture(), d.dir() + "bg/wall.jpg");
    const QImage shown = d.desk->pictureLayer().image();
    // Pure blue is 255; the limit of 200 leaves room for JPEG loss and for the scaling to the
    // surface.
    QVERIFY(qBlue(shown.pixel(shown.width() / 2, shown.height() / 2)) > 200);
    QCOMPARE(d.fake.calls(), QStringList{"sound information"});
}

// The parts after ">DL" decide the copy: none means the current folder to the standard name, one
// part is the target name, and two parts are the source folder and then the target name.
void TestLinkRunner::copyToDesktopAsksAndCopies() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", ">DL")});
    writeJpeg(d.dir() + "pics/p.jpg", Qt::green);
    writeAll(d.dir() + "pics/deeper/n.html", "<html>note</html>");
    QTemporaryDir desktop;
    d.fake.setDesktopFolder(desktop.path());
    // Each question uses up one queued answer, so a new one is queued before every copy.
    d.fake.answerQuestion(Answer::Yes);
    // Taken before copying, so the expected content is the folder as it stood when the card was
    // pressed.
    const QMap<QString, QByteArray> source = tree(d.dir());
    d.click(0);
    const QString text =
        "「" + d.dir() + "」のフォルダを丸ごと\nデスクトップ上の 【マイデスク】 にコピーします。";
    QCOMPARE(d.fake.calls(), QStringList({"sound information",
                                          "question tavlo: " + text + " -> yes", "sound beep"}));
    QCOMPARE(tree(desktop.path() + "/【マイデスク】"), source);

    // Again with a named target: the copy replaces nothing else on the desktop.
    d.fake.answerQuestion(Answer::Yes);
    d.runner().JIKKOU2(">DL\\授業");
    QCOMPARE(tree(desktop.path() + "/授業"), source);
    // With a source folder and a target name.
    d.fake.answerQuestion(Answer::Yes);
    // "pics" is the source below the current folder and "絵" the target: deeper/n.html arrives as
    // 絵/deeper/n.html, without "pics" in its path.
    d.runner().JIKKOU2(">DL\\pics\\絵");
    QCOMPARE(tree(desktop.path() + "/絵"), tree(d.dir() + "pics"));
    QVERIFY(d.fake.dialogs().last().text.startsWith("「" + d.dir() + "pics/」"));
    QCOMPARE(QDir(desktop.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"【マイデスク】", "授業", "絵"}));
}

void TestLinkRunner::copyToDesktopNoCopiesNothing() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", ">DL")});
    QTemporaryDir desktop;
    d.fake.setDesktopFolder(desktop.path());
    d.fake.answerQuestion(Answer::No);
    d.click(0);
    // The three calls are the information sound, the question and the closing beep. The beep comes
    // after a refusal as well as after a copy, so the empty desktop is what tells them apart.
    QCOMPARE(d.fake.calls().size(), 3);
    QCOMPARE(d.fake.calls().last(), QStringLiteral("sound beep"));
    QCOMPARE(QDir(desktop.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{});
}

// A desktop inside the folder being copied: the copy does not copy itself again and again.
void TestLinkRunner::copyToDesktopIntoItsOwnTree() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", ">DL")});
    writeAll(d.dir() + "Desktop/old.txt", "old");
    d.fake.setDesktopFolder(d.dir() + "Desktop");
    d.fake.answerQuestion(Answer::Yes);
    // Listed before the copy exists, so it holds a.txt and Desktop/old.txt. The copy must match
    // exactly that: it includes the inner Desktop folder but not the target growing inside it.
    const QMap<QString, QByteArray> source = tree(d.dir());
    d.click(0);
    const QMap<QString, QByteArray> copy = tree(d.dir() + "Desktop/【マイデスク】");
    QCOMPARE(copy, source);
}

// The target has to be one plain folder name. The rows break that with "..", with a further
// separator, with nothing after the last separator and with a drive letter.
void TestLinkRunner::copyToDesktopRefusesLeavingTheDesktop_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("climbing target") << ">DL\\src\\..\\..\\evil";
    QTest::newRow("dot-dot target") << ">DL\\..";
    QTest::newRow("nested target") << ">DL\\src\\a\\b";
    QTest::newRow("empty target") << ">DL\\src\\";
    QTest::newRow("drive target") << ">DL\\C:evil";
}

void TestLinkRunner::copyToDesktopRefusesLeavingTheDesktop() {
    QFETCH(QString, link);
    LinkDesk d({});
    QTemporaryDir base;
    // The desktop lies two levels below the base, so a target of "..\\..\\evil" would land at
    // base/evil, still inside the temporary folder where the checks below would find it.
    const QString desktop = base.path() + "/desk/top";
    QDir().mkpath(desktop);
    d.fake.setDesktopFolder(desktop);
    // A Yes is waiting, so if the question were asked the copy would go ahead. That the answer is
    // still pending afterwards shows the target is refused before the question.
    d.fake.answerQuestion(Answer::Yes);
    d.runner().JIKKOU2(link);
    QCOMPARE(d.fake.calls(), QStringList({"sound information", "sound beep"}));
    QCOMPARE(d.fake.pendingAnswers(), 1); // never asked
    QCOMPARE(tree(base.path()), (QMap<QString, QByteArray>{}));
    // tree() lists only files, so this also rules out an empty folder left beside "desk".
    QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"desk"});
}

// The menu item copies the current folder to 【マイデスク】; ">DL../x" has no backslash after
// ">DL" and so also names 【マイデスク】: nothing can climb out of the desktop.
void TestLinkRunner::copyToDesktopFromMenu() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", ">DL../x")});
    QTemporaryDir desktop;
    // The desktop is a folder inside the temporary one, so anything written one level too high
    // would show up next to "inner".
    d.fake.setDesktopFolder(desktop.path() + "/inner");
    QDir().mkpath(desktop.path() + "/inner");
    d.fake.answerQuestion(Answer::No);
    d.click(0);
    // The question already names the target, so No is enough for the link's case and the desktop
    // stays empty for the menu's copy.
    QVERIFY(d.fake.dialogs().at(0).text.contains("デスクトップ上の 【マイデスク】 に"));
    QAction *item = nullptr;
    for (QAction *a : d.desk->deskMenu()->actions())
        if (a->text() == "フォルダ→【マイデスク】[>DL]")
            item = a;
    QVERIFY(item);
    // This empties the recorded dialogs too, which is why exactly one is expected after the menu
    // item.
    d.fake.clearCalls();
    d.fake.answerQuestion(Answer::Yes);
    item->trigger();
    QCOMPARE(d.fake.dialogs().size(), 1);
    QCOMPARE(d.fake.dialogs().at(0).text,
             "「" + d.dir() +
                 "」のフォルダを丸ごと\nデスクトップ上の 【マイデスク】 にコピーします。");
    QCOMPARE(tree(desktop.path() + "/inner/【マイデスク】"), tree(d.dir()));
    QCOMPARE(QDir(desktop.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"inner"});
}

// BBUNKI enters a sub-folder by name just as a link does, with the same history entry, sound and
// single pause of the poll, and also switches off RFLGK and MSON, which are turned on first for
// that reason.
void TestLinkRunner::BBUNKIEntersSubFolder() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", ">R30")});
    writeCard(d.dir() + "備考01/", cardRecord("n.txt", QRect(10, 10, 200, 100), 1, "N"));
    d.click(0); // moved, not written
    d.st().RFLGK = true;
    d.st().MSON = true;
    d.fake.clearCalls();
    d.runner().BBUNKI("備考01\\");
    QCOMPARE(d.st().KIJUNDIR, d.dir() + "備考01/");
    QCOMPARE(d.st().history, QStringList{d.dir()});
    QCOMPARE(d.positionOf("n.txt"), 0);
    QVERIFY(!d.st().RFLGK);
    QVERIFY(!d.st().MSON);
    QCOMPARE(d.fake.calls(), QStringList{"sound warning"});
    QCOMPARE(d.pollStops, 1);
    QCOMPARE(d.pollStarts, 1);
    d.runner().JIKKOU2("<");
    // The unsaved move to x 130 was dropped on entering, so the card is read back at 100.
    QCOMPARE(d.bodyOf("a.txt"), QRect(100, 100, 300, 150));
}

void TestLinkRunner::listClick() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A")});
    d.runner().listClick("");
    QCOMPARE(d.fake.calls(), QStringList{"sound beep"});
    // The name is a switch command first, then a link.
    d.fake.clearCalls();
    // "/+" is taken as the switch command and sets ST1 to 1; what remains, "sub\\", is run as a
    // link, which creates the folder and enters it.
    d.runner().listClick("/+sub\\");
    QCOMPARE(d.st().switches.ST1, 1);
    QCOMPARE(d.st().KIJUNDIR, d.dir() + "sub/");
    QVERIFY(QFileInfo(d.dir() + "sub").isDir());
}

void TestLinkRunner::listDoubleClick() {
    LinkDesk d({});
    writeAll(d.dir() + "note.html", "<html><!--Kivrun_TEXT--></html>");
    writeAll(d.dir() + "plain.htm", "<html></html>");
    writeAll(d.dir() + "doc.pdf", "%PDF");
    QStringList noted;
    // Collects the files announced by noteEdited; only the note is expected, so a page in the
    // simple editor must not send it.
    QObject::connect(&d.runner(), &LinkRunner::noteEdited,
                     [&](const QString &p) { noted << QFileInfo(p).fileName(); });

    d.runner().listDoubleClick(d.dir(), "");
    QCOMPARE(d.fake.calls(), QStringList{"sound beep"});
    d.fake.clearCalls();
    // The list's folder without a trailing separator.
    d.runner().listDoubleClick(QDir::cleanPath(d.dir()), "note.html");
    d.runner().listDoubleClick(d.dir(), "plain.htm");
    QStringList edited;
    for (const RecordingEditors::Page &page : d.editors.pages)
        edited << QFileInfo(page.path).fileName() + (page.isNote ? ":note" : ":simple");
    QCOMPARE(edited, QStringList({"note.html:note", "plain.htm:simple"}));
    // Both editors are opened as from the desk window.
    for (const RecordingEditors::Page &page : d.editors.pages)
        QCOMPARE(static_cast<int>(page.origin), 1);
    QCOMPARE(noted, QStringList{"note.html"});
    QCOMPARE(d.fake.calls(), QStringList({"sound information", "sound information"}));

    d.fake.clearCalls();
    d.runner().listDoubleClick(d.dir(), "doc.pdf");
    QCOMPARE(d.fake.calls(), QStringList({"sound warning", "open " + d.dir() + "doc.pdf"}));
    QCOMPARE(d.desk->toast().text(), QStringLiteral("doc.pdfを起動・・・"));
    d.fake.clearCalls();
    d.runner().listDoubleClick(d.dir(), "gone.pdf");
    QCOMPARE(d.fake.calls(), QStringList{});
    // Whatever the double click opened, the poll runs again afterwards.
    QCOMPARE(d.pollStops, 4);
    QCOMPARE(d.pollStarts, 4);
}

// "<<<" closes the desk and leaves the card files alone: a.txt stands at x 130 on screen, yet its
// file keeps the bytes it had before.
void TestLinkRunner::closeWithoutSaving() {
    LinkDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", ">R30"),
                cardRecord("q.txt", QRect(100, 400, 300, 150), 1, "Q", "<<<")});
    const QByteArray before = readAll(d.dir() + "a.txt");
    d.clickFile("a.txt");
    QVERIFY(d.desk->isVisible());
    d.clickFile("q.txt");
    QVERIFY(!d.desk->isVisible());
    QCOMPARE(readAll(d.dir() + "a.txt"), before);
    // value(0) gives an empty string when nothing was recorded, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(d.fake.calls().value(0), QStringLiteral("sound information"));
}

int main(int argc, char **argv) {
    // The browser engine of the web viewer shares its OpenGL contexts: set before the
    // application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The test object is declared after the application and so is destroyed before it. The result
    // of qExec becomes the exit code, which is not 0 when a test fails.
    QApplication app(argc, argv);
    TestLinkRunner test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_link_runner.moc"
