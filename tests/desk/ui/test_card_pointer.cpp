// Pressing and dragging real cards on a real desk window: the click timer (a fake clock, so no
// test sleeps), running a card and its link, the card menu, moving, edge resizing, peel and
// stamp cards, and the flash text in the floating window.

#include "card_desk_fixture.h"

#include "desk/desk_fonts.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/picture_layer.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

using namespace tavlo;
using namespace tavlo::testing;

// Each test builds its own CardDesk and moves time through d.fake alone. Most turn on one limit: a
// release up to 299 ms after the press is a click, and from 300 ms on the press is a hold that can
// move or resize the card.
class TestCardPointer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests, so the sizes and positions they check are measured with the
    // substituted fonts.
    void initTestCase() { installFontSubstitutes(); }
    // QtTest calls this after each test and each data row, also after a failed one, so a menu left
    // open cannot take the next test's mouse events.
    void cleanup() { closeOpenMenus(); }
    void shortClickRuns_data();
    void shortClickRuns();
    void longPressRunsNothing();
    void rightPress_data();
    void rightPress();
    void oneShotRightClickMode();
    void pressIgnoredWhileBusy();
    void moveKeepsPressPointAndSkipsJumps();
    void edgeResizeOrMove_data();
    void edgeResizeOrMove();
    void bottomEdgeScalesFont();
    void resizeNeverBelowMinimum();
    void pressBringsCardToFront();
    void cardMenuItemsInOrder();
    void menuSizeAndMarkItems();
    void switchLinkActsAndRunsRest();
    void peelCardFoldsAndUnfolds_data();
    void peelCardFoldsAndUnfolds();
    void stampCardArmsStamping();
    void flashTextShowsFirst_data();
    void flashTextShowsFirst();
    void flashWindowStaysInsideDesk();
    void flashWindowDrags();
    void flashColours_data();
    void flashColours();
};

// A short left press runs the card, whichever of its controls is pressed.
void TestCardPointer::shortClickRuns_data() {
    QTest::addColumn<QPoint>("bodyPoint");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("shift"); // what the control adds to the point it reports
    // The three points fall on three controls of the same 300 x 150 card. The picture starts 2
    // pixels inside the body, so x = 299 lies beyond it, on the rim.
    QTest::newRow("text piece") << QPoint(150, 60) << "piece" << QPoint(2, 2);
    QTest::newRow("picture") << QPoint(20, 20) << "picture" << QPoint(-2, -2);
    QTest::newRow("body rim") << QPoint(299, 60) << "body" << QPoint(-2, -2);
}

// Checks which control is hit before pressing, so that a changed layout fails there and not later
// as a wrong shift. For the picture, the stored point is the press point plus (-2 + 15, -2), that
// is 13 to the right and 2 up.
void TestCardPointer::shortClickRuns() {
    QFETCH(QPoint, bodyPoint);
    QFETCH(QString, control);
    QFETCH(QPoint, shift);
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "next.html")});
    const QPoint at = d.onCard(0, bodyPoint);
    const CardHit::Area expected = control == "piece"     ? CardHit::Area::Piece
                                   : control == "picture" ? CardHit::Area::Picture
                                                          : CardHit::Area::Body;
    QCOMPARE(d.view(0)->hitAt(bodyPoint).area, expected);
    Pointer p;
    p.press(d.view(0), at);
    // RFLG is -1 while a left press can still become a click, 1 after a right press, and 0 once
    // 300 ms have passed.
    QCOMPARE(d.press().RFLG, -1);
    // The last millisecond that still counts as a click; longPressRunsNothing takes the next one.
    d.fake.advance(299);
    p.release(at);
    QCOMPARE(d.links, QStringList({"next.html"}));
    QCOMPARE(d.press().KK, 0);
    // The release point, 15 desk units to the right, is where a flash text would show.
    QCOMPARE(QPoint(d.press().PGX, d.press().PGY), at + shift + QPoint(15, 0));
    // PGKX and PGKY hold the card's top-left corner on the screen, whichever control was pressed.
    QCOMPARE(QPoint(d.st().PGKX, d.st().PGKY), d.view(0)->mapToGlobal(QPoint(0, 0)));
}

void TestCardPointer::longPressRunsNothing() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "next.html")});
    QSignalSpy menus(&d.desk->cardPointer(), &CardPointer::cardMenuOpened);
    const QPoint at = d.onCard(0, QPoint(20, 20));
    Pointer p;
    p.press(d.view(0), at);
    // The limit itself already ends the click phase. RFLG drops to 0 as the clock advances, with
    // no mouse event needed.
    d.fake.advance(300);
    QCOMPARE(d.press().RFLG, 0);
    p.release(at);
    QVERIFY(d.links.isEmpty());
    QCOMPARE(menus.count(), 0);
    QCOMPARE(d.body(0), QRect(100, 100, 300, 150)); // held still: not moved either
}

void TestCardPointer::rightPress_data() {
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("menu");
    QTest::newRow("within 300 ms") << 299 << true;
    QTest::newRow("held 300 ms") << 300 << false;
}

// Uses the second of two cards, so that PBAN has to be 1 and a default of 0 would be noticed. That
// card has a link too, which a right press must not run in either row.
void TestCardPointer::rightPress() {
    QFETCH(int, heldMs);
    QFETCH(bool, menu);
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150)),
                cardRecord("b.txt", QRect(500, 100, 300, 150), 1, "B", "b.html")});
    QSignalSpy menus(&d.desk->cardPointer(), &CardPointer::cardMenuOpened);
    const QPoint at = d.onCard(1, QPoint(40, 30)); // on the picture: picture coordinates
    Pointer p;
    p.press(d.view(1), at, Qt::RightButton);
    QCOMPARE(d.press().RFLG, 1);
    QCOMPARE(d.st().PBAN, 1);
    d.fake.advance(heldMs);
    p.release(at);
    QVERIFY(d.links.isEmpty());
    QCOMPARE(menus.count(), menu ? 1 : 0);
    QCOMPARE(d.desk->cardPointer().cardMenu()->isVisible(), menu);
    if (menu) {
        // 186 left of and 10 below the release point.
        const QPoint expected = d.desk->mapToGlobal(QPoint(500 + 38 - 186, 100 + 28 + 10));
        // The press at (40, 30) is (38, 28) on the picture, so the menu opens at desk point (352,
        // 138): 500 + 38 - 186 and 100 + 28 + 10.
        QCOMPARE(menus.first().first().toPoint(), expected);
        QCOMPARE(d.press().KK, 1);
    }
}

// With the one-shot mode on, a left click opens the card menu once, then the mode is off.
void TestCardPointer::oneShotRightClickMode() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "a.html")});
    QSignalSpy menus(&d.desk->cardPointer(), &CardPointer::cardMenuOpened);
    d.desk->toggleRightClickMode();
    QVERIFY(d.st().RFLGK);
    // Set by hand so that the click can be seen to clear it along with RFLGK.
    d.st().MSON = true;
    const QPoint at = d.onCard(0, QPoint(20, 20));
    Pointer p;
    p.press(d.view(0), at);
    p.release(at);
    QCOMPARE(menus.count(), 1);
    QVERIFY(d.links.isEmpty());
    QVERIFY(!d.st().RFLGK);
    QVERIFY(!d.st().MSON);
    QVERIFY(!d.desk->toolbar().rightClickButton->isChecked());
    // The menu is closed and a second goes by, so the next click starts afresh and must run the
    // link.
    d.desk->cardPointer().cardMenu()->close();
    d.fake.advance(1000);
    p.press(d.view(0), at);
    p.release(at);
    QCOMPARE(d.links, QStringList({"a.html"}));
    QCOMPARE(menus.count(), 1);
}

// BUSY is set between press and release, so it is the release that finds the desk busy and runs
// nothing.
void TestCardPointer::pressIgnoredWhileBusy() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "a.html")});
    const QPoint at = d.onCard(0, QPoint(20, 20));
    Pointer p;
    p.press(d.view(0), at);
    d.st().BUSY = true;
    p.release(at);
    d.st().BUSY = false;
    QVERIFY(d.links.isEmpty());
}

// A held press moves the card so that the press point stays under the pointer; a single jump
// of more than 10 pixels is skipped and the next small step catches up.
void TestCardPointer::moveKeepsPressPointAndSkipsJumps() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150))});
    QPoint at = d.onCard(0, QPoint(40, 30)); // picture coordinates 38, 28
    Pointer p;
    p.press(d.view(0), at);
    p.move(at + QPoint(5, 5)); // within the click phase: nothing moves
    QCOMPARE(d.body(0).topLeft(), QPoint(100, 100));
    d.fake.advance(300);
    p.move(at + QPoint(9, 9));
    // 100 + 9: the whole way from the press point counts, including the 5 pixels made during the
    // click phase.
    QCOMPARE(d.body(0).topLeft(), QPoint(109, 109));
    p.move(at + QPoint(40, 9)); // a jump of 31 pixels: skipped
    QCOMPARE(d.body(0).topLeft(), QPoint(109, 109));
    // The pointer went from 40 to 45, a step of 5, so the skipped position still counts as the
    // last one. The card lands at 100 + 45 because its place comes from the press point, not from
    // adding up the steps taken.
    p.move(at + QPoint(45, 9)); // the next small step catches up
    QCOMPARE(d.body(0).topLeft(), QPoint(145, 109));
    p.release(at + QPoint(45, 9));
    QCOMPARE(d.body(0).size(), QSize(300, 150));
    QVERIFY(d.links.isEmpty());
}

void TestCardPointer::edgeResizeOrMove_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("inset"); // pixels inside the right edge
    QTest::addColumn<QRect>("after");
    // Pressed 2 pixels inside, the body takes the press (picture coordinates 296): width is
    // the pointer's picture x + 4 after 6 pixels to the right: 300 + 2 + 6.
    QTest::newRow("rectangle, 2 px: resizes") << 1 << 2 << QRect(100, 100, 308, 150);
    // 5 pixels inside lies on the picture, outside the 3-pixel margin: the card moves.
    QTest::newRow("rectangle, 5 px: moves") << 1 << 5 << QRect(106, 100, 300, 150);
    // An ellipse has a margin of 8: 5 pixels inside still resizes (picture x 293 + 6 + 4).
    QTest::newRow("ellipse, 5 px: resizes") << 0 << 5 << QRect(100, 100, 303, 150);
}

void TestCardPointer::edgeResizeOrMove() {
    QFETCH(int, shape);
    QFETCH(int, inset);
    QFETCH(QRect, after);
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), shape)});
    // The inset is counted from the card's right edge, halfway down, where an ellipse too reaches
    // its full width.
    const QPoint at = d.onCard(0, QPoint(300 - inset, 75));
    Pointer p;
    p.press(d.view(0), at);
    p.move(at);
    d.fake.advance(300);
    // Six pixels stay under the limit of 10 above which a single move is skipped.
    p.move(at + QPoint(6, 0));
    p.release(at + QPoint(6, 0));
    QCOMPARE(d.body(0), after);
    if (shape == 0) {
        // Clipped again to the ellipse of the new size.
        const QRegion mask = d.view(0)->mask();
        // The first point lies near the right tip of the new ellipse and must be inside; the
        // second has the same x but sits in the top corner, which the ellipse leaves out. A mask
        // kept from the old size would not fit the new width.
        QVERIFY(mask.contains(QPoint(after.width() - 3, 75)));
        QVERIFY(!mask.contains(QPoint(after.width() - 3, 3)));
    }
    // The picture follows the new width with 2 pixels left free on each side: 308 gives 304, while
    // the card that just moved keeps 296.
    QCOMPARE(d.card(0).face.picture.width(), after.width() - 4);
}

// Dragging the bottom edge lays the text out again: a 200-pixel card without picture shows one
// line at size 100; at 100 pixels, 50.
void TestCardPointer::bottomEdgeScalesFont() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 200, 200))});
    QCOMPARE(d.card(0).face.pieces[0].pointSize, 100);
    QPoint at = d.onCard(0, QPoint(100, 198));
    Pointer p;
    p.press(d.view(0), at);
    p.move(at);
    d.fake.advance(300);
    // Ten steps of exactly 10 pixels: a move is skipped above 10, so each of these counts.
    for (int i = 0; i < 10; ++i) {
        at -= QPoint(0, 10);
        p.move(at);
    }
    // The pointer has now gone up 102 pixels, from 198 to 96 below the card's top; 96 + 4 gives
    // the height of 100.
    at -= QPoint(0, 2);
    p.move(at);
    p.release(at);
    QCOMPARE(d.body(0), QRect(100, 100, 200, 100));
    QCOMPARE(d.card(0).face.pieces[0].pointSize, 50);
    // The picture is 4 lower than the card, as with the width.
    QCOMPARE(d.card(0).face.picture.height(), 96);
    // Not written by the drag: the card file keeps its height until the card is saved.
    QVERIFY(readAll(d.dir() + "a.txt").contains(",100,100,200,200,"));
}

void TestCardPointer::resizeNeverBelowMinimum() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 60, 60))});
    QPoint at = d.onCard(0, QPoint(1, 1)); // the top-left corner: left and top edges
    Pointer p;
    p.press(d.view(0), at);
    p.move(at);
    d.fake.advance(300);
    // Eight steps of 10 make 80 pixels, more than the card's 60, so without a lower limit the size
    // would pass zero. Both edges stop at 16.
    for (int i = 0; i < 8; ++i) {
        at += QPoint(10, 10);
        p.move(at);
    }
    p.release(at);
    QVERIFY(d.body(0).width() >= 16);
    QVERIFY(d.body(0).height() >= 16);
    QCOMPARE(d.body(0).width(), 16);
    QCOMPARE(d.body(0).height(), 16);
}

void TestCardPointer::pressBringsCardToFront() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150)),
                cardRecord("b.txt", QRect(200, 150, 300, 150))});
    QWidget *panel = d.desk->deskPanel();
    // Qt stacks sibling widgets in the order of their parent's child list, and raising one moves
    // it to the end. A higher index therefore means the card is in front.
    const auto order = [&] {
        return panel->children().indexOf(d.view(0)) > panel->children().indexOf(d.view(1));
    };
    // The card made later starts in front, so the press has something to change.
    QVERIFY(!order());
    const QPoint at = d.onCard(0, QPoint(20, 20));
    Pointer p;
    p.press(d.view(0), at);
    p.release(at);
    QVERIFY(order());
}

// Compares the complete list, so an item added, removed, renamed or moved fails the test. An empty
// desk will do, as the menu exists without a card.
void TestCardPointer::cardMenuItemsInOrder() {
    CardDesk d({});
    const QStringList texts = menuTexts(d.desk->cardPointer().cardMenu());
    QStringList expected = {"サイズ",     "  > ×４",    "  > ×３",    "  > ×２",
                            "  > １／２", "  > １／３", "  > １／４", "文字の前に☆",
                            "  > 星",     "  > 二重丸", "  > 丸",     "  > ダイヤ",
                            "  > 上三角", "  > 下三角", "  > 消し",   "文字色"};
    // This is not the order of the PT numbers: red stands fourth here but is PT 2 in
    // flashTextShowsFirst.
    for (const char *t :
         {"黒文字", "紫文字", "藤文字", "赤文字", "緑文字", "黄文字", "青文字", "水文字", "白文字"})
        expected << "  > " + QString::fromUtf8(t);
    expected << "カード色";
    // Here the place in the list agrees with the card colour numbers used in these tests: yellow
    // is 4th, sky blue 9th, blue 10th and transparent 19th.
    for (const char *t : {"白色カード", "赤紫色カード", "水色カード", "黄色カード", "若葉色カード",
                          "黒色カード", "灰色カード", "銀色カード", "空色カード", "青色カード",
                          "紺色カード", "薄緑色カード", "青緑色カード", "緑色カード",
                          "黄土色カード", "茶色カード", "紫色カード", "赤色カード", "透明カード"})
        expected << "  > " + QString::fromUtf8(t);
    // Deleting takes one more step than the items above: the entry opens a sub-menu, and the
    // action sits in there.
    expected << "カードの編集"
             << "カードのコピー"
             << "カードの削除"
             << "  > 削除の実行";
    QCOMPARE(texts, expected);
}

// Opens the menu on the second card and triggers its items directly. The items act on the card
// that was right-clicked, so the first one must keep its size.
void TestCardPointer::menuSizeAndMarkItems() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150)),
                cardRecord("b.txt", QRect(500, 100, 50, 50), 1, "りんご")});
    const QPoint at = d.onCard(1, QPoint(20, 20));
    Pointer p;
    p.press(d.view(1), at, Qt::RightButton);
    p.release(at);
    QMenu *menu = d.desk->cardPointer().cardMenu();
    // The path has to match the item texts exactly, full-width digits and slash included;
    // otherwise menuItem finds nothing.
    menuItem(menu, "サイズ / １／４")->trigger();
    // A quarter of 50 is 12.5, so the minimum of 16 applies here as it does when dragging.
    QCOMPARE(d.body(1).size(), QSize(16, 16));
    // The two beeps cover the right click and the size item together.
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Beep, Sound::Beep}));
    d.fake.clearCalls();
    menuItem(menu, "文字の前に☆ / 星")->trigger();
    QCOMPARE(d.card(1).face.texts.L1, QStringLiteral("★りんご"));
    QCOMPARE(d.card(1).KS, QStringLiteral("★"));
    menuItem(menu, "文字の前に☆ / ダイヤ")->trigger();
    // After a star and then a diamond, one 消し leaves the bare text, with no mark of either kind.
    menuItem(menu, "文字の前に☆ / 消し")->trigger();
    QCOMPARE(d.card(1).face.texts.L1, QStringLiteral("りんご"));
    // One sound for each of the three mark items, in the order they were triggered.
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Warning, Sound::Information, Sound::Beep}));
    QCOMPARE(d.body(0).size(), QSize(300, 150)); // only the card the menu was opened on
}

// A link with a switch marker acts as a switch; what is left of it runs as the link.
void TestCardPointer::switchLinkActsAndRunsRest() {
    CardDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A/+B+/", "/+x.html"),
                cardRecord("b.txt", QRect(500, 100, 300, 150), 1, "C", "/*")});
    QCOMPARE(d.card(0).face.texts.L1, QStringLiteral("A"));
    Pointer p;
    QPoint at = d.onCard(0, QPoint(20, 20));
    p.press(d.view(0), at);
    p.release(at);
    QCOMPARE(d.st().switches.ST1, 1);
    QCOMPARE(d.card(0).face.texts.L1, QStringLiteral("AB"));
    QCOMPARE(d.links, QStringList({"x.html"}));
    d.fake.advance(1000);
    at = d.onCard(1, QPoint(20, 20));
    p.press(d.view(1), at);
    p.release(at);
    QCOMPARE(d.st().switches.ST1, 0);
    QCOMPARE(d.card(0).face.texts.L1, QStringLiteral("A"));
    QCOMPARE(d.links, QStringList({"x.html"})); // nothing left of "/*" to run
}

void TestCardPointer::peelCardFoldsAndUnfolds_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("peel card") << "1";
    // A peel card saved while folded: it must still fold again and run its link.
    QTest::newRow("saved folded") << "2";
}

// KAKU switches between "2" and "1" with each press. A card stored as "1" is loaded folded to 20 x
// 20, one stored as "2" is loaded whole, yet both hold "2" after loading, so the same two presses
// must give the same results for both.
void TestCardPointer::peelCardFoldsAndUnfolds() {
    QFETCH(QString, stored);
    CardRecord peel = cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "next.html");
    peel.KAKU = stored;
    CardDesk d({peel});
    // Read once the desk has started, so the comparison at the end covers the two presses.
    const QByteArray before = readAll(d.dir() + "a.txt");
    const bool startsFolded = stored == "1";
    QCOMPARE(d.body(0).size(), startsFolded ? QSize(20, 20) : QSize(300, 150));
    QCOMPARE(d.card(0).KAKU, QStringLiteral("2"));

    // First press: shown whole, the link does not run.
    Pointer p;
    // (10, 10) lies on the card in both states, as the folded one measures 20 x 20.
    QPoint at = d.onCard(0, QPoint(10, 10));
    p.press(d.view(0), at);
    p.release(at);
    // The full size and place come back from the card's own record, not from the folded view.
    QCOMPARE(d.body(0), QRect(100, 100, 300, 150));
    QCOMPARE(d.card(0).KAKU, QStringLiteral("1"));
    QVERIFY(!d.card(0).folded);
    QCOMPARE(d.card(0).face.texts.L1, QStringLiteral("A"));
    QVERIFY(d.links.isEmpty());
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Information}));

    // Second press: folded again, and the link runs.
    d.fake.advance(1000);
    at = d.onCard(0, QPoint(10, 10));
    p.press(d.view(0), at);
    p.release(at);
    QCOMPARE(d.body(0).size(), QSize(20, 20));
    QVERIFY(d.card(0).folded);
    QCOMPARE(d.card(0).KAKU, QStringLiteral("2"));
    QCOMPARE(d.links, QStringList({"next.html"}));
    QCOMPARE(readAll(d.dir() + "a.txt"), before); // folding writes nothing
}

// A stamp card's link does not run (its switch markers act); it arms stamping, and the next
// left press on the free desk places a stamped copy there.
void TestCardPointer::stampCardArmsStamping() {
    CardRecord stamp = cardRecord("s.txt", QRect(100, 100, 200, 120), 1, "S", "/+go.html");
    // STP 1 makes the card a stamp; the copy it places gets STP 2.
    stamp.STP = 1;
    CardDesk d({stamp});
    Pointer p;
    const QPoint at = d.onCard(0, QPoint(20, 20));
    p.press(d.view(0), at);
    p.release(at);
    QVERIFY(d.st().POM);
    QVERIFY(d.links.isEmpty());
    // The "/+" in the link has acted although "go.html" was not handed on.
    QCOMPARE(d.st().switches.ST1, 1);
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Warning}));

    d.fake.clearCalls();
    // Presses on the free desk reach the picture layer, so the event goes there and not to a card
    // view.
    QWidget *layer = &d.desk->pictureLayer();
    QTest::mousePress(layer, Qt::LeftButton, Qt::NoModifier, QPoint(700, 500));
    QTest::mouseRelease(layer, Qt::LeftButton, Qt::NoModifier, QPoint(700, 500));
    QVERIFY(!d.st().POM);
    QCOMPARE(d.cards().count(), 2);
    // The copy's top-left corner is the pressed point, and its size is the stamp's.
    QCOMPARE(d.body(1), QRect(700, 500, 200, 120));
    QCOMPARE(d.card(1).STP, 2);
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Information}));
    const QString name = d.card(1).FN;
    // The name is the desk's date and time. The exact value can be checked because this test does
    // not advance the clock.
    QCOMPARE(name, QStringLiteral("20240408-090000.txt"));
    QVERIFY(QFile::exists(d.dir() + name));

    // Disarmed: the next free-desk press places nothing.
    QTest::mousePress(layer, Qt::LeftButton, Qt::NoModifier, QPoint(300, 700));
    QTest::mouseRelease(layer, Qt::LeftButton, Qt::NoModifier, QPoint(300, 700));
    QCOMPARE(d.cards().count(), 2);
}

void TestCardPointer::flashTextShowsFirst_data() {
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QList<Sound>>("sounds");
    // Closing with the left button and letting the time run out both run the link; the right
    // button drops it and adds a beep.
    QTest::newRow("left click") << "left" << QStringList({"next.html"})
                                << QList<Sound>({Sound::Information});
    QTest::newRow("right click cancels")
        << "right" << QStringList() << QList<Sound>({Sound::Information, Sound::Beep});
    QTest::newRow("5 seconds") << "timer" << QStringList({"next.html"})
                               << QList<Sound>({Sound::Information});
}

void TestCardPointer::flashTextShowsFirst() {
    QFETCH(QString, closeBy);
    QFETCH(QStringList, links);
    QFETCH(QList<Sound>, sounds);
    CardRecord c = cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "next.html");
    // A card with a text in KF opens the floating window on a short click and holds its link back
    // until that window closes.
    c.KF = "H2O";
    c.PT = 2; // red
    CardDesk d({c});
    FloatingWindow &f = *d.floating;
    Pointer p;
    const QPoint at = d.onCard(0, QPoint(40, 30));
    p.press(d.view(0), at);
    p.release(at);
    QVERIFY(f.isOpen());
    QVERIFY(f.isVisible());
    QCOMPARE(f.windowModality(), Qt::ApplicationModal);
    QCOMPARE(f.windowTitle(), QStringLiteral("next.html"));
    QVERIFY(d.links.isEmpty()); // not before the window closes
    QCOMPARE(f.piece(0)->text(), QStringLiteral("H"));
    QCOMPARE(f.piece(1)->text(), QStringLiteral("2"));
    QCOMPARE(f.piece(2)->text(), QStringLiteral("O"));
    // The lowered digit has half the size of its neighbours, 30 to 60, and starts half a letter's
    // height further down. The pieces stand side by side without gaps, and the window is 10 pixels
    // wider than their sum.
    QCOMPARE(f.piece(0)->font().pointSize(), 60);
    QCOMPARE(f.piece(1)->font().pointSize(), 30);
    QCOMPARE(f.piece(0)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(f.piece(0)->pos(), QPoint(0, 5));
    QCOMPARE(f.piece(1)->y(), 5 + f.piece(0)->height() / 2);
    QCOMPARE(f.piece(1)->x(), f.piece(0)->width());
    QCOMPARE(f.width(), f.piece(0)->width() + f.piece(1)->width() + f.piece(2)->width() + 10);
    QCOMPARE(f.height(), 120);
    // A rim of 2 pixels is left around the panel: 120 - 4 = 116.
    QCOMPARE(f.panel()->geometry(), QRect(2, 2, f.width() - 4, 116));
    // The window opens at the release point stored by the press, already shifted 15 to the right.
    QCOMPARE(f.pos(), QPoint(d.press().PGX, d.press().PGY));

    if (closeBy == "timer") {
        // One millisecond short of 5 seconds it is still open; the next one closes it.
        d.fake.advance(4999);
        QVERIFY(f.isOpen());
        d.fake.advance(1);
    } else {
        const Qt::MouseButton button = closeBy == "left" ? Qt::LeftButton : Qt::RightButton;
        QTest::mousePress(f.panel(), button, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseRelease(f.panel(), button, Qt::NoModifier, QPoint(10, 10));
    }
    QVERIFY(!f.isOpen());
    QVERIFY(!f.isVisible());
    QCOMPARE(d.links, links);
    QCOMPARE(d.fake.sounds(), sounds);
}

void TestCardPointer::flashWindowStaysInsideDesk() {
    CardRecord c = cardRecord("a.txt", QRect(1700, 950, 200, 120), 1, "A", "x");
    c.KF = "とても長いフラッシュ文字";
    CardDesk d({c});
    Pointer p;
    // The press lands at desk point (1850, 1050). A window 120 high cannot fit below that, nor the
    // long text to the right of it, so the window has to be pushed back until it touches both
    // edges.
    const QPoint at = d.onCard(0, QPoint(150, 100));
    p.press(d.view(0), at);
    p.release(at);
    FloatingWindow &f = *d.floating;
    QVERIFY(f.isOpen());
    const QRect desk(d.desk->mapToGlobal(QPoint(0, 0)), d.desk->size());
    QVERIFY(desk.contains(f.geometry()));
    QCOMPARE(f.geometry().right(), desk.right());
    QCOMPARE(f.geometry().bottom(), desk.bottom());
    f.cancel();
    QVERIFY(d.links.isEmpty()); // a window closed by the desk lets no link run
}

// Moves the window by one of its letters, then releases. The release closes the window and runs
// the link even after a drag.
void TestCardPointer::flashWindowDrags() {
    CardRecord c = cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "A", "next.html");
    c.KF = "Na+";
    CardDesk d({c});
    Pointer p;
    const QPoint at = d.onCard(0, QPoint(40, 30));
    p.press(d.view(0), at);
    p.release(at);
    FloatingWindow &f = *d.floating;
    QCOMPARE(f.piece(0)->text(), QStringLiteral("Na"));
    // Piece 4 is the fifth of the six pieces, the one that holds a sign.
    QCOMPARE(f.piece(4)->text(), QStringLiteral("+"));
    const QPoint start = f.pos();
    QWidget *label = f.piece(0);
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(label, QPoint(35, 25));
    // From (5, 5) to (35, 25) on the label is a way of (30, 20), which the window follows.
    QCOMPARE(f.pos(), start + QPoint(30, 20));
    QVERIFY(d.links.isEmpty());
    // The label moved along with the window, so its point (5, 5) is under the pointer again.
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!f.isOpen());
    QCOMPARE(d.links, QStringList({"next.html"}));
}

// The window behind the panel starts blue, turns navy with a blue card and silver with a
// transparent one. Olive and maroon set the panel alone and keep the window colour of the flash
// before, hence the "before" column. Number 25 changes neither.
void TestCardPointer::flashColours_data() {
    QTest::addColumn<int>("before"); // card colour shown before, 0 for none
    QTest::addColumn<int>("p");
    QTest::addColumn<QColor>("panel");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QColor>("window");
    const QColor blue(0, 0, 255), navy(0, 0, 128), silver(192, 192, 192);
    QTest::newRow("yellow") << 0 << 4 << QColor(255, 255, 0) << true << blue;
    QTest::newRow("grey gets silver") << 0 << 7 << silver << true << blue;
    QTest::newRow("blue on navy") << 0 << 10 << blue << true << navy;
    QTest::newRow("olive, first") << 0 << 15 << QColor(128, 128, 0) << true << blue;
    QTest::newRow("olive after blue card") << 10 << 15 << QColor(128, 128, 0) << true << navy;
    QTest::newRow("maroon after transparent") << 19 << 16 << QColor(128, 0, 0) << true << silver;
    // The panel's palette still says blue, but with the fill turned off that colour is not
    // painted.
    QTest::newRow("transparent") << 0 << 19 << blue << false << silver;
    QTest::newRow("outside the table keeps") << 10 << 25 << blue << true << navy;
}

void TestCardPointer::flashColours() {
    QFETCH(int, before);
    QFETCH(int, p);
    QFETCH(QColor, panel);
    QFETCH(bool, filled);
    QFETCH(QColor, window);
    CardDesk d({});
    FloatingWindow &f = *d.floating;
    FlashRequest flash;
    flash.text = "X";
    flash.deskWidth = 1920;
    flash.deskHeight = 1080;
    // An earlier flash in the same window, closed again, leaves its colours behind for the one
    // under test.
    if (before) {
        flash.cardColour = before;
        f.showFlash(flash, nullptr);
        f.cancel();
    }
    flash.cardColour = p;
    f.showFlash(flash, nullptr);
    QCOMPARE(f.panel()->palette().color(QPalette::Window), panel);
    QCOMPARE(f.panel()->autoFillBackground(), filled);
    QCOMPARE(f.palette().color(QPalette::Window), window);
    f.cancel();
}

QTEST_MAIN(TestCardPointer)
#include "test_card_pointer.moc"
