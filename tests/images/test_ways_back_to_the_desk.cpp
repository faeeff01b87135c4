// Every window that covers the desk closes by Escape and by a close control the teacher can see,
// and however it closes the desk is back at 0,0, whole and in front. The windows are the
// program's own, built by AppWindows, on the offscreen platform; screen pixels, sounds and the
// save dialog are the recording platform's.

#include "background/ui/background_dialog.h"
#include "desk/app_context.h"
#include "desk/ui/desk_toolbar.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/ui/capture_menu.h"
#include "images/ui/capture_window.h"
#include "images/ui/clip_window.h"
#include "images/ui/image_editor.h"
#include "images/ui/image_viewer.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

constexpr QSize kScreen(1920, 1080);

// How a window is closed in a row of the tests.
enum class CloseBy { Escape, Control, OwnCommand };

// A desk on an empty lesson folder over the whole screen (an offscreen window, full screen
// without the state the platform would size), the screen's pixels known.
struct Desk : DeskParts {
    QTemporaryDir home;
    Desk() {
        QImage screen(kScreen, QImage::Format_RGB32);
        screen.fill(qRgb(20, 60, 120));
        fake.setScreenImage(screen);
        desk->setHomeFolder(home.path());
        desk->start(QRect(QPoint(0, 0), kScreen), false);
        fake.clearCalls();
    }

    // The desk as the teacher finds it again: at 0,0, the whole screen, shown and active.
    void verifyDeskBack() {
        QCoreApplication::processEvents(); // the window system tells which window is active
        QCOMPARE(desk->pos(), QPoint(0, 0));
        QCOMPARE(desk->size(), kScreen);
        QVERIFY(desk->isVisible());
        QVERIFY(desk->isActiveWindow());
    }

    // A right press on the handle moves the desk aside, leaving its handle at the right edge;
    // another program taking over then shrinks it to the handle (TAKO).
    void shrinkToHandle() {
        desk->handlePress(Qt::RightButton, QPoint());
        desk->handleRelease();
        desk->TAKO();
        QVERIFY(desk->pos() != QPoint(0, 0));
        QVERIFY(desk->height() < kScreen.height() / 2);
    }

    // Presses the desk's background button and, once its dialog is up, the button `name` in it.
    void pressInBackgroundDialog(const char *name) {
        BackgroundDialog &dialog = *backgroundDialog;
        // The desk lets pending events run before the dialog opens: act once it is on screen.
        QTimer wait;
        wait.setInterval(0);
        QObject::connect(&wait, &QTimer::timeout, &dialog, [&] {
            if (!dialog.isVisible())
                return;
            wait.stop();
            dialog.findChild<QPushButton *>(QString::fromLatin1(name))->click();
        });
        wait.start();
        desk->toolbar().backgroundButton->click();
        wait.stop();
    }
};

void escapeOn(QWidget *w) {
    w->activateWindow();
    QCoreApplication::processEvents(); // the key goes to the active window
    QTest::keyClick(w, Qt::Key_Escape);
}

void send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
          Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A visible close control stands inside the window, on top of what the window shows.
void verifyCloseControl(QWidget *window, QToolButton *control) {
    QVERIFY(control);
    QVERIFY(control->isVisible());
    QVERIFY(!control->text().isEmpty());
    const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
    QVERIFY(window->rect().contains(inWindow));
    QCOMPARE(window->childAt(inWindow.center()), control);
}

void addCloseRows() {
    QTest::addColumn<CloseBy>("by");
    QTest::newRow("Escape") << CloseBy::Escape;
    QTest::newRow("close control") << CloseBy::Control;
    QTest::newRow("own command") << CloseBy::OwnCommand;
}

} // namespace

Q_DECLARE_METATYPE(CloseBy)

class TestWaysBackToTheDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captureWindow_data() { addCloseRows(); }
    void captureWindow();
    void clipCancelledAfterClipOther();
    void clipWindow_data() { addCloseRows(); }
    void clipWindow();
    void imageEditor_data() { addCloseRows(); }
    void imageEditor();
    void clipOverTheEditorLeavesTheEditorInFront();
    void imageViewer_data() { addCloseRows(); }
    void imageViewer();
};

// "他をクリップ" moves the desk above the screen and opens the capture window; closing it
// without a capture brings the desk back. Its own command is the capture: when the clip ends
// the window closes.
void TestWaysBackToTheDesk::captureWindow() {
    QFETCH(CloseBy, by);
    Desk d;
    CaptureWindow &w = *d.captureWindow;
    d.pressInBackgroundDialog("clipOtherButton");
    QVERIFY(w.isVisible());
    QCOMPARE(d.desk->y(), -1080);
    QCOMPARE(w.size(), QSize(105, 39));
    verifyCloseControl(&w, w.closeButton());
    QVERIFY(w.button()->geometry().right() < w.closeButton()->x()); // side by side
    switch (by) {
    case CloseBy::Escape:
        escapeOn(&w);
        break;
    case CloseBy::Control:
        QTest::mouseClick(w.closeButton(), Qt::LeftButton);
        break;
    case CloseBy::OwnCommand:
        QTest::mouseClick(w.button(), Qt::LeftButton);
        d.fake.advance(1500);
        QVERIFY(d.captureMenu->clipWindow().isOpen());
        send(&d.captureMenu->clipWindow(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton,
             Qt::RightButton);
        QVERIFY(!d.captureMenu->clipWindow().isOpen());
        break;
    }
    QVERIFY(!w.isVisible());
    QVERIFY(!w.captureWaiting());
    d.verifyDeskBack();
}

// The row a teacher met: "他をクリップ", a rectangle chosen, the save dialog cancelled. The
// clip is on the clipboard, nothing is written, and the desk is back.
void TestWaysBackToTheDesk::clipCancelledAfterClipOther() {
    Desk d;
    CaptureWindow &w = *d.captureWindow;
    ClipWindow &clip = d.captureMenu->clipWindow();
    d.pressInBackgroundDialog("clipOtherButton");
    QCOMPARE(d.desk->y(), -1080);
    QTest::mouseClick(w.button(), Qt::LeftButton);
    d.fake.advance(1500);
    QVERIFY(clip.isOpen());
    d.fake.answerFile(QString()); // cancel
    d.fake.clearCalls();
    send(&clip, QEvent::MouseButtonPress, QPoint(100, 100));
    send(&clip, QEvent::MouseMove, QPoint(300, 200), Qt::NoButton);
    send(&clip, QEvent::MouseButtonRelease, QPoint(300, 200), Qt::LeftButton, Qt::NoButton);
    const QStringList calls = d.fake.calls();
    QVERIFY(calls.contains("clipboard 200x100"));
    QVERIFY(calls.filter("saveFile").size() == 1);
    QVERIFY(!clip.isOpen());
    QVERIFY(!w.isVisible());
    QCOMPARE(QDir(d.home.path()).entryList({"*.jpg", "*.bmp"}, QDir::Files), QStringList());
    d.verifyDeskBack();
}

// The clip window from the desk's capture menu, with the desk shrunk to its handle: it closes
// without copying, and the desk is back whole. Its own command is the right press.
void TestWaysBackToTheDesk::clipWindow() {
    QFETCH(CloseBy, by);
    Desk d;
    ClipWindow &clip = d.captureMenu->clipWindow();
    d.shrinkToHandle();
    d.captureMenu->action(capturemenu::kAfter5)->trigger();
    d.fake.advance(5000);
    QVERIFY(clip.isOpen());
    verifyCloseControl(&clip, clip.closeButton());
    // Beside the read-out, not over it.
    QVERIFY(!clip.readOut()->geometry().intersects(clip.closeButton()->geometry()));
    d.fake.clearCalls();
    switch (by) {
    case CloseBy::Escape:
        escapeOn(&clip);
        break;
    case CloseBy::Control:
        QTest::mouseClick(clip.closeButton(), Qt::LeftButton);
        break;
    case CloseBy::OwnCommand:
        send(&clip, QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton);
        break;
    }
    QVERIFY(!clip.isOpen());
    QVERIFY(!clip.isVisible());
    QVERIFY(d.fake.calls().filter("clipboard").isEmpty());
    d.verifyDeskBack();
}

// The image editor over the desk shrunk to its handle; its own command is "戻る".
void TestWaysBackToTheDesk::imageEditor() {
    QFETCH(CloseBy, by);
    Desk d;
    ImageEditor &editor = *d.imageEditor;
    d.shrinkToHandle();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(d.desk->toolbar().handleCaptureButton, &enter);
    d.fake.advance(300);
    QVERIFY(editor.isOpen());
    QToolButton *back = editor.button("backButton");
    verifyCloseControl(&editor, back);
    QVERIFY(editor.toolColumn()->geometry().contains(back->geometry().translated(
        editor.toolColumn()->pos()))); // in the tool column, off the picture
    switch (by) {
    case CloseBy::Escape:
        escapeOn(&editor);
        break;
    case CloseBy::Control:
    case CloseBy::OwnCommand: // "戻る" is both
        QTest::mouseClick(back, Qt::LeftButton);
        break;
    }
    QVERIFY(!editor.isOpen());
    QVERIFY(!editor.isVisible());
    d.verifyDeskBack();
}

// A clip taken over the image editor ends in the editor, which stays in front; closing the
// editor brings the desk.
void TestWaysBackToTheDesk::clipOverTheEditorLeavesTheEditorInFront() {
    Desk d;
    ImageEditor &editor = *d.imageEditor;
    ClipWindow &clip = d.captureMenu->clipWindow();
    d.shrinkToHandle();
    const QRect shrunk = d.desk->geometry();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(d.desk->toolbar().handleCaptureButton, &enter);
    d.fake.advance(300);
    QVERIFY(editor.isOpen());
    d.captureMenu->action(capturemenu::kAfter5)->trigger();
    d.fake.advance(5000);
    QVERIFY(clip.isOpen());
    escapeOn(&clip);
    QVERIFY(!clip.isOpen());
    QVERIFY(editor.isVisible());
    QCOMPARE(d.desk->geometry(), shrunk);
    escapeOn(&editor);
    d.verifyDeskBack();
}

// The picture viewer over the desk shrunk to its handle, with the pen on so that a click on the
// picture draws instead of closing; its own way to close here is the end of a flip-book.
void TestWaysBackToTheDesk::imageViewer() {
    QFETCH(CloseBy, by);
    Desk d;
    ImageViewer &viewer = *d.imageViewer;
    QStringList series;
    for (const char *name : {"a.bmp", "b.bmp"}) {
        const QString path = d.home.filePath(QString::fromLatin1(name));
        QCOMPARE(savePicture(Bitmap(320, 200, Bgr{40, 90, 200}), path), ImageStatus::Ok);
        series << path;
    }
    d.shrinkToHandle(); // as "編集" leaves it
    viewer.showPictures(by == CloseBy::OwnCommand ? series : series.mid(0, 1), 1.0, -1);
    QVERIFY(viewer.isOpen());
    d.st().MSON = true; // a click on the picture draws and does not close the viewer
    verifyCloseControl(&viewer, viewer.closeButton());
    switch (by) {
    case CloseBy::Escape:
        escapeOn(&viewer);
        break;
    case CloseBy::Control:
        QTest::mouseClick(viewer.closeButton(), Qt::LeftButton);
        break;
    case CloseBy::OwnCommand:
        d.fake.advance(700);  // the second picture
        d.fake.advance(3000); // the last one shown: the viewer closes
        break;
    }
    QVERIFY(!viewer.isOpen());
    QVERIFY(!viewer.isVisible());
    d.verifyDeskBack();
}

QTEST_MAIN(TestWaysBackToTheDesk)
#include "test_ways_back_to_the_desk.moc"
