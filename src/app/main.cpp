// tavlo: a full-screen card board for classrooms. main() builds every window once, hidden, the
// desk first, then runs the event loop; closing the desk ends the program.

#include "app/app_windows.h"
#include "app/command_line.h"
#include "app/qt_translations.h"
#include "desk/desk_fonts.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <malloc.h>

int main(int argc, char **argv) {
    // Read before any window exists: --help and --version need no display, a bad folder no desk.
    const tavlo::CommandLine commandLine = tavlo::readCommandLine(argc, argv);
    if (commandLine.action != tavlo::CommandLine::Action::Run)
        return tavlo::reportCommandLine(commandLine);
    // Nothing in the program draws with GL (web pages too are drawn in software): without this
    // the X platform loads the GL driver at start, which on a PC without a graphics card is a
    // software GL (Mesa, LLVM) of some 20 MB and its threads. A setting of the user's stays.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    tavlo::refuseWhenTheDisplayFails();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavlo"));
    QApplication::setOrganizationName(QStringLiteral("tavlo"));
    tavlo::installFontSubstitutes();
    tavlo::installQtTranslations(app);

    tavlo::QtPlatform platform;
    tavlo::AppWindows windows(platform.platform(), commandLine.folder,
                              QCoreApplication::applicationFilePath());
    QScreen *screen = QGuiApplication::primaryScreen();
    // The whole screen, not the area left by panels: the desk covers them as a presentation does.
    windows.start(screen ? screen->geometry() : QRect(0, 0, 1280, 720));
    // Presenting a folder (decoding pictures, building cards) frees much of what it took, and
    // the C library keeps the freed memory; at rest after each folder it goes back to the system.
    QTimer atRest;
    atRest.setSingleShot(true);
    atRest.setInterval(2000);
    QObject::connect(&atRest, &QTimer::timeout, [] { malloc_trim(0); });
    QObject::connect(&windows.desk(), &tavlo::DeskWindow::pollResumed, &atRest,
                     qOverload<>(&QTimer::start));
    atRest.start();
    return app.exec();
}
