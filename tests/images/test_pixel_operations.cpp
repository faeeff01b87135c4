// Colour erasing, rotation and mirroring.

#include "image_test_support.h"

#include "images/pixel_operations.h"

#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

Q_DECLARE_METATYPE(tavlo::PenColour)

namespace {

// One pixel of each pen's ink, in menu order.
const Bgr kInk[5] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 255}, {255, 255, 255}, {0, 0, 0}};

} // namespace

class TestPixelOperations : public QObject {
    Q_OBJECT

private slots:
    void colourRules_data();
    void colourRules();
    void eraseFromCleanTouchesOnlyThatColour_data();
    void eraseFromCleanTouchesOnlyThatColour();
    void eraseFromCleanWithoutCleanCopy();
    void eraseFromLeft_data();
    void eraseFromLeft();

    void rotateSizes_data();
    void rotateSizes();
    void rotateQuarterTurnMapping();
    void rotateThirtyDegrees();
    void rotateRefusesHugeResult();

    void mirrors();
};

void TestPixelOperations::colourRules_data() {
    QTest::addColumn<PenColour>("colour");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("stroke");
    QTest::newRow("red 231,199,199") << PenColour::Red << 231 << 199 << 199 << true;
    QTest::newRow("red 230 is not") << PenColour::Red << 230 << 0 << 0 << false;
    QTest::newRow("red with green 200") << PenColour::Red << 255 << 200 << 0 << false;
    QTest::newRow("red with blue 200") << PenColour::Red << 255 << 0 << 200 << false;
    QTest::newRow("blue 199,199,231") << PenColour::Blue << 199 << 199 << 231 << true;
    QTest::newRow("blue 230 is not") << PenColour::Blue << 0 << 0 << 230 << false;
    QTest::newRow("blue with red 200") << PenColour::Blue << 200 << 0 << 255 << false;
    QTest::newRow("blue with green 200") << PenColour::Blue << 0 << 200 << 255 << false;
    QTest::newRow("yellow 101,101,99") << PenColour::Yellow << 101 << 101 << 99 << true;
    QTest::newRow("yellow red 100") << PenColour::Yellow << 100 << 255 << 0 << false;
    QTest::newRow("yellow green 100") << PenColour::Yellow << 255 << 100 << 0 << false;
    QTest::newRow("yellow blue 100") << PenColour::Yellow << 255 << 255 << 100 << false;
    QTest::newRow("white 241") << PenColour::White << 241 << 241 << 241 << true;
    QTest::newRow("white 240 blue") << PenColour::White << 255 << 255 << 240 << false;
    QTest::newRow("black 9") << PenColour::Black << 9 << 9 << 9 << true;
    QTest::newRow("black 10 green") << PenColour::Black << 0 << 10 << 0 << false;
    // Each pen's ink counts for its own rule only.
    const char *names[5] = {"red", "blue", "yellow", "white", "black"};
    for (int ink = 0; ink < 5; ++ink)
        for (int rule = 0; rule < 5; ++rule)
            QTest::addRow("%s ink, %s rule", names[ink], names[rule])
                << PenColour(rule) << int(kInk[ink].r) << int(kInk[ink].g) << int(kInk[ink].b)
                << (ink == rule);
}

void TestPixelOperations::colourRules() {
    QFETCH(PenColour, colour);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(bool, stroke);
    QCOMPARE(isPenStroke(colour, r, g, b), stroke);
}

void TestPixelOperations::eraseFromCleanTouchesOnlyThatColour_data() {
    QTest::addColumn<PenColour>("colour");
    QTest::newRow("red") << PenColour::Red;
    QTest::newRow("blue") << PenColour::Blue;
    QTest::newRow("yellow") << PenColour::Yellow;
    QTest::newRow("white") << PenColour::White;
    QTest::newRow("black") << PenColour::Black;
}

void TestPixelOperations::eraseFromCleanTouchesOnlyThatColour() {
    QFETCH(PenColour, colour);
    // A mid-grey clean background (no pen rule holds for it); strokes of all five colours.
    Bitmap clean(10, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            clean.setPixel(x, y, Bgr{std::uint8_t(120 + x), std::uint8_t(130 + y), 128});
    Bitmap surface = clean;
    for (int ink = 0; ink < 5; ++ink) {
        surface.setPixel(2 * ink, ink, kInk[ink]);
        surface.setPixel(2 * ink + 1, 4 - ink, kInk[ink]);
    }
    const Bitmap drawn = surface;
    eraseColourFromClean(surface, clean, colour);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            const Bgr d = drawn.pixel(x, y);
            const bool erased = isPenStroke(colour, d.r, d.g, d.b);
            QCOMPARE(surface.pixel(x, y), erased ? clean.pixel(x, y) : d);
        }
    // Exactly the two strokes of that colour went.
    int restored = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            restored += surface.pixel(x, y) != drawn.pixel(x, y);
    QCOMPARE(restored, 2);
}

void TestPixelOperations::eraseFromCleanWithoutCleanCopy() {
    // No clean copy (no background picture): strokes become navy, the empty desk's colour.
    Bitmap surface(4, 2, kNavy);
    surface.setPixel(1, 0, kInk[0]);
    surface.setPixel(2, 1, kInk[1]);
    eraseColourFromClean(surface, Bitmap(), PenColour::Red);
    QCOMPARE(surface.pixel(1, 0), kNavy);
    QCOMPARE(surface.pixel(2, 1), kInk[1]);
    // A clean copy smaller than the surface restores what it covers.
    Bitmap wide(4, 1, Bgr{100, 100, 100});
    wide.setPixel(0, 0, kInk[4]);
    wide.setPixel(3, 0, kInk[4]);
    eraseColourFromClean(wide, Bitmap(2, 1, Bgr{50, 60, 70}), PenColour::Black);
    QCOMPARE(wide.pixel(0, 0), (Bgr{50, 60, 70}));
    QCOMPARE(wide.pixel(3, 0), kNavy);
}

void TestPixelOperations::eraseFromLeft_data() {
    // One row; letters: r red ink, b blue ink, digits are plain colours 0..9 (grey levels).
    QTest::addColumn<PenColour>("colour");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stroke after plain") << PenColour::Red << "12rr3"
                                        << "12223";
    QTest::newRow("stroke at row start is white") << PenColour::Red << "rr5r"
                                                  << "WW55";
    QTest::newRow("other colour stays and counts as plain") << PenColour::Red << "1brb"
                                                            << "1bbb";
    QTest::newRow("blue rule") << PenColour::Blue << "4bbr"
                               << "444r";
    QTest::newRow("whole row") << PenColour::Red << "rrr"
                               << "WWW";
}

void TestPixelOperations::eraseFromLeft() {
    QFETCH(PenColour, colour);
    QFETCH(QString, row);
    QFETCH(QString, expected);
    auto pixelOf = [](QChar c) {
        if (c == u'r')
            return kInk[0];
        if (c == u'b')
            return kInk[1];
        if (c == u'W')
            return kWhite;
        const auto v = std::uint8_t(60 + 10 * c.digitValue());
        return Bgr{v, v, v};
    };
    // Two rows: the second starts with plain 9, so white must not leak across rows.
    Bitmap picture(int(row.size()), 2);
    for (int x = 0; x < row.size(); ++x) {
        picture.setPixel(x, 0, pixelOf(row[x]));
        picture.setPixel(x, 1, x == 0 ? pixelOf(u'9') : pixelOf(row[x]));
    }
    eraseColourFromLeft(picture, colour);
    for (int x = 0; x < expected.size(); ++x)
        QCOMPARE(picture.pixel(x, 0), pixelOf(expected[x]));
    if (expected.startsWith(u'W') && row.size() > 1 && expected[1] == u'W')
        QCOMPARE(picture.pixel(1, 1), pixelOf(u'9'));
}

void TestPixelOperations::rotateSizes_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("100x50 by 30") << 100 << 50 << 30.0 << QSize(110, 93);
    QTest::newRow("100x50 by 90") << 100 << 50 << 90.0 << QSize(49, 100);
    QTest::newRow("100x50 by 360") << 100 << 50 << 360.0 << QSize(100, 50);
    QTest::newRow("100x50 by 0") << 100 << 50 << 0.0 << QSize(100, 50);
    // Turning the other way is not symmetric: corners that land on negative halves truncate
    // toward zero. Corners: (99,0) -> (86,-48), (99,49) -> (110,-6), (0,49) -> (24,42).
    QTest::newRow("100x50 by -30") << 100 << 50 << -30.0 << QSize(111, 91);
    QTest::newRow("1x1 by 45") << 1 << 1 << 45.0 << QSize(1, 1);
}

void TestPixelOperations::rotateSizes() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, angle);
    QFETCH(QSize, expected);
    Bitmap piece = noiseBitmap(width, height, 21);
    const Bitmap before = piece;
    QVERIFY(Rotate(piece, angle));
    QCOMPARE(QSize(piece.width(), piece.height()), expected);
    if (angle == 0.0 || angle == 360.0)
        QCOMPARE(piece, before);
}

void TestPixelOperations::rotateQuarterTurnMapping() {
    // By 90 degrees: left = -48, top = 0, and destination (ix, iy) reads source (iy, 48 - ix);
    // the source's bottom row 49 falls outside the truncated size and is lost.
    Bitmap piece = noiseBitmap(100, 50, 33);
    const Bitmap source = piece;
    QVERIFY(Rotate(piece, 90));
    for (int iy = 0; iy < piece.height(); ++iy)
        for (int ix = 0; ix < piece.width(); ++ix)
            QCOMPARE(piece.pixel(ix, iy), source.pixel(iy, 48 - ix));
}

void TestPixelOperations::rotateThirtyDegrees() {
    Bitmap piece(100, 50, Bgr{10, 20, 30});
    piece.setPixel(0, 0, Bgr{1, 2, 3});
    QVERIFY(Rotate(piece, 30));
    // Corners of the new piece lie outside the turned picture: cream.
    QCOMPARE(piece.pixel(0, 0), kCream);
    QCOMPARE(piece.pixel(109, 0), kCream);
    QCOMPARE(piece.pixel(0, 92), kCream);
    QCOMPARE(piece.pixel(109, 92), kCream);
    // The middle is picture. Clockwise on screen: the source's top-left corner (0,0) lands on
    // the top edge at x = -left, left coming from the corner (0,49): sin 30 held as a 64-bit
    // real is just under 0.5, so left = Trunc(-24.4999... + 0.5) = -23.
    QCOMPARE(piece.pixel(55, 46), (Bgr{10, 20, 30}));
    // Column 22 reads it too: its source x = Trunc(-0.866 + 0.5) truncates toward zero.
    for (int x = 0; x < piece.width(); ++x)
        QCOMPARE(piece.pixel(x, 0) == (Bgr{1, 2, 3}), x == 22 || x == 23);
}

void TestPixelOperations::rotateRefusesHugeResult() {
    // 1 x 20000 turned by 45 degrees needs 14143 x 14143, over the pixel limit: refused, and
    // the piece is left as it was.
    Bitmap piece(1, 20000, Bgr{5, 6, 7});
    const Bitmap before = piece;
    QVERIFY(!Rotate(piece, 45));
    QCOMPARE(piece, before);
    Bitmap empty;
    QVERIFY(!Rotate(empty, 30));
}

void TestPixelOperations::mirrors() {
    const Bitmap source = noiseBitmap(5, 3, 44);
    Bitmap lr = source;
    mirrorLeftRight(lr);
    Bitmap tb = source;
    mirrorTopBottom(tb);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            QCOMPARE(lr.pixel(x, y), source.pixel(4 - x, y));
            QCOMPARE(tb.pixel(x, y), source.pixel(x, 2 - y));
        }
    mirrorLeftRight(lr);
    mirrorTopBottom(tb);
    QCOMPARE(lr, source);
    QCOMPARE(tb, source);
    Bitmap even = noiseBitmap(4, 2, 45);
    const Bitmap evenSource = even;
    mirrorTopBottom(even);
    mirrorLeftRight(even);
    QCOMPARE(even.pixel(0, 0), evenSource.pixel(3, 1));
    QCOMPARE(even.pixel(1, 1), evenSource.pixel(2, 0));
}

int runPixelOperationTests(int argc, char **argv) {
    TestPixelOperations tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_pixel_operations.moc"
