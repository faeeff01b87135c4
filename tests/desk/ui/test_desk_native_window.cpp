// The desk's native window under a real X server (the offscreen platform draws no GL surface
// and never re-creates windows): re-creating it shows as a black flash, so entering a folder
// with a web background, stowing, fitting and moving aside must keep the window it started with.
// Run by CTest under xvfb-run with the xcb platform.

#include "desk/desk_fonts.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "desk/ui/link_runner.h"
#include "desk/ui/return_window.h"
#include "files/folder_copy.h"
#include "support/desk_fixture.h"

#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// A desk on a scratch copy of the sample lesson, with its return window as main() connects it.
struct Fixture : DeskParts {
    QTemporaryDir tmp;
    WindowRef<ReturnWindow> returnWindow{app->returnWindow()};

    explicit Fixture(QSize size) {
        copyFolderTree(QStringLiteral(TAVLO_SOURCE_DIR "/examples/lesson"), tmp.path(), QString());
        desk->setHomeFolder(tmp.path());
        desk->start(QRect(QPoint(0, 0), size), false);
    }
    DeskToolbar &bar() { return desk->toolbar(); }
    QString home() const { return tmp.path() + '/'; }
};

void press(QWidget *w, Qt::MouseButton button, QPoint pos = QPoint(5, 5)) {
    QMouseEvent e(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), button, button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestDeskNativeWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        installFontSubstitutes();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (CTest runs this under xvfb-run)");
    }
    void keptAcrossWebBackgroundStowingAndAside();
};

void TestDeskNativeWindow::keptAcrossWebBackgroundStowingAndAside() {
    // Re-creating the desk's native window shows as a black flash: entering a folder with a web
    // background, stowing and coming back must all keep the one window the desk started with.
    Fixture f(QSize(1366, 768));
    QWindow *window = f.desk->windowHandle();
    QVERIFY(window);
    const WId id = f.desk->winId();
    QSignalSpy destroyed(window, &QObject::destroyed);

    f.desk->links().JIKKOU2(QStringLiteral("水\\"));
    QCOMPARE(f.st().KIJUNDIR, f.home() + "水/");
    auto *web = f.desk->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
    QVERIFY(web);
    QVERIFY(web->isVisible());
    QSignalSpy loaded(web, &QWebEngineView::loadFinished);
    QVERIFY(loaded.wait(20000));
    QTest::qWait(200); // the page's surface is made after loading
    QCOMPARE(f.desk->windowHandle(), window);
    QCOMPARE(f.desk->winId(), id);

    f.desk->move(100, 50);
    f.desk->TAKO();
    QVERIFY(f.desk->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(f.desk->isVisible());
    press(f.bar().handleDragButton, Qt::RightButton);
    QCOMPARE(f.desk->geometry(), QRect(0, 0, 1366, 768));
    QVERIFY(!(f.desk->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(f.desk->isVisible());

    QTest::mouseClick(f.bar().asideButton, Qt::LeftButton);
    QTest::mouseClick(f.returnWindow->button(), Qt::LeftButton);
    QCOMPARE(f.desk->pos(), QPoint(0, 0));
    QVERIFY(web->isVisible());

    QCOMPARE(destroyed.size(), 0);
    QCOMPARE(f.desk->windowHandle(), window);
    QCOMPARE(f.desk->winId(), id);
}

QTEST_MAIN(TestDeskNativeWindow)
#include "test_desk_native_window.moc"
