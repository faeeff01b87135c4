// Where the captured screen goes on the printed page, in printer pixels.

#include "images/screen_print.h"

#include <QtTest>

using namespace tavlo;

// Checks the rectangle that screenPrintRect computes from a picture size and a PrinterPage, row by
// row and to the exact pixel, so a change in the order of its truncations shows up.
class TestScreenPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
};

void TestScreenPrint::layout_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("expected");
    // 20 mm at 600 dpi = 472 pixels; 264 mm = 6236; 675 x 0.22 mm = 3507.
    QTest::newRow("landscape 600 dpi, full screen")
        << QSize(1920, 1080) << true << 100 << 600 << QPoint(0, 0) << QRect(472, 472, 6236, 3507);
    // Positions count from the printable area's corner, so its offset is taken off: 472 - 100 =
    // 372 and 472 - 50 = 422. The size stays.
    QTest::newRow("printable area offset") << QSize(1920, 1080) << true << 100 << 600
                                           << QPoint(100, 50) << QRect(372, 422, 6236, 3507);
    // Upright: 176 mm = 4157 pixels; 800 x 1080 / 1920 = 450 units high = 2338 pixels.
    QTest::newRow("portrait") << QSize(1920, 1080) << false << 100 << 600 << QPoint(0, 0)
                              << QRect(472, 472, 4157, 2338);
    // A printer scaling to 50 % gets everything twice as many pixels.
    QTest::newRow("scale 50") << QSize(1920, 1080) << true << 50 << 300 << QPoint(0, 0)
                              << QRect(472, 472, 6236, 3507);
    // The height is first cut to whole units, 1200 x 768 / 1366 = 674, and 674 x 0.22 mm gives
    // 3502 pixels. Keeping the fraction would give 3506.
    QTest::newRow("a 1366 x 768 desk keeps its proportion")
        << QSize(1366, 768) << true << 100 << 600 << QPoint(0, 0) << QRect(472, 472, 6236, 3502);
    // Without a width there is no proportion to keep, so the rectangle is empty.
    QTest::newRow("no picture") << QSize(0, 0) << true << 100 << 600 << QPoint(0, 0) << QRect();
}

void TestScreenPrint::layout() {
    QFETCH(QSize, picture);
    QFETCH(bool, landscape);
    QFETCH(int, scale);
    QFETCH(int, dpi);
    QFETCH(QPoint, offset);
    QFETCH(QRect, expected);
    PrinterPage page;
    page.landscape = landscape;
    page.scalePercent = scale;
    page.dpiX = page.dpiY = dpi;
    page.offsetX = offset.x();
    page.offsetY = offset.y();
    QCOMPARE(screenPrintRect(picture, page), expected);
}

QTEST_APPLESS_MAIN(TestScreenPrint)
#include "test_screen_print.moc"
