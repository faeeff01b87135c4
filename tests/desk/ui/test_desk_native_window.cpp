// The desk's native window under a real X server (the offscreen platform draws no GL surface
// and never re-creates windows): re-creating it shows as a black flash, so entering a folder
// with a web background, stowing, fitting and moving aside must keep the window it started with.
// The desk paints through the raster backing store whatever its folder shows, and no frame on
// the screen turns the web window black while it comes up. Run by CTest under xvfb-run with the
// xcb platform.

#include "desk/desk_fonts.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "desk/ui/link_runner.h"
#include "desk/ui/return_window.h"
#include "files/folder_copy.h"
#include "support/desk_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    void webWindowComesUpWithoutABlackFrame();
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
    // A page on the desk does not put the desk's window on GL composition.
    QCOMPARE(window->surfaceType(), QSurface::RasterSurface);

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

namespace {

// Samples what the X server shows, from a thread of its own with a connection of its own, so that
// frames are taken also while the desk's thread is busy entering a folder. Each frame is kept as
// the count of pure black pixels (a window not yet drawn) in each cell of 8 x 8 pixels.
class ScreenSampler {
public:
    static constexpr int kCell = 8;

    ScreenSampler() : display_(XOpenDisplay(nullptr)) {
        if (!display_)
            return;
        const Window root = DefaultRootWindow(display_);
        XWindowAttributes a{};
        XGetWindowAttributes(display_, root, &a);
        columns_ = a.width / kCell;
        rows_ = a.height / kCell;
        thread_ = std::thread([this, root] {
            while (!stop_) {
                XImage *image = XGetImage(display_, root, 0, 0, unsigned(columns_ * kCell),
                                          unsigned(rows_ * kCell), AllPlanes, ZPixmap);
                if (!image)
                    continue;
                std::vector<unsigned char> cells(std::size_t(columns_ * rows_));
                for (int y = 0; y < rows_ * kCell; ++y)
                    for (int x = 0; x < columns_ * kCell; ++x)
                        if ((XGetPixel(image, x, y) & 0xffffff) == 0)
                            ++cells[std::size_t(y / kCell * columns_ + x / kCell)];
                XDestroyImage(image);
                const std::lock_guard lock(mutex_);
                frames_.push_back(std::move(cells));
            }
        });
    }
    ~ScreenSampler() {
        stop();
        if (display_)
            XCloseDisplay(display_);
    }
    bool running() const { return display_ != nullptr; }
    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::size_t frameCount() {
        const std::lock_guard lock(mutex_);
        return frames_.size();
    }
    // The largest share of black pixels in `area` (cells wholly inside it) over every frame.
    double worstBlackShare(QRect area) {
        const int left = (area.left() + kCell - 1) / kCell, top = (area.top() + kCell - 1) / kCell;
        const int right = std::min(columns_, (area.right() + 1) / kCell);
        const int bottom = std::min(rows_, (area.bottom() + 1) / kCell);
        const int cells = std::max(1, (right - left) * (bottom - top));
        double worst = 0;
        const std::lock_guard lock(mutex_);
        for (const auto &frame : frames_) {
            int black = 0;
            for (int r = top; r < bottom; ++r)
                for (int c = left; c < right; ++c)
                    black += frame[std::size_t(r * columns_ + c)];
            worst = std::max(worst, double(black) / (cells * kCell * kCell));
        }
        return worst;
    }

private:
    Display *display_;
    int columns_ = 0;
    int rows_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::vector<unsigned char>> frames_;
};

} // namespace

void TestDeskNativeWindow::webWindowComesUpWithoutABlackFrame() {
    // What the X server shows, sampled all the time from entering the folder until the page has
    // been drawn: the web window goes from the desk behind it to the page (a light page with
    // dark text), never through black, and the desk around it never goes black either.
    Fixture f(QSize(1366, 768));
    QTest::qWait(300);
    const QRect screen(QPoint(0, 0), f.desk->screen()->size());
    double blackBefore = 0;
    {
        ScreenSampler still;
        QVERIFY(still.running());
        QTRY_VERIFY(still.frameCount() >= 3);
        still.stop();
        blackBefore = still.worstBlackShare(screen);
    }

    ScreenSampler sampler;
    f.desk->links().JIKKOU2(QStringLiteral("水\\"));
    auto *web = f.desk->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
    QVERIFY(web);
    QVERIFY(web->isVisible());
    QSignalSpy loaded(web, &QWebEngineView::loadFinished);
    QVERIFY(loaded.wait(20000));
    const std::size_t atLoad = sampler.frameCount();
    QTRY_VERIFY(sampler.frameCount() >= atLoad + 20); // the page drawn after loading
    sampler.stop();

    const QRect place(web->mapToGlobal(QPoint(0, 0)), web->size());
    const double inWeb = sampler.worstBlackShare(place);
    const double whole = sampler.worstBlackShare(screen);
    QVERIFY2(
        inWeb < 0.1,
        qPrintable(
            QStringLiteral("%1% of the web window black in a frame").arg(inWeb * 100, 0, 'f', 1)));
    QVERIFY2(whole < blackBefore + 0.05,
             qPrintable(QStringLiteral("%1% of the screen black in a frame, %2% before")
                            .arg(whole * 100, 0, 'f', 1)
                            .arg(blackBefore * 100, 0, 'f', 1)));
    // The page itself is shown at the end: its light background fills the web window.
    const QImage settled = f.desk->screen()->grabWindow(0).toImage().copy(place);
    QCOMPARE(settled.pixelColor(settled.width() - 5, settled.height() - 5), QColor(255, 251, 240));
}

QTEST_MAIN(TestDeskNativeWindow)
#include "test_desk_native_window.moc"
