// The card model without any window: which area of a card a press lands on, the point the
// press handlers get, the edges a press grabs, the click phase, and what a drag does to the
// card (moves, edge resizing with its minimums, folded cards), with the change signals that
// views follow.

#include "desk/card_model.h"
#include "desk/desk_fonts.h"
#include "desk/desk_state.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tavlo;

// Each test builds its own Model, a desk with a card list on it, and checks either one of the free
// functions on plain points or the list's state after a call. Most cases are table rows: a _data
// method fills the columns and the method of the same name fetches one row per run, so CardHit and
// EdgeGrab have to be metatypes. Cards are really laid out, which measures text, so the font
// substitutes go in before any table is filled. The drag and list tests also count signals with
// QSignalSpy, since views depend on exactly one signal per change.
Q_DECLARE_METATYPE(tavlo::CardHit)
Q_DECLARE_METATYPE(tavlo::EdgeGrab)

namespace {

// A 300 x 150 rectangular card at (100, 100) with the text "H2O" on a 1920 x 1080 desk.
struct Model {
    // Declared before the card list because members are built in this order and the list's
    // constructor takes the desk. The sizes are set in the constructor body, after the list exists
    // but before any card is added.
    DeskState desk;
    CardModel cards{desk};
    Model() {
        desk.NOWX = desk.ZETTAIX0 = 1920;
        desk.NOWY = desk.ZETTAIY0 = 1080;
    }
    // P = 4 is what the colour codes in changeSignalsAndPositions rest on. The file name is
    // numbered by the count before appending, so the first three cards are c0, c1 and c2; adding
    // after a removal can repeat a name.
    int add(QRect body, int shape = 1, const QString &text = QStringLiteral("H2O")) {
        CardRecord r;
        r.X = body.x(), r.Y = body.y(), r.XX = body.width(), r.YY = body.height();
        r.P = 4, r.PT = 1, r.R = shape;
        r.T = text;
        r.FN = QStringLiteral("c%1.txt").arg(cards.count());
        return cards.append(r);
    }
};

// The index counts from 0, so piece(0) is the main text and piece(1) the first lowered digit.
CardHit piece(int i) {
    return {CardHit::Area::Piece, i};
}
const CardHit kPicture{CardHit::Area::Picture, -1};
// Relies on a default-built CardHit meaning the body, as EdgeGrab{} means no edge below.
const CardHit kBody{};

} // namespace

class TestCardModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before the _data methods too, which matters because hitAreas_data already
    // lays out a card.
    void initTestCase() { installFontSubstitutes(); }
    void hitAreas_data();
    void hitAreas();
    void foldedCardIsAllBody();
    void handlerPoints_data();
    void handlerPoints();
    void grabbedEdges_data();
    void grabbedEdges();
    void clickPhase_data();
    void clickPhase();
    void drags_data();
    void drags();
    void dragOfAFoldedCardOnlyMoves();
    void changeSignalsAndPositions();
};

void TestCardModel::hitAreas_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<CardHit>("expected");
    // This model lives only while the table is filled. The points taken from its face still fit in
    // hitAreas because that test adds a card with the same rectangle and text, hence the same
    // layout.
    Model m;
    m.add(QRect(100, 100, 300, 150));
    const CardFace &face = m.cards.at(0).face;
    QTest::newRow("main text") << face.pieces[0].rect().center() << piece(0);
    QTest::newRow("lowered digit") << face.pieces[1].rect().center() << piece(1);
    QTest::newRow("picture outside the text") << QPoint(10, 140) << kPicture;
    QTest::newRow("left rim") << QPoint(1, 75) << kBody;
    // The picture is 146 high and starts 2 px down, so it ends at y = 147 and 148 is already the
    // rim.
    QTest::newRow("bottom rim") << QPoint(150, 148) << kBody;
}

void TestCardModel::hitAreas() {
    QFETCH(QPoint, at);
    QFETCH(CardHit, expected);
    Model m;
    m.add(QRect(100, 100, 300, 150));
    QCOMPARE(hitCardArea(m.cards.at(0), at), expected);
}

void TestCardModel::foldedCardIsAllBody() {
    Model m;
    m.add(QRect(100, 100, 300, 150));
    m.cards.fold(0);
    // All three points lie inside the 20 x 20 folded square, (19, 19) being its last pixel; none
    // may report a piece or the picture.
    for (const QPoint at : {QPoint(10, 10), QPoint(3, 3), QPoint(19, 19)})
        QCOMPARE(hitCardArea(m.cards.at(0), at), kBody);
}

void TestCardModel::handlerPoints_data() {
    QTest::addColumn<CardHit>("hit");
    QTest::addColumn<bool>("move");
    QTest::addColumn<QPoint>("expected"); // for the body point (50, 40)
    // The 2 px are the rim between body and picture. A body press is shifted by it to (48, 38),
    // while a body move stays as it is.
    QTest::newRow("body press") << kBody << false << QPoint(48, 38);
    QTest::newRow("body move") << kBody << true << QPoint(50, 40);
    QTest::newRow("picture press") << kPicture << false << QPoint(48, 38);
    QTest::newRow("picture move") << kPicture << true << QPoint(48, 38);
    // A press on a piece shifts the other way, from (50, 40) to (52, 42), and a move is again
    // unshifted. Only the picture gives the same point for both.
    QTest::newRow("piece press") << piece(2) << false << QPoint(52, 42);
    QTest::newRow("piece move") << piece(2) << true << QPoint(50, 40);
}

void TestCardModel::handlerPoints() {
    QFETCH(CardHit, hit);
    QFETCH(bool, move);
    QFETCH(QPoint, expected);
    Model m;
    m.add(QRect(100, 100, 300, 150));
    QCOMPARE(handlerPoint(m.cards.at(0), hit, QPoint(50, 40), move), expected);
}

void TestCardModel::grabbedEdges_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPoint>("at"); // in a 296 x 146 picture
    QTest::addColumn<EdgeGrab>("expected");
    QTest::newRow("rectangle middle") << 1 << QPoint(150, 70) << EdgeGrab{};
    // EdgeGrab lists right, bottom, left, top. Here 296 - 294 = 2 still grabs and 296 - 293 = 3
    // does not; for the ellipse below, 296 - 289 = 7 still grabs.
    QTest::newRow("rectangle right, 3 px")
        << 1 << QPoint(294, 70) << EdgeGrab{true, false, false, false};
    QTest::newRow("rectangle right, 4 px: not") << 1 << QPoint(293, 70) << EdgeGrab{};
    QTest::newRow("rectangle top-left corner")
        << 1 << QPoint(2, 2) << EdgeGrab{false, false, true, true};
    QTest::newRow("ellipse right, 7 px")
        << 0 << QPoint(289, 70) << EdgeGrab{true, false, false, false};
    QTest::newRow("ellipse bottom-right")
        << 0 << QPoint(290, 140) << EdgeGrab{true, true, false, false};
    QTest::newRow("ellipse left, 8 px: not") << 0 << QPoint(8, 70) << EdgeGrab{};
}

void TestCardModel::grabbedEdges() {
    QFETCH(int, shape);
    QFETCH(QPoint, at);
    QFETCH(EdgeGrab, expected);
    // The namespace is spelled out because the test method of the same name hides the free
    // function.
    QCOMPARE(tavlo::grabbedEdges(QSize(296, 146), shape, at), expected);
}

void TestCardModel::clickPhase_data() {
    QTest::addColumn<int>("RFLG");
    QTest::addColumn<bool>("oneShot");
    QTest::addColumn<int>("expected");
    QTest::newRow("short left press runs") << -1 << false << int(ReleaseAction::RunCard);
    QTest::newRow("right press opens the menu") << 1 << false << int(ReleaseAction::CardMenu);
    QTest::newRow("one-shot mode turns a left press into the menu")
        << -1 << true << int(ReleaseAction::CardMenu);
    QTest::newRow("long press does nothing") << 0 << false << int(ReleaseAction::Nothing);
}

void TestCardModel::clickPhase() {
    QFETCH(int, RFLG);
    QFETCH(bool, oneShot);
    QFETCH(int, expected);
    QCOMPARE(int(releaseAction(RFLG, oneShot)), expected);
    // The limit of 10 px holds for each axis separately: 10 across and 10 up together are no jump,
    // although the straight distance is about 14, while 11 on one axis is.
    QVERIFY(!isPointerJump(QPoint(10, 10), QPoint(20, 0)));
    QVERIFY(isPointerJump(QPoint(10, 10), QPoint(21, 10)));
    QVERIFY(isPointerJump(QPoint(10, 10), QPoint(10, -1)));
}

void TestCardModel::drags_data() {
    QTest::addColumn<EdgeGrab>("grab");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRect>("expected"); // the card starts at (100, 100, 300, 150)
    QTest::newRow("move") << EdgeGrab{} << QPoint(50, 50) << QPoint(60, 45)
                          << QRect(110, 95, 300, 150);
    // The new width is the pointer's x plus 4, the rim on both sides: 396 + 4 = 400.
    QTest::newRow("right edge") << EdgeGrab{true, false, false, false} << QPoint(294, 70)
                                << QPoint(396, 70) << QRect(100, 100, 400, 150);
    // 13 + 4 = 17 is under 18 and drops to 16, whereas 14 + 4 = 18 in the next case is kept, so a
    // width of 17 does not occur.
    QTest::newRow("right edge under 18 snaps to 16")
        << EdgeGrab{true, false, false, false} << QPoint(294, 70) << QPoint(13, 70)
        << QRect(100, 100, 16, 150);
    QTest::newRow("right edge at 18 stays")
        << EdgeGrab{true, false, false, false} << QPoint(294, 70) << QPoint(14, 70)
        << QRect(100, 100, 18, 150);
    QTest::newRow("bottom edge never under 16")
        << EdgeGrab{false, true, false, false} << QPoint(150, 144) << QPoint(150, 5)
        << QRect(100, 100, 300, 16);
    // The left goes from 100 to 78 and the width grows by the same 22, so the right edge stays at
    // 78 + 322 = 400.
    QTest::newRow("left edge keeps the right edge")
        << EdgeGrab{false, false, true, false} << QPoint(1, 70) << QPoint(-19, 70)
        << QRect(78, 100, 322, 150);
    // The left edge still follows the pointer, to 497, and only the width is held at 16, so the
    // right edge ends at 513 instead of 400.
    QTest::newRow("left edge past the right keeps 16")
        << EdgeGrab{false, false, true, false} << QPoint(1, 70) << QPoint(400, 70)
        << QRect(497, 100, 16, 150);
    QTest::newRow("top edge keeps the bottom edge")
        << EdgeGrab{false, false, false, true} << QPoint(150, 1) << QPoint(150, 31)
        << QRect(100, 128, 300, 122);
}

void TestCardModel::drags() {
    QFETCH(EdgeGrab, grab);
    QFETCH(QPoint, press);
    QFETCH(QPoint, at);
    QFETCH(QRect, expected);
    Model m;
    m.add(QRect(100, 100, 300, 150));
    QSignalSpy changed(&m.cards, &CardModel::cardChanged);
    CardDrag d;
    d.grab = grab;
    d.press = press;
    // The edges before the drag, as position plus size: 100 + 300 and 100 + 150. They must match
    // the card added above.
    d.oldRight = 400;
    d.oldBottom = 250;
    m.cards.drag(0, d, at);
    QCOMPARE(m.cards.at(0).body(), expected);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
    // The picture follows the body, the texts are centred on the new width.
    const DeskCard &c = m.cards.at(0);
    QCOMPARE(c.face.picture.size(), expected.size() - QSize(4, 4));
    // Three pieces are enough because "H2O" leaves the other three empty. The 1 px of tolerance
    // below allows for rounding when halving.
    const int textWidth = c.face.pieces[0].width + c.face.pieces[1].width + c.face.pieces[2].width;
    QVERIFY(qAbs(c.face.pieces[0].left - (expected.width() - textWidth) / 2) <= 1);
}

void TestCardModel::dragOfAFoldedCardOnlyMoves() {
    Model m;
    m.add(QRect(100, 100, 300, 150));
    m.cards.fold(0);
    CardDrag d;
    // Right and bottom are grabbed on purpose: a folded card must ignore them and just move by
    // (25, 45) - (15, 15) = (10, 30).
    d.grab = {true, true, false, false};
    d.press = QPoint(15, 15);
    m.cards.drag(0, d, QPoint(25, 45));
    QCOMPARE(m.cards.at(0).body(), QRect(110, 130, 300, 150)); // the open size is kept
    QCOMPARE(m.cards.at(0).shownBody(), QRect(110, 130, 20, 20));
}

void TestCardModel::changeSignalsAndPositions() {
    Model m;
    QSignalSpy added(&m.cards, &CardModel::cardAdded);
    QSignalSpy removed(&m.cards, &CardModel::cardRemoved);
    QSignalSpy cleared(&m.cards, &CardModel::cardsCleared);
    for (int i = 0; i < 3; ++i)
        m.add(QRect(10 + 100 * i, 10, 90, 60), i % 2);
    QCOMPARE(added.size(), 3);
    // A code is the value times 1000 plus the card's position: colour 4 at position 2 gives 4002,
    // shape 1 at position 1 gives 1001.
    QCOMPARE(m.cards.cardColourCode(2), 4002);
    QCOMPARE(m.cards.shapeCode(1), 1001);
    m.cards.remove(0);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), 0);
    // Codes carry the new positions; the file names stay with their cards.
    QCOMPARE(m.cards.cardColourCode(0), 4000);
    QCOMPARE(m.cards.at(0).FN, QStringLiteral("c1.txt"));
    QCOMPARE(m.cards.indexOfFile(QStringLiteral("c2.txt")), 1);
    QCOMPARE(m.cards.indexOfFile(QStringLiteral("c0.txt")), -1);
    m.cards.remove(5); // no such card: nothing happens
    QCOMPARE(removed.size(), 1);
    m.cards.clear();
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(m.cards.count(), 0);
}

QTEST_MAIN(TestCardModel) // laying cards out measures fonts
#include "test_card_model.moc"
