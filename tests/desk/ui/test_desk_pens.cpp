// The pens on a real desk window (offscreen): strokes in line and curve mode drawn into the
// drawing surface under the cards, the pen menu and its captions, the draw and erase buttons,
// the colour erase, going back to the original picture, saving the drawing as the background,
// the outside programs, and the toolbar showing near the edges. Sounds and programs started go
// to the recording platform.

#include "background/ui/background_layers.h"
#include "card_desk_fixture.h"
#include "desk/app_context.h"
#include "desk/ui/desk_pens.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/picture_layer.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "support/test_files.h"

#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QToolButton>

using namespace tavlo;
using namespace tavlo::testing;

using Points = QList<QPoint>;
using Segments = QList<QLine>;

namespace {

const QColor kNavyColour(0, 0, 128);
const QColor kGrey(100, 110, 120);

void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at the first point, move through the middle ones with the left button held, release at
// the last.
void strokeOn(QWidget *w, const Points &points) {
    sendMouse(w, QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i + 1 < points.size(); ++i)
        sendMouse(w, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// A desk with one card away from the strokes, and optionally a background picture.
struct PenDesk : DeskParts {
    QTemporaryDir tmp;

    explicit PenDesk(bool withPicture = false) {
        const CardRecord card = cardRecord("c1.txt", QRect(1500, 800, 200, 100));
        writeFileAtomic(dir() + card.FN, cardBytes(card, 0));
        if (withPicture) {
            savePicture(Bitmap(1920, 1080, Bgr{120, 110, 100}), picture());
            writeAll(dir() + "wall.ini",
                     QByteArray("\xEF\xBB\xBF<PANEL=\"back.bmp\",20240101-101010>\r\n"));
        }
        desk->setHomeFolder(tmp.path());
        desk->start(QRect(0, 0, 1920, 1080), false);
        fake.clearCalls();
    }
    QString dir() const { return tmp.path() + '/'; }
    QString picture() const { return dir() + "back.bmp"; }
    PictureLayer &surface() { return desk->pictureLayer(); }
    DeskPens &pens() { return desk->pens(); }
    DeskToolbar &bar() { return desk->toolbar(); }
    void choose(const char *item) { pens().action(item)->trigger(); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        sendMouse(&surface(), type, at, button, buttons);
    }
    void stroke(const Points &points) { strokeOn(&surface(), points); }
    void hover(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    // What the screen shows at `p`: the window's backing store, as the platform was handed it.
    QColor shownAt(QPoint p) {
        return desk->screen()->grabWindow(desk->winId()).toImage().pixelColor(p);
    }
};

// What the surface should hold: `base` with the segments drawn by the pen.
QImage expectedSurface(const QImage &base, const Segments &segments, int CPEN, int width) {
    QImage expected = base.copy();
    PenState pen;
    pen.CPEN = CPEN;
    pen.SPENS = width;
    for (const QLine &s : segments)
        drawPenSegment(expected, s, pen);
    return expected;
}

} // namespace

class TestDeskPens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closeOpenMenus(); }
    void strokesOnTheSurface_data();
    void strokesOnTheSurface();
    void inkShowsAtOnceUnderTheCards();
    void slowScreenLetsQueuedMovesShareARepaint();
    void drawButtonTogglesThePen();
    void colourAndWidthItems_data();
    void colourAndWidthItems();
    void rightPressOpensThePenMenu_data();
    void rightPressOpensThePenMenu();
    void eraseOneColour_data();
    void eraseOneColour();
    void eraseAll_data();
    void eraseAll();
    void eraseAllReloadsTheOpenViewer();
    void saveProposeAndRestoreOriginal();
    void outsidePrograms_data();
    void outsidePrograms();
    void penOffKeepsWhatIsDrawn();
    void toolbarShowsNearTheEdges();
    void busyDeskIgnoresTheButtons();
};

void TestDeskPens::strokesOnTheSurface_data() {
    QTest::addColumn<bool>("lineMode");
    QTest::addColumn<Segments>("expected");
    QTest::newRow("line mode: one segment from press to release")
        << true << Segments{QLine(100, 100, 400, 300)};
    QTest::newRow("curve mode: the positions joined from the press point")
        << false
        << Segments{QLine(100, 100, 200, 150), QLine(200, 150, 300, 280),
                    QLine(300, 280, 380, 290)};
}

void TestDeskPens::strokesOnTheSurface() {
    QFETCH(bool, lineMode);
    QFETCH(Segments, expected);
    PenDesk d;
    const QImage before = d.surface().image().copy();
    QCOMPARE(d.st().pen.SPENS, 0); // no width chosen yet
    if (lineMode)
        d.choose("penLineMode"); // turns the pen on as well
    else
        QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    QVERIFY(d.st().MSON);
    d.stroke({{100, 100}, {200, 150}, {300, 280}, {380, 290}, {400, 300}});
    // Red and 5 pixels wide, exactly these segments and nothing else.
    QCOMPARE(d.st().pen.SPENS, 5);
    QCOMPARE(d.surface().image(), expectedSurface(before, expected, 0, 5));
    QVERIFY(d.background().MSON2);
    QCOMPARE(d.cards().count(), 1); // the card stays above, untouched
}

// What the screen shows, read between two moves without a pass of the event loop.
void TestDeskPens::inkShowsAtOnceUnderTheCards() {
    PenDesk d;
    QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    const QPoint bare(1400, 850), onCard(1510, 850); // the card lies at 1500,800 200 x 100
    const QColor cardBefore = d.shownAt(onCard);
    QCOMPARE(d.shownAt(bare), kNavyColour);
    d.send(QEvent::MouseButtonPress, QPoint(1300, 850), Qt::LeftButton, Qt::LeftButton);
    d.send(QEvent::MouseMove, QPoint(1600, 850), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(d.shownAt(bare), QColor(Qt::red));
    QCOMPARE(d.shownAt(onCard), cardBefore);                           // the card stays above
    QCOMPARE(d.surface().image().pixelColor(onCard), QColor(Qt::red)); // the ink runs under it
    d.send(QEvent::MouseButtonRelease, QPoint(1600, 850), Qt::LeftButton, Qt::NoButton);
}

// A screen that takes long to repaint (a software-drawn one, or one that waits for the display).
struct SlowRepaints : QObject {
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            QThread::msleep(3);
        return false;
    }
};

void TestDeskPens::slowScreenLetsQueuedMovesShareARepaint() {
    PenDesk d;
    QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    const auto move = [&d](QPoint to) {
        d.send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    };
    SlowRepaints slow;
    d.surface().installEventFilter(&slow);
    d.send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    move(QPoint(200, 100));
    QCOMPARE(d.shownAt(QPoint(150, 100)), QColor(Qt::red)); // the first segment: at once
    move(QPoint(200, 200));
    move(QPoint(300, 200));
    // Drawn, and waiting for the loop's one repaint.
    QCOMPARE(d.surface().image().pixelColor(200, 150), QColor(Qt::red));
    QCOMPARE(d.shownAt(QPoint(200, 150)), kNavyColour);
    QCoreApplication::processEvents();
    QCOMPARE(d.shownAt(QPoint(200, 150)), QColor(Qt::red));
    QCOMPARE(d.shownAt(QPoint(250, 200)), QColor(Qt::red));
    d.send(QEvent::MouseButtonRelease, QPoint(300, 200), Qt::LeftButton, Qt::NoButton);
    // The next stroke on a quick screen finds out again.
    d.surface().removeEventFilter(&slow);
    d.send(QEvent::MouseButtonPress, QPoint(100, 400), Qt::LeftButton, Qt::LeftButton);
    move(QPoint(200, 400));
    move(QPoint(300, 400));
    QCOMPARE(d.shownAt(QPoint(250, 400)), QColor(Qt::red));
    d.send(QEvent::MouseButtonRelease, QPoint(300, 400), Qt::LeftButton, Qt::NoButton);
}

void TestDeskPens::drawButtonTogglesThePen() {
    PenDesk d;
    QToolButton *b = d.bar().penButton;
    d.st().RFLGK = true;
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(d.st().MSON);
    QVERIFY(b->isChecked());
    QVERIFY(!d.st().RFLGK);
    QCOMPARE(d.surface().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(d.fake.sounds(), QList<Sound>{Sound::Information});
    d.stroke({{10, 500}, {300, 500}, {310, 500}});
    const QImage drawn = d.surface().image().copy();
    // The item at the end of the pen menu does the same; turning the pen off keeps the strokes.
    d.choose("penMode");
    QVERIFY(!d.st().MSON);
    QVERIFY(!b->isChecked());
    QCOMPARE(d.surface().cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(d.surface().image(), drawn);
    d.stroke({{10, 600}, {300, 600}, {310, 600}});
    QCOMPARE(d.surface().image(), drawn); // nothing drawn with the pen off
}

void TestDeskPens::colourAndWidthItems_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("eraseCaption");
    QTest::newRow("赤ペン") << "penRed" << 0 << 0 << "画面の赤色を消す";
    QTest::newRow("青ペン") << "penBlue" << 1 << 0 << "画面の青色を消す";
    QTest::newRow("黄ペン") << "penYellow" << 2 << 0 << "画面の黄色を消す";
    QTest::newRow("白ペン") << "penWhite" << 3 << 0 << "画面の白色を消す";
    QTest::newRow("黒ペン") << "penBlack" << 4 << 0 << "画面の黒色を消す";
    QTest::newRow("太ペン") << "penThick" << 0 << 20 << "画面の赤色を消す";
    QTest::newRow("細ペン") << "penThin" << 0 << 2 << "画面の赤色を消す";
    QTest::newRow("標準太さペン") << "penStandard" << 0 << 5 << "画面の赤色を消す";
}

void TestDeskPens::colourAndWidthItems() {
    QFETCH(QString, item);
    QFETCH(int, colour);
    QFETCH(int, width);
    QFETCH(QString, eraseCaption);
    PenDesk d;
    const QImage before = d.surface().image().copy();
    d.choose(item.toLatin1().constData());
    QCOMPARE(d.st().pen.CPEN, colour);
    QCOMPARE(d.st().pen.SPENS, width);
    QVERIFY(d.st().MSON);
    QVERIFY(d.bar().penButton->isChecked());
    QCOMPARE(d.pens().action("penEraseColour")->text(), eraseCaption);
    d.stroke({{100, 700}, {600, 700}, {610, 700}});
    const Segments drawn{QLine(100, 700, 600, 700)};
    QCOMPARE(d.surface().image(), expectedSurface(before, drawn, colour, width ? width : 5));
}

void TestDeskPens::rightPressOpensThePenMenu_data() {
    QTest::addColumn<bool>("oneShot"); // a left press with the one-shot right click armed
    QTest::addColumn<bool>("penOn");
    QTest::newRow("right press, pen off") << false << false;
    QTest::newRow("right press, pen on") << false << true;
    QTest::newRow("one-shot right click") << true << false;
}

void TestDeskPens::rightPressOpensThePenMenu() {
    QFETCH(bool, oneShot);
    QFETCH(bool, penOn);
    PenDesk d;
    if (penOn)
        QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    d.desk->setRightClickMode(oneShot);
    QSignalSpy opened(&d.pens(), &DeskPens::penMenuOpened);
    QSignalSpy paused(d.desk.get(), &DeskWindow::pollPaused);
    QSignalSpy resumed(d.desk.get(), &DeskWindow::pollResumed);
    const Qt::MouseButton button = oneShot ? Qt::LeftButton : Qt::RightButton;
    d.send(QEvent::MouseButtonPress, QPoint(500, 400), button, button);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0][0].toPoint(), d.surface().mapToGlobal(QPoint(500, 400)));
    QVERIFY(!d.st().RFLGK);
    QVERIFY(!d.bar().rightClickButton->isChecked());
    QCOMPARE(paused.size(), 1); // the poll rests while the menu is open
    QCOMPARE(d.pens().action("penMode")->text(), penOn ? "線画解除" : "線画");
    QCOMPARE(
        menuTexts(d.pens().penMenu()),
        QStringList({"ドラッグ間－描画", "赤ペン", "青ペン", "黄ペン", "白ペン", "黒ペン", "太ペン",
                     "細ペン", "標準太さペン", "画面の赤色を消す", "ペンの絵を消す", "原画に戻す",
                     "保存・提案", "編集", "ビュアー", penOn ? "線画解除" : "線画"}));
    d.pens().penMenu()->hide();
    QCOMPARE(resumed.size(), 1);
    // The line-mode item names the mode it switches to, each time it is chosen.
    d.choose("penLineMode");
    QCOMPARE(d.pens().action("penLineMode")->text(), QStringLiteral("曲線～描画"));
    d.choose("penLineMode");
    QCOMPARE(d.pens().action("penLineMode")->text(), QStringLiteral("ドラッグ間－描画"));
}

void TestDeskPens::eraseOneColour_data() {
    QTest::addColumn<int>("erased");
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("red over a picture") << 0 << true;
    QTest::newRow("yellow over a picture") << 2 << true;
    QTest::newRow("blue on an empty desk") << 1 << false;
}

void TestDeskPens::eraseOneColour() {
    QFETCH(int, erased);
    QFETCH(bool, withPicture);
    PenDesk d(withPicture);
    const QColor background = withPicture ? kGrey : kNavyColour;
    QCOMPARE(d.surface().image().pixelColor(700, 50), background);
    const char *items[] = {"penRed", "penBlue", "penYellow", "penWhite", "penBlack"};
    for (int c = 0; c < 5; ++c) {
        d.choose(items[c]);
        d.stroke({{100, 100 + 60 * c}, {900, 100 + 60 * c}, {910, 100 + 60 * c}});
    }
    d.choose(items[erased]);
    QCOMPARE(d.pens().action("penEraseColour")->text(), eraseColourCaption(erased));
    d.choose("penEraseColour");
    for (int c = 0; c < 5; ++c) {
        const QColor left = d.surface().image().pixelColor(500, 100 + 60 * c);
        // A navy desk counts as a blue stroke's background, and navy is no stroke colour.
        QCOMPARE(left, c == erased ? background : penColour(c));
    }
    QVERIFY(d.bar().rightClickButton->isEnabled());
}

void TestDeskPens::eraseAll_data() {
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("picture: back to the clean copy") << true;
    QTest::newRow("no picture: navy") << false;
}

void TestDeskPens::eraseAll() {
    QFETCH(bool, withPicture);
    PenDesk d(withPicture);
    const QImage clean = d.surface().image().copy();
    QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    d.stroke({{100, 100}, {900, 500}, {910, 500}});
    QVERIFY(d.surface().image() != clean);
    d.fake.clearCalls();
    d.st().RFLGK = true;
    QTest::mouseClick(d.bar().eraseButton, Qt::LeftButton);
    QCOMPARE(d.surface().image(), clean);
    QVERIFY(!d.st().MSON);
    QVERIFY(!d.bar().penButton->isChecked());
    QVERIFY(!d.st().RFLGK);
    QCOMPARE(d.fake.sounds(), QList<Sound>{Sound::Information});
    QCOMPARE(d.surface().size(), QSize(1920, 1080));
}

void TestDeskPens::eraseAllReloadsTheOpenViewer() {
    PenDesk d(true);
    d.imageViewer->showPictures({d.picture()}, 1.0, 0);
    const QImage loaded = d.imageViewer->shownImage().copy();
    QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    d.stroke({{100, 100}, {900, 500}, {910, 500}});
    strokeOn(d.imageViewer->pictureView(), {{10, 10}, {300, 10}, {310, 10}});
    QVERIFY(d.imageViewer->shownImage() != loaded);
    const QImage desk = d.surface().image().copy();
    d.choose("penEraseAll");
    QCOMPARE(d.imageViewer->shownImage(), loaded);
    QCOMPARE(d.surface().image(), desk); // the viewer's strokes went instead of the desk's
    d.imageViewer->closeViewer();
}

void TestDeskPens::saveProposeAndRestoreOriginal() {
    PenDesk d(true);
    const QByteArray original = readAll(d.picture());
    const QByteArray wallBefore = readAll(d.dir() + "wall.ini");
    d.choose("penRed");
    d.stroke({{100, 100}, {900, 100}, {910, 100}});
    d.choose("penSaveAndPropose");
    // The drawing went into the picture, the original into its clean copy, wall.ini anew.
    QCOMPARE(readAll(d.dir() + "_back.bmp"), original);
    const DecodeResult saved = loadPicture(d.picture());
    QVERIFY(saved.ok());
    QCOMPARE(saved.bitmap.pixel(500, 100), (Bgr{0, 0, 255}));
    QVERIFY(readAll(d.dir() + "wall.ini") != wallBefore);

    d.choose("penRestore");
    QCOMPARE(readAll(d.picture()), original);
    QCOMPARE(d.surface().image().pixelColor(500, 100), kGrey);
    QVERIFY(!d.st().MSON);
}

void TestDeskPens::outsidePrograms_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<QString>("program");
    QTest::newRow("編集") << "penEdit" << true << "/usr/bin/kolourpaint";
    QTest::newRow("ビュアー") << "penView" << true << "/usr/bin/eog --fullscreen";
    QTest::newRow("編集 without a picture: saved first")
        << "penEdit" << false << "/usr/bin/kolourpaint";
}

void TestDeskPens::outsidePrograms() {
    QFETCH(QString, item);
    QFETCH(bool, withPicture);
    QFETCH(QString, program);
    PenDesk d(withPicture);
    d.fake.setExecutables({"/usr/bin/kolourpaint", "/usr/bin/eog"});
    d.choose(item.toLatin1().constData());
    // Without a picture on disk the drawing is saved and proposed first, under a new name.
    const QString picture = withPicture ? d.picture() : d.dir() + "20240408-090000.bmp";
    QVERIFY(QFileInfo::exists(picture));
    QVERIFY(d.fake.calls().contains("sound warning"));
    QVERIFY2(d.fake.calls().contains("start " + program + " " + picture),
             qPrintable(d.fake.calls().join('\n')));
}

void TestDeskPens::penOffKeepsWhatIsDrawn() {
    PenDesk d;
    // An empty desk whose surface was changed without drawing goes back to navy.
    d.surface().image().fill(Qt::green);
    d.desk->MSswitch(false);
    QCOMPARE(d.surface().image().pixelColor(10, 10), kNavyColour);
    // Strokes keep the surface as it is.
    QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    d.stroke({{100, 100}, {900, 100}, {910, 100}});
    const QImage drawn = d.surface().image().copy();
    d.desk->MSswitch(false);
    QCOMPARE(d.surface().image(), drawn);
    // Closing the picture viewer turns the pen off and the draw button flat.
    QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    d.imageViewer->showPictures({d.dir() + "c1.txt"}, 1.0, 0);
    d.imageViewer->close();
    QVERIFY(!d.st().MSON);
    QVERIFY(!d.bar().penButton->isChecked());
}

void TestDeskPens::toolbarShowsNearTheEdges() {
    PenDesk d;
    QWidget *menuButton = d.bar().menuButton;
    QVERIFY(menuButton->isVisible());
    d.hover(QPoint(960, 540));
    QVERIFY(!menuButton->isVisible());
    QVERIFY(!d.st().XFLG);
    d.hover(QPoint(1900, 540)); // within twice the handle's width of the right edge
    QVERIFY(menuButton->isVisible());
    d.hover(QPoint(960, 540));
    d.hover(QPoint(10, 540)); // left of the handle's width
    QVERIFY(menuButton->isVisible());
    QVERIFY(d.st().XFLG);
}

void TestDeskPens::busyDeskIgnoresTheButtons() {
    PenDesk d;
    d.st().BUSY = true;
    QTest::mouseClick(d.bar().penButton, Qt::LeftButton);
    QVERIFY(!d.st().MSON);
    QVERIFY(!d.bar().penButton->isChecked());
    d.surface().image().setPixelColor(3, 3, Qt::red);
    QTest::mouseClick(d.bar().eraseButton, Qt::LeftButton);
    QCOMPARE(d.surface().image().pixelColor(3, 3), QColor(Qt::red));
    QSignalSpy opened(&d.pens(), &DeskPens::penMenuOpened);
    d.send(QEvent::MouseButtonPress, QPoint(500, 400), Qt::RightButton, Qt::RightButton);
    QCOMPARE(opened.size(), 0);
    QVERIFY(d.fake.sounds().isEmpty());
    d.st().BUSY = false;
}

QTEST_MAIN(TestDeskPens)
#include "test_desk_pens.moc"
