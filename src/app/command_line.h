#pragma once
// The command line of the program: "--help", "--version" and the optional lesson folder. It is
// read before any window or QApplication exists, so that "--help" and "--version" work without
// a display and a folder that cannot be opened never gets a desk.

#include <QString>
#include <QStringList>

class QProcessEnvironment;

namespace tavlo {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Run: the absolute path of the lesson folder given, or empty for the default.
    QString folder;
    // Help and Version: the text for standard output; Error: the text for standard error.
    QString output;
    int exitCode = 0;
};

// Reads the arguments that follow the program name. Qt's own options ("-platform offscreen",
// "-style fusion", ...) and everything after "--webEngineArgs" are left to Qt. A named folder
// must exist and be readable; the error then names the path and the system's reason.
CommandLine parseCommandLine(const QStringList &arguments);

// The arguments of main() after the program name, decoded as the system's locale says.
QStringList commandLineArguments(int argc, char **argv);

// Whether the platform Qt will start for these arguments and this environment has a display to
// open: xcb needs DISPLAY (or Qt's -display option), wayland WAYLAND_DISPLAY or WAYLAND_SOCKET,
// Qt's default either of them. The first usable entry of a list ("wayland;xcb") is enough, and
// the platforms without a display server (offscreen, minimal, vnc, eglfs, ...) always are. A
// display named but not reachable passes: refuseWhenTheDisplayFails() catches that one.
bool hasDisplay(const QStringList &arguments, const QProcessEnvironment &environment);

// Turns Qt's fatal failure to start its platform while the application is being built (a
// display named but not there, a plugin that cannot start) into the same refusal as a missing
// display, exit code 2, instead of Qt's abort; every other message goes where it went.
void refuseWhenTheDisplayFails();

// parseCommandLine() on main()'s arguments, with the default home folder of the running program
// filled in (defaultHomeFolder(), with the user's documents folder + "/tavlo" and the installed
// sample lesson); a default folder that cannot be made is an error like a bad named folder, and
// so is starting a desk without a display (hasDisplay() on the system's environment).
// Needs no QCoreApplication.
CommandLine readCommandLine(int argc, char **argv);

// Prints the output of a non-Run result to standard output or standard error and returns the
// exit code.
int reportCommandLine(const CommandLine &commandLine);

// The home folder to start with when the command line names none. The program's own folder when
// the program may write there and is not installed (a build or a copy unpacked somewhere); an
// installed program's folder (such as /usr/bin, recognised by the installed `sampleLesson`) or
// one the user cannot write is no lesson, so then `userFolder` is used, filled with a copy of
// `sampleLesson` the first time. Empty means the program's own folder. When the user's folder
// cannot be made, `error` (if given) receives a message with its path and the system's reason.
QString defaultHomeFolder(const QString &programFolder, const QString &userFolder,
                          const QString &sampleLesson, QString *error = nullptr);

} // namespace tavlo
