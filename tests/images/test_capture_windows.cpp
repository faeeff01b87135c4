// Capture, clip and copy under the offscreen platform: the clip window's read-out and what a
// selection leaves on the clipboard and in files, the capture menu's delays and where it puts
// the desk, the capture window, and the desk's whole-screen copy. The screen's pixels, the
// clipboard, sounds and the save dialog are the recording platform's; the windows are real.

#include "desk/app_context.h"
#include "desk/ui/desk_toolbar.h"
#include "images/picture_files.h"
#include "images/ui/capture_menu.h"
#include "images/ui/capture_window.h"
#include "images/ui/clip_window.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Red holds x, green y and blue their sum, each modulo 256, so a crop taken even one pixel off
// differs from the expected one. Pixel (300, 200), for example, gets red 44, green 200 and blue
// 500 - 256 = 244.
QImage screenPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

// Delivers one mouse event straight to the widget. sendEvent returns after the handlers have run,
// so a test can check the result on its next line. The defaults describe a left press. A drag move
// passes NoButton as the changed button while the left one stays held, and a release passes the
// left button with no buttons held.
void send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
          Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A clip window already showing a frozen 1920 x 1080 screen. The member order matters: ctx is
// built from fake.platform() and clip from ctx, so fake must be declared first, and destruction
// then runs in the opposite order.
struct Clip {
    RecordingPlatform fake;
    AppContext ctx{fake.platform()};
    ClipWindow clip{ctx};
    QImage frozen = screenPicture(QSize(1920, 1080));
    Clip() {
        // selectionToClipboardAndFile expects the save dialog to start in this folder. No test
        // writes there, because the answers given to the dialog lie in a temporary folder.
        ctx.state.KIJUNDIR = QStringLiteral("/lesson/");
        clip.showFrozen(frozen);
        // Tests compare the recorded calls as exact lists, so whatever opening the window recorded
        // has to be dropped before the test acts.
        fake.clearCalls();
    }
};

// A desk on an empty lesson folder, the screen's pixels known.
struct Desk : DeskParts {
    // The desk parts are a base class, so they exist before this folder is made and are still
    // there when it is removed again.
    QTemporaryDir home;
    QImage screen = screenPicture(QSize(1920, 1080));
    Desk() {
        fake.setScreenImage(screen);
        desk->setHomeFolder(home.path());
        // The desk gets the same 1920 x 1080 area as the screen picture, which is the rectangle
        // the capture tests later expect to be grabbed.
        desk->start(QRect(0, 0, 1920, 1080), false);
        fake.clearCalls();
    }
};

} // namespace

// Qt Test runs the private slots, and a slot with a matching _data function runs once per row.
// Each test builds its own Clip or Desk, so no window state or recorded call passes from one test
// to the next. Waiting is simulated: fake.advance() moves the platform's clock by milliseconds,
// which lets a test look just before and exactly at a deadline.
class TestCaptureWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readOutTurnsBlueAt16By9_data();
    void readOutTurnsBlueAt16By9();
    void selectionToClipboardAndFile_data();
    void selectionToClipboardAndFile();
    void rightPressClosesWithoutCopying();
    void emptySelectionGoesToTheClipboardUnsaved_data();
    void emptySelectionGoesToTheClipboardUnsaved();
    void captureButtonOpensMenuLeftOfPointer();
    void captureMenuDelays_data();
    void captureMenuDelays();
    void captureWindowClipsAndPutsDeskBack();
    void wholeScreenToClipboardAndFile_data();
    void wholeScreenToClipboardAndFile();
};

// The rows enclose the tolerance around 16:9 (1.7778). 1600 x 905 gives 1.7680, off by about 0.01,
// and still counts; 1600 x 910 gives 1.7582, off by about 0.02, and does not.
void TestCaptureWindows::readOutTurnsBlueAt16By9_data() {
    QTest::addColumn<QSize>("selection");
    QTest::addColumn<bool>("blue");
    QTest::newRow("1600 x 900") << QSize(1600, 900) << true;
    QTest::newRow("1600 x 905") << QSize(1600, 905) << true;
    QTest::newRow("1600 x 910") << QSize(1600, 910) << false;
    QTest::newRow("160 x 90") << QSize(160, 90) << true;
    QTest::newRow("300 x 300") << QSize(300, 300) << false;
}

void TestCaptureWindows::readOutTurnsBlueAt16By9() {
    QFETCH(QSize, selection);
    QFETCH(bool, blue);
    Clip c;
    QVERIFY(c.clip.isVisible());
    QCOMPARE(c.clip.readOut()->pos(), QPoint(0, 0));
    QCOMPARE(c.clip.readOutColour(), QColor(255, 0, 0));
    // From this start the largest selection, 1600 x 910, ends at (1700, 960) and so stays inside
    // the 1920 x 1080 picture.
    const QPoint start(100, 50);
    send(&c.clip, QEvent::MouseButtonPress, start);
    send(&c.clip, QEvent::MouseMove, start + QPoint(selection.width(), selection.height()),
         Qt::NoButton);
    // The selection's size is the distance dragged, not the count of pixels including both ends: a
    // move by (1600, 900) must give 1600 x 900, not 1601 x 901.
    QCOMPARE(c.clip.selection(), QRect(start, selection));
    QCOMPARE(c.clip.widthLabel()->text(), QStringLiteral("幅 %1").arg(selection.width()));
    QCOMPARE(c.clip.heightLabel()->text(), QStringLiteral("高 %1").arg(selection.height()));
    QCOMPARE(c.clip.readOutColour(), blue ? QColor(0, 0, 255) : QColor(255, 0, 0));
    // The beep belongs to the change from red to blue. A selection that stays red makes no sound.
    QCOMPARE(c.fake.sounds(), blue ? QList<Sound>{Sound::Beep} : QList<Sound>{});
    // A move on to a size that is not 16:9 turns it red again, silently.
    send(&c.clip, QEvent::MouseMove, start + QPoint(selection.width(), 3 * selection.height()),
         Qt::NoButton);
    // Tripling the height turns 1600 x 900 into 1600 x 2700. That point lies below the picture,
    // which is fine here because the event is sent directly to the widget and only colour and
    // sound are checked.
    QCOMPARE(c.clip.readOutColour(), QColor(255, 0, 0));
    QCOMPARE(c.fake.sounds().size(), blue ? 1 : 0);
}

void TestCaptureWindows::selectionToClipboardAndFile_data() {
    QTest::addColumn<QString>("answer"); // the save dialog's answer, relative to the folder
    QTest::addColumn<QString>("written");
    QTest::newRow("bmp") << "cut.bmp"
                         << "cut.bmp";
    QTest::newRow("jpg") << "cut.jpg"
                         << "cut.jpg";
    QTest::newRow("no extension: jpg") << "cut"
                                       << "cut.jpg";
    QTest::newRow("png") << "cut.png"
                         << "cut.png";
    // A kind that cannot be written is told, and the name asked again; here then cancelled.
    QTest::newRow("tif: told, asked again") << "cut.tif"
                                            << "";
    QTest::newRow("cancelled") << ""
                               << "";
}

// Drags a selection, then checks in turn the clipboard, the dialogs shown, the sounds, the closing
// of the window and the files left in the folder. The clipboard must hold the cut-out whatever the
// save dialog is answered, a cancel included.
void TestCaptureWindows::selectionToClipboardAndFile() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    Clip c;
    // A cancel has to be passed on as an empty string. Calling dir.filePath() with an empty name
    // would give the path of the folder itself instead.
    c.fake.answerFile(answer.isEmpty() ? QString() : dir.filePath(answer));
    const bool refusedKind = answer.endsWith(".tif");
    // Second answer in the queue, used when the name is asked again after the refused .tif. It
    // cancels, so the round of questions ends.
    if (refusedKind)
        c.fake.answerFile(QString());
    QSignalSpy closed(&c.clip, &ClipWindow::closed);
    // Dragged up and left from (300, 200) to (100, 100).
    send(&c.clip, QEvent::MouseButtonPress, {300, 200});
    send(&c.clip, QEvent::MouseMove, {100, 100}, Qt::NoButton);
    send(&c.clip, QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton);
    // The corners are put in order whatever the drag direction: from (300, 200) to (100, 100) the
    // rectangle starts at (100, 100) and measures 200 x 100.
    const QImage expected = c.frozen.copy(100, 100, 200, 100);
    // QImage's comparison takes the pixel format into account, so the clipboard picture is brought
    // to the format of the expected one first.
    QCOMPARE(c.fake.clipboardImage().convertToFormat(QImage::Format_RGB32), expected);
    // A refused kind gives three dialogs: the save dialog, the error and the save dialog again.
    // Otherwise there is one, also when it is cancelled.
    QCOMPARE(c.fake.dialogs().size(), refusedKind ? 3 : 1);
    QCOMPARE(c.fake.dialogs()[0].kind, QStringLiteral("saveFile"));
    QCOMPARE(c.fake.dialogs()[0].folder, QStringLiteral("/lesson/")); // the current folder
    QCOMPARE(c.fake.dialogs()[0].filter,
             QStringLiteral("JPEG|*.jpg;*.jpeg|BMP|*.bmp|PNG|*.png|全て(*.*)|*.*"));
    if (refusedKind) {
        QCOMPARE(c.fake.dialogs()[1].kind, QStringLiteral("error"));
        QVERIFY(c.fake.dialogs()[1].text.startsWith(QStringLiteral("保存できませんでした")));
        QVERIFY(c.fake.dialogs()[1].text.contains(QStringLiteral("cut.tif")));
        QCOMPARE(c.fake.dialogs()[2].kind, QStringLiteral("saveFile"));
    }
    // One warning sounds when saving is offered once; a refused kind adds exactly one more.
    QCOMPARE(c.fake.sounds(), refusedKind ? QList<Sound>({Sound::Warning, Sound::Warning})
                                          : QList<Sound>({Sound::Warning}));
    QVERIFY(!c.clip.isVisible());
    QCOMPARE(closed.size(), 1);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (written.isEmpty()) {
        QCOMPARE(files, QStringList());
        return;
    }
    QCOMPARE(files, QStringList{written});
    const DecodeResult back = loadPicture(dir.filePath(written));
    QVERIFY(back.ok());
    QCOMPARE(back.bitmap.width(), 200);
    QCOMPARE(back.bitmap.height(), 100);
    // BMP and PNG keep every pixel, so the file must match the selection exactly. For JPEG the
    // size alone is compared, as its compression changes pixel values.
    if (written.endsWith(".bmp") || written.endsWith(".png"))
        QCOMPARE(bitmapToQImage(back.bitmap).convertToFormat(QImage::Format_RGB32), expected);
}

void TestCaptureWindows::rightPressClosesWithoutCopying() {
    Clip c;
    QSignalSpy closed(&c.clip, &ClipWindow::closed);
    send(&c.clip, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    // The right press alone closes the window, without waiting for the release, and the empty call
    // list shows that no sound, clipboard change or dialog came with it.
    QCOMPARE(closed.size(), 1);
    QVERIFY(!c.clip.isVisible());
    QCOMPARE(c.fake.calls(), QStringList());
    // A press and release without a move offers no save dialog either: only its empty
    // selection goes to the clipboard.
    c.clip.showFrozen(c.frozen);
    c.fake.clearCalls();
    send(&c.clip, QEvent::MouseButtonPress, {10, 10});
    send(&c.clip, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(c.fake.calls(), QStringList{"clipboard 0x0"});
    // The same window was shown a second time, so its signal has now been counted twice: once for
    // the right press and once for the release.
    QCOMPARE(closed.size(), 2);
}

// The selection goes to the clipboard before its size is tested, an empty one too; only a
// selection of at least 1 x 1 is offered for saving.
void TestCaptureWindows::emptySelectionGoesToTheClipboardUnsaved_data() {
    QTest::addColumn<QPoint>("drag"); // from the press point to the release point
    QTest::newRow("no move") << QPoint(0, 0);
    QTest::newRow("no width") << QPoint(0, 200);
    QTest::newRow("no height") << QPoint(-200, 0);
}

void TestCaptureWindows::emptySelectionGoesToTheClipboardUnsaved() {
    QFETCH(QPoint, drag);
    Clip c;
    const QImage copiedElsewhere = screenPicture(QSize(8, 4));
    // Puts a known 8 x 4 picture on the clipboard beforehand. Without it, a clipboard overwritten
    // with an empty picture would look the same as one that was left alone.
    c.fake.setClipboardImage(copiedElsewhere);
    QSignalSpy closed(&c.clip, &ClipWindow::closed);
    const QPoint start(300, 200);
    send(&c.clip, QEvent::MouseButtonPress, start);
    send(&c.clip, QEvent::MouseMove, start + drag, Qt::NoButton);
    send(&c.clip, QEvent::MouseButtonRelease, start + drag, Qt::LeftButton, Qt::NoButton);
    // A move to a 0 x 0 selection may beep its 16:9 read-out; no warning, no save dialog.
    QCOMPARE(c.fake.calls().filter(QStringLiteral("clipboard")), QStringList{"clipboard 0x0"});
    QVERIFY(c.fake.clipboardImage().isNull());
    QVERIFY(c.fake.clipboardImage() != copiedElsewhere);
    QVERIFY(!c.fake.sounds().contains(Sound::Warning));
    QCOMPARE(c.fake.dialogs().size(), 0);
    QCOMPARE(closed.size(), 1);
}

void TestCaptureWindows::captureButtonOpensMenuLeftOfPointer() {
    Desk d;
    QSignalSpy opened(d.captureMenu.get(), &CaptureMenu::menuOpened);
    QTest::mouseClick(d.desk->toolbar().captureButton, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    // The first argument of the signal is the menu's position: 120 pixels left of the pointer, at
    // the same height.
    QCOMPARE(opened[0][0].toPoint(), QCursor::pos() - QPoint(120, 0));
    QStringList texts;
    for (QAction *a : d.captureMenu->menu()->actions())
        texts << a->text();
    QCOMPARE(texts, QStringList({"キャプチャー", "5秒後にキャプチャー", "15秒後にキャプチャー",
                                 "30秒後にキャプチャー"}));
    // The popup is still open at this point and is closed so that it does not outlast the checks.
    d.captureMenu->menu()->hide();
}

// leftWhileWaiting is the desk's x right after the item is chosen. Only the immediate capture with
// the desk partly above the screen expects a move, by one screen width to -1920. The delayed items
// leave the desk where it is, even at y = -500.
void TestCaptureWindows::captureMenuDelays_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QPoint>("deskAt");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("leftWhileWaiting");
    QTest::newRow("now, desk in place") << capturemenu::kNow << QPoint(0, 0) << 800 << 0;
    QTest::newRow("now, desk partly above the screen moves aside")
        << capturemenu::kNow << QPoint(0, -500) << 800 << -1920;
    QTest::newRow("now, desk shrunk at the lower right stays")
        << capturemenu::kNow << QPoint(1880, 1000) << 800 << 1880;
    QTest::newRow("after 5 s, desk stays") << capturemenu::kAfter5 << QPoint(0, 0) << 5000 << 0;
    QTest::newRow("after 15 s, desk partly above stays")
        << capturemenu::kAfter15 << QPoint(0, -500) << 15000 << 0;
    QTest::newRow("after 30 s") << capturemenu::kAfter30 << QPoint(0, 0) << 30000 << 0;
}

void TestCaptureWindows::captureMenuDelays() {
    QFETCH(QString, item);
    QFETCH(QPoint, deskAt);
    QFETCH(int, delay);
    QFETCH(int, leftWhileWaiting);
    Desk d;
    d.desk->move(deskAt);
    d.fake.clearCalls();
    d.captureMenu->action(item.toLatin1().constData())->trigger();
    QCOMPARE(d.desk->x(), leftWhileWaiting);
    // Stops one millisecond short of the deadline, 799 of 800 for the immediate item. Nothing may
    // have been recorded by then, not even a sound on choosing the item; the next millisecond
    // brings the whole sequence.
    d.fake.advance(delay - 1);
    QCOMPARE(d.fake.calls(), QStringList());
    QVERIFY(!d.captureMenu->clipWindow().isOpen());
    d.fake.advance(1);
    QCOMPARE(d.fake.calls(),
             QStringList({"sound information", "grab 0 0 1920 1080", "sound information"}));
    ClipWindow &clip = d.captureMenu->clipWindow();
    QVERIFY(clip.isOpen());
    QCOMPARE(clip.frozen(), d.screen);
    // The desk must be back by the time the clip window is open, not only once that window is
    // closed.
    QCOMPARE(d.desk->pos(), deskAt); // back where it was
    clip.close();
    QVERIFY(!clip.isOpen());
}

void TestCaptureWindows::captureWindowClipsAndPutsDeskBack() {
    Desk d;
    CaptureWindow &w = *d.captureWindow;
    w.open();
    QVERIFY(w.isVisible());
    QCOMPARE(w.pos(), QPoint(6, 6));
    QCOMPARE(w.size(), QSize(105, 39));
    d.desk->move(0, -1080); // "他をクリップ" moved it above the screen
    QTest::mouseClick(w.button(), Qt::LeftButton);
    QCOMPARE(d.desk->x(), -1920);
    // The window is 105 x 39, so at (-110, -39) it ends at x = -5 and y = 0 and lies wholly
    // outside the screen when the grab happens.
    QCOMPARE(w.pos(), QPoint(-110, -39));
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Information}));
    // The wait from this window is 1500 ms, against 800 ms for the menu's immediate item.
    d.fake.advance(1499);
    QVERIFY(!d.captureMenu->clipWindow().isOpen());
    d.fake.advance(1);
    QVERIFY(d.captureMenu->clipWindow().isOpen());
    // Two separate returns are checked. After the grab the desk goes back to where it was, still
    // above the screen; only the end of the clip brings it to (0, 0).
    QCOMPARE(d.desk->pos(), QPoint(0, -1080));
    // One capture per opening: the clip's end closes the capture window, which brings the desk.
    d.captureMenu->clipWindow().close();
    QVERIFY(!w.isVisible());
    QCOMPARE(d.desk->pos(), QPoint(0, 0));
    QCOMPARE(d.desk->size(), QSize(1920, 1080));
}

void TestCaptureWindows::wholeScreenToClipboardAndFile_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("jpg") << "screen.jpg"
                         << "screen.jpg";
    QTest::newRow("bmp") << "screen.BMP"
                         << "screen.BMP";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestCaptureWindows::wholeScreenToClipboardAndFile() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    Desk d;
    QTemporaryDir dir;
    d.fake.answerFile(answer.isEmpty() ? QString() : dir.filePath(answer));
    // Set beforehand so that the check after copyScreen() proves the call cleared it, rather than
    // finding it false from the start.
    d.st().MSON = true;
    d.desk->copyScreen();
    QVERIFY(!d.st().MSON);
    QVERIFY(!d.desk->toolbar().menuButton->isVisible());
    // The menu button is hidden at once but the grab comes 300 ms later, and nothing may be
    // recorded before that. The button is visible again afterwards.
    d.fake.advance(299);
    QCOMPARE(d.fake.calls(), QStringList());
    d.fake.advance(1);
    const QStringList calls = d.fake.calls();
    QCOMPARE(calls.mid(0, 2), QStringList({"grab 0 0 1920 1080", "clipboard 1920x1080"}));
    // value(2) gives an empty string when there are fewer than three calls, so a missing save
    // dialog fails this check instead of reading past the end of the list.
    QVERIFY(calls.value(2).startsWith("saveFile"));
    QVERIFY(d.desk->toolbar().menuButton->isVisible());
    QVERIFY(!d.desk->toolbar().backButton->isVisible()); // the home folder
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // The name must come back exactly as answered: "screen.BMP" keeps its upper-case extension and
    // gets nothing added.
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    if (!written.isEmpty()) {
        const DecodeResult back = loadPicture(dir.filePath(written));
        QVERIFY(back.ok());
        QCOMPARE(back.bitmap.width(), 1920);
    }
}

QTEST_MAIN(TestCaptureWindows)
#include "test_capture_windows.moc"
