// The capture rules and the image editor's picture: the 16:9 read-out, where captures may be
// written, the chalk layer over the capture, and the piece's zoom, rotation and mirroring.

#include "image_test_support.h"
#include "images/chalk_board.h"
#include "images/picture_files.h"
#include "images/resampling.h"
#include "images/screen_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

// Checks plain rules first (selection rectangles, extensions, desk position, box texts), then
// objects that change in place. A _data slot fills a table, and Qt Test runs the slot of the same
// name once per row. The chalk tests drive a ChalkBoard in a fixed order: reset() supplies the
// capture, choose() and drawSegment() alter the chalk, and shown(), chalkLayer() and capture() are
// then read to see which layer changed. The piece tests keep a copy of the bitmap, because
// KAKUDAI, KAITEN, SAYU and JOUGE overwrite their argument. Boards and bitmaps are local, so no
// test depends on another.
class TestScreenCapture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selection_data();
    void selection();
    void saveByExtension_data();
    void saveByExtension();
    void deskAndColumnPlaces_data();
    void deskAndColumnPlaces();

    void chalkShowsCaptureThroughTransparentColour();
    void transparentChalkColour_data();
    void transparentChalkColour();
    void eraserIsFourTimesWide();
    void redisplayRemovesAllChalk();
    void stampKeepsChalk();
    void copyShownTakesCaptureAndChalk();

    void boxReadings_data();
    void boxReadings();
    void pieceZoom_data();
    void pieceZoom();
    void pieceRotation_data();
    void pieceRotation();
    void pieceMirrors();
};

// The pointer is exclusive: from x 10 to 1610 the width is 1610 - 10 = 1600, without the extra one
// that QRect's corner constructor would add. The wide column holds when width div 16 equals height
// div 9, both whole-number divisions, so a few surplus rows are tolerated.
void TestScreenCapture::selection_data() {
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("wide");
    QTest::newRow("1600 x 900") << QPoint(10, 20) << QPoint(1610, 920) << QRect(10, 20, 1600, 900)
                                << true;
    // 905 div 9 = 100 = 1600 div 16.
    QTest::newRow("1600 x 905") << QPoint(10, 20) << QPoint(1610, 925) << QRect(10, 20, 1600, 905)
                                << true;
    QTest::newRow("1600 x 910") << QPoint(10, 20) << QPoint(1610, 930) << QRect(10, 20, 1600, 910)
                                << false;
    QTest::newRow("dragged up and left")
        << QPoint(1610, 920) << QPoint(10, 20) << QRect(10, 20, 1600, 900) << true;
    QTest::newRow("1599 x 900: 99 against 100")
        << QPoint(0, 0) << QPoint(1599, 900) << QRect(0, 0, 1599, 900) << false;
    // 0 div 16 and 0 div 9 are both 0, so an empty selection counts as 16:9; emptiness needs a
    // test of its own.
    QTest::newRow("a press without a move")
        << QPoint(5, 5) << QPoint(5, 5) << QRect(5, 5, 0, 0) << true;
}

void TestScreenCapture::selection() {
    QFETCH(QPoint, start);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, rect);
    QFETCH(bool, wide);
    const QRect r = normalisedSelection(start, pointer);
    QCOMPARE(r, rect);
    QCOMPARE(selectionIs16By9(r.size()), wide);
}

void TestScreenCapture::saveByExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");  // empty: nothing written
    QTest::addColumn<QByteArray>("magic"); // the file's first bytes
    QTest::newRow("bmp") << "cap.bmp"
                         << "cap.bmp" << QByteArray("BM");
    QTest::newRow("BMP in capitals") << "cap.BMP"
                                     << "cap.BMP" << QByteArray("BM");
    QTest::newRow("jpg") << "cap.jpg"
                         << "cap.jpg" << QByteArray("\xFF\xD8");
    QTest::newRow("jpeg") << "cap.Jpeg"
                          << "cap.Jpeg" << QByteArray("\xFF\xD8");
    QTest::newRow("bare name takes jpg") << "cap"
                                         << "cap.jpg" << QByteArray("\xFF\xD8");
    QTest::newRow("png") << "cap.png"
                         << "cap.png" << QByteArray("\x89PNG");
    QTest::newRow("txt writes nothing") << "cap.txt"
                                        << "" << QByteArray();
    // The dot belongs to the folder a.b, so a search for the last dot in the whole path would find
    // an extension where there is none.
    QTest::newRow("dot in the folder only") << "a.b/cap"
                                            << "a.b/cap.jpg" << QByteArray("\xFF\xD8");
}

void TestScreenCapture::saveByExtension() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("a.b"));
    const Bitmap capture = gradientBitmap(64, 36);
    const QString path = withCaptureExtension(dir.filePath(chosen));
    const ImageStatus status = saveCapture(capture, path);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (written.isEmpty()) {
        QCOMPARE(status, ImageStatus::Unsupported);
        QCOMPARE(files, QStringList());
        return;
    }
    QCOMPARE(status, ImageStatus::Ok);
    QCOMPARE(path, dir.filePath(written));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(magic.size()) == magic);
    // Reading the file back shows that it holds a whole picture, not merely the right first bytes.
    // For JPEG, which is lossy, and for PNG only the size is compared.
    const DecodeResult back = loadPicture(path);
    QVERIFY(back.ok());
    QCOMPARE(back.bitmap.width(), 64);
    QCOMPARE(back.bitmap.height(), 36);
    if (magic == "BM")
        QVERIFY(back.bitmap == capture); // a bitmap file keeps every pixel
}

// The handle's place on the screen is desk.left() + handleLeft, compared with 1920 / 2 = 960. The
// columnRight column is true only beyond the middle: 0 + 1880 is right, -1000 + 1880 = 880 is
// left.
void TestScreenCapture::deskAndColumnPlaces_data() {
    QTest::addColumn<QRect>("desk");
    QTest::addColumn<int>("handleLeft");
    QTest::addColumn<bool>("aside");
    QTest::addColumn<bool>("columnRight");
    QTest::newRow("full screen, handle at the right")
        << QRect(0, 0, 1920, 1080) << 1880 << false << true;
    // The desk reaches x = 3800, past the right edge, yet does not count as partly off the screen;
    // the rows that do have a negative left or top.
    QTest::newRow("shrunk to its handle at the lower right")
        << QRect(1880, 1000, 1920, 80) << 0 << false << true;
    QTest::newRow("dragged so the handle is left of the middle")
        << QRect(-1000, 0, 1920, 1080) << 1880 << true << false;
    QTest::newRow("handle exactly in the middle is left")
        << QRect(-920, 0, 1920, 1080) << 1880 << true << false;
    QTest::newRow("partly above the screen") << QRect(0, -500, 1920, 1080) << 1880 << true << true;
}

void TestScreenCapture::deskAndColumnPlaces() {
    QFETCH(QRect, desk);
    QFETCH(int, handleLeft);
    QFETCH(bool, aside);
    QFETCH(bool, columnRight);
    QCOMPARE(deskPartlyOffScreen(desk), aside);
    QCOMPARE(toolColumnOnRight(desk.left(), handleLeft, 1920), columnRight);
}

namespace {

// Neighbouring pixels differ, so a copy shifted by one pixel shows up. Red and green stay within
// 20 to 219 and blue is fixed at 90, which keeps the stripes apart from pure red, blue and yellow
// chalk. Pixel (150, 50) has red 1050 % 200 + 20 = 70 and green 250 % 200 + 20 = 70.
QImage striped(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 200 + 20, (y * 5) % 200 + 20, 90));
    return image;
}

} // namespace

void TestScreenCapture::chalkShowsCaptureThroughTransparentColour() {
    ChalkBoard board;
    const QImage capture = striped(200, 100);
    board.reset(capture);
    QCOMPARE(board.transparentColour(), kChalkSilver);
    QCOMPARE(board.colour(), QColor(255, 0, 0));
    QCOMPARE(board.chalkLayer().pixel(0, 99), kChalkSilver); // the corner mark
    QCOMPARE(board.shown().pixel(0, 99), capture.pixel(0, 99));
    QCOMPARE(board.shown().pixel(150, 50), capture.pixel(150, 50));
    const QRect touched = board.drawSegment(QPoint(20, 50), QPoint(120, 50), 5);
    // A horizontal line from x = 20 to 120 with both ends counted is 101 pixels long, and width 5
    // around y = 50 covers rows 48 to 52. The returned rectangle may be larger, but it must not
    // miss a pixel that was drawn.
    QVERIFY(touched.contains(QRect(20, 48, 101, 5)));
    QCOMPARE(board.shown().pixel(70, 50), qRgb(255, 0, 0));
    QCOMPARE(board.shown().pixel(70, 60), capture.pixel(70, 60));
    QCOMPARE(board.capture().pixel(70, 50), capture.pixel(70, 50)); // never drawn on
}

void TestScreenCapture::transparentChalkColour_data() {
    QTest::addColumn<int>("next"); // what follows "透明化" with blue chalk
    QTest::newRow("red brings it back") << int(Chalk::Red);
    QTest::newRow("the eraser brings it back") << int(Chalk::Eraser);
    QTest::newRow("blue again brings it back") << int(Chalk::Blue);
}

// "透明化" with blue chalk hides all blue chalk; the next colour button brings it back.
void TestScreenCapture::transparentChalkColour() {
    QFETCH(int, next);
    ChalkBoard board;
    const QImage capture = striped(200, 100);
    board.reset(capture);
    board.choose(Chalk::Blue);
    board.drawSegment(QPoint(10, 10), QPoint(150, 10), 4);
    board.choose(Chalk::Yellow);
    board.drawSegment(QPoint(10, 40), QPoint(150, 40), 4);
    // makeChalkTransparent() acts on the chalk in hand, so blue is chosen again after yellow;
    // without this line the yellow stroke would be hidden instead.
    board.choose(Chalk::Blue);
    board.makeChalkTransparent();
    QCOMPARE(board.transparentColour(), qRgb(0, 0, 255));
    QCOMPARE(board.shown().pixel(80, 10), capture.pixel(80, 10)); // blue hidden
    QCOMPARE(board.shown().pixel(80, 40), qRgb(255, 255, 0));     // yellow stays
    QCOMPARE(board.chalkLayer().pixel(80, 10), qRgb(0, 0, 255));  // kept in the layer
    board.choose(Chalk(next));
    // Nothing is drawn again: the stroke returns because it stayed in the layer and choose() took
    // the transparent colour off blue.
    QCOMPARE(board.shown().pixel(80, 10), qRgb(0, 0, 255));
}

// The eraser with width box 5 draws 20-pixel-wide silver, which shows the capture beneath.
void TestScreenCapture::eraserIsFourTimesWide() {
    ChalkBoard board;
    const QImage capture = striped(200, 100);
    board.reset(capture);
    board.drawSegment(QPoint(10, 50), QPoint(190, 50), 30); // a broad red band
    board.choose(Chalk::Eraser);
    // KESU() is the factor on the drawing width: 4 for the eraser, 1 for the white chalk chosen at
    // the end. A width of 5 thus becomes 5 * 4 = 20.
    QCOMPARE(board.KESU(), 4);
    board.drawSegment(QPoint(100, 20), QPoint(100, 80), 5);
    int silver = 0;
    // Scans 40 pixels around the stroke at x = 100, ten spare on each side, so a stroke that is
    // too wide is noticed as well. Counting, rather than naming the edge columns, lets the even
    // width lie half a pixel to either side.
    for (int x = 80; x < 120; ++x)
        silver += board.chalkLayer().pixel(x, 50) == kChalkSilver;
    QCOMPARE(silver, 20);
    QCOMPARE(board.shown().pixel(100, 50), capture.pixel(100, 50));
    QCOMPARE(board.shown().pixel(85, 50), qRgb(255, 0, 0));
    board.choose(Chalk::White);
    QCOMPARE(board.KESU(), 1);
}

void TestScreenCapture::redisplayRemovesAllChalk() {
    ChalkBoard board;
    const QImage capture = striped(120, 80);
    board.reset(capture);
    board.choose(Chalk::Black);
    board.drawSegment(QPoint(0, 0), QPoint(119, 79), 10);
    board.redisplay();
    QCOMPARE(board.colour(), QColor(255, 0, 0));
    QCOMPARE(board.shown(), capture);
}

// The stamp takes the screen as it shows and keeps the chalk colour and width.
void TestScreenCapture::stampKeepsChalk() {
    ChalkBoard board;
    board.reset(striped(120, 80));
    board.choose(Chalk::Eraser);
    QImage screen(120, 80, QImage::Format_RGB32);
    screen.fill(qRgb(0, 0, 255));
    board.stamp(screen);
    QCOMPARE(board.colour(), QColor(kChalkSilver));
    QCOMPARE(board.KESU(), 4);
    QCOMPARE(board.transparentColour(), kChalkSilver); // not the screen's blue corner
    QCOMPARE(board.capture(), screen);
    QCOMPARE(board.shown(), screen);
}

void TestScreenCapture::copyShownTakesCaptureAndChalk() {
    ChalkBoard board;
    const QImage capture = striped(200, 100);
    board.reset(capture);
    board.drawSegment(QPoint(40, 30), QPoint(60, 30), 3);
    const Bitmap piece = board.copyShown(QRect(30, 20, 80, 40));
    QCOMPARE(piece.width(), 80);
    QCOMPARE(piece.height(), 40);
    // Piece coordinates start at the rectangle's corner: (20, 10) is (30 + 20, 20 + 10) = (50, 30)
    // on the board, in the middle of the stroke. Bgr lists blue first, so red is {0, 0, 255}.
    QCOMPARE(piece.pixel(20, 10), (Bgr{0, 0, 255}));
    const QRgb under = capture.pixel(100, 50);
    QCOMPARE(piece.pixel(70, 30), (Bgr{std::uint8_t(qBlue(under)), std::uint8_t(qGreen(under)),
                                       std::uint8_t(qRed(under))}));
    QCOMPARE(board.copyShown(QRect(190, 90, 50, 50)).width(), 10); // clipped to the picture
    QVERIFY(board.copyShown(QRect(300, 300, 5, 5)).isNull());
}

// An empty zoomBox or angleBox means that the text stays as typed; otherwise it is what the box is
// set to. A zoom of 0 or below is refused, while 0 and negative numbers are proper angles.
void TestScreenCapture::boxReadings_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("afterCut");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("zoomBox");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QString>("angleBox");
    QTest::newRow("2") << "2" << false << 2.0 << "" << 2.0 << "";
    QTest::newRow("2 after a cut") << "2" << true << 2.0 << "" << 2.0 << "";
    QTest::newRow("0 is set back to 1") << "0" << false << 1.0 << "1" << 0.0 << "";
    QTest::newRow("0 after a cut too") << "0" << true << 1.0 << "1" << 0.0 << "";
    // For the angle, the value used and the text put back differ: the reading is 0 while the box
    // shows 30. For the zoom both are 1.
    QTest::newRow("not a number") << "x" << false << 1.0 << "1" << 0.0 << "30";
    QTest::newRow("not a number after a cut: 3") << "" << true << 3.0 << "" << 0.0 << "30";
    QTest::newRow("-45") << "-45" << false << 1.0 << "1" << -45.0 << "";
}

void TestScreenCapture::boxReadings() {
    QFETCH(QString, box);
    QFETCH(bool, afterCut);
    QFETCH(double, zoom);
    QFETCH(QString, zoomBox);
    QFETCH(double, angle);
    QFETCH(QString, angleBox);
    const BoxReading z = readZoomFactor(box, afterCut);
    QCOMPARE(z.value, zoom);
    QCOMPARE(z.correctedBox, zoomBox);
    const BoxReading a = readAngle(box);
    QCOMPARE(a.value, angle);
    QCOMPARE(a.correctedBox, angleBox);
}

void TestScreenCapture::pieceZoom_data() {
    QTest::addColumn<QSize>("piece");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("result");
    QTest::addColumn<bool>("changed");
    QTest::newRow("80 x 40 by 2") << QSize(80, 40) << 2.0 << QSize(160, 80) << true;
    // 100 / 3 = 33.3 and 50 / 3 = 16.7 become 33 and 16; rounding would give 17.
    QTest::newRow("by 1 / 3 truncates") << QSize(100, 50) << 1.0 / 3 << QSize(33, 16) << true;
    QTest::newRow("by 1.5") << QSize(7, 3) << 1.5 << QSize(10, 4) << true;
    // 2 / 3 is cut to a height of 0, so KAKUDAI() returns false and leaves the piece alone.
    QTest::newRow("too small to stay a picture") << QSize(5, 2) << 1.0 / 3 << QSize(5, 2) << false;
    QTest::newRow("over the pixel limit")
        << QSize(4000, 3000) << 10.0 << QSize(4000, 3000) << false;
}

void TestScreenCapture::pieceZoom() {
    QFETCH(QSize, piece);
    QFETCH(double, factor);
    QFETCH(QSize, result);
    QFETCH(bool, changed);
    Bitmap bitmap = gradientBitmap(piece.width(), piece.height());
    const Bitmap before = bitmap;
    QCOMPARE(KAKUDAI(bitmap, factor), changed);
    QCOMPARE(QSize(bitmap.width(), bitmap.height()), result);
    if (changed)
        QVERIFY(bitmap == BitmapResize_Bilinear(before, result.width(), result.height()));
    else
        QVERIFY(bitmap == before);
}

// A tilted piece leaves corners uncovered, and the bottom-left one shows kCream; at 90 and 360
// degrees it does not. The exact bounding box at 30 degrees is 111.6 x 93.3 for either sign, but
// the expected sizes include truncation and differ between 30 and -30.
void TestScreenCapture::pieceRotation_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<QSize>("result");
    QTest::addColumn<bool>("creamCorner"); // its bottom-left colour, shown transparent
    QTest::newRow("30 degrees") << 30.0 << QSize(110, 93) << true;
    QTest::newRow("90 degrees: truncation toward zero") << 90.0 << QSize(49, 100) << false;
    QTest::newRow("-30 degrees") << -30.0 << QSize(111, 91) << true;
    QTest::newRow("360 degrees") << 360.0 << QSize(100, 50) << false;
}

void TestScreenCapture::pieceRotation() {
    QFETCH(double, angle);
    QFETCH(QSize, result);
    QFETCH(bool, creamCorner);
    Bitmap piece = noiseBitmap(100, 50, 7);
    const Bitmap before = piece;
    QVERIFY(KAITEN(piece, angle));
    QCOMPARE(QSize(piece.width(), piece.height()), result);
    if (angle == 360.0)
        QVERIFY(piece == before);
    QCOMPARE(piece.pixel(0, piece.height() - 1) == kCream, creamCorner);
}

void TestScreenCapture::pieceMirrors() {
    const Bitmap piece = noiseBitmap(5, 3, 11);
    Bitmap lr = piece;
    SAYU(lr);
    Bitmap tb = piece;
    JOUGE(tb);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Sides of 5 and 3 are odd, so column 2 and row 1 map onto themselves; a swap loop
            // that ran past the middle would undo its own work and fail here.
            QCOMPARE(lr.pixel(x, y), piece.pixel(4 - x, y));
            QCOMPARE(tb.pixel(x, y), piece.pixel(x, 2 - y));
        }
}

// Supplies main() with a QCoreApplication and no window system, which is enough because QImage
// does not need one.
QTEST_GUILESS_MAIN(TestScreenCapture)
#include "test_screen_capture.moc"
