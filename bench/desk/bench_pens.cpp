// A pen stroke on the desk: 1000 segments drawn through the desk's pen path (a real desk window
// with cards on it, the mouse moves sent to its drawing surface, each with its repaint and a
// pass of the event loop before the next move arrives), against drawing the same segments with a
// bare QPainter on a QImage of the desk's size in the same run. The goal is at most 3x: the
// desk repaints only what a segment touched, so that a pen never lags behind the hand.
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QTWEBENGINE_DISABLE_SANDBOX=1
//   build/bench/desk/bench_pens [ROUNDS [CARDS...]]

#include "app/app_windows.h"
#include "background/ui/desk_background_parts.h"
#include "bench_cards.h"
#include "bench_desk.h"
#include "desk/app_context.h"
#include "desk/desk_fonts.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "desk/ui/picture_layer.h"
#include "images/pen_strokes.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace tavlo;

namespace {

constexpr int kSegments = 1000;

// Milliseconds of processor time this thread used: the machine is shared, and time spent
// waiting for another process's turn is no cost of ours.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Nothing is edited while a stroke is measured.
// A figure over the whole desk, in steps of 10 to 20 pixels as a hand moves between two events.
QList<QPoint> strokePoints() {
    QList<QPoint> points;
    for (int i = 0; i <= kSegments; ++i) {
        const double t = 2 * M_PI * i / kSegments;
        points << QPoint(int(960 + 800 * std::sin(3 * t)), int(540 + 430 * std::sin(2 * t)));
    }
    return points;
}

void send(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

double deskMs(DeskWindow &desk, const QList<QPoint> &points) {
    QWidget *surface = &desk.pictureLayer();
    const double start = cpuMs();
    send(surface, QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i < points.size(); ++i) {
        send(surface, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents(); // whatever else the loop has before the next move
    }
    send(surface, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    return cpuMs() - start;
}

// The same segments, one painter each as each mouse move would open one.
double bareMs(const QList<QPoint> &points, QImage &image) {
    const QPen pen(QColor(255, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const double start = cpuMs();
    for (int i = 1; i < points.size(); ++i) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(pen);
        painter.drawLine(points[i - 1], points[i]);
    }
    return cpuMs() - start;
}

// Counts the surface's repaints and the pixels they covered.
struct PaintCounter : QObject {
    int paints = 0;
    qint64 pixels = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

double onePainterMs(const QList<QPoint> &points, QImage &image) {
    const QPen pen(QColor(255, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const double start = cpuMs();
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(pen);
    for (int i = 1; i < points.size(); ++i)
        painter.drawLine(points[i - 1], points[i]);
    painter.end();
    return cpuMs() - start;
}

// One desk of `cards` cards; prints its figures.
void run(QtPlatform &platform, int cards, int rounds) {
    QTemporaryDir tmp;
    for (int i = 0; i < cards; ++i)
        bench::writeBenchCard(tmp.path() + '/', bench::benchCard(i), i);
    // Every window, as the program builds and connects them.
    AppWindows windows(platform.platform(), tmp.path(), QCoreApplication::applicationFilePath());
    AppContext &context = windows.context();
    DeskWindow &desk = windows.desk();
    if (!bench::showBenchDesk(windows, cards))
        return;
    desk.toolbar().penButton->click(); // pen on
    if (!context.state.MSON) {
        std::fprintf(stderr, "the draw button did not turn the pen on\n");
        return;
    }

    const QList<QPoint> points = strokePoints();
    QImage image(desk.pictureLayer().image().size(), QImage::Format_RGB32);
    image.fill(QColor(0, 0, 128));
    deskMs(desk, points); // warm up
    bareMs(points, image);
    double best[3] = {1e18, 1e18, 1e18};
    PaintCounter counter;
    desk.pictureLayer().installEventFilter(&counter);
    for (int round = 0; round < rounds; ++round) {
        best[0] = std::min(best[0], deskMs(desk, points));
        best[1] = std::min(best[1], bareMs(points, image));
        best[2] = std::min(best[2], onePainterMs(points, image));
    }
    desk.pictureLayer().removeEventFilter(&counter);
    // The same moves with the pen off: delivering the events and running the loop.
    desk.toolbar().penButton->click();
    double idle = 1e18;
    for (int round = 0; round < rounds; ++round)
        idle = std::min(idle, deskMs(desk, points));
    desk.close();

    const auto perSegment = [](double ms) { return ms * 1000 / kSegments; };
    std::printf("\n%d cards on the desk (best of %d rounds, thread CPU time)\n", cards, rounds);
    std::printf("  desk pen path                  %7.2f us/segment\n", perSegment(best[0]));
    std::printf("  bare QPainter, one per segment %7.2f us/segment\n", perSegment(best[1]));
    std::printf("  bare QPainter, one per stroke  %7.2f us/segment\n", perSegment(best[2]));
    std::printf("  same moves with the pen off    %7.2f us/segment (events and the loop)\n",
                perSegment(idle));
    std::printf("  repaints of the surface: %d per stroke, %.0f pixels each on average\n",
                counter.paints / rounds, double(counter.pixels) / std::max(1, counter.paints));
    std::printf("  ratio desk / bare QPainter per segment  %5.2fx   (goal: at most 3x)\n",
                best[0] / best[1]);
    std::printf("  ratio desk / bare QPainter per stroke   %5.2fx\n", best[0] / best[2]);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    installFontSubstitutes();
    // Optional: the rounds, then card counts ("bench_pens 15 30 200").
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QList<int> cardCounts;
    for (int i = 2; i < argc; ++i)
        cardCounts << std::max(0, std::atoi(argv[i]));
    if (cardCounts.isEmpty())
        cardCounts = {10, 30, 60, 200}; // lessons' desks, and a crowded one
    QtPlatform platform;
    std::printf("a %d-segment stroke on a 1920 x 1080 desk, steps of 10 to 20 pixels, width 5\n",
                kSegments);
    for (const int cards : cardCounts)
        run(platform, cards, rounds);
    return 0;
}
