// The desk of the benchmark on a real X server (bench_desk_x11.sh drives it): every window,
// built as the program builds them, over a folder of CARDS cards in the upper part of the screen,
// with the pen on. With --web the folder also has a web window (html.ini), placed under the
// cards on the right. Prints "ready" once the desk (and its page) has been drawn, then runs
// until it is ended; the strokes come from outside as real mouse events.
//
//   QT_QPA_PLATFORM=xcb bench_desk_x11 CARDS [--web]

#include "app/app_windows.h"
#include "background/ui/background_layers.h"
#include "background/ui/web_pane.h"
#include "bench_cards.h"
#include "bench_desk.h"
#include "desk/app_context.h"
#include "desk/desk_fonts.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "files/text_file.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tavlo;

int main(int argc, char **argv) {
    // As the program starts: no GL driver.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    installFontSubstitutes();
    const int cards = argc > 1 ? std::max(0, std::atoi(argv[1])) : 10;
    const bool web = argc > 2 && !std::strcmp(argv[2], "--web");

    QTemporaryDir tmp;
    const QString folder = tmp.path() + '/';
    for (int i = 0; i < cards; ++i)
        bench::writeBenchCard(folder, bench::benchCard(i), i);
    if (web) {
        const QByteArray page =
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
            "<body style=\"background:#fffbf0\"><h1>H<sub>2</sub>O</h1>"
            "<p>水は水素原子2個と酸素原子1個からできている。</p></body></html>\n";
        if (!writeFileAtomic(folder + "page.html", page) ||
            !writeFileAtomic(folder + "html.ini",
                             QByteArray("\xEF\xBB\xBF<URL=\"page.html\",20260101-000000,1000,80,"
                                        "800,600,1>\r\n"))) {
            std::fprintf(stderr, "could not write the web window's files\n");
            return 1;
        }
    }

    QtPlatform platform;
    AppWindows windows(platform.platform(), tmp.path(), QCoreApplication::applicationFilePath());
    if (!bench::showBenchDesk(windows, cards))
        return 1;
    DeskWindow &desk = windows.desk();
    desk.toolbar().penButton->click();
    if (!windows.context().state.MSON) {
        std::fprintf(stderr, "the draw button did not turn the pen on\n");
        return 1;
    }
    auto ready = [] {
        std::printf("ready\n");
        std::fflush(stdout);
    };
    if (web) {
        WebPane *pane = windows.deskBackground().layers().webPane();
        if (!pane || !pane->page() || !pane->widget()->isVisible()) {
            std::fprintf(stderr, "the web window is not shown\n");
            return 1;
        }
        // The page drawn, and the web engine settled after loading.
        QObject::connect(pane, &WebPane::loadFinished, &app,
                         [ready] { QTimer::singleShot(1500, ready); });
    } else {
        QTimer::singleShot(500, ready);
    }
    return app.exec();
}
