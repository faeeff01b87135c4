// Cards made from real card files on a real desk panel: colours, shapes, tags, pictures with
// their thumbnails, text pieces and folded peel cards.

#include "desk/card_files.h"
#include "desk/desk_fonts.h"
#include "desk/switches.h"
#include "desk/ui/card_widgets.h"
#include "images/bitmap.h"
#include "images/picture_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

namespace {

// Each test builds its own Desk, sends records through files, which fills state and has cards
// create the widgets on panel, and then reads both sides back. Members are constructed in
// declaration order, so panel and state must stand before cards, and all of them before files.
// Destruction runs in reverse, so cards goes while panel still exists.
struct Desk {
    QTemporaryDir tmp;
    QWidget panel;
    DeskState state;
    CardWidgets cards{&panel, state};
    // The clock is one fixed moment, so nothing derived from it can differ between runs.
    CardFiles files{state, cards, [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); }};

    Desk() {
        // QTemporaryDir::path() ends without a slash, so it is added here.
        state.KIJUNDIR = state.KIJUNDIRBAK = tmp.path() + '/';
        // Both size pairs match the panel, and the tests expect a record's coordinates to come out
        // as the same widget pixels.
        state.ZETTAIX0 = state.NOWX = 1920;
        state.ZETTAIY0 = state.NOWY = 1080;
        panel.resize(1920, 1080);
    }
    // Makes one card from a record line's fields after the picture (P, PT, R as values).
    void make(const QString &picture, QRect r, int p, int pt, int shape, const QString &text,
              const QString &kaku = QString()) {
        CardRecord c;
        c.S1 = picture;
        c.X = r.x(), c.Y = r.y(), c.XX = r.width(), c.YY = r.height();
        c.P = p, c.PT = pt, c.R = shape;
        c.T = text;
        // The count is read before the card is added, so names stay distinct: with three cards on
        // the desk the next one is card3.txt.
        c.FN = QStringLiteral("card%1.txt").arg(state.PBANSU());
        c.KAKU = kaku;
        files.PanelMake(0, c);
    }
    const CardControls &at(int i) const { return cards.controls(i); }
};

void writeJpeg(const QString &path, int w, int h, Bgr colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed save marks the running test as failed, but QCOMPARE returns from this helper only;
    // the caller carries on.
    QCOMPARE(savePicture(Bitmap(w, h, colour), path), ImageStatus::Ok);
}

} // namespace

class TestCardWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void colours_data();
    void colours();
    void shapeAndTags();
    void textPiecesFollowMarkup();
    void pictureFromThumbnailFirst();
    void rebuildKeepsPictureWhenMissing();
    void peelCardFolds();
    void switchesRepresentTexts();
    void sizeItems_data();
    void sizeItems();
    void markShowsBeforeText();
};

void TestCardWidgets::colours_data() {
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("pt");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QColor>("body"); // invalid: the default panel colour
    QTest::addColumn<QColor>("text");
    QTest::newRow("yellow, blue text")
        << 4 << 5 << true << QColor(255, 255, 0) << QColor(0, 0, 255);
    QTest::newRow("money green, purple")
        << 12 << 8 << true << QColor(192, 220, 192) << QColor(128, 0, 128);
    QTest::newRow("transparent") << 19 << 6 << false << QColor() << QColor(255, 255, 255);
    // 25 has no colour of its own: the card is still filled, but with the default panel colour.
    QTest::newRow("out of table") << 25 << 0 << true << QColor() << QColor(0, 0, 0);
}

void TestCardWidgets::colours() {
    QFETCH(int, p);
    QFETCH(int, pt);
    QFETCH(bool, filled);
    QFETCH(QColor, body);
    QFETCH(QColor, text);
    Desk d;
    d.make(QString(), QRect(10, 10, 200, 100), p, pt, 1, "A");
    const CardControls &c = d.at(0);
    QCOMPARE(c.body->autoFillBackground(), filled);
    const QColor expectedBody = body.isValid() ? body : QPalette().color(QPalette::Window);
    // An unfilled card doesn't paint its background, so its palette colour is left unchecked.
    if (filled)
        QCOMPARE(c.body->palette().color(QPalette::Window), expectedBody);
    QCOMPARE(c.pieces[0]->palette().color(QPalette::WindowText), text);
}

void TestCardWidgets::shapeAndTags() {
    Desk d;
    d.make(QString(), QRect(0, 0, 100, 60), 3, 2, 1, "a");
    d.make(QString(), QRect(300, 200, 100, 60), 5, 4, 0, "b");
    const CardControls &rect = d.at(0);
    const CardControls &ellipse = d.at(1);
    // An empty mask means none was set, so the whole rectangle shows.
    QVERIFY(rect.body->mask().isEmpty());
    QVERIFY(!ellipse.body->mask().isEmpty());
    // The ellipse is centred on (50, 30) with half-axes 50 and 30; (2, 2) gives 0.92 + 0.87, which
    // is above 1 and so outside.
    QVERIFY(!ellipse.body->mask().contains(QPoint(2, 2)));  // corner cut off
    QVERIFY(ellipse.body->mask().contains(QPoint(50, 30))); // centre kept
    // Tags pack a colour number and the card index: P 5 on card 1 gives 5 * 1000 + 1, and PT 4
    // gives 4001 on the text pieces. The picture carries the bare index.
    QCOMPARE(controlTag(ellipse.body), 5001);
    QCOMPARE(controlTag(ellipse.picture), 1);
    for (QLabel *piece : ellipse.pieces)
        QCOMPARE(controlTag(piece), 4001);
    QCOMPARE(ellipse.body->geometry(), QRect(300, 200, 100, 60));
    // The picture is inset 2 pixels on each side, so it is 4 smaller than the card both ways.
    QCOMPARE(ellipse.picture->geometry(), QRect(2, 2, 96, 56));
    // Later cards lie above earlier ones.
    QVERIFY(d.panel.children().indexOf(ellipse.body) > d.panel.children().indexOf(rect.body));
}

void TestCardWidgets::textPiecesFollowMarkup() {
    Desk d;
    // With ST1 at 0 the section between /+ and +/ is left out, which leaves H2O to be split into
    // pieces.
    d.state.switches.ST1 = 0;
    CardRecord c;
    c.XX = 400, c.YY = 200, c.P = 1, c.PT = 1, c.R = 1;
    c.T = "H2O/+ is water+/";
    c.KS = "";
    c.S2 = "memo/*, hidden later*/";
    c.FN = "h.txt";
    d.files.PanelMake(0, c);
    const CardControls &w = d.at(0);
    QCOMPARE(w.pieces[0]->text(), QStringLiteral("H"));
    QCOMPARE(w.pieces[1]->text(), QStringLiteral("2"));
    QCOMPARE(w.pieces[2]->text(), QStringLiteral("O"));
    QCOMPARE(w.body->toolTip(), QStringLiteral("memo, hidden later"));
    // One line on a 200-high card without picture: size 100; the lowered digit half of it.
    QCOMPARE(w.pieces[0]->font().pointSize(), 100);
    QCOMPARE(w.pieces[1]->font().pointSize(), 50);
    QVERIFY(w.pieces[1]->y() > w.pieces[0]->y());
    // QRect::right() is x + width - 1, so this allows an overlap of one pixel at most.
    QVERIFY(w.pieces[1]->x() >= w.pieces[0]->geometry().right());
    // The stored text keeps its switch sections.
    QCOMPARE(d.state.cards[0].T, QStringLiteral("H2O/+ is water+/"));
}

void TestCardWidgets::pictureFromThumbnailFirst() {
    Desk d;
    writeJpeg(d.tmp.filePath("pics/a.jpg"), 40, 30, Bgr{0, 0, 255});  // red picture
    // The thumbnail differs from its picture in size and colour, so the checks can tell which one
    // was loaded. Its name uses only the file part of the record's path.
    writeJpeg(d.tmp.filePath("NAIL/~a.jpg"), 80, 60, Bgr{255, 0, 0}); // blue thumbnail
    writeJpeg(d.tmp.filePath("b.jpg"), 40, 30, Bgr{0, 255, 0});       // no thumbnail
    d.make("pics\\a.jpg", QRect(0, 0, 104, 84), 1, 1, 1, "");
    d.make("b.jpg", QRect(200, 0, 104, 84), 1, 1, 1, "");
    d.make("missing.jpg", QRect(400, 0, 104, 84), 1, 1, 1, "");
    const QPixmap thumb = d.at(0).picture->pixmap();
    QCOMPARE(thumb.size(), QSize(80, 60));
    // JPEG is lossy, so the blue is compared with a threshold and not with 255.
    QVERIFY(thumb.toImage().pixelColor(40, 30).blue() > 200);
    QCOMPARE(d.at(1).picture->pixmap().size(), QSize(40, 30));
    QVERIFY(d.at(2).picture->pixmap().isNull());
    // A card whose picture is missing still counts as a card.
    QCOMPARE(d.state.PBANSU(), 3);
}

void TestCardWidgets::rebuildKeepsPictureWhenMissing() {
    Desk d;
    writeJpeg(d.tmp.filePath("b.jpg"), 40, 30, Bgr{0, 255, 0});
    d.make("b.jpg", QRect(0, 0, 104, 84), 1, 1, 1, "x");
    CardRecord changed = d.state.cards[0];
    changed.S1 = "gone.jpg";
    changed.T = "y";
    changed.XX = 204;
    // The rebuild takes the new text and width, but since gone.jpg can't be found the label keeps
    // the 40 x 30 pixmap it already had.
    d.files.PanelMake2(0, changed);
    QCOMPARE(d.at(0).picture->pixmap().size(), QSize(40, 30));
    QCOMPARE(d.at(0).pieces[0]->text(), QStringLiteral("y"));
    QCOMPARE(d.at(0).body->width(), 204);
}

void TestCardWidgets::peelCardFolds() {
    Desk d;
    d.make(QString(), QRect(50, 50, 300, 200), 18, 4, 1, "CO2", "1");
    const CardControls &c = d.at(0);
    QCOMPARE(c.body->size(), QSize(20, 20));
    QCOMPARE(c.caption->text(), QStringLiteral("✔"));
    QVERIFY(!c.body->autoFillBackground());
    for (QLabel *piece : c.pieces)
        QVERIFY(piece->text().isEmpty());
    // Making the card changes the stored KAKU from the "1" passed in to "2", so the state no
    // longer equals the record handed over.
    QCOMPARE(d.state.cards[0].KAKU, QStringLiteral("2"));
}

void TestCardWidgets::switchesRepresentTexts() {
    Desk d;
    d.make(QString(), QRect(100, 100, 400, 200), 3, 1, 1, "A/+B+/C");
    const QRect before = d.at(0).body->geometry();
    // The hidden section is removed before the text is split, so A and C join in one piece.
    QCOMPARE(d.at(0).pieces[0]->text(), QStringLiteral("AC"));
    bool changed = false;
    // STANA2 changes only the switches and reports whether they changed; the labels follow when
    // ALLTEIJI presents the cards again.
    STANA2("/+", d.state.switches, &changed);
    QVERIFY(changed);
    d.cards.ALLTEIJI();
    QCOMPARE(d.at(0).pieces[0]->text(), QStringLiteral("ABC"));
    QCOMPARE(d.at(0).body->geometry(), before);
    QCOMPARE(controlTag(d.at(0).body), 3000);
    // This mark turns the /+ section off again.
    STANA2("/*", d.state.switches);
    d.cards.ALLTEIJI();
    QCOMPARE(d.at(0).pieces[0]->text(), QStringLiteral("AC"));
}

void TestCardWidgets::sizeItems_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("mul");
    QTest::addColumn<int>("div");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<int>("beeps");
    // 50 / 4 is 12 in whole numbers, below the limit of 16, so width and height are each held at
    // 16 and each beeps once.
    QTest::newRow("1/4 of 50 stops at 16 both ways")
        << 1 << QSize(50, 50) << 1 << 4 << QSize(16, 16) << 2;
    QTest::newRow("1/3 of 100x60") << 1 << QSize(100, 60) << 1 << 3 << QSize(33, 20) << 0;
    QTest::newRow("x2 ellipse") << 0 << QSize(100, 60) << 2 << 1 << QSize(200, 120) << 0;
    QTest::newRow("x4") << 1 << QSize(30, 20) << 4 << 1 << QSize(120, 80) << 0;
}

void TestCardWidgets::sizeItems() {
    QFETCH(int, shape);
    QFETCH(QSize, size);
    QFETCH(int, mul);
    QFETCH(int, div);
    QFETCH(QSize, expected);
    QFETCH(int, beeps);
    Desk d;
    int beeped = 0;
    // Hooked up before the card is made, so a beep while making it would be counted too.
    d.cards.onBeep = [&] { ++beeped; };
    d.make(QString(), QRect(QPoint(10, 10), size), 4, 1, shape, "ab");
    d.cards.resizeBy(0, mul, div);
    const CardControls &c = d.at(0);
    QCOMPARE(c.body->size(), expected);
    QCOMPARE(beeped, beeps);
    QCOMPARE(c.picture->size(), expected - QSize(4, 4));
    // Font size follows the new height: one line without picture is half the height.
    QCOMPARE(c.pieces[0]->font().pointSize(), qMax(1, expected.height() / 2));
    if (shape == 0) {
        QVERIFY(!c.body->mask().contains(QPoint(3, 3)));
        // For 200 x 120 this is (190, 60), outside the old 100 x 60 area, so it passes only if the
        // mask was rebuilt for the new size.
        QVERIFY(c.body->mask().contains(QPoint(expected.width() - 10, expected.height() / 2)));
    }
}

void TestCardWidgets::markShowsBeforeText() {
    Desk d;
    d.make(QString(), QRect(0, 0, 600, 100), 1, 1, 1, "りんご");
    const int leftBefore = d.at(0).pieces[0]->x();
    // HOSHI stores the mark in KS and updates the label itself; no ALLTEIJI is needed.
    d.cards.HOSHI(0, "★");
    QCOMPARE(d.at(0).pieces[0]->text(), QStringLiteral("★りんご"));
    QCOMPARE(d.state.cards[0].KS, QStringLiteral("★"));
    // Wider text, centred again: it starts further left, its middle stays at the card's middle.
    const QRect piece = d.at(0).pieces[0]->geometry();
    QVERIFY(piece.x() < leftBefore);
    // 300 is half the card's width; the one pixel of slack covers rounding when centring.
    QVERIFY(qAbs(piece.center().x() - 300) <= 1);
    // The mark is not split by the markup when presented: ★H2O stays whole.
    d.make(QString(), QRect(0, 200, 600, 100), 1, 1, 1, "H2O");
    // Writing KS directly bypasses HOSHI, so the label stays old until ALLTEIJI runs.
    d.state.cards[1].KS = "★";
    d.cards.ALLTEIJI();
    QCOMPARE(d.at(1).pieces[0]->text(), QStringLiteral("★H2O"));
    // Unmarked, H2O would put its digit in this second piece.
    QVERIFY(d.at(1).pieces[1]->text().isEmpty());
}

QTEST_MAIN(TestCardWidgets)
#include "test_card_widgets.moc"
