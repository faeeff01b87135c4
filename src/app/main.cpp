// tavlo: a full-screen card board for classrooms. main() builds every window once, hidden, the
// desk first, then runs the event loop; closing the desk ends the program.

#include "app/app_windows.h"
#include "app/command_line.h"
#include "app/qt_translations.h"
#include "desk/desk_fonts.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv) {
    // Read before any window exists: --help and --version need no display, a bad folder no desk.
    const tavlo::CommandLine commandLine = tavlo::readCommandLine(argc, argv);
    if (commandLine.action != tavlo::CommandLine::Action::Run)
        return tavlo::reportCommandLine(commandLine);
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
    return app.exec();
}
