// The image viewer: its layout on the desk, loading BMP and JPEG files, and the flip-book.

#include "app/app_context.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/ui/image_viewer.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

// Where the window is (its frame's top-left) and how large its client area is.
static QRect placeOf(const QWidget &w) {
    return QRect(w.pos(), w.size());
}

class TestImageViewer : public QObject {
    Q_OBJECT

    struct Fixture {
        RecordingPlatform fake;
        AppContext ctx;
        DeskControlRecorder desk;
        QTemporaryDir dir;
        std::unique_ptr<ImageViewer> viewer;
        Fixture() {
            ctx.platform = fake.platform();
            ctx.state.KIJUNDIR = dir.path() + "/";
            ctx.state.KIJUNDIRBAK = ctx.state.KIJUNDIR;
            ctx.state.NOWX = 1920;
            ctx.state.NOWY = 1080;
            ctx.state.ZETTAIX0 = 1920;
            ctx.state.ZETTAIY0 = 1080;
            viewer = std::make_unique<ImageViewer>(ctx, desk);
        }
        // A real picture file of the given size, in one colour.
        QString picture(const QString &name, int w, int h, Bgr colour = {40, 90, 200}) {
            const QString path = dir.path() + "/" + name;
            if (savePicture(Bitmap(w, h, colour), path) != ImageStatus::Ok)
                return QString();
            return path;
        }
        void click(Qt::MouseButton button = Qt::LeftButton) {
            QTest::mouseClick(viewer->Image1(), button, {}, QPoint(10, 10));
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
    void closingStopsEverything();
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
    QTest::newRow("portrait thin")
        << hd << hd << QSize(100, 1000) << 1.0 << QPoint(0, 0) << QRect(0, 0, 102, 1080);
    QTest::newRow("half size at the card")
        << hd << hd << QSize(3000, 2000) << 0.5 << QPoint(300, 200) << QRect(300, 200, 731, 513);
    QTest::newRow("half size, card too far right and down: centred")
        << hd << hd << QSize(3000, 2000) << 0.5 << QPoint(1500, 800)
        << QRect((1920 - 731) / 2, (1080 - 513) / 2, 731, 513);
    QTest::newRow("zoom 3 is larger than the desk: centred")
        << hd << hd << QSize(1600, 900) << 3.0 << QPoint(0, 0)
        << QRect((1920 - 5472) / 2, (1080 - 3078) / 2, 5472, 3078);
    QTest::newRow("zoom truncates")
        << hd << hd << QSize(1600, 900) << 0.333 << QPoint(0, 0) << QRect(0, 0, 607, 341);
    QTest::newRow("no picture: 95 % of the desk")
        << hd << hd << QSize(0, 0) << 1.0 << QPoint(0, 0) << QRect(0, 0, 1824, 1026);
    // A desk area smaller than the window: the height limit is 95 % of the desk area (684).
    QTest::newRow("desk area inside a taller window")
        << QSize(1280, 720) << QSize(1280, 800) << QSize(3000, 2000) << 1.0 << QPoint(0, 0)
        << QRect(0, 0, 974, 684);
}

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
    QVERIFY(!f.viewer->flipBookRunning());
    QCOMPARE(f.fake.activeTimers(), 0);
    QCOMPARE(placeOf(*f.viewer), QRect(0, 0, 1462, 1026));
    QCOMPARE(f.viewer->Image1()->size(), QSize(1462, 1026));
}

void TestImageViewer::placesAtTheCardWhenShrunk() {
    Fixture f;
    f.ctx.state.PGKX = 120;
    f.ctx.state.PGKY = 80;
    const QString path = f.picture("a.jpg", 3000, 2000);
    f.viewer->showPictures({path}, 0.5, 0);
    QCOMPARE(placeOf(*f.viewer), QRect(120, 80, 731, 513));
    // Zoom 1 or more ignores the card's place.
    f.viewer->showPictures({path}, 1.0, 0);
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
    const QString png = f.picture("b.png", 10, 10);
    QVERIFY(!png.isEmpty());
    f.viewer->GLOAD(png);
    QCOMPARE(f.viewer->currentPicture(), path);
    QCOMPARE(f.viewer->shownImage().size(), QSize(64, 48));
    QFile broken(f.dir.path() + "/broken.jpg");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    broken.close();
    f.viewer->GLOAD(broken.fileName());
    QCOMPARE(f.viewer->currentPicture(), path);
    QCOMPARE(f.viewer->shownImage().size(), QSize(64, 48));
    QVERIFY(f.viewer->isOpen());
}

void TestImageViewer::flipBookTiming() {
    Fixture f;
    const QStringList list = {f.picture("a.jpg", 400, 300), f.picture("b.bmp", 300, 400),
                              f.picture("c.jpg", 200, 200), f.picture("d.jpg", 100, 50)};
    f.viewer->showPictures(list, 1.0, 2);
    QVERIFY(f.viewer->flipBookRunning());
    QCOMPARE(f.viewer->currentPicture(), list[0]);
    // The layout is the first picture's for the whole series.
    QCOMPARE(placeOf(*f.viewer).size(), QSize(1299, 1026));
    f.fake.advance(699);
    QCOMPARE(f.viewer->currentPicture(), list[0]);
    f.fake.advance(1);
    QCOMPARE(f.viewer->currentPicture(), list[1]);
    QCOMPARE(f.viewer->shownImage().size(), QSize(300, 400));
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
    f.fake.advance(300);
    f.click(); // b is dropped; the viewer stays open
    QVERIFY(f.viewer->isOpen());
    QCOMPARE(f.viewer->remaining(), QStringList({list[2], list[3]}));
    f.fake.advance(400);
    QCOMPARE(f.viewer->currentPicture(), list[2]);
    f.click(); // d is dropped: c was the last
    f.fake.advance(700);
    QVERIFY(!f.viewer->isOpen());
    QCOMPARE(f.viewer->currentPicture(), list[2]);
}

void TestImageViewer::missingPictureStopsTheFlipBook() {
    Fixture f;
    const QString a = f.picture("a.jpg", 40, 30);
    const QStringList list = {a, f.dir.path() + "/gone.jpg", f.picture("c.jpg", 40, 30)};
    f.viewer->showPictures(list, 1.0, 0);
    f.fake.advance(700);
    QVERIFY(!f.viewer->flipBookRunning());
    QCOMPARE(f.fake.activeTimers(), 0);
    QVERIFY(f.viewer->isOpen());
    QCOMPARE(f.viewer->currentPicture(), a);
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
    f.fake.advance(5000);
    QCOMPARE(f.viewer->currentPicture(), list[0]);
    // The close box does the same.
    f.viewer->showPictures(list, 1.0, 0);
    QVERIFY(f.viewer->close());
    QVERIFY(!f.viewer->isOpen());
    QCOMPARE(f.fake.activeTimers(), 0);
}

QTEST_MAIN(TestImageViewer)
#include "test_image_viewer.moc"
