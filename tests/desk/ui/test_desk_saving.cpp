// The save passes, copying, stamping, deleting and closing, checked against the card files on
// disk: which files exist afterwards and, where it matters, their bytes.

#include "card_desk_fixture.h"

#include "background/ui/wall_picture_layer.h"
#include "desk/desk_fonts.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/picture_layer.h"
#include "desk/ui/toast.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include <sys/stat.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// A short left click on card i.
void click(CardDesk &d, int i, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at = d.onCard(i, QPoint(10, 10));
    Pointer p;
    p.press(d.view(i), at, button);
    p.release(at);
    d.fake.advance(1000); // past the click phase, and a new second for new card names
}

// Runs an item of the card menu of card i.
void cardMenu(CardDesk &d, int i, const QString &item) {
    click(d, i, Qt::RightButton);
    QMenu *menu = d.desk->cardPointer().cardMenu();
    menu->close();
    menuItem(menu, item)->trigger();
}

void deskMenu(CardDesk &d, const QString &item) {
    menuItem(d.desk->deskMenu(), item)->trigger();
}

void pressFreeDesk(CardDesk &d, QPoint at) {
    QWidget *layer = &d.desk->pictureLayer();
    QTest::mousePress(layer, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(layer, Qt::LeftButton, Qt::NoModifier, at);
}

QMap<QString, QByteArray> folderBytes(const CardDesk &d) {
    QMap<QString, QByteArray> all;
    for (const QString &name : QDir(d.dir()).entryList(QDir::Files | QDir::Hidden))
        all.insert(name, readAll(d.dir() + name));
    return all;
}

// What tells a file replaced from one left alone: its inode, its time stamp to the nanosecond
// and its mode.
struct FileStamp {
    ino_t inode = 0;
    qint64 modified = -1;
    mode_t mode = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp fileStamp(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, st.st_mode};
}

// Another program rewrites a file in place: same inode, and with `keepTime` the same size and
// time stamp, so that only its bytes tell.
void rewriteInPlace(const QString &path, const QByteArray &bytes, bool keepTime) {
    const QDateTime modified = QFileInfo(path).lastModified();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(0));
    QCOMPARE(f.write(bytes), bytes.size());
    QVERIFY(f.flush());
    if (keepTime)
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

CardRecord stampCard() {
    CardRecord s = cardRecord("s.txt", QRect(900, 100, 200, 100), 1, "S", "s.html");
    s.STP = 1;
    return s;
}

} // namespace

class TestDeskSaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void leavingDeletesExactlyTheStampedCopies();
    void saveAllWritesWhatTheModelHolds();
    void cardGoesBackToItsOwnFile();
    void presentingRemovesStaleTemporaryFiles();
    void stampNeverTakesOverAKeptCard();
    void deleteFirstOfThree();
    void deletedCardGoesToATrash_data();
    void deletedCardGoesToATrash();
    void undoAndRedoADrag();
    void twoCopiesWithinOneSecond();
    void copyOfFoldedPeelCard();
    void closingWithoutSavingWritesNothing_data();
    void closingWithoutSavingWritesNothing();
    void peelStateAfterSaving_data();
    void peelStateAfterSaving();
    void saveAllWritesScreenAndBackground();
    void leavingRereadsPeelCards();
    void editHandsCardOver();
    void savePassesWriteOnlyWhatChanged_data();
    void savePassesWriteOnlyWhatChanged();
};

// Three stamped copies and their files go when the folder is left; the stamp card and every
// other card file stay as they were.
void TestDeskSaving::leavingDeletesExactlyTheStampedCopies() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150)), stampCard(),
                cardRecord("z.txt", QRect(100, 500, 300, 150), 0, "Z")});
    const QMap<QString, QByteArray> before = folderBytes(d);
    for (int i = 0; i < 3; ++i) {
        click(d, 1); // arms stamping
        QVERIFY(d.st().POM);
        pressFreeDesk(d, QPoint(400 + 150 * i, 700));
    }
    QCOMPARE(d.cards().count(), 6);
    QStringList copies;
    for (int i = 3; i < 6; ++i) {
        QCOMPARE(d.card(i).STP, 2);
        copies << d.card(i).FN;
    }
    QCOMPARE(copies,
             QStringList({"20240408-090001.txt", "20240408-090002.txt", "20240408-090003.txt"}));
    for (const QString &name : copies)
        QVERIFY(QFile::exists(d.dir() + name));

    d.desk->backOrHome(Qt::LeftButton); // leaves the folder (for home, which is this one)
    QCOMPARE(folderBytes(d), before);
    QCOMPARE(d.cards().count(), 3);
}

// A stamped copy named in the same second as a kept copy would take that card over, and
// leaving the folder would then delete the kept card's file: the stamp is refused instead.
// One card dragged by the pointer, another changed through the model as an editor changes it:
// "すべて保存" writes both files exactly as the model holds them, and the views show them.
void TestDeskSaving::saveAllWritesWhatTheModelHolds() {
    const CardRecord a = cardRecord("a.txt", QRect(100, 100, 300, 150));
    const CardRecord b = cardRecord("b.txt", QRect(600, 100, 300, 150), 1, "B", "b.html");
    CardDesk d({a, b});
    const QPoint at = d.onCard(0, QPoint(150, 130));
    Pointer p;
    p.press(d.view(0), at);
    d.fake.advance(300);
    p.move(at + QPoint(5, 5));
    p.move(at + QPoint(10, 12));
    p.release(at + QPoint(10, 12));
    QCOMPARE(d.card(0).body(), QRect(110, 112, 300, 150));

    CardRecord edited = d.card(1);
    edited.T = QStringLiteral("Ca2+");
    edited.P = 9;
    edited.PT = 5;
    edited.R = 0;
    edited.XX = 420;
    d.cards().rebuild(1, edited);
    QCOMPARE(d.view(1)->geometry(), QRect(600, 100, 420, 150));
    QVERIFY(!d.view(1)->mask().isEmpty()); // now an ellipse

    deskMenu(d, "すべて保存");
    CardRecord movedA = a;
    movedA.X = 110;
    movedA.Y = 112;
    QCOMPARE(readAll(d.dir() + "a.txt"), cardBytes(movedA, 0));
    CardRecord savedB = b;
    savedB.T = edited.T;
    savedB.P = 9;
    savedB.PT = 5;
    savedB.R = 0;
    savedB.XX = 420;
    QCOMPARE(readAll(d.dir() + "b.txt"), cardBytes(savedB, 1));
}

// A card read from a file whose name the program would clean is written back to that file,
// never to a cleaned twin beside it.
void TestDeskSaving::cardGoesBackToItsOwnFile() {
    const CardRecord q = cardRecord("q?.txt", QRect(100, 100, 300, 150));
    const CardRecord other = cardRecord("c1.txt", QRect(500, 100, 300, 150), 1, "other");
    const CardRecord slash = cardRecord("x\\c1.txt", QRect(100, 400, 300, 150), 1, "slash");
    CardDesk d({q, other, slash});
    QCOMPARE(d.cards().count(), 3);
    d.cards().moveTo(d.cards().indexOfFile("q?.txt"), QPoint(120, 100));
    d.cards().moveTo(d.cards().indexOfFile("x\\c1.txt"), QPoint(140, 400));
    deskMenu(d, "すべて保存");
    QCOMPARE(d.cardFiles(), QStringList({"c1.txt", "q?.txt", "x\\c1.txt"}));
    QVERIFY(readAll(d.dir() + "q?.txt").contains(",120,100,300,150,"));
    QVERIFY(readAll(d.dir() + "x\\c1.txt").contains(",140,400,300,150,"));
    // The other card's file still holds that card, at its position in the folder's order.
    QCOMPARE(readAll(d.dir() + "c1.txt"), cardBytes(other, 0));
}

// Presenting a folder removes what a crash left between writing a temporary file and renaming
// it, once it is old enough not to be another desk's write under way.
void TestDeskSaving::presentingRemovesStaleTemporaryFiles() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150))});
    const QDateTime now = QDateTime::currentDateTime();
    d.fake.setNow(now);
    const auto temporary = [&](const QString &name, qint64 ageSeconds) {
        QFile f(d.dir() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<POSTER=");
        QVERIFY(f.flush()); // written before its time is set back
        QVERIFY(f.setFileTime(now.addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    temporary(".a.txt.tmp-abc123", 3600);
    temporary(".b.txt.tmp-def456", 5);
    d.desk->presenter().presentAnew();
    QVERIFY(!QFile::exists(d.dir() + ".a.txt.tmp-abc123"));
    QVERIFY(QFile::exists(d.dir() + ".b.txt.tmp-def456"));
    QCOMPARE(d.cards().count(), 1);
}

void TestDeskSaving::stampNeverTakesOverAKeptCard() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150)), stampCard()});
    const QDateTime second(QDate(2030, 1, 1), QTime(10, 0, 0));
    click(d, 0, Qt::RightButton);
    d.desk->cardPointer().cardMenu()->close();
    d.fake.setNow(second);
    menuItem(d.desk->cardPointer().cardMenu(), "カードのコピー")->trigger();
    QCOMPARE(d.cards().count(), 3);
    const QString kept = d.card(2).FN;
    QCOMPARE(kept, QStringLiteral("20300101-100000.txt"));
    click(d, 1); // arms stamping
    QVERIFY(d.st().POM);
    d.fake.setNow(second);
    d.fake.clearCalls();
    pressFreeDesk(d, QPoint(600, 600));
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Information, Sound::Beep}));
    QCOMPARE(d.cards().count(), 3);
    QCOMPARE(d.card(2).STP, 0);
    d.desk->backOrHome(Qt::LeftButton);
    QVERIFY(QFile::exists(d.dir() + kept));
    QCOMPARE(d.cards().count(), 3);
}

// Deleting the first of three cards: presses on the other two still find their own cards, and
// saving writes each to its own file with its new position in the codes.
void TestDeskSaving::deleteFirstOfThree() {
    const CardRecord a = cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "a.html");
    const CardRecord b = cardRecord("b.txt", QRect(500, 100, 300, 150), 0, "B", "b.html");
    CardRecord c = cardRecord("c.txt", QRect(900, 100, 300, 150), 1, "C", "c.html");
    c.P = 9;
    c.PT = 5;
    const ScratchTrash trash;
    CardDesk d({a, b, c});
    cardMenu(d, 0, "カードの削除 / 削除の実行");
    QVERIFY(!QFile::exists(d.dir() + "a.txt"));
    QCOMPARE(d.cards().count(), 2);
    QCOMPARE(d.desk->cardViews().count(), 2);
    QCOMPARE(d.card(0).face.texts.L1, QStringLiteral("B"));
    QCOMPARE(d.card(1).face.texts.L1, QStringLiteral("C"));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(d.view(i)->position(), i);
    QCOMPARE(d.cards().cardColourCode(1), 9001);
    QCOMPARE(d.cards().textColourCode(1), 5001);

    click(d, 1);
    click(d, 0);
    QCOMPARE(d.links, QStringList({"c.html", "b.html"}));

    deskMenu(d, "すべて保存");
    QCOMPARE(d.cardFiles(), QStringList({"b.txt", "c.txt"}));
    QCOMPARE(readAll(d.dir() + "b.txt"), cardBytes(b, 0));
    QCOMPARE(readAll(d.dir() + "c.txt"), cardBytes(c, 1));
}

// "削除の実行" moves the card's file to the desktop's trash, or where there is none to the
// lesson's hidden trash, which presenting the folder again does not show; the toast tells
// where. When neither takes the file, that is told and the card stays with its file.
void TestDeskSaving::deletedCardGoesToATrash_data() {
    QTest::addColumn<bool>("desktopTrash");
    QTest::addColumn<bool>("lessonTrash");
    QTest::newRow("desktop trash") << true << true;
    QTest::newRow("lesson trash") << false << true;
    QTest::newRow("no trash at all") << false << false;
}

void TestDeskSaving::deletedCardGoesToATrash() {
    QFETCH(bool, desktopTrash);
    QFETCH(bool, lessonTrash);
    const ScratchTrash trash(desktopTrash);
    const CardRecord a = cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A");
    const CardRecord b = cardRecord("b.txt", QRect(500, 100, 300, 150), 1, "B");
    CardDesk d({a, b});
    if (!lessonTrash)
        QVERIFY(writeAll(d.dir() + ".tavlo-trash", "a plain file where the folder would be"));
    const QByteArray bytes = readAll(d.dir() + "a.txt");
    cardMenu(d, 0, "カードの削除 / 削除の実行");
    const QString toast = d.desk->toast().text();
    QVERIFY(d.desk->toast().isVisible());

    if (!lessonTrash) {
        QVERIFY2(toast.startsWith("保存できませんでした：a.txt"), qPrintable(toast));
        QCOMPARE(d.fake.sounds().last(), Sound::Warning);
        QCOMPARE(readAll(d.dir() + "a.txt"), bytes);
        QCOMPARE(d.cards().count(), 2);
        QCOMPARE(d.card(0).FN, QStringLiteral("a.txt"));
        return;
    }
    QVERIFY(!QFile::exists(d.dir() + "a.txt"));
    QCOMPARE(d.cards().count(), 1);
    if (desktopTrash) {
        QCOMPARE(toast, QStringLiteral("ごみ箱に移しました：a.txt"));
        QCOMPARE(readAll(trash.files() + "a.txt"), bytes);
        QVERIFY(!QFileInfo::exists(d.dir() + ".tavlo-trash"));
    } else {
        QCOMPARE(toast, QStringLiteral(".tavlo-trash/a.txt に移しました"));
        QCOMPARE(readAll(d.dir() + ".tavlo-trash/a.txt"), bytes);
    }
    d.desk->presentAgain();
    QCOMPARE(d.cards().count(), 1);
    QCOMPARE(d.card(0).FN, QStringLiteral("b.txt"));

    // And back from the trash, byte for byte.
    deskMenu(d, "元に戻す");
    QCOMPARE(d.desk->toast().text(), QStringLiteral("元に戻しました：カードの削除"));
    QCOMPARE(readAll(d.dir() + "a.txt"), bytes);
    QCOMPARE(d.cards().count(), 2);
    QCOMPARE(d.desk->cardViews().count(), 2);
    QCOMPARE(d.body(1), QRect(100, 100, 300, 150));
}

// A drag through the real desk, undone and redone from the desk menu: the card on screen goes
// back and forth, the card file is not written by any of it until the cards are saved, and
// leaving the folder leaves nothing to undo.
void TestDeskSaving::undoAndRedoADrag() {
    const CardRecord a = cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A");
    CardDesk d({a, cardRecord("b.txt", QRect(500, 500, 300, 150), 1, "B")});
    const QByteArray stored = readAll(d.dir() + "a.txt");
    const QPoint at = d.onCard(0, QPoint(40, 30));
    Pointer p;
    p.press(d.view(0), at);
    d.fake.advance(300);
    p.move(at + QPoint(5, 5));
    p.move(at + QPoint(10, 8));
    p.release(at + QPoint(10, 8));
    const QRect moved(110, 108, 300, 150);
    QCOMPARE(d.body(0), moved);
    const QImage face = d.view(0)->grab().toImage();

    deskMenu(d, "元に戻す");
    QCOMPARE(d.body(0), QRect(100, 100, 300, 150));
    QCOMPARE(d.card(0).body(), QRect(100, 100, 300, 150));
    QCOMPARE(d.desk->toast().text(), QStringLiteral("元に戻しました：カードの移動"));
    QVERIFY(d.desk->toast().isVisible());
    QCOMPARE(readAll(d.dir() + "a.txt"), stored);

    deskMenu(d, "やり直す");
    QCOMPARE(d.body(0), moved);
    QCOMPARE(d.view(0)->grab().toImage(), face); // the card looks as it did after the drag
    QCOMPARE(d.desk->toast().text(), QStringLiteral("やり直しました：カードの移動"));
    QCOMPARE(readAll(d.dir() + "a.txt"), stored);

    deskMenu(d, "すべて保存");
    CardRecord saved = a;
    saved.X = 110;
    saved.Y = 108;
    QCOMPARE(readAll(d.dir() + "a.txt"), cardBytes(saved, 0));

    d.desk->backOrHome(Qt::LeftButton); // leaves the folder (for home, which is this one)
    d.fake.clearCalls();
    deskMenu(d, "元に戻す");
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Beep}));
    QCOMPARE(d.body(d.cards().indexOfFile("a.txt")), moved);
}

// Two copies within one second get one name: the second rebuilds the first in place.
void TestDeskSaving::twoCopiesWithinOneSecond() {
    const CardRecord a = cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "a.html");
    CardDesk d({a});
    d.st().PBAN = 0;
    d.desk->saving().copyCurrentCard();
    d.desk->saving()
        .copyCurrentCard(); // the copy is now the current card: copied again, same second
    QCOMPARE(d.cards().count(), 2);
    QCOMPARE(d.cardFiles(), QStringList({"20240408-090000.txt", "a.txt"}));
    QCOMPARE(d.body(1), QRect(120, 120, 300, 150));
    CardRecord copy = a;
    copy.X = copy.Y = 120;
    copy.FN = "20240408-090000.txt";
    copy.FT = "20240408-090000";
    QCOMPARE(readAll(d.dir() + copy.FN), cardBytes(copy, 1));
    QCOMPARE(readAll(d.dir() + "a.txt"), cardBytes(a, 0));
}

// A folded peel card is copied from its card file as an open peel card: the copy has the
// card's real size, never that of the check box.
void TestDeskSaving::copyOfFoldedPeelCard() {
    CardRecord peel = cardRecord("p.txt", QRect(100, 100, 300, 150), 1, "P", "p.html");
    peel.KAKU = "1";
    CardDesk d({peel});
    QCOMPARE(d.body(0).size(), QSize(20, 20));
    d.st().PBAN = 0;
    d.desk->saving().copyCurrentCard();
    QCOMPARE(d.cards().count(), 2);
    QCOMPARE(d.body(0), QRect(100, 100, 300, 150)); // read again: open
    QCOMPARE(d.card(0).KAKU, QStringLiteral("1"));
    const QString name = d.card(1).FN;
    const QList<CardRecord> stored = parseCardText(QString::fromUtf8(readAll(d.dir() + name)));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(QRect(stored[0].X, stored[0].Y, stored[0].XX, stored[0].YY),
             QRect(110, 110, 300, 150));
}

void TestDeskSaving::closingWithoutSavingWritesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("window manager") << "close";
    QTest::newRow("保存しないで終了[<<<]") << "保存しないで終了[<<<]";
}

// Changes on screen (a moved card, a folded peel card) are dropped; no file is touched.
void TestDeskSaving::closingWithoutSavingWritesNothing() {
    QFETCH(QString, how);
    CardRecord peel = cardRecord("p.txt", QRect(100, 400, 300, 150), 1, "P", "p.html");
    peel.KAKU = "1";
    CardRecord stamped = cardRecord("x.txt", QRect(500, 400, 300, 150));
    stamped.STP = 2;
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150)), peel, stamped});
    const QMap<QString, QByteArray> before = folderBytes(d);
    const QDateTime modified = QFileInfo(d.dir() + "a.txt").lastModified();
    d.cards().moveTo(0, QPoint(700, 700));
    click(d, 1); // opens the peel card
    QCOMPARE(d.card(1).KAKU, QStringLiteral("1"));
    QVERIFY(d.desk->isVisible());
    if (how == "close") {
        // The window system's close asks first; this teacher chooses not to save.
        d.fake.answerChoice("保存しないで終了");
        QVERIFY(d.desk->close());
    } else {
        deskMenu(d, how);
    }
    QVERIFY(!d.desk->isVisible());
    QCOMPARE(folderBytes(d), before);
    QCOMPARE(QFileInfo(d.dir() + "a.txt").lastModified(), modified);
}

void TestDeskSaving::peelStateAfterSaving_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QList<Sound>>("sounds");
    QTest::newRow("保存して終了[<<]")
        << "保存して終了[<<]"
        << "1" << true << QList<Sound>({Sound::Warning, Sound::Warning});
    // Written as an open peel card, or the next presentation would show the hidden answer.
    QTest::newRow("すべて保存") << "すべて保存"
                                << "1" << false << QList<Sound>();
}

void TestDeskSaving::peelStateAfterSaving() {
    QFETCH(QString, item);
    QFETCH(QString, stored);
    QFETCH(bool, closes);
    QFETCH(QList<Sound>, sounds);
    CardRecord peel = cardRecord("p.txt", QRect(100, 400, 300, 150), 1, "P", "p.html");
    peel.KAKU = "1";
    CardRecord stamped = cardRecord("x.txt", QRect(500, 400, 300, 150));
    stamped.STP = 2;
    CardDesk d({peel, stamped});
    QCOMPARE(d.body(0).size(), QSize(20, 20)); // folded on screen
    deskMenu(d, item);
    QCOMPARE(d.fake.sounds(), sounds);
    QCOMPARE(d.desk->isVisible(), !closes);
    CardRecord expected = peel;
    expected.KAKU = stored;
    // The peel card keeps its real size in its file, whatever the box on screen.
    QCOMPARE(readAll(d.dir() + "p.txt"), cardBytes(expected, 0));
    // A stamped copy is written like any card here, and stays.
    QCOMPARE(readAll(d.dir() + stamped.FN), cardBytes(stamped, 1));
    if (!closes) { // still folded on the desk
        QCOMPARE(d.body(0).size(), QSize(20, 20));
        QCOMPARE(d.cards().at(0).KAKU, QStringLiteral("2"));
    }
}

// "すべて保存" saves the background first, then every card as it is on screen.
void TestDeskSaving::saveAllWritesScreenAndBackground() {
    const CardRecord a = cardRecord("a.txt", QRect(100, 100, 300, 150));
    CardDesk d({a});
    QList<QByteArray> seen;
    QObject::connect(&d.background().wall(), &WallPictureLayer::folderFilesChanged,
                     [&] { seen << readAll(d.dir() + "a.txt"); });
    d.cards().setBody(0, QRect(240, 360, 400, 200));
    deskMenu(d, "すべて保存");
    QCOMPARE(seen, QList<QByteArray>({cardBytes(a, 0)})); // before the cards
    // The drawing surface became the folder's background picture, named in wall.ini.
    const QList<QByteArray> wall = readAll(d.dir() + "wall.ini").split('"');
    QVERIFY(wall.size() >= 3);
    QVERIFY(QFileInfo(d.dir() + QString::fromUtf8(wall[1]).replace('\\', '/')).isFile());
    CardRecord moved = a;
    moved.X = 240, moved.Y = 360, moved.XX = 400, moved.YY = 200;
    QCOMPARE(readAll(d.dir() + "a.txt"), cardBytes(moved, 0));
    QVERIFY(d.desk->isVisible());
}

// Leaving a folder reads peel cards back from their files before writing them, so the folded
// box never reaches the file; ordinary cards are written as they are on screen.
void TestDeskSaving::leavingRereadsPeelCards() {
    CardRecord peel = cardRecord("p.txt", QRect(100, 400, 300, 150), 1, "P", "p.html");
    peel.KAKU = "1";
    const CardRecord a = cardRecord("a.txt", QRect(100, 100, 300, 150));
    CardDesk d({a, peel});
    d.cards().moveTo(1, QPoint(800, 800)); // the folded box dragged away: not kept
    d.cards().moveTo(0, QPoint(600, 100));
    d.desk->backOrHome(Qt::LeftButton);
    QCOMPARE(readAll(d.dir() + "p.txt"), cardBytes(peel, 1));
    CardRecord moved = a;
    moved.X = 600;
    QCOMPARE(readAll(d.dir() + "a.txt"), cardBytes(moved, 0));
    QCOMPARE(d.body(1).size(), QSize(20, 20)); // shown folded again
}

void TestDeskSaving::editHandsCardOver() {
    CardRecord c = cardRecord("c.txt", QRect(100, 100, 300, 150), 0, "T/+x+/", "l.html");
    c.S1 = "pic.jpg";
    c.KF = "flash";
    c.STP = 1;
    c.P = 9;
    c.PT = 5;
    CardDesk d({cardRecord("a.txt", QRect(0, 0, 50, 50)), c});
    const QList<CardEditRequest> &requests = d.editors.cards;
    QStringList steps;
    d.editors.whileEditing = [&] { steps << "edit"; };
    QObject::connect(d.desk.get(), &DeskWindow::pollPaused, [&] { steps << "stop"; });
    QObject::connect(d.desk.get(), &DeskWindow::pollResumed, [&] { steps << "start"; });
    cardMenu(d, 1, "カードの編集");
    QCOMPARE(requests.size(), 1);
    const CardEditRequest &r = requests.first();
    QCOMPARE(r.position, 1);
    QCOMPARE(r.folder + r.fileName, d.dir() + "c.txt");
    QCOMPARE(r.picture, QStringLiteral("pic.jpg"));
    QCOMPARE(r.memo, QStringLiteral("memo"));
    QCOMPARE(r.link, QStringLiteral("l.html"));
    QCOMPARE(r.text, QStringLiteral("T/+x+/"));
    QCOMPARE(r.flash, QStringLiteral("flash"));
    QCOMPARE(r.textColourCode, 5001);
    QCOMPARE(r.cardColourCode, 9001);
    QCOMPARE(r.body, QRect(100, 100, 300, 150));
    QVERIFY(r.stamp);
    QVERIFY(!r.rectangle);
    QCOMPARE(steps, QStringList({"stop", "edit", "start"}));
    d.st().BUSY = true;
    d.desk->saving().editCurrentCard();
    d.st().BUSY = false;
    QCOMPARE(requests.size(), 1);
}

void TestDeskSaving::savePassesWriteOnlyWhatChanged_data() {
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("written");
    const QStringList passes = {"leave", "すべて保存", "保存して終了[<<]"};
    for (const QString &pass : passes) {
        const auto row = [&](const char *change, const QStringList &written) {
            QTest::addRow("%s, %s", qPrintable(pass), change) << pass << change << written;
        };
        row("nothing", {});
        row("one moved", {"a.txt"});
        row("two moved", {"a.txt", "b.txt"});
        row("rewritten by another program", {"b.txt"});
        row("rewritten in place, same size and time", {"b.txt"});
        // Leaving and closing read a peel card back from its file; saving all writes it as it is
        // on screen, open ("1").
        row("folded peel card moved", pass == "すべて保存" ? QStringList{"p.txt"} : QStringList{});
    }
}

// A save pass writes a card only when its file does not hold the bytes already: the others keep
// their inode, time stamp and mode, no temporary file is left, and the folder is synced once
// for the pass when something was written.
void TestDeskSaving::savePassesWriteOnlyWhatChanged() {
    QFETCH(QString, pass);
    QFETCH(QString, change);
    QFETCH(QStringList, written);
    const CardRecord a = cardRecord("a.txt", QRect(100, 100, 300, 150));
    const CardRecord b = cardRecord("b.txt", QRect(600, 100, 300, 150), 0, "B", "b.html");
    CardRecord peel = cardRecord("p.txt", QRect(100, 400, 300, 150), 1, "P", "p.html");
    peel.KAKU = "1";
    CardDesk d({a, b, peel});
    QCOMPARE(d.body(2).size(), QSize(20, 20)); // folded

    QMap<QString, QByteArray> expected = {
        {"a.txt", cardBytes(a, 0)}, {"b.txt", cardBytes(b, 1)}, {"p.txt", cardBytes(peel, 2)}};
    if (change == "one moved" || change == "two moved") {
        d.cards().moveTo(0, QPoint(700, 700));
        CardRecord moved = a;
        moved.X = moved.Y = 700;
        expected["a.txt"] = cardBytes(moved, 0);
    }
    if (change == "two moved") {
        d.cards().moveTo(1, QPoint(900, 500));
        CardRecord moved = b;
        moved.X = 900;
        moved.Y = 500;
        expected["b.txt"] = cardBytes(moved, 1);
    }
    if (change == "rewritten by another program") {
        CardRecord other = b;
        other.T = "changed elsewhere";
        rewriteInPlace(d.dir() + "b.txt", cardBytes(other, 1), false);
    }
    if (change == "rewritten in place, same size and time")
        rewriteInPlace(d.dir() + "b.txt", readAll(d.dir() + "b.txt").replace("memo", "MEMO"), true);
    if (change == "folded peel card moved") {
        d.cards().moveTo(2, QPoint(800, 800));
        if (pass == "すべて保存") {
            CardRecord moved = peel;
            moved.X = moved.Y = 800;
            expected["p.txt"] = cardBytes(moved, 2);
        }
    }

    QMap<QString, QByteArray> bytesBefore;
    QMap<QString, FileStamp> stampsBefore;
    for (const QString &name : expected.keys()) {
        bytesBefore[name] = readAll(d.dir() + name);
        stampsBefore[name] = fileStamp(d.dir() + name);
    }
    quint64 syncsBefore = folderSyncCount();
    if (pass == "leave") {
        d.desk->backOrHome(Qt::LeftButton);
    } else {
        // Saving all writes the background first, with its own syncs: count from after it.
        QObject::connect(&d.background().wall(), &WallPictureLayer::folderFilesChanged,
                         [&] { syncsBefore = folderSyncCount(); });
        deskMenu(d, pass);
    }
    const quint64 syncs = folderSyncCount() - syncsBefore;

    for (const QString &name : expected.keys()) {
        QCOMPARE(readAll(d.dir() + name), expected[name]);
        if (written.contains(name))
            QVERIFY2(!(fileStamp(d.dir() + name) == stampsBefore[name]), qPrintable(name));
        else
            QVERIFY2(fileStamp(d.dir() + name) == stampsBefore[name], qPrintable(name));
    }
    QStringList temporary;
    for (const QString &name : QDir(d.dir()).entryList(QDir::Files | QDir::Hidden))
        if (isAtomicTemporaryName(name))
            temporary << name;
    QCOMPARE(temporary, QStringList());
    QCOMPARE(syncs, quint64(written.isEmpty() ? 0 : 1));
}

QTEST_MAIN(TestDeskSaving)
#include "test_desk_saving.moc"
