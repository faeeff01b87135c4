// The image viewer: its layout on the desk, loading BMP and JPEG files, the flip-book, and the
// pens with the viewer's menu: strokes in the picture's own pixels, the colour erase, reloading,
// the clean copy, writing the picture back and the outside programs.

#include "desk/app_context.h"
#include "images/bitmap.h"
#include "images/pen_strokes.h"
#include "images/picture_files.h"
#include "images/ui/image_viewer.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

// Where the window is (its frame's top-left) and how large its client area is.
static QRect placeOf(const QWidget &w) {
    // pos() includes the window frame and size() leaves it out. The tests compare this pair
    // directly with the rectangle the layout asks for.
    return QRect(w.pos(), w.size());
}

using Points = QList<QPoint>;
using Bgrs = QList<Bgr>;
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(Bgrs)

static void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    // The first button is the one that caused the event, the second set is what is held after it.
    // sendEvent delivers at once, so the widget has handled the event when this returns and no
    // event loop is needed.
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at the first point, move through the middle ones with the left button held, release at
// the last.
static void strokeOn(QWidget *w, const Points &points) {
    sendMouse(w, QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    // The first and last points are left out here. Four points give two moves, for points 1 and 2,
    // and two points give none. The list must not be empty, since first() and last() need an
    // element.
    for (int i = 1; i + 1 < points.size(); ++i)
        sendMouse(w, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    // The left button is already up when a release is delivered, so the held set is empty although
    // the event names the left button.
    sendMouse(w, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// A GIF of w x h pixels in one colour (Qt writes none). Every pixel's code follows a clear
// code, so that the codes stay 3 bits wide.
static QByteArray gifOf(int w, int h, QRgb colour) {
    QByteArray g("GIF89a");
    // GIF stores 16-bit numbers low byte first: 300 (0x012c) becomes 0x2c, 0x01.
    const auto le16 = [&g](int v) { g += char(v & 0xff), g += char(v >> 8); };
    le16(w);
    le16(h);
    g += char(0x80); // a global table of two colours
    g += char(0);
    g += char(0);
    // Entry 0 of the table is the colour. Entry 1, the three zero bytes after it, fills the table
    // to its two entries and is not used by a pixel.
    g += char(qRed(colour)), g += char(qGreen(colour)), g += char(qBlue(colour));
    g += QByteArray(3, 0);
    g += ',';
    le16(0), le16(0), le16(w), le16(h);
    g += char(0);
    // With a minimum code size of 2, codes 0 to 3 are colours, 4 is the clear code and 5 the end
    // code, and codes start 3 bits wide.
    g += char(2); // minimum code size
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Codes are packed from the low bits up. For 4, 0, 4 the bits are 4 + (0 << 3) + (4 << 6) =
    // 0x104. The third code brings the count to 9, so 0x04 goes out and one bit stays for the next
    // byte.
    const auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 3;
        while (count >= 8) {
            data += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    // The clear code empties the decoder's table before each pixel. Without it the table would
    // grow and the decoder would soon expect wider codes than the 3 bits written here.
    for (int i = 0; i < w * h; ++i)
        code(4), code(0);
    code(5);
    // The codes rarely end on a byte boundary. 60 x 40 pixels give 4801 codes, or 14403 bits: 1800
    // full bytes and 3 bits that must be flushed here, or the end code would be lost.
    if (count > 0)
        data += char(bits & 0xff);
    // A data block's length is a single byte, so the stream is cut into pieces of at most 255.
    // 1801 bytes make seven full blocks and one of 16.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        g += char(block.size());
        g += block;
    }
    // A block of length zero ends the pixel data, and the semicolon after it ends the file.
    g += char(0);
    g += ';';
    return g;
}

// The texts come in menu order. A separator would show up as an empty string, so comparing this
// list also checks order and grouping.
static QStringList actionTexts(const QMenu *menu) {
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Qt Test runs the private slots as tests, and one with a _data partner once per row of its table.
// The tests that open a viewer build their own Fixture as a local, so each row starts with a fresh
// viewer, state, fake clock and folder.
class TestImageViewer : public QObject {
    Q_OBJECT

    struct Fixture {
        // The order of the members matters. Each is built after the ones it is given, and
        // destruction runs backwards, so the viewer goes first while the context, the desk
        // recorder and the picture folder still exist.
        RecordingPlatform fake;
        AppContext ctx{fake.platform()};
        DeskControlRecorder desk;
        QTemporaryDir dir;
        std::unique_ptr<ImageViewer> viewer;
        Fixture() {
            // The state's folders point into the temporary directory, which is deleted with the
            // fixture.
            ctx.state.KIJUNDIR = dir.path() + "/";
            ctx.state.KIJUNDIRBAK = ctx.state.KIJUNDIR;
            // The same 1920 x 1080 desk as in the layout table, so the window sizes expected in
            // the other tests can be worked out by the same sums.
            ctx.state.NOWX = 1920;
            ctx.state.NOWY = 1080;
            ctx.state.ZETTAIX0 = 1920;
            ctx.state.ZETTAIY0 = 1080;
            viewer = std::make_unique<ImageViewer>(ctx, desk);
        }
        // A real picture file of the given size, in one colour.
        QString picture(const QString &name, int w, int h, Bgr colour = {40, 90, 200}) {
            const QString path = dir.path() + "/" + name;
            // A failed save gives an empty path, which the caller can check. The colour is given
            // as blue, green, red: the default {40, 90, 200} is a reddish tone.
            if (savePicture(Bitmap(w, h, colour), path) != ImageStatus::Ok)
                return QString();
            return path;
        }
        void click(Qt::MouseButton button = Qt::LeftButton) {
            QTest::mouseClick(viewer->pictureView(), button, {}, QPoint(10, 10));
        }
    };

private Q_SLOTS:
    void layout_data();
    void layout();
    void showsOnePicture_data();
    void showsOnePicture();
    void placesAtTheCardWhenShrunk();
    void leftClickClosesUnlessPenIsOn();
    void unsupportedAndBrokenFilesLeaveThePicture();
    void flipBookTiming();
    void leftClickSkipsTheNextPicture();
    void missingPictureStopsTheFlipBook();
    void keysStepThroughTheSeries_data();
    void keysStepThroughTheSeries();
    void closingStopsEverything();
    void drawsInThePicturesOwnPixels_data();
    void drawsInThePicturesOwnPixels();
    void pictureFollowsTheWindow();
    void rightClickOpensTheMenu_data();
    void rightClickOpensTheMenu();
    void eraseTakesTheColourToTheLeft_data();
    void eraseTakesTheColourToTheLeft();
    void reloadOverwriteAndRestore_data();
    void reloadOverwriteAndRestore();
    void gifIsShownButNotWrittenBack();
    void outsidePrograms();
};

void TestImageViewer::layout_data() {
    QTest::addColumn<QSize>("desk");   // NOWX x NOWY
    QTest::addColumn<QSize>("client"); // the desk window's client area
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("preferred");
    QTest::addColumn<QRect>("expected");

    const QSize hd(1920, 1080);
    // 1824 x (1280 x 95 / 100 = 1216 > 1026) -> (1824 x 1026 / 1216) x 95 / 100 = 1462 x 1026
    QTest::newRow("landscape limited by height")
        << hd << hd << QSize(3000, 2000) << 1.0 << QPoint(0, 0) << QRect(0, 0, 1462, 1026);
    // 1920 x 900 / 1600 = 1080, of which 95 % is 1026. That equals the height limit and is not
    // more than it, so the width is not reduced a second time.
    QTest::newRow("landscape 16:9 just fits")
        << hd << hd << QSize(1600, 900) << 1.0 << QPoint(0, 0) << QRect(0, 0, 1824, 1026);
    QTest::newRow("wide landscape")
        << hd << hd << QSize(2000, 500) << 1.0 << QPoint(0, 0) << QRect(0, 0, 1824, 456);
    // A square counts as landscape: 1824 x 1824 -> (1824 x 1026 / 1824) x 95 / 100 = 974
    QTest::newRow("square") << hd << hd << QSize(800, 800) << 1.0 << QPoint(0, 0)
                            << QRect(0, 0, 974, 1026);
    // Portrait: the desk's full height, width (600 x 1080 / 900) x 95 / 100 = 684; the window
    // does not fit below 0 (1080 - 1080 = 0 is not more than 0), so it is centred: 0.
    QTest::newRow("portrait") << hd << hd << QSize(600, 900) << 1.0 << QPoint(0, 0)
                              << QRect(0, 0, 684, 1080);
    // The truncation shows here: 100 x 1080 / 1000 = 108, and 108 x 95 / 100 = 102.6 becomes 102.
    QTest::newRow("portrait thin")
        << hd << hd << QSize(100, 1000) << 1.0 << QPoint(0, 0) << QRect(0, 0, 102, 1080);
    // The zoom applies to the finished size: 1462 x 1026 becomes 731 x 513. At (300, 200) it ends
    // at (1031, 713), inside the desk, so the card's place is kept.
    QTest::newRow("half size at the card")
        << hd << hd << QSize(3000, 2000) << 0.5 << QPoint(300, 200) << QRect(300, 200, 731, 513);
    // 1500 + 731 = 2231 is past the right edge and 800 + 513 = 1313 past the bottom, so the card's
    // place is given up for the centre of the desk.
    QTest::newRow("half size, card too far right and down: centred")
        << hd << hd << QSize(3000, 2000) << 0.5 << QPoint(1500, 800)
        << QRect((1920 - 731) / 2, (1080 - 513) / 2, 731, 513);
    // Centring a window larger than the desk gives a negative corner, here (-1776, -999). It is
    // not clamped to 0.
    QTest::newRow("zoom 3 is larger than the desk: centred")
        << hd << hd << QSize(1600, 900) << 3.0 << QPoint(0, 0)
        << QRect((1920 - 5472) / 2, (1080 - 3078) / 2, 5472, 3078);
    // 1824 x 0.333 = 607.39 and 1026 x 0.333 = 341.66. Rounding would give a height of 342.
    QTest::newRow("zoom truncates")
        << hd << hd << QSize(1600, 900) << 0.333 << QPoint(0, 0) << QRect(0, 0, 607, 341);
    // A size of zero has no aspect ratio to divide by, so this case needs its own answer.
    QTest::newRow("no picture: 95 % of the desk")
        << hd << hd << QSize(0, 0) << 1.0 << QPoint(0, 0) << QRect(0, 0, 1824, 1026);
    // A desk area smaller than the window: the height limit is 95 % of the desk area (684).
    QTest::newRow("desk area inside a taller window")
        << QSize(1280, 720) << QSize(1280, 800) << QSize(3000, 2000) << 1.0 << QPoint(0, 0)
        << QRect(0, 0, 974, 684);
}

// The layout is a plain function of its input, so this test needs neither a window nor a Fixture.
void TestImageViewer::layout() {
    QFETCH(QSize, desk);
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(double, zoom);
    QFETCH(QPoint, preferred);
    QFETCH(QRect, expected);
    ImageViewerLayoutInput in;
    in.deskWidth = desk.width();
    in.deskHeight = desk.height();
    in.deskClientWidth = client.width();
    in.deskClientHeight = client.height();
    in.pictureWidth = picture.width();
    in.pictureHeight = picture.height();
    in.zoom = zoom;
    in.preferred = preferred;
    QCOMPARE(imageViewerLayout(in), expected);
}

void TestImageViewer::showsOnePicture_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("jpeg") << "photo.jpg";
    QTest::newRow("JPEG upper case") << "PHOTO.JPEG";
    QTest::newRow("bmp") << "drawing.bmp";
    // The ampersand marks a shortcut key in many Qt texts. The window title has to show the path
    // unchanged.
    QTest::newRow("name with & and one dot") << "cats&dogs.jpg";
}

void TestImageViewer::showsOnePicture() {
    QFETCH(QString, name);
    Fixture f;
    const QString path = f.picture(name, 300, 200, {10, 200, 30});
    QVERIFY(!path.isEmpty());
    f.viewer->showPictures({path}, 1.0, 4);
    QVERIFY(f.viewer->isOpen());
    QVERIFY(f.viewer->isVisible());
    QCOMPARE(f.viewer->cardPosition(), 4);
    QCOMPARE(f.viewer->windowTitle(), path);
    QCOMPARE(f.viewer->currentPicture(), path);
    QCOMPARE(f.viewer->shownImage().size(), QSize(300, 200));
    const QColor shown = f.viewer->shownImage().pixelColor(150, 100);
    // JPEG keeps a flat colour to within a step or two.
    QVERIFY2(qAbs(shown.red() - 30) <= 3 && qAbs(shown.green() - 200) <= 3 &&
                 qAbs(shown.blue() - 10) <= 3,
             qPrintable(shown.name()));
    // A series of one picture has nothing to turn to, so no timer may be left running, not even
    // one that closes the viewer.
    QVERIFY(!f.viewer->flipBookRunning());
    QCOMPARE(f.fake.activeTimers(), 0);
    // 300 x 200 gets the same window as 3000 x 2000 in the layout table: the shape of the picture
    // counts, not its number of pixels.
    QCOMPARE(placeOf(*f.viewer), QRect(0, 0, 1462, 1026));
    QCOMPARE(f.viewer->pictureView()->size(), QSize(1462, 1026));
}

void TestImageViewer::placesAtTheCardWhenShrunk() {
    Fixture f;
    // At this place the half-size window ends at (851, 593), well inside the desk, so it is not
    // centred.
    f.ctx.state.PGKX = 120;
    f.ctx.state.PGKY = 80;
    const QString path = f.picture("a.jpg", 3000, 2000);
    f.viewer->showPictures({path}, 0.5, 0);
    QCOMPARE(placeOf(*f.viewer), QRect(120, 80, 731, 513));
    // Zoom 1 or more ignores the card's place.
    f.viewer->showPictures({path}, 1.0, 0);
    // The viewer was still open from the first call, so this also checks that showing again moves
    // and resizes an open window.
    QCOMPARE(placeOf(*f.viewer), QRect(0, 0, 1462, 1026));
}

void TestImageViewer::leftClickClosesUnlessPenIsOn() {
    Fixture f;
    const QString path = f.picture("a.bmp", 64, 48);
    f.ctx.state.MSON = true;
    f.viewer->showPictures({path}, 1.0, 0);
    f.click();
    QVERIFY(f.viewer->isOpen()); // the pen draws instead
    f.ctx.state.MSON = false;
    f.click();
    QVERIFY(!f.viewer->isOpen());
    QVERIFY(!f.viewer->isVisible());
}

void TestImageViewer::unsupportedAndBrokenFilesLeaveThePicture() {
    Fixture f;
    const QString path = f.picture("a.jpg", 64, 48);
    f.viewer->showPictures({path}, 1.0, 0);
    // A TIFF is a kind the viewer does not read.
    const QString tiff = f.dir.path() + "/b.tif";
    QVERIFY(writeAll(tiff, "II*\0"));
    f.viewer->GLOAD(tiff);
    QCOMPARE(f.viewer->currentPicture(), path);
    QCOMPARE(f.viewer->shownImage().size(), QSize(64, 48));
    // This name has a kind the viewer reads, so the failure comes from decoding the contents and
    // not from the file's ending as with the TIFF.
    QFile broken(f.dir.path() + "/broken.jpg");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    // Closing flushes the text to disk before the viewer opens the file.
    broken.close();
    f.viewer->GLOAD(broken.fileName());
    QCOMPARE(f.viewer->currentPicture(), path);
    QCOMPARE(f.viewer->shownImage().size(), QSize(64, 48));
    QVERIFY(f.viewer->isOpen());
}

void TestImageViewer::flipBookTiming() {
    Fixture f;
    // The four sizes differ, so the size of the shown image tells which picture was really loaded.
    // The second is portrait, which would change the window if the layout were worked out again.
    const QStringList list = {f.picture("a.jpg", 400, 300), f.picture("b.bmp", 300, 400),
                              f.picture("c.jpg", 200, 200), f.picture("d.jpg", 100, 50)};
    f.viewer->showPictures(list, 1.0, 2);
    QVERIFY(f.viewer->flipBookRunning());
    QCOMPARE(f.viewer->currentPicture(), list[0]);
    // The layout is the first picture's for the whole series.
    QCOMPARE(placeOf(*f.viewer).size(), QSize(1299, 1026));
    // The fake clock moves only when told to. Stopping at 699 ms and then adding 1 pins the
    // interval to exactly 700 ms.
    f.fake.advance(699);
    QCOMPARE(f.viewer->currentPicture(), list[0]);
    f.fake.advance(1);
    QCOMPARE(f.viewer->currentPicture(), list[1]);
    QCOMPARE(f.viewer->shownImage().size(), QSize(300, 400));
    // On its own, the 300 x 400 picture would get a window of 769 x 1080. The size stays that of
    // the first picture.
    QCOMPARE(placeOf(*f.viewer).size(), QSize(1299, 1026));
    f.fake.advance(699);
    QCOMPARE(f.viewer->currentPicture(), list[1]);
    f.fake.advance(1);
    QCOMPARE(f.viewer->currentPicture(), list[2]);
    f.fake.advance(700);
    QCOMPARE(f.viewer->currentPicture(), list[3]);
    // The last picture stays three seconds, then the viewer closes.
    QCOMPARE(f.fake.msUntilNextTimer(), 3000);
    f.fake.advance(2999);
    QVERIFY(f.viewer->isOpen());
    QCOMPARE(f.viewer->currentPicture(), list[3]);
    f.fake.advance(1);
    QVERIFY(!f.viewer->isOpen());
    QVERIFY(!f.viewer->isVisible());
    QVERIFY(!f.viewer->flipBookRunning());
    QCOMPARE(f.fake.activeTimers(), 0);
}

void TestImageViewer::leftClickSkipsTheNextPicture() {
    Fixture f;
    const QStringList list = {f.picture("a.jpg", 40, 30), f.picture("b.jpg", 40, 30),
                              f.picture("c.jpg", 40, 30), f.picture("d.jpg", 40, 30)};
    f.viewer->showPictures(list, 1.0, 0);
    // The click comes 300 ms into the first picture's interval, and the 400 ms below complete the
    // same 700. The click takes a picture out of the series without restarting the wait.
    f.fake.advance(300);
    f.click(); // b is dropped; the viewer stays open
    QVERIFY(f.viewer->isOpen());
    QCOMPARE(f.viewer->remaining(), QStringList({list[2], list[3]}));
    f.fake.advance(400);
    QCOMPARE(f.viewer->currentPicture(), list[2]);
    f.click(); // d is dropped: c was the last
    // The wait for d was already running when d was dropped. It ends in closing the viewer after
    // these 700 ms, not after the three seconds a last picture gets when it is reached normally.
    f.fake.advance(700);
    QVERIFY(!f.viewer->isOpen());
    // Closing does not clear the name of the picture shown last.
    QCOMPARE(f.viewer->currentPicture(), list[2]);
}

void TestImageViewer::keysStepThroughTheSeries_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("shown"); // index in the series, -1: the viewer closed
    QTest::newRow("PageDown") << QList<int>{Qt::Key_PageDown} << 1;
    QTest::newRow("Right") << QList<int>{Qt::Key_Right} << 1;
    QTest::newRow("Space") << QList<int>{Qt::Key_Space} << 1;
    QTest::newRow("two on") << QList<int>{Qt::Key_PageDown, Qt::Key_Space} << 2;
    // Four steps in a series of four stop at index 3. Stepping neither wraps round to the first
    // picture nor closes the viewer.
    QTest::newRow("none past the last")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 3;
    // Two on and one back give index 1, and the picture that was stepped over has to be back in
    // the remaining list.
    QTest::newRow("PageUp") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_PageUp} << 1;
    QTest::newRow("Left") << QList<int>{Qt::Key_Right, Qt::Key_Left} << 0;
    QTest::newRow("none before the first") << QList<int>{Qt::Key_PageUp, Qt::Key_Left} << 0;
    QTest::newRow("Escape closes") << QList<int>{Qt::Key_Escape} << -1;
}

// A presentation remote's keys on the viewer window: the picture shown is the series' next or
// previous one, and the flip-book goes on from there.
void TestImageViewer::keysStepThroughTheSeries() {
    QFETCH(QList<int>, keys);
    QFETCH(int, shown);
    Fixture f;
    const QStringList list = {
        f.picture("a.jpg", 40, 30, {10, 20, 30}), f.picture("b.jpg", 40, 30, {200, 20, 30}),
        f.picture("c.bmp", 40, 30, {10, 200, 30}), f.picture("d.jpg", 40, 30, {10, 20, 200})};
    f.viewer->showPictures(list, 1.0, 0);
    f.viewer->activateWindow();
    // Keyboard focus and window shortcuts need an active window, and activation by the window
    // system takes a moment, so the keys wait for it.
    QVERIFY(QTest::qWaitForWindowActive(f.viewer.get()));
    f.fake.advance(300);
    for (const int key : keys)
        QTest::keyClick(f.viewer.get(), Qt::Key(key));
    if (shown < 0) {
        QVERIFY(!f.viewer->isOpen());
        QVERIFY(!f.viewer->isVisible());
        QVERIFY(!f.viewer->flipBookRunning());
        return;
    }
    QCOMPARE(f.viewer->currentPicture(), list[shown]);
    // Each file has its own colour, so this proves that the image changed and not just the name.
    // Qt's own reading of the file is the reference.
    QCOMPARE(f.viewer->shownImage().pixelColor(5, 5), QImage(list[shown]).pixelColor(5, 5));
    // The remaining pictures follow from the position and not from what was shown before. After
    // Right and Left at index 0 they are b, c and d again.
    QCOMPARE(f.viewer->remaining(), list.mid(shown + 1));
    // The flip-book goes on from the picture shown.
    if (shown + 1 < list.size()) {
        // The test asks the fake for the time left instead of assuming 700 ms, so it does not fix
        // whether a key restarts the wait.
        f.fake.advance(f.fake.msUntilNextTimer());
        QCOMPARE(f.viewer->currentPicture(), list[shown + 1]);
    }
}

void TestImageViewer::missingPictureStopsTheFlipBook() {
    Fixture f;
    const QString a = f.picture("a.jpg", 40, 30);
    // The second path is never created, so loading fails when the flip-book turns to it.
    const QStringList list = {a, f.dir.path() + "/gone.jpg", f.picture("c.jpg", 40, 30)};
    f.viewer->showPictures(list, 1.0, 0);
    f.fake.advance(700);
    QVERIFY(!f.viewer->flipBookRunning());
    QCOMPARE(f.fake.activeTimers(), 0);
    QVERIFY(f.viewer->isOpen());
    QCOMPARE(f.viewer->currentPicture(), a);
    // Ten seconds are longer than both the 700 ms step and the three seconds before closing.
    // Neither c nor a late close may follow the failure.
    f.fake.advance(10000);
    QVERIFY(f.viewer->isOpen());
    QCOMPARE(f.viewer->currentPicture(), a);
}

void TestImageViewer::closingStopsEverything() {
    Fixture f;
    const QStringList list = {f.picture("a.jpg", 40, 30), f.picture("b.jpg", 40, 30)};
    f.ctx.state.MSON = true;
    f.viewer->showPictures(list, 1.0, 0);
    QCOMPARE(f.fake.activeTimers(), 1);
    f.viewer->closeViewer();
    QVERIFY(!f.viewer->isOpen());
    QVERIFY(!f.viewer->flipBookRunning());
    QCOMPARE(f.desk.calls, QStringList{"pen off"}); // the pen goes with the picture
    QCOMPARE(f.fake.activeTimers(), 0);
    // Time passing after the close must not bring up the second picture.
    f.fake.advance(5000);
    QCOMPARE(f.viewer->currentPicture(), list[0]);
    // The close box does the same, also in the middle of a pen stroke: Qt merges queued mouse
    // moves again (as it does on X11) once the stroke is gone.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
    f.viewer->showPictures(list, 1.0, 0);
    // A press without a release leaves the stroke unfinished when the window closes.
    sendMouse(f.viewer->pictureView(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton,
              Qt::LeftButton);
    // Merged moves would drop points of a stroke, so the press switches merging off.
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    QVERIFY(f.viewer->close());
    QVERIFY(!f.viewer->isOpen());
    QCOMPARE(f.fake.activeTimers(), 0);
    // The attribute belongs to the whole application. If closing did not restore it, it would stay
    // off for the other windows and for later tests.
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
}

void TestImageViewer::drawsInThePicturesOwnPixels_data() {
    // Points (10, 20), (50, 20), (100, 70), (120, 80) become (20, 40), (100, 40), (200, 140),
    // (240, 160). A curve joins the press and the moves one by one, and the release adds no
    // segment, so (240, 160) is missing from its list.
    QTest::addColumn<bool>("lineMode");
    QTest::addColumn<QList<QLine>>("expected"); // in the picture's pixels
    // Shown at half size: every point lands at twice its distance in the picture.
    QTest::newRow("curve") << false
                           << QList<QLine>{QLine(20, 40, 100, 40), QLine(100, 40, 200, 140)};
    // Line mode ignores the moves and draws one segment from the press to the release.
    QTest::newRow("line") << true << QList<QLine>{QLine(20, 40, 240, 160)};
}

void TestImageViewer::drawsInThePicturesOwnPixels() {
    QFETCH(bool, lineMode);
    QFETCH(QList<QLine>, expected);
    Fixture f;
    const QString path = f.picture("a.bmp", 800, 600);
    f.viewer->showPictures({path}, 1.0, 0);
    // 400 x 300 for a picture of 800 x 600 makes the scale exactly 2 in both directions, so no
    // rounding enters the expected points.
    f.viewer->resize(400, 300);
    QCOMPARE(f.viewer->pictureView()->size(), QSize(400, 300));
    // The expected image starts as a separate copy taken before the stroke, so the viewer's
    // drawing cannot reach it.
    QImage want = f.viewer->shownImage().copy();
    f.ctx.state.MSON = true;
    f.ctx.state.pen.PREFLG = lineMode;
    strokeOn(f.viewer->pictureView(), {{10, 20}, {50, 20}, {100, 70}, {120, 80}});
    PenState pen;
    pen.SPENS = 5;
    // The same drawing function paints the expected image. The test therefore checks the points
    // and the pen width, not how a segment looks.
    for (const QLine &l : expected)
        drawPenSegment(want, l, pen);
    QCOMPARE(f.ctx.state.pen.SPENS, 5); // the first stroke without a chosen width
    QCOMPARE(f.viewer->shownImage(), want);
    QVERIFY(f.viewer->isOpen()); // with the pen on, a left click draws and keeps the viewer
}

void TestImageViewer::pictureFollowsTheWindow() {
    Fixture f;
    f.viewer->showPictures({f.picture("a.bmp", 300, 200)}, 1.0, 0);
    // 640 x 333 is not the picture's 3:2 shape. The view fills the window anyway instead of
    // keeping the ratio.
    f.viewer->resize(640, 333);
    QCOMPARE(f.viewer->pictureView()->geometry(), QRect(0, 0, 640, 333));
    QCOMPARE(f.viewer->picturePanel()->geometry(), QRect(0, 0, 640, 333));
}

void TestImageViewer::rightClickOpensTheMenu_data() {
    QTest::addColumn<bool>("oneShot");
    QTest::addColumn<bool>("penOn");
    QTest::newRow("right click") << false << false;
    QTest::newRow("right click, pen on") << false << true;
    QTest::newRow("one-shot right click") << true << false;
}

void TestImageViewer::rightClickOpensTheMenu() {
    QFETCH(bool, oneShot);
    QFETCH(bool, penOn);
    Fixture f;
    f.viewer->showPictures({f.picture("a.bmp", 300, 200)}, 0.5, 0);
    f.viewer->move(100, 50);
    f.ctx.state.MSON = penOn;
    // With the one-shot flag set, the next left click stands for a right click. It must open the
    // menu, not close the viewer.
    f.desk.rightClick = oneShot;
    QSignalSpy opened(f.viewer.get(), &ImageViewer::menuRequested);
    QTest::mouseClick(f.viewer->pictureView(), oneShot ? Qt::LeftButton : Qt::RightButton, {},
                      QPoint(30, 40));
    QCOMPARE(opened.size(), 1);
    // The menu's point is the click plus the window's position, with 16 more across: (146, 90) for
    // a click at (30, 40) in a window at (100, 50).
    QCOMPARE(opened[0][0].toPoint(), QPoint(30 + 100 + 16, 40 + 50));
    // The flag is used up by the click, so the next left click is an ordinary one again.
    QVERIFY(!f.desk.rightClick);
    QVERIFY(f.viewer->isOpen());
    // No colour has been chosen yet, so the erase item shows a circle in place of a colour name.
    // The last item offers the opposite of the pen's present state.
    QCOMPARE(
        actionTexts(f.viewer->penMenu()),
        QStringList({"ドラッグ間－描画", "赤ペン", "青ペン", "黄ペン", "白ペン", "黒ペン", "太ペン",
                     "細ペン", "標準太さペン", "画面の〇色を消す", "直前のペンの絵を消す",
                     "原画に戻す", "上書き保存", "編集", "ビュアー", penOn ? "線画解除" : "線画"}));
    QVERIFY(f.viewer->penAction("penOverwrite")->isEnabled());
    // An open popup menu takes the mouse, so it is hidden before the next click on the picture.
    f.viewer->penMenu()->hide();
    // A colour names the erase item from then on, and turns the pen on as the desk's does.
    f.viewer->penAction("penBlue")->trigger();
    QCOMPARE(f.ctx.state.pen.CPEN, 1);
    QCOMPARE(f.desk.calls.last(), QStringLiteral("pen on"));
    QTest::mouseClick(f.viewer->pictureView(), Qt::RightButton, {}, QPoint(30, 40));
    QCOMPARE(f.viewer->penAction("penEraseColour")->text(), QStringLiteral("画面の青色を消す"));
    f.viewer->penMenu()->hide();
    f.viewer->penAction("penThick")->trigger();
    QCOMPARE(f.ctx.state.pen.SPENS, 20);
    f.viewer->penAction("penLineMode")->trigger();
    QVERIFY(f.ctx.state.pen.PREFLG);
}

void TestImageViewer::eraseTakesTheColourToTheLeft_data() {
    QTest::addColumn<int>("colour");
    QTest::addColumn<Bgrs>("row");
    QTest::addColumn<Bgrs>("expected");
    // Bgr lists blue first, so {0, 0, 255} is red and {0, 255, 255} is yellow.
    const Bgr red{0, 0, 255}, blue{255, 0, 0}, grey{90, 90, 90}, white{255, 255, 255};
    const Bgr yellow{0, 255, 255}, dark{5, 5, 5};
    // A pixel of the chosen colour takes the value to its left after that one has been replaced.
    // Red, red, grey, red gives white, white, grey, grey: with nothing to its left the first
    // becomes white, and the second copies that white.
    QTest::newRow("leading red turns white")
        << 0 << Bgrs{red, red, grey, red, blue, red} << Bgrs{white, white, grey, grey, blue, blue};
    QTest::newRow("blue leaves red")
        << 1 << Bgrs{blue, red, blue, blue, grey, blue} << Bgrs{white, red, red, red, grey, grey};
    // Two yellow pixels in a row both become grey, since the second copies the already replaced
    // first.
    QTest::newRow("yellow") << 2 << Bgrs{grey, yellow, yellow, red, yellow, grey}
                            << Bgrs{grey, grey, grey, red, red, grey};
    // {5, 5, 5} is erased as black, so a near match is enough. The grey of 90 is not touched.
    QTest::newRow("black") << 4 << Bgrs{dark, grey, dark, white, dark, blue}
                           << Bgrs{white, grey, grey, white, white, blue};
}

void TestImageViewer::eraseTakesTheColourToTheLeft() {
    QFETCH(int, colour);
    QFETCH(Bgrs, row);
    QFETCH(Bgrs, expected);
    Fixture f;
    Bitmap b(int(row.size()), 2, Bgr{90, 90, 90});
    for (int x = 0; x < row.size(); ++x)
        b.setPixel(x, 0, row[x]);
    // BMP stores the pixels without loss, so exact values can be compared after loading.
    const QString path = f.dir.path() + "/strokes.bmp";
    QCOMPARE(savePicture(b, path), ImageStatus::Ok);
    f.viewer->showPictures({path}, 1.0, 0);
    f.ctx.state.pen.CPEN = colour;
    f.viewer->penAction("penEraseColour")->trigger();
    const Bitmap after = bitmapFromQImage(f.viewer->shownImage());
    for (int x = 0; x < row.size(); ++x)
        QCOMPARE(after.pixel(x, 0), expected[x]);
    QCOMPARE(after.pixel(0, 1), (Bgr{90, 90, 90})); // the second row had no strokes
}

void TestImageViewer::reloadOverwriteAndRestore_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tolerance"); // JPEG at quality 100 is close, not exact
    QTest::addColumn<QByteArray>("magic"); // how the file written starts
    QTest::newRow("bmp") << "a.bmp" << 0 << QByteArray("BM");
    QTest::newRow("jpg") << "a.jpg" << 6 << QByteArray("\xff\xd8");
    QTest::newRow("png") << "a.png" << 0 << QByteArray("\x89PNG");
}

void TestImageViewer::reloadOverwriteAndRestore() {
    QFETCH(QString, name);
    QFETCH(int, tolerance);
    QFETCH(QByteArray, magic);
    Fixture f;
    const QString path = f.picture(name, 200, 100, Bgr{40, 90, 200});
    f.viewer->showPictures({path}, 1.0, 0);
    // A separate copy of the picture as loaded, to compare with after strokes have changed the
    // shown one.
    const QImage loaded = f.viewer->shownImage().copy();
    f.ctx.state.MSON = true;
    const QSize shown = f.viewer->pictureView()->size();
    // Turns a picture pixel into a point on the view. The view is 1824 x 912 here, so (20, 50)
    // lands at (182, 456).
    const auto onScreen = [&](int x, int y) {
        return QPoint(x * shown.width() / 200, y * shown.height() / 100);
    };
    // The move to x = 180 draws the stroke. The release adds nothing to a curve, so the third
    // point is there just to end it. Pixel (100, 50) lies in the middle of the stroke.
    strokeOn(f.viewer->pictureView(), {onScreen(20, 50), onScreen(180, 50), onScreen(181, 50)});
    QCOMPARE(f.viewer->shownImage().pixelColor(100, 50), QColor(255, 0, 0));
    // "直前のペンの絵を消す": back to the file.
    f.viewer->penAction("penEraseLast")->trigger();
    // This also shows that the stroke had not reached the file, since the picture is read back
    // from there.
    QCOMPARE(f.viewer->shownImage(), loaded);
    // "上書き保存": the strokes go into the file.
    strokeOn(f.viewer->pictureView(), {onScreen(20, 50), onScreen(180, 50), onScreen(181, 50)});
    f.viewer->penAction("penOverwrite")->trigger();
    // The first bytes show that the file keeps the format its name stands for.
    QVERIFY(readAll(path).startsWith(magic));
    const DecodeResult saved = loadPicture(path);
    QVERIFY(saved.ok());
    const Bgr stroke = saved.bitmap.pixel(100, 50);
    QVERIFY(qAbs(stroke.r - 255) <= tolerance && stroke.g <= tolerance && stroke.b <= tolerance);
    // "原画に戻す": nothing without a clean copy; with one, the copy over the file and shown.
    f.viewer->penAction("penRestore")->trigger();
    QCOMPARE(f.viewer->shownImage().pixelColor(100, 50), QColor(255, 0, 0));
    // The clean copy lies beside the picture under the same name with an underscore in front:
    // _a.bmp for a.bmp.
    const QString clean = f.picture("_" + name, 200, 100, Bgr{10, 200, 10});
    f.viewer->penAction("penRestore")->trigger();
    // The bytes are equal, so the copy is taken as a file and not encoded again. For a JPEG,
    // encoding again would lose quality.
    QCOMPARE(readAll(path), readAll(clean));
    const QColor restored = f.viewer->shownImage().pixelColor(100, 50);
    QVERIFY(qAbs(restored.green() - 200) <= tolerance && restored.red() <= tolerance + 10);
}

void TestImageViewer::gifIsShownButNotWrittenBack() {
    Fixture f;
    const QString gif = f.dir.path() + "/anim.gif";
    QVERIFY(writeAll(gif, gifOf(60, 40, qRgb(0, 200, 0))));
    const QByteArray before = readAll(gif);
    f.viewer->showPictures({gif}, 1.0, 0);
    QCOMPARE(f.viewer->currentPicture(), gif);
    QCOMPARE(f.viewer->shownImage().size(), QSize(60, 40));
    // GIF colours come straight from the table, so the comparison needs no tolerance.
    QCOMPARE(f.viewer->shownImage().pixelColor(30, 20), QColor(0, 200, 0));
    QTest::mouseClick(f.viewer->pictureView(), Qt::RightButton, {}, QPoint(10, 10));
    QAction *overwrite = f.viewer->penAction("penOverwrite");
    QVERIFY(!overwrite->isEnabled());
    f.viewer->penMenu()->hide();
    // The item is also triggered directly, so the unchanged bytes are checked apart from its being
    // greyed out.
    overwrite->trigger();
    QCOMPARE(readAll(gif), before);
}

void TestImageViewer::outsidePrograms() {
    Fixture f;
    // The fake pretends that these two programs are installed, and starting one is just recorded
    // as a call.
    f.fake.setExecutables({"/usr/bin/kolourpaint", "/usr/bin/eog"});
    const QString path = f.picture("a.jpg", 64, 48);
    f.viewer->showPictures({path}, 1.0, 0);
    f.viewer->penAction("penEdit")->trigger();
    QCOMPARE(f.fake.calls(), QStringList{"start /usr/bin/kolourpaint " + path});
    QCOMPARE(f.desk.calls, QStringList{"TAKO"});
    f.fake.clearCalls();
    f.ctx.state.BUSY = true; // the viewer waits while the desk presents
    f.viewer->penAction("penView")->trigger();
    QVERIFY(f.fake.calls().isEmpty());
    f.ctx.state.BUSY = false;
    f.viewer->penAction("penView")->trigger();
    QCOMPARE(f.fake.calls(), QStringList{"start /usr/bin/eog --fullscreen " + path});
    // Two entries for three triggers: the one made while the desk was busy did not reach the desk
    // either.
    QCOMPARE(f.desk.calls, QStringList({"TAKO", "TAKO"}));
}

// This main creates the QApplication that widgets need. The generated include after it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestImageViewer)
#include "test_image_viewer.moc"
