// The bicubic and bilinear resamplers and SetByte.

#include "image_test_support.h"
#include "reference_resampling.h"

#include "images/bicubic_rows.h"
#include "images/resampling.h"

#include <QTest>

#include <cstring>

using namespace tavlo;
using namespace tavlo::testing;

class TestResampling : public QObject {
    Q_OBJECT

private slots:
    void setByte_data();
    void setByte();
    void kernel_data();
    void kernel();

    void bicubicMatchesReference_data();
    void bicubicMatchesReference();
    void rowResamplerMatchesReference_data();
    void rowResamplerMatchesReference();
    void bicubicOnePixelToThreeByThree();
    void bicubicCentreColumnFallback();
    void bicubicCentreRowFallback();
    void bicubicLeavesSourceAndRefusesBadSizes();

    void bilinearValues_data();
    void bilinearValues();
    void bilinearSameSizeIsIdentity();
};

void TestResampling::setByte_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5 to even 0") << 0.5 << 0;
    QTest::newRow("1.5 to even 2") << 1.5 << 2;
    QTest::newRow("2.5 to even 2") << 2.5 << 2;
    QTest::newRow("127.49") << 127.49 << 127;
    QTest::newRow("127.51") << 127.51 << 128;
    QTest::newRow("253.5 to even 254") << 253.5 << 254;
    QTest::newRow("254.5 to even 254") << 254.5 << 254;
    QTest::newRow("255.4") << 255.4 << 255;
    QTest::newRow("255.5 rounds to 256, clamped") << 255.5 << 255;
    QTest::newRow("1000") << 1000.0 << 255;
    QTest::newRow("-0.5 to 0") << -0.5 << 0;
    QTest::newRow("-0.6 clamped") << -0.6 << 0;
    QTest::newRow("-300") << -300.0 << 0;
}

void TestResampling::setByte() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(int(SetByte(value)), expected);
}

void TestResampling::kernel_data() {
    // The kernel with a = -1: |d|^3 - 2|d|^2 + 1 inside, -|d|^3 + 5|d|^2 - 8|d| + 4 outside.
    QTest::addColumn<double>("d");
    for (double d : {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0})
        QTest::newRow(qPrintable(QString::number(d))) << d;
}

void TestResampling::kernel() {
    QFETCH(double, d);
    const double expected = d < 1 ? d * d * d - 2 * d * d + 1 : -d * d * d + 5 * d * d - 8 * d + 4;
    QVERIFY(std::abs(bicubicWeight(d) - expected) < 1e-12);
}

void TestResampling::bicubicMatchesReference_data() {
    QTest::addColumn<int>("sourceWidth");
    QTest::addColumn<int>("sourceHeight");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("odd enlargement 7x5 -> 13x11") << 7 << 5 << 13 << 11;
    QTest::newRow("odd reduction 13x9 -> 5x3") << 13 << 9 << 5 << 3;
    QTest::newRow("strong reduction 301x203 -> 9x7") << 301 << 203 << 9 << 7;
    QTest::newRow("strong enlargement 3x2 -> 97x61") << 3 << 2 << 97 << 61;
    QTest::newRow("thumbnail ratio 333x111 -> 599x200") << 333 << 111 << 599 << 200;
    QTest::newRow("one row 17x1 -> 40x3") << 17 << 1 << 40 << 3;
    QTest::newRow("one column 1x17 -> 3x40") << 1 << 17 << 3 << 40;
    QTest::newRow("mixed 50x20 -> 23x77") << 50 << 20 << 23 << 77;
    QTest::newRow("same size 31x29") << 31 << 29 << 31 << 29;
    QTest::newRow("exact fifth 40x30 -> 8x6") << 40 << 30 << 8 << 6;
    QTest::newRow("exact double 6x4 -> 12x8") << 6 << 4 << 12 << 8;
    // Large enough for bands on threads of their own (two, three and four, as many as the
    // processor has); odd heights split unevenly.
    QTest::newRow("threaded reduction 700x500 -> 401x301") << 700 << 500 << 401 << 301;
    QTest::newRow("four bands 150x90 -> 643x407") << 150 << 90 << 643 << 407;
    QTest::newRow("threaded enlargement 128x72 -> 480x271") << 128 << 72 << 480 << 271;
    // Sums of exact eighths land on n + 0.5 again and again: the rounding ties.
    QTest::newRow("threaded exact double 200x170 -> 400x340") << 200 << 170 << 400 << 340;
}

void TestResampling::bicubicMatchesReference() {
    QFETCH(int, sourceWidth);
    QFETCH(int, sourceHeight);
    QFETCH(int, width);
    QFETCH(int, height);
    const Bitmap source = noiseBitmap(sourceWidth, sourceHeight, unsigned(sourceWidth + height));
    const Bitmap fast = BitmapResize_Bicubic(source, width, height);
    const Bitmap reference = referenceBicubic(source, width, height);
    QCOMPARE(fast.width(), width);
    QCOMPARE(fast.height(), height);
    QVERIFY(fast.bytes() == reference.bytes());
    // Gradients reach the rounding of every sum differently from noise.
    const Bitmap smooth = gradientBitmap(sourceWidth, sourceHeight);
    QVERIFY(BitmapResize_Bicubic(smooth, width, height).bytes() ==
            referenceBicubic(smooth, width, height).bytes());
}

void TestResampling::rowResamplerMatchesReference_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<bool>("ties");
    QTest::newRow("whole, ties of a double enlargement")
        << QSize(48, 36) << QSize(96, 72) << 0 << 72 << true;
    QTest::newRow("middle band of a reduction")
        << QSize(301, 211) << QSize(90, 60) << 17 << 41 << false;
    QTest::newRow("last rows of an enlargement")
        << QSize(13, 9) << QSize(50, 40) << 33 << 40 << true;
    QTest::newRow("first row only") << QSize(40, 30) << QSize(17, 13) << 0 << 1 << false;
    // Every twelfth position of 25 -> 60 is a whole number plus a half: ties again.
    QTest::newRow("one source row") << QSize(25, 1) << QSize(60, 5) << 0 << 5 << true;
    QTest::newRow("one source column") << QSize(1, 25) << QSize(3, 70) << 2 << 66 << true;
}

void TestResampling::rowResamplerMatchesReference() {
    // Fed one row at a time into its own ring, as a decoder feeds it, the resampler makes the
    // target rows of its band and nothing else, asking only for rows in ascending order.
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(int, firstRow);
    QFETCH(int, endRow);
    QFETCH(bool, ties);
    const Bitmap picture = noiseBitmap(source.width(), source.height(), 31);
    const Bitmap reference = referenceBicubic(picture, target.width(), target.height());
    const Bgr untouched{1, 2, 3};
    Bitmap out(target.width(), target.height(), untouched);
    BicubicRowResampler resampler(source.width(), source.height(), out, firstRow, endRow);
    int previous = -1;
    int fed = 0;
    for (int row = resampler.nextSourceRow(); row >= 0; row = resampler.nextSourceRow()) {
        QVERIFY(row > previous);
        QVERIFY(row < source.height());
        previous = row;
        std::memcpy(resampler.rowBuffer(), picture.row(row), std::size_t(picture.rowBytes()));
        resampler.rowFilled();
        ++fed;
    }
    QCOMPARE(previous, resampler.lastSourceRow());
    // A band of rows reads at most its own rows' four taps each.
    QVERIFY(fed <= 4 * (endRow - firstRow));
    for (int y = 0; y < target.height(); ++y) {
        const bool inBand = y >= firstRow && y < endRow;
        for (int x = 0; x < target.width(); ++x)
            QCOMPARE(out.pixel(x, y), inBand ? reference.pixel(x, y) : untouched);
    }
    // Where sums sit on n + 0.5 the literal arithmetic decides; elsewhere it is rarely needed.
    const std::int64_t channels = std::int64_t(endRow - firstRow) * target.width() * 3;
    if (ties)
        QVERIFY(resampler.exactChannels() > 0);
    else
        QVERIFY2(resampler.exactChannels() * 100 < channels,
                 qPrintable(QString::number(resampler.exactChannels())));
}

void TestResampling::bicubicOnePixelToThreeByThree() {
    Bitmap one(1, 1);
    const Bgr colour{17, 130, 251};
    one.setPixel(0, 0, colour);
    const Bitmap out = BitmapResize_Bicubic(one, 3, 3);
    QCOMPARE(out.width(), 3);
    QCOMPARE(out.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(out.pixel(x, y), colour);
}

void TestResampling::bicubicCentreColumnFallback() {
    // Source 10 x 1: columns 0..8 hold 100, column 9 holds 200. Target 6 wide: target column 5
    // samples x = 8.33, whose tap at column 10 lies outside and reads the centre column 8
    // (value 100), not the edge column 9.
    Bitmap source(10, 1, Bgr{100, 100, 100});
    source.setPixel(9, 0, Bgr{200, 200, 200});
    const Bitmap out = BitmapResize_Bicubic(source, 6, 1);
    const double xx = 5 * (10.0 / 6);
    const double w9 = bicubicWeight(9 - xx);
    const double w10 = bicubicWeight(10 - xx);
    QVERIFY(w10 < 0); // the outside tap matters
    const int centreFallback = SetByte(100 + 100 * w9);
    const int edgeClamp = SetByte(100 + 100 * (w9 + w10));
    QVERIFY(centreFallback != edgeClamp);
    QCOMPARE(int(out.pixel(5, 0).r), centreFallback);
    QCOMPARE(int(out.pixel(5, 0).g), centreFallback);
    QCOMPARE(int(out.pixel(5, 0).b), centreFallback);
}

void TestResampling::bicubicCentreRowFallback() {
    // The same along rows: source 1 x 10, bottom row 9 distinct.
    Bitmap source(1, 10, Bgr{100, 100, 100});
    source.setPixel(0, 9, Bgr{200, 10, 60});
    const Bitmap out = BitmapResize_Bicubic(source, 1, 6);
    const double w9 = bicubicWeight(9 - 5 * (10.0 / 6));
    QCOMPARE(int(out.pixel(0, 5).b), int(SetByte(100 + 100 * w9)));
    QCOMPARE(int(out.pixel(0, 5).g), int(SetByte(100 - 90 * w9)));
    QCOMPARE(int(out.pixel(0, 5).r), int(SetByte(100 - 40 * w9)));
}

void TestResampling::bicubicLeavesSourceAndRefusesBadSizes() {
    const Bitmap source = noiseBitmap(9, 4, 2);
    const Bitmap copy = source;
    QVERIFY(!BitmapResize_Bicubic(source, 4, 2).isNull());
    QCOMPARE(source, copy);
    QVERIFY(BitmapResize_Bicubic(source, 0, 5).isNull());
    QVERIFY(BitmapResize_Bicubic(source, 5, -1).isNull());
    QVERIFY(BitmapResize_Bicubic(source, 20000, 20000).isNull()); // over the pixel limit
    QVERIFY(BitmapResize_Bicubic(Bitmap(), 5, 5).isNull());
    QVERIFY(BitmapResize_Bilinear(source, 0, 5).isNull());
    QVERIFY(BitmapResize_Bilinear(Bitmap(), 5, 5).isNull());
}

void TestResampling::bilinearValues_data() {
    // One channel row through a source of one row: green = blue = red = the listed values.
    QTest::addColumn<QList<int>>("source");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("expected");
    // 2 -> 4: positions 0, 0.5, 1, 1.5; at the last column the second tap is the first.
    QTest::newRow("2 -> 4") << QList<int>{0, 100} << 4 << QList<int>{0, 50, 100, 100};
    // 3 -> 2: positions 0 and 1.5.
    QTest::newRow("3 -> 2") << QList<int>{10, 20, 41} << 2 << QList<int>{10, 30};
    // 4 -> 8 with a tie at 0.5 of 1 and 2: 1.5 rounds to even 2.
    QTest::newRow("tie to even") << QList<int>{1, 2, 3, 4} << 8
                                 << QList<int>{1, 2, 2, 2, 3, 4, 4, 4};
    // Strong reduction samples, it does not average: 8 -> 2 reads columns 0 and 4.
    QTest::newRow("8 -> 2 samples")
        << QList<int>{0, 255, 255, 255, 9, 255, 255, 255} << 2 << QList<int>{0, 9};
}

void TestResampling::bilinearValues() {
    QFETCH(QList<int>, source);
    QFETCH(int, width);
    QFETCH(QList<int>, expected);
    Bitmap src(int(source.size()), 2);
    for (int x = 0; x < source.size(); ++x)
        for (int y = 0; y < 2; ++y)
            src.setPixel(
                x, y,
                Bgr{std::uint8_t(source[x]), std::uint8_t(source[x]), std::uint8_t(source[x])});
    const Bitmap out = BitmapResize_Bilinear(src, width, 2);
    QCOMPARE(out.width(), width);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < 2; ++y)
            QCOMPARE(int(out.pixel(x, y).g), expected[x]);
}

void TestResampling::bilinearSameSizeIsIdentity() {
    const Bitmap source = noiseBitmap(13, 7, 4);
    QCOMPARE(BitmapResize_Bilinear(source, 13, 7), source);
    // A 2 x 2 enlarged to 4 x 4: the interior blends rows and columns, channels kept apart.
    Bitmap square(2, 2);
    square.setPixel(0, 0, Bgr{0, 0, 0});
    square.setPixel(1, 0, Bgr{100, 0, 0});
    square.setPixel(0, 1, Bgr{0, 100, 0});
    square.setPixel(1, 1, Bgr{100, 100, 200});
    const Bitmap out = BitmapResize_Bilinear(square, 4, 4);
    QCOMPARE(out.pixel(1, 1), (Bgr{50, 50, 50})); // (0.5, 0.5)
    QCOMPARE(out.pixel(1, 0), (Bgr{50, 0, 0}));
    QCOMPARE(out.pixel(0, 1), (Bgr{0, 50, 0}));
    QCOMPARE(out.pixel(3, 3), (Bgr{100, 100, 200}));
}

int runResamplingTests(int argc, char **argv) {
    TestResampling tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_resampling.moc"
