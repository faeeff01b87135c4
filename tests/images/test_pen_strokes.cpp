// The pen rules without a window: the segments a stroke leaves in line and curve mode, the
// default width, drawing a segment, the menus' captions, mapping viewer points to picture
// pixels, and the toolbar's edges.

#include "background/wall_save.h"
#include "images/pen_strokes.h"
#include "images/pixel_operations.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;

using Segments = QList<QLine>;
using Points = QList<QPoint>;
// QFETCH and addColumn carry these list types inside a QVariant, so each must be declared as a
// metatype before a test table uses it.
Q_DECLARE_METATYPE(Segments)
Q_DECLARE_METATYPE(Points)

namespace {

// One stroke: press at the first point, moves with the left button down through the middle
// ones, release at the last. Returns every segment drawn, in order.
Segments stroke(PenState &pen, const Points &points, bool penOn = true, bool leftDown = true) {
    // The stroke works on the caller's pen, so afterwards the test can read from it the position
    // and width the stroke left behind. The list needs at least one point, as both first() and
    // last() are read.
    PenStroke s(pen);
    Segments drawn;
    s.press(points.first());
    // The first and last points are left out, being the press and the release. Five points give
    // three moves, and a single point gives a press and a release at the same place.
    for (int i = 1; i + 1 < points.size(); ++i)
        if (const auto seg = s.move(points[i], leftDown, penOn))
            drawn << *seg;
    // In line mode this is where the only segment comes from; in curve mode the tables expect
    // nothing more here.
    if (const auto seg = s.release(points.last(), penOn))
        drawn << *seg;
    return drawn;
}

// Records what the pen menu asks of its window.
struct RecordingTarget : PenMenuTarget {
    // One entry per call, in the order the calls came, so a single comparison checks which call
    // was made, how often and in what order.
    QStringList calls;
    void penChosen(PenAction a) override { calls << QStringLiteral("chosen%1").arg(int(a)); }
    void RedNil() override { calls << "RedNil"; }
    void restoreOriginal() override { calls << "restore"; }
    void openOutside(bool viewer) override { calls << (viewer ? "view" : "edit"); }
    void togglePen() override { calls << "toggle"; }
    void runOwnItem(PenAction a) override { calls << QStringLiteral("own%1").arg(int(a)); }
};

// The match is exact: a blended shade at a stroke's edge would count for neither the pen nor the
// background. Each comparison adds 0 or 1.
int countColour(const QImage &image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

} // namespace

// Qt Test runs a slot once for each row that its namesake ending in _data adds, and once if it has
// none. Every test builds its own pen, so no choice carries over; only the mouse-merging attribute
// belongs to the whole application, and the test that changes it sets it again at its end.
class TestPenStrokes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void segments_data();
    void segments();
    void strokeDrawnIntoThePicture_data();
    void strokeDrawnIntoThePicture();
    void firstStrokeWidth_data();
    void firstStrokeWidth();
    void segmentBoundsCoverTheStroke();
    void eraseOneColourLeavesTheOthers_data();
    void eraseOneColourLeavesTheOthers();
    void captions();
    void menus();
    void choices();
    void pointerDrawsOnlyAfterALeftPress_data();
    void pointerDrawsOnlyAfterALeftPress();
    void everyMouseMoveCountsWhileAStrokeRuns_data();
    void everyMouseMoveCountsWhileAStrokeRuns();
    void menuItemsReachTheirWindow();
    void viewerToPicture_data();
    void viewerToPicture();
    void toolbarEdges_data();
    void toolbarEdges();
    void restoreCleanCopy();
};

void TestPenStrokes::segments_data() {
    QTest::addColumn<bool>("lineMode");
    QTest::addColumn<bool>("penOn");
    QTest::addColumn<bool>("leftDown");
    QTest::addColumn<Points>("points");
    QTest::addColumn<Segments>("expected");
    QTest::addColumn<QPoint>("endPoint"); // preX, preY afterwards

    // The middle three points are the moves, and (400,300) is only the release. That is why the
    // curve rows end at (330,260), the last move, while the line row ends at the release point.
    const Points path{{100, 100}, {150, 120}, {220, 180}, {330, 260}, {400, 300}};
    QTest::newRow("line mode: one segment from press to release")
        << true << true << true << path << Segments{QLine(100, 100, 400, 300)} << QPoint(400, 300);
    QTest::newRow("curve mode: segments join the moves from the press point")
        << false << true << true << path
        << Segments{QLine(100, 100, 150, 120), QLine(150, 120, 220, 180), QLine(220, 180, 330, 260)}
        << QPoint(330, 260);
    // The first move repeats the press point and is dropped, the second gives the one segment, and
    // the release at (20,10) has nothing left to join.
    QTest::newRow("curve mode: a move to the same place adds nothing")
        << false << true << true << Points{{10, 10}, {10, 10}, {20, 10}, {20, 10}}
        << Segments{QLine(10, 10, 20, 10)} << QPoint(20, 10);
    QTest::newRow("pen off: nothing, curve mode still follows the pointer")
        << false << false << true << path << Segments{} << QPoint(330, 260);
    // Line mode updates the stored point only when it draws, so with the pen off it is still
    // (100,100), unlike the curve row above.
    QTest::newRow("pen off in line mode: the press point stays")
        << true << false << true << path << Segments{} << QPoint(100, 100);
    // The button matters for drawing only: the stored position still follows the pointer to
    // (330,260).
    QTest::newRow("moves without the left button draw nothing")
        << false << true << false << path << Segments{} << QPoint(330, 260);
}

void TestPenStrokes::segments() {
    QFETCH(bool, lineMode);
    QFETCH(bool, penOn);
    QFETCH(bool, leftDown);
    QFETCH(Points, points);
    QFETCH(Segments, expected);
    QFETCH(QPoint, endPoint);
    PenState pen;
    pen.PREFLG = lineMode;
    // This has to run before the position check, because the stroke itself moves preX and preY.
    QCOMPARE(stroke(pen, points, penOn, leftDown), expected);
    QCOMPARE(QPoint(pen.preX, pen.preY), endPoint);
}

void TestPenStrokes::strokeDrawnIntoThePicture_data() {
    QTest::addColumn<bool>("lineMode");
    QTest::newRow("line") << true;
    QTest::newRow("curve") << false;
}

void TestPenStrokes::strokeDrawnIntoThePicture() {
    // A bend through (400,100): the line mode cuts straight across, the curve goes round.
    QFETCH(bool, lineMode);
    PenState pen;
    pen.PREFLG = lineMode;
    pen.CPEN = 1;
    // This format has no alpha channel, so painted and filled pixels read back as opaque colours
    // that compare equal to plain RGB ones.
    QImage picture(500, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const Points points{{100, 100}, {250, 100}, {400, 100}, {400, 200}, {400, 300}};
    PenStroke s(pen);
    s.press(points.first());
    // Each segment is drawn as soon as it is handed out. In line mode the moves yield none, and
    // the picture stays white until the release.
    for (int i = 1; i + 1 < points.size(); ++i)
        if (const auto seg = s.move(points[i], true, true))
            drawPenSegment(picture, *seg, pen);
    if (const auto seg = s.release(points.last(), true))
        drawPenSegment(picture, *seg, pen);

    const QColor blue(0, 0, 255);
    // Both start at the press point and end near the release point.
    QCOMPARE(picture.pixelColor(100, 100), blue);
    // The straight line from (100,100) to (400,300) falls 2 pixels for every 3 across, so at x =
    // 250 it is at 100 + 150 * 2 / 3 = 200. The curve never comes near that point.
    QCOMPARE(picture.pixelColor(250, 200), lineMode ? blue : QColor(Qt::white));
    // Here the curve runs along y = 100, while the straight line is already at about y = 293 for x
    // = 390.
    QCOMPARE(picture.pixelColor(390, 100), lineMode ? QColor(Qt::white) : blue);
    // This point lies on the curve's last segment, from (400,100) to (400,200). The straight line
    // reaches x = 400 only at y = 300.
    QCOMPARE(picture.pixelColor(400, 150), lineMode ? QColor(Qt::white) : blue);
    // Every pixel is either the pen's or untouched: no smoothing for the erase to miss.
    QCOMPARE(countColour(picture, blue) + countColour(picture, Qt::white),
             picture.width() * picture.height());
}

void TestPenStrokes::firstStrokeWidth_data() {
    QTest::addColumn<int>("chosen"); // 0 = none
    QTest::addColumn<int>("width");
    QTest::newRow("none chosen: 5") << 0 << 5;
    QTest::newRow("太ペン") << kThickPenWidth << 20;
    QTest::newRow("細ペン") << kThinPenWidth << 2;
    QTest::newRow("標準太さペン") << kDefaultPenWidth << 5;
}

void TestPenStrokes::firstStrokeWidth() {
    QFETCH(int, chosen);
    QFETCH(int, width);
    PenState pen;
    // Zero stands for no choice made, the case in which the default has to step in.
    pen.SPENS = chosen;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    PenStroke s(pen);
    s.press(QPoint(20, 50));
    // In curve mode the first move already gives a segment, so no release is needed.
    const auto seg = s.move(QPoint(180, 50), true, true);
    QVERIFY(seg);
    // The width is read from the pen itself: the default must have been written back, not just
    // used for drawing.
    QCOMPARE(pen.SPENS, width);
    drawPenSegment(picture, *seg, pen);
    // The column through the middle of the horizontal stroke is as many pixels red as the width.
    int red = 0;
    // Column 100 is halfway between the ends at 20 and 180, so the shape of the stroke's ends
    // cannot change the count. A vertical cut through a horizontal stroke measures its thickness
    // directly.
    for (int y = 0; y < picture.height(); ++y)
        red += picture.pixelColor(100, y) == QColor(255, 0, 0);
    QCOMPARE(red, width);
}

void TestPenStrokes::segmentBoundsCoverTheStroke() {
    // Everything a segment changes lies inside the rectangle it reports: only that is repainted.
    for (const int width : {2, 5, 20}) {
        // A new pen and a white picture for each width, so that changes from a wider or narrower
        // stroke are not counted again.
        PenState pen;
        pen.SPENS = width;
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QImage before = picture.copy();
        // The line is slanted and ends away from the picture's borders, so a thick stroke sticks
        // out beyond the box of its two end points on all sides. A rectangle built from the end
        // points alone would fail here.
        const QRect changed = drawPenSegment(picture, QLine(40, 200, 260, 90), pen);
        // Only changed pixels must lie inside; the rectangle may be larger than needed, but a
        // pixel outside it would stay stale on screen.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != before.pixel(x, y))
                    QVERIFY2(changed.contains(x, y),
                             qPrintable(QStringLiteral("%1,%2 w%3").arg(x).arg(y).arg(width)));
    }
}

void TestPenStrokes::eraseOneColourLeavesTheOthers_data() {
    QTest::addColumn<int>("erased");
    QTest::newRow("red") << 0;
    QTest::newRow("blue") << 1;
    QTest::newRow("yellow") << 2;
    QTest::newRow("white") << 3;
    QTest::newRow("black") << 4;
}

void TestPenStrokes::eraseOneColourLeavesTheOthers() {
    // One stroke of every colour over a grey background; the erase restores only the erased
    // colour's stroke from the clean copy.
    QFETCH(int, erased);
    // Mid-grey fits no pen's colour rule: too dark for white, too light for black, and without the
    // strong difference between channels that the others need. The erase must therefore leave the
    // background alone.
    const QColor grey(128, 128, 128);
    QImage surface(200, 120, QImage::Format_RGB32);
    surface.fill(grey);
    // Taken before the first stroke, so it holds the background only.
    const QImage clean = surface.copy();
    PenState pen;
    // The strokes lie 20 rows apart, at y = 10, 30, 50, 70 and 90, so that they do not overlap and
    // each can be checked alone.
    for (int c = 0; c < 5; ++c) {
        pen.CPEN = c;
        drawPenSegment(surface, QLine(10, 10 + 20 * c, 190, 10 + 20 * c), pen);
    }
    // The erase works on a Bitmap, so the drawn image is converted first and the result is
    // converted back for reading. The drawn image itself does not change.
    Bitmap b = bitmapFromQImage(surface);
    eraseColourFromClean(b, bitmapFromQImage(clean), penColourClass(erased));
    const QImage after = bitmapToQImage(b);
    // Column 100 crosses every stroke. Erasing pen 2, for example, must give grey at y = 50 and
    // leave the other four rows in their own colours.
    for (int c = 0; c < 5; ++c)
        QCOMPARE(after.pixelColor(100, 10 + 20 * c), c == erased ? grey : penColour(c));
}

void TestPenStrokes::captions() {
    const QStringList erase{"画面の赤色を消す", "画面の青色を消す", "画面の黄色を消す",
                            "画面の白色を消す", "画面の黒色を消す"};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(eraseColourCaption(c), erase[c]);
    // Until a colour is chosen, the viewer's caption has a circle in place of the colour's name.
    QCOMPARE(viewerEraseCaptionBeforeChoice(), QStringLiteral("画面の〇色を消す"));
    // The line-mode item names the mode it switches to.
    QCOMPARE(lineModeCaption(false), QStringLiteral("ドラッグ間－描画"));
    QCOMPARE(lineModeCaption(true), QStringLiteral("曲線～描画"));
    QCOMPARE(penModeCaption(false), QStringLiteral("線画"));
    QCOMPARE(penModeCaption(true), QStringLiteral("線画解除"));
    QCOMPARE(penColour(0), QColor(255, 0, 0));
    QCOMPARE(penColour(2), QColor(255, 255, 0));
    QCOMPARE(penColour(4), QColor(0, 0, 0));
}

void TestPenStrokes::menus() {
    // Comparing whole lists also pins the order and the number of items.
    const auto captions = [](const QList<PenMenuItem> &items) {
        QStringList out;
        for (const PenMenuItem &i : items)
            out << i.caption;
        return out;
    };
    QCOMPARE(captions(deskPenMenuItems()),
             (QStringList{"ドラッグ間－描画", "赤ペン", "青ペン", "黄ペン", "白ペン", "黒ペン",
                          "太ペン", "細ペン", "標準太さペン", "画面の赤色を消す", "ペンの絵を消す",
                          "原画に戻す", "保存・提案", "編集", "ビュアー", "線画"}));
    // The same sixteen places as on the desk; only the captions for erasing a colour, erasing the
    // pen drawing and saving differ.
    QCOMPARE(
        captions(viewerPenMenuItems()),
        (QStringList{"ドラッグ間－描画", "赤ペン", "青ペン", "黄ペン", "白ペン", "黒ペン", "太ペン",
                     "細ペン", "標準太さペン", "画面の〇色を消す", "直前のペンの絵を消す",
                     "原画に戻す", "上書き保存", "編集", "ビュアー", "線画"}));
}

void TestPenStrokes::choices() {
    PenState pen;
    applyPenChoice(pen, PenAction::Colour, 3);
    QCOMPARE(pen.CPEN, 3);
    applyPenChoice(pen, PenAction::Width, 20);
    QCOMPARE(pen.SPENS, 20);
    // The toggle takes no notice of the number passed: the same 0 switches the mode on here and
    // off in the next call.
    applyPenChoice(pen, PenAction::LineModeToggle, 0);
    QVERIFY(pen.PREFLG);
    applyPenChoice(pen, PenAction::LineModeToggle, 0);
    QVERIFY(!pen.PREFLG);
    // The pen was at 3, so ending at 0 shows that an unknown number resets the colour rather than
    // leaving the old one.
    applyPenChoice(pen, PenAction::Colour, 9); // no such pen: red
    QCOMPARE(pen.CPEN, 0);
}

void TestPenStrokes::pointerDrawsOnlyAfterALeftPress_data() {
    QTest::addColumn<bool>("lineMode");
    QTest::addColumn<bool>("leftPress");
    QTest::addColumn<Segments>("expected");
    QTest::newRow("curve, left press")
        << false << true << Segments{QLine(10, 10, 30, 10), QLine(30, 10, 30, 40)};
    QTest::newRow("curve, other press") << false << false << Segments{};
    QTest::newRow("line, left press") << true << true << Segments{QLine(10, 10, 50, 60)};
    QTest::newRow("line, other press") << true << false << Segments{};
}

void TestPenStrokes::pointerDrawsOnlyAfterALeftPress() {
    QFETCH(bool, lineMode);
    QFETCH(bool, leftPress);
    QFETCH(Segments, expected);
    PenState pen;
    pen.PREFLG = lineMode;
    PenPointer pointer(pen);
    Segments drawn;
    pointer.press(QPoint(10, 10), leftPress);
    QCOMPARE(pointer.stroking(), leftPress);
    // In curve mode these two moves give the two expected segments. In line mode they give none,
    // and the only segment comes with the release.
    for (const QPoint p : {QPoint(30, 10), QPoint(30, 40)})
        if (const auto seg = pointer.move(p, Qt::LeftButton, true))
            drawn << *seg;
    // A move without the left button held draws nothing, even in a stroke.
    QVERIFY(!pointer.move(QPoint(35, 45), Qt::NoButton, true));
    // The curve's expected list stops at (30,40), so the release at this same point must add
    // nothing.
    if (!lineMode)
        pointer.move(QPoint(50, 60), Qt::NoButton, true);
    if (const auto seg = pointer.release(QPoint(50, 60), true))
        drawn << *seg;
    QCOMPARE(drawn, expected);
    QVERIFY(!pointer.stroking());
    // A second release belongs to no stroke.
    QVERIFY(!pointer.release(QPoint(70, 70), true));
}

void TestPenStrokes::menuItemsReachTheirWindow() {
    PenState pen;
    RecordingTarget target;
    QObject menu;
    // A plain QObject serves as the menu's owner, so no window is needed; the actions are then
    // found by their object names.
    const QList<QAction *> actions = makePenMenuActions(deskPenMenuItems(), &menu, pen, target);
    QCOMPARE(actions.size(), deskPenMenuItems().size());
    penMenuAction(menu, "penBlue")->trigger();
    QCOMPARE(pen.CPEN, 1); // the pen changes before the window hears of it
    penMenuAction(menu, "penThick")->trigger();
    QCOMPARE(pen.SPENS, kThickPenWidth);
    // These seven follow the two choices above, which makes nine entries in all. Editing and
    // viewing share one call that differs only in its flag, and the two items each window handles
    // in its own way arrive through runOwnItem.
    for (const char *name : {"penEraseColour", "penEraseAll", "penRestore", "penSaveAndPropose",
                             "penEdit", "penView", "penMode"})
        penMenuAction(menu, name)->trigger();
    QCOMPARE(target.calls,
             (QStringList{QStringLiteral("chosen%1").arg(int(PenAction::Colour)),
                          QStringLiteral("chosen%1").arg(int(PenAction::Width)), "RedNil",
                          QStringLiteral("own%1").arg(int(PenAction::EraseAll)), "restore",
                          QStringLiteral("own%1").arg(int(PenAction::SaveAndPropose)), "edit",
                          "view", "toggle"}));

    // The first flag is the line mode and the last the pen mode; the caption for erasing is passed
    // ready made.
    setPenMenuCaptions(menu, true, eraseColourCaption(2), true);
    QCOMPARE(penMenuAction(menu, "penLineMode")->text(), lineModeCaption(true));
    QCOMPARE(penMenuAction(menu, "penEraseColour")->text(), QStringLiteral("画面の黄色を消す"));
    QCOMPARE(penMenuAction(menu, "penMode")->text(), QStringLiteral("線画解除"));
}

void TestPenStrokes::viewerToPicture_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("expected");
    // Each axis is scaled by itself: 150 * 800 / 400 = 300 and 40 * 600 / 300 = 80.
    QTest::newRow("half size: twice the distance")
        << QPoint(150, 40) << QSize(400, 300) << QSize(800, 600) << QPoint(300, 80);
    QTest::newRow("same size") << QPoint(17, 33) << QSize(800, 600) << QSize(800, 600)
                               << QPoint(17, 33);
    // 1 * 2 / 3 is below one and becomes 0, not the nearest pixel 1.
    QTest::newRow("truncates") << QPoint(1, 1) << QSize(3, 3) << QSize(2, 2) << QPoint(0, 0);
    // A shown size of zero cannot be divided by, so 1920 x 1080 replaces it: 960 * 3840 / 1920 =
    // 1920.
    QTest::newRow("nothing shown: the desk size stands in")
        << QPoint(960, 540) << QSize(0, 0) << QSize(3840, 2160) << QPoint(1920, 1080);
    // 1900 * 20000 / 1920 is 19791.67 and 1000 * 5000 / 1080 is 4629.63; both lose their fraction.
    QTest::newRow("large picture: no overflow")
        << QPoint(1900, 1000) << QSize(1920, 1080) << QSize(20000, 5000) << QPoint(19791, 4629);
}

void TestPenStrokes::viewerToPicture() {
    QFETCH(QPoint, at);
    QFETCH(QSize, shown);
    QFETCH(QSize, picture);
    QFETCH(QPoint, expected);
    // The namespace must be written out, since inside the class the bare name would find the test
    // slot.
    QCOMPARE(tavlo::viewerToPicture(at, shown, picture, QSize(1920, 1080)), expected);
}

void TestPenStrokes::toolbarEdges_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("wanted");
    // Handle 40 wide, desk 1920: shown left of 40 and right of 1840.
    QTest::newRow("left edge") << 0 << true;
    QTest::newRow("just inside the left band") << 39 << true;
    QTest::newRow("left band ends") << 40 << false;
    QTest::newRow("middle") << 960 << false;
    // The right band starts at 1920 - 40 = 1840, and that column itself is still outside, just as
    // 40 is on the left.
    QTest::newRow("right band starts after") << 1840 << false;
    QTest::newRow("right band") << 1841 << true;
}

void TestPenStrokes::toolbarEdges() {
    QFETCH(int, x);
    QFETCH(bool, wanted);
    QCOMPARE(toolbarWanted(x, 40, 1920), wanted);
}

void TestPenStrokes::restoreCleanCopy() {
    QTemporaryDir dir;
    const QString picture = dir.path() + "/a.jpg";
    // The file closes when the helper returns, so the bytes are on disk before the next step reads
    // them. A failed open or a short write gives false.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(write(picture, "drawn"));
    QVERIFY(!tavlo::restoreCleanCopy(picture)); // no clean copy: the picture stays
    // The clean copy sits beside the picture under the same name with an underscore in front.
    QVERIFY(write(dir.path() + "/_a.jpg", "original"));
    QVERIFY(tavlo::restoreCleanCopy(picture));
    QFile f(picture);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("original"));
    // An empty path is refused too.
    QVERIFY(!tavlo::restoreCleanCopy(QString()));
}

void TestPenStrokes::everyMouseMoveCountsWhileAStrokeRuns_data() {
    QTest::addColumn<bool>("mergedBefore");
    QTest::newRow("merging on, as Qt starts") << true;
    QTest::newRow("merging already off") << false;
}

void TestPenStrokes::everyMouseMoveCountsWhileAStrokeRuns() {
    QFETCH(bool, mergedBefore);
    const auto merged = [] {
        return QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
    };
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, mergedBefore);
    // Declared outside the block so that the pen outlives both pointers that work on it.
    PenState pen;
    {
        PenPointer desk(pen), viewer(pen);
        desk.press(QPoint(1, 1), false); // a press that cannot draw changes nothing
        QCOMPARE(merged(), mergedBefore);
        desk.press(QPoint(1, 1), true);
        QVERIFY(!merged());
        // This must not count as another stroke: counted by presses, the desk would still owe a
        // release at the end and merging would stay off.
        desk.press(QPoint(2, 2), true); // a second left press before any release
        viewer.press(QPoint(3, 3), true);
        desk.release(QPoint(4, 4), true);
        QVERIFY(!merged()); // the viewer's stroke still runs
        viewer.release(QPoint(5, 5), true);
        // The earlier setting returns, whichever it was: in the second row merging stays off.
        QCOMPARE(merged(), mergedBefore);
        // A stroke whose window goes away before the release.
        desk.press(QPoint(1, 1), true);
        // The block ends with the stroke still running, so the pointer's destruction has to give
        // the setting back.
        QVERIFY(!merged());
    }
    QCOMPARE(merged(), mergedBefore);
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
}

// The macro writes a main of its own, so this test needs its own program and is not among the
// groups that the image test program runs.
QTEST_MAIN(TestPenStrokes) // actions want a GUI application
#include "test_pen_strokes.moc"
