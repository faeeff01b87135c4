// The image editor under the offscreen platform: a real window over a capture the recording
// platform's screen gives, driven by mouse events on its canvas and piece, and by its buttons
// and piece menu.

#include "desk/app_context.h"
#include "images/chalk_board.h"
#include "images/ui/capture_menu.h"
#include "images/ui/image_editor.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"

#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The desk as the capture menu sees it.
struct StillDesk : CaptureDesk {
    // The rectangle has the size of screenSize() and of the picture the recording platform hands
    // out, and starts at the origin that putDeskBack() returns it to.
    QRect desk{0, 0, 800, 450};
    QRect deskOnScreen() const override { return desk; }
    void moveDeskLeftTo(int left) override { desk.moveLeft(left); }
    void putDeskBack() override { desk.moveTopLeft(QPoint(0, 0)); }
    QSize screenSize() const override { return QSize(800, 450); }
};

// Red runs from 40 to 139 and green from 60 to 139 while blue stays at 120, so no pixel can be
// mistaken for the pure red or blue chalk drawn over it. Neighbouring pixels differ along both
// axes, which lets the mirror checks tell one edge of a cut piece from the other.
QImage screenPicture() {
    QImage image(800, 450, QImage::Format_RGB32);
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 800; ++x)
            image.setPixel(x, y, qRgb(40 + (x % 100), 60 + (y % 80), 120));
    return image;
}

// Member order matters: the context is built from the fake platform, and the editor from the
// context, the desk recorder, the capture menu and PREFLG. Destruction runs in reverse, so the
// editor goes before the things it was given.
struct Editor {
    RecordingPlatform fake;
    AppContext ctx{fake.platform()};
    DeskControlRecorder desk;
    StillDesk place;
    // Shared with the editor, which writes it when a mode button is clicked and takes its mode
    // from it on opening. False is curve mode, true is line mode.
    bool PREFLG = false;
    std::unique_ptr<CaptureMenu> capture;
    std::unique_ptr<ImageEditor> editor;
    QImage screen = screenPicture();

    // The screen size and picture must be in place before openOverCapture(), because the grab
    // happens during that call. A picture set later is seen only by the next grab.
    explicit Editor(bool toolsOnRight = true) {
        ctx.state.ZETTAIX0 = 800;
        ctx.state.ZETTAIY0 = 450;
        fake.setScreenImage(screen);
        capture = std::make_unique<CaptureMenu>(ctx, place);
        editor = std::make_unique<ImageEditor>(ctx, desk, *capture, PREFLG);
        editor->openOverCapture(toolsOnRight);
    }
    QWidget *canvas() { return editor->canvas(); }
    QToolButton *button(const char *name) { return editor->button(name); }
    // Reads the board's picture with the chalk applied, not the pixels painted on the widget, so
    // no repaint has to happen first.
    QRgb shown(int x, int y) { return editor->board().shown().pixel(x, y); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
};

// The event is delivered before the call returns, with no trip through the event queue. `button`
// is the one that caused the event and `buttons` those held after it, so a move passes NoButton
// first and a release passes NoButton second; the defaults fit a left press. `pos` is relative to
// `w` where it stands at the moment of the call.
void send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
          Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Needs at least one point. With exactly one, the loop is skipped and the result is a press and a
// release at the same place, which cancelAndClear() uses for an empty selection.
void drag(QWidget *w, const QList<QPoint> &points) {
    send(w, QEvent::MouseButtonPress, points.first());
    for (int i = 1; i < points.size(); ++i)
        send(w, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

const QRgb kRed = qRgb(255, 0, 0);

} // namespace

// Each slot builds its own fixture, so no chalk, piece or mode carries over from one test or data
// row to the next.
class TestImageEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOverTheCapture_data();
    void opensOverTheCapture();
    void curveAndLineChalk_data();
    void curveAndLineChalk();
    void lineModeIsThePensMode();
    void everyMouseMoveCountsWhileChalking();
    void eraserAndRedisplay();
    void chalkIgnoredInTheRightBand();
    void cutPlaceAndDragPiece();
    void pieceMenu_data();
    void pieceMenu();
    void colourButtonStampsAShownPiece();
    void cancelAndClear();
    void captureButtonOpensTheMenu();
    void handleRestOpensTheEditorOverTheDesk();
};

void TestImageEditor::opensOverTheCapture_data() {
    QTest::addColumn<bool>("right");
    QTest::newRow("tools right") << true;
    QTest::newRow("tools left") << false;
}

void TestImageEditor::opensOverTheCapture() {
    QFETCH(bool, right);
    Editor e(right);
    QVERIFY(e.editor->isOpen());
    QVERIFY(e.editor->isVisible());
    QCOMPARE(e.editor->size(), QSize(800, 450));
    // The whole list is compared, so a second grab or any other recorded platform call during
    // opening fails the test as well.
    QCOMPARE(e.fake.calls(), QStringList({"grab 0 0 800 450"}));
    QCOMPARE(e.desk.calls, QStringList({"OTO2", "stop polling"}));
    QCOMPARE(e.editor->board().capture(), e.screen);
    QCOMPARE(e.editor->board().colour(), QColor(255, 0, 0));
    QCOMPARE(e.editor->chalkIndicator()->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(e.editor->toolColumn()->geometry(),
             QRect(right ? 750 : 0, 0, ImageEditor::kColumnWidth, 450));
    // Cut, cancel selection and clear piece take turns: with no selection under way and no piece
    // waiting, only the cut button shows. The mode buttons likewise show one at a time, the
    // visible one naming the current mode.
    QVERIFY(e.button("cutButton")->isVisible());
    QVERIFY(!e.button("cancelSelectionButton")->isVisible());
    QVERIFY(!e.button("clearPieceButton")->isVisible());
    QVERIFY(e.button("curveModeButton")->isVisible());
    QVERIFY(!e.button("lineModeButton")->isVisible());
    QCOMPARE(e.button("eraserButton")->toolTip(), QStringLiteral("グレーの透明色で消す"));
    QCOMPARE(e.editor->widthBox()->value(), 5);
    QCOMPARE(e.editor->angleBox()->value(), 30);
    QCOMPARE(e.editor->zoomBox()->value(), 1);

    // The recorder keeps adding to one list, so the check after closing repeats the two opening
    // entries and expects the restarted poll last.
    e.click("backButton");
    QVERIFY(!e.editor->isOpen());
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(e.fake.sounds(), QList<Sound>({Sound::Beep}));
    QCOMPARE(e.desk.calls, QStringList({"OTO2", "stop polling", "start polling"}));
}

void TestImageEditor::curveAndLineChalk_data() {
    QTest::addColumn<bool>("lineMode");
    QTest::newRow("curve") << false;
    QTest::newRow("line") << true;
}

// Line mode leaves one segment from the press to the release; curve mode joins the positions.
void TestImageEditor::curveAndLineChalk() {
    QFETCH(bool, lineMode);
    Editor e;
    // The visible button names the mode in force, and clicking it switches to the other one, so
    // the curve button is what turns line mode on.
    if (lineMode)
        e.click("curveModeButton");
    QCOMPARE(e.PREFLG, lineMode);
    drag(e.canvas(), {{100, 100}, {200, 100}, {200, 250}, {400, 300}});
    // On the straight segment (100,100)-(400,300) only in line mode.
    QCOMPARE(e.shown(250, 200) == kRed, lineMode);
    // Along the moves only in curve mode.
    QCOMPARE(e.shown(150, 100) == kRed, !lineMode);
    // The path runs down x = 200 here, while the straight segment passes x = 200 at y = 100 + 100
    // * 2/3, about 167. That is 13 px higher, well outside a 5 px stroke, so the point tells the
    // modes apart. At x = 300 the path is at y = 275 and the segment at about 233.
    QCOMPARE(e.shown(200, 180) == kRed, !lineMode);
    QCOMPARE(e.shown(300, 275) == kRed, !lineMode);
    // Far from both possible strokes, so it must still show the capture in either mode.
    QCOMPARE(e.shown(100, 300), e.screen.pixel(100, 300));
    QCOMPARE(e.editor->board().capture(), e.screen); // the capture is never drawn on
}

// The attribute belongs to the whole application, so the editor has to put it back however a
// stroke ends. Three endings are tried: a normal release, a release over the tools, and closing
// without a release. Only the attribute is checked, since send() bypasses the merging itself.
void TestImageEditor::everyMouseMoveCountsWhileChalking() {
    const auto merged = [] {
        return QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
    };
    // Set explicitly because the default depends on the platform; starting from true makes a
    // missing restore visible everywhere.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true); // as on X11
    Editor e;
    send(e.canvas(), QEvent::MouseButtonPress, QPoint(100, 100));
    QVERIFY(!merged());
    send(e.canvas(), QEvent::MouseButtonRelease, QPoint(150, 100), Qt::LeftButton, Qt::NoButton);
    QVERIFY(merged());
    // Released over the tools.
    send(e.canvas(), QEvent::MouseButtonPress, QPoint(100, 100));
    send(e.canvas(), QEvent::MouseButtonRelease, QPoint(e.canvas()->width() - 5, 100),
         Qt::LeftButton, Qt::NoButton);
    QVERIFY(merged());
    // Closed in the middle of a stroke.
    send(e.canvas(), QEvent::MouseButtonPress, QPoint(100, 100));
    QVERIFY(!merged());
    e.editor->close();
    QVERIFY(merged());
}

void TestImageEditor::lineModeIsThePensMode() {
    Editor e;
    e.click("curveModeButton");
    QVERIFY(e.PREFLG);
    QVERIFY(e.button("lineModeButton")->isVisible());
    QVERIFY(!e.button("curveModeButton")->isVisible());
    e.click("lineModeButton");
    QVERIFY(!e.PREFLG);
    // The desk's pen switched to line mode meanwhile: the editor opens in it.
    e.editor->close();
    // Changed while the editor is closed, because the flag is picked up in openOverCapture(). The
    // same editor object is reopened, so its buttons must follow the new value and not the mode it
    // was left in.
    e.PREFLG = true;
    e.editor->openOverCapture(true);
    QVERIFY(e.button("lineModeButton")->isVisible());
}

void TestImageEditor::eraserAndRedisplay() {
    Editor e;
    // A 20 px red band gives the eraser something wide to cut across, with red left on both sides
    // of the crossing.
    e.editor->widthBox()->setValue(20);
    drag(e.canvas(), {{100, 200}, {300, 200}});
    QCOMPARE(e.shown(200, 200), kRed);
    e.editor->widthBox()->setValue(5);
    e.click("eraserButton");
    // The width box says 5, yet the stroke is 20 px wide, in keeping with the factor of 4 that
    // pieceMenu() reads from KESU() after the eraser button. Centred on x = 200 it reaches about
    // 10 px to each side, so x = 209 is erased and x = 215 stays red.
    drag(e.canvas(), {{200, 150}, {200, 250}});
    QCOMPARE(e.shown(200, 200), e.screen.pixel(200, 200)); // 20 px of silver: the capture
    QCOMPARE(e.shown(209, 200), e.screen.pixel(209, 200));
    QCOMPARE(e.shown(215, 200), kRed);
    e.click("blueButton");
    QCOMPARE(e.editor->chalkIndicator()->palette().color(QPalette::Window), QColor(0, 0, 255));
    drag(e.canvas(), {{100, 300}, {300, 300}});
    e.click("transparentButton"); // blue chalk hides
    QCOMPARE(e.shown(150, 300), e.screen.pixel(150, 300));
    // Only the colour in use, blue, became transparent; the red stroke from before must survive.
    QCOMPARE(e.shown(150, 200), kRed);
    // Redisplay drops all the chalk and also returns the colour from blue to red.
    e.click("redisplayButton");
    QCOMPARE(e.editor->board().shown(), e.editor->board().capture());
    QCOMPARE(e.editor->board().colour(), QColor(255, 0, 0));
}

void TestImageEditor::chalkIgnoredInTheRightBand() {
    Editor e(false); // the column stands left; the right band is still left alone
    drag(e.canvas(), {{760, 100}, {790, 100}});
    QCOMPARE(e.editor->board().shown(), e.screen);
    // A stroke just left of the band must draw, which shows that the first one was ignored for its
    // position and not because chalk was off.
    drag(e.canvas(), {{700, 100}, {740, 100}});
    QCOMPARE(e.shown(720, 100), kRed);
}

// After a cut with zoom factor 2, the 80 x 40 selection shows as a 160 x 80 piece at the next
// press, and the piece can be dragged.
void TestImageEditor::cutPlaceAndDragPiece() {
    Editor e;
    // Set before the cut because the factor is applied when the selection is released: the piece
    // already measures 160 x 80 before it is placed.
    e.editor->zoomBox()->setValue(2);
    e.click("cutButton");
    QVERIFY(e.editor->cutMode());
    QVERIFY(e.button("cancelSelectionButton")->isVisible());
    // Dragged up and to the left, so the corners arrive in reverse order; the selection must still
    // come out as 80 x 40.
    drag(e.canvas(), {{180, 140}, {120, 120}, {100, 100}});
    QVERIFY(!e.editor->cutMode());
    QVERIFY(e.editor->pieceExists());
    QVERIFY(!e.editor->pieceShown());
    QVERIFY(e.button("clearPieceButton")->isVisible());
    QVERIFY(!e.button("cutButton")->isVisible());
    QCOMPARE(e.editor->piece().width(), 160);
    QCOMPARE(e.editor->piece().height(), 80);
    QCOMPARE(e.editor->board().shown(), e.screen); // selecting drew no chalk

    send(e.canvas(), QEvent::MouseButtonPress, {300, 200});
    send(e.canvas(), QEvent::MouseButtonRelease, {300, 200}, Qt::LeftButton, Qt::NoButton);
    QVERIFY(e.editor->pieceShown());
    QCOMPARE(e.editor->pieceView()->geometry(), QRect(300, 200, 160, 80));
    QCOMPARE(e.editor->board().shown(), e.screen); // placing drew no chalk either

    QWidget *piece = e.editor->pieceView();
    // Positions are now relative to the piece. Moving from (10,10) to (30,25) shifts it by
    // (20,15), from (300,200) to (320,215), and the release must not shift it again.
    send(piece, QEvent::MouseButtonPress, {10, 10});
    send(piece, QEvent::MouseMove, {30, 25}, Qt::NoButton, Qt::LeftButton);
    send(piece, QEvent::MouseButtonRelease, {30, 25}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(e.editor->pieceView()->pos(), QPoint(320, 215));
    QCOMPARE(e.editor->board().shown(), e.screen); // dragging the piece is no chalk
}

// Every row starts from a 100 x 50 piece. The rotated sizes are exact expectations: at 30 degrees
// the bounding box works out at about 111.6 x 93.3, and the two directions differ by a pixel or
// two, so a change in rounding shows up here. Rotation makes the piece transparent even at 90
// degrees; zooming and mirroring do not.
void TestImageEditor::pieceMenu_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("zoomBox");
    QTest::addColumn<int>("angleBox");
    QTest::addColumn<QSize>("result");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("拡大 by 2") << imageeditor::kZoomIn << 2 << 30 << QSize(200, 100) << false;
    QTest::newRow("縮小 by 2") << imageeditor::kZoomOut << 2 << 30 << QSize(50, 25) << false;
    QTest::newRow("右回転 30") << imageeditor::kRotateRight << 1 << 30 << QSize(110, 93) << true;
    QTest::newRow("左回転 30") << imageeditor::kRotateLeft << 1 << 30 << QSize(111, 91) << true;
    QTest::newRow("右回転 90") << imageeditor::kRotateRight << 1 << 90 << QSize(49, 100) << true;
    QTest::newRow("左右反転") << imageeditor::kMirrorLeftRight << 1 << 30 << QSize(100, 50)
                              << false;
    QTest::newRow("上下反転") << imageeditor::kMirrorTopBottom << 1 << 30 << QSize(100, 50)
                              << false;
}

void TestImageEditor::pieceMenu() {
    QFETCH(QString, action);
    QFETCH(int, zoomBox);
    QFETCH(int, angleBox);
    QFETCH(QSize, result);
    QFETCH(bool, transparent);
    Editor e;
    e.click("eraserButton");
    QCOMPARE(e.editor->board().KESU(), 4);
    e.click("cutButton");
    drag(e.canvas(), {{100, 100}, {200, 150}}); // 100 x 50 at zoom 1
    QCOMPARE(e.editor->board().KESU(), 1);      // the cut's zoom sets plain chalk width
    send(e.canvas(), QEvent::MouseButtonPress, {300, 200});
    QCOMPARE(e.editor->piece().width(), 100);
    // Kept for the mirror rows, which compare the new corner pixel with the opposite edge of the
    // piece as it was.
    const Bitmap before = e.editor->piece();
    // The boxes are changed only after the cut. A zoom of 2 set earlier would have enlarged the
    // piece during the cut, and the expected sizes would no longer hold.
    e.editor->zoomBox()->setValue(zoomBox);
    e.editor->angleBox()->setValue(angleBox);
    // A right press on the piece opens its menu there.
    send(e.editor->pieceView(), QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    // The menu has to open without blocking: a menu run in its own event loop would not let send()
    // return. It is hidden again and the action triggered directly, so the test does not depend on
    // where menu entries are laid out.
    QVERIFY(e.editor->pieceMenu()->isVisible());
    e.editor->pieceMenu()->hide();
    e.editor->pieceAction(action.toLatin1().constData())->trigger();
    QCOMPARE(QSize(e.editor->piece().width(), e.editor->piece().height()), result);
    QCOMPARE(e.editor->pieceView()->size(), result);
    QCOMPARE(e.editor->pieceTransparent(), transparent);
    // Column 99 must become column 0. In the test picture their red values are 139 and 40, so a
    // piece left unmirrored fails.
    if (action == imageeditor::kMirrorLeftRight)
        QCOMPARE(e.editor->piece().pixel(0, 0), before.pixel(99, 0));
    if (action == imageeditor::kMirrorTopBottom)
        QCOMPARE(e.editor->piece().pixel(0, 0), before.pixel(0, 49));
    // The piece is not being dragged after the menu.
    send(e.editor->pieceView(), QEvent::MouseMove, {40, 40}, Qt::NoButton, Qt::NoButton);
    // The right press must not have started a drag, and no menu action may move the top left
    // corner.
    QCOMPARE(e.editor->pieceView()->pos(), QPoint(300, 200));
}

// "黒" while a piece is on screen stamps it (by capturing the screen again) and leaves the
// chalk colour unchanged.
void TestImageEditor::colourButtonStampsAShownPiece() {
    Editor e;
    e.click("cutButton");
    drag(e.canvas(), {{100, 100}, {180, 140}});
    send(e.canvas(), QEvent::MouseButtonPress, {300, 200});
    QVERIFY(e.editor->pieceShown());
    // Filling detaches this copy, so e.screen keeps the old picture. The plain green makes the new
    // capture impossible to confuse with the first one.
    QImage stamped = e.screen;
    stamped.fill(qRgb(10, 200, 30)); // what the screen shows now
    e.fake.setScreenImage(stamped);
    // Drops the grab made on opening, so the list below holds only what the button causes.
    e.fake.clearCalls();
    e.click("blackButton");
    QCOMPARE(e.fake.calls(), QStringList({"grab 0 0 800 450"}));
    QVERIFY(!e.editor->pieceExists());
    QVERIFY(e.button("cutButton")->isVisible());
    QCOMPARE(e.editor->board().colour(), QColor(255, 0, 0));
    QCOMPARE(e.editor->board().capture(), stamped);
    QCOMPARE(e.editor->board().shown(), stamped);
    // Without a piece, the button chooses black.
    e.click("blackButton");
    QCOMPARE(e.editor->board().colour(), QColor(0, 0, 0));
}

void TestImageEditor::cancelAndClear() {
    Editor e;
    e.click("cutButton");
    e.click("cancelSelectionButton");
    QVERIFY(!e.editor->cutMode());
    QVERIFY(e.button("cutButton")->isVisible());
    drag(e.canvas(), {{100, 100}, {150, 100}}); // chalk again
    QCOMPARE(e.shown(125, 100), kRed);
    // A press without a move selects nothing: no empty piece waits.
    e.click("cutButton");
    // Press and release at one point give an empty selection, which must also end cut mode.
    drag(e.canvas(), {{300, 300}});
    QVERIFY(!e.editor->pieceExists());
    QVERIFY(e.button("cutButton")->isVisible());
    e.click("cutButton");
    drag(e.canvas(), {{300, 300}, {340, 330}});
    QVERIFY(e.editor->pieceExists());
    // The piece is cleared while it is still waiting to be placed, so clearing cannot rely on it
    // being on screen.
    e.click("clearPieceButton");
    QVERIFY(!e.editor->pieceExists());
    QVERIFY(e.button("cutButton")->isVisible());
    // Closing clears the piece.
    e.click("cutButton");
    drag(e.canvas(), {{300, 300}, {340, 330}});
    e.editor->close();
    QVERIFY(!e.editor->pieceExists());
}

void TestImageEditor::captureButtonOpensTheMenu() {
    Editor e;
    QSignalSpy opened(e.capture.get(), &CaptureMenu::menuOpened);
    e.click("captureButton");
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0][0].toPoint(), QCursor::pos() - QPoint(120, 0));
    // An open popup takes the mouse input, so it is closed before the test ends.
    e.capture->menu()->hide();
}

// Resting on the handle's capture button for 300 ms opens the editor over a capture of the whole
// screen, with the change poll paused until it closes.
void TestImageEditor::handleRestOpensTheEditorOverTheDesk() {
    // Declared before the desk parts so that the folder is removed only after the desk using it is
    // gone.
    QTemporaryDir home;
    DeskParts parts;
    parts.fake.setScreenImage(QImage(QSize(1280, 720), QImage::Format_RGB32));
    parts.desk->setHomeFolder(home.path());
    parts.desk->start(QRect(0, 0, 1280, 720), false);
    // Forgets what starting the desk recorded, leaving only the calls made by opening the editor.
    parts.fake.clearCalls();
    QSignalSpy paused(parts.desk.get(), &DeskWindow::pollPaused);
    QSignalSpy resumed(parts.desk.get(), &DeskWindow::pollResumed);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(parts.desk->toolbar().handleCaptureButton, &enter);
    // Time comes from the fake platform and each advance adds to the last: 299 ms is still too
    // short, and one more reaches 300 without any real waiting.
    parts.fake.advance(299);
    QVERIFY(!parts.imageEditor->isOpen());
    parts.fake.advance(1);
    QVERIFY(parts.imageEditor->isOpen());
    // The order counts: the screen is grabbed first and the warning sound follows.
    QCOMPARE(parts.fake.calls(), QStringList({"grab 0 0 1280 720", "sound warning"}));
    QCOMPARE(paused.size(), 1);
    // The handle stands at the right: so does the tool column.
    QCOMPARE(parts.imageEditor->toolColumn()->x(), 1280 - ImageEditor::kColumnWidth);
    QTest::mouseClick(parts.imageEditor->button("backButton"), Qt::LeftButton);
    QCOMPARE(resumed.size(), 1);
    QVERIFY(!parts.imageEditor->isOpen());
}

// Supplies main() with an application object and runs the slots. The class is declared in a source
// file, so its generated meta-object code has to be included below.
QTEST_MAIN(TestImageEditor)
#include "test_image_editor.moc"
