/*
 * Turns the program's arguments into one CommandLine value: either run with a home folder, or
 * print a text and leave with an exit code. readCommandLine() decodes the arguments, parses them,
 * tests for a display and only then works out a default folder; the first step that fails decides
 * the answer. Errors on that path pass through failure(), and reportCommandLine() prints them. The
 * display handler works apart from this: it replaces Qt's message handler, keeps the earlier one
 * in a static and forwards to it, so it must be installed before QApplication is constructed.
 */
#include "app/command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>

#ifndef TAVLO_VERSION
// Has to be a string literal, because the version text joins it to its neighbours at compile time.
#define TAVLO_VERSION "0"
#endif

namespace tavlo {

namespace {

// Options that QGuiApplication and QApplication take out of the arguments themselves, with and
// without a value. Both "-name" and "--name" spellings are Qt's.
const QStringList kQtOptionsWithValue = {QStringLiteral("platform"),
                                         QStringLiteral("platformpluginpath"),
                                         QStringLiteral("platformtheme"),
                                         QStringLiteral("plugin"),
                                         QStringLiteral("qwindowgeometry"),
                                         QStringLiteral("geometry"),
                                         QStringLiteral("qwindowtitle"),
                                         QStringLiteral("title"),
                                         QStringLiteral("qwindowicon"),
                                         QStringLiteral("icon"),
                                         QStringLiteral("session"),
                                         QStringLiteral("display"),
                                         QStringLiteral("name"),
                                         QStringLiteral("style"),
                                         QStringLiteral("stylesheet")};
// An option in neither list is refused as unknown. One moved to the wrong list would make the
// parser swallow the lesson folder as a value, or take a value for the folder.
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                              QStringLiteral("nograb"), QStringLiteral("dograb"),
                              QStringLiteral("sync")};

QString helpText() {
    return QStringLiteral(
        "使い方: tavlo [オプション] [フォルダ]\n"
        "\n"
        "教室用のカードボード tavlo を全画面で起動します。\n"
        "フォルダを指定すると、そのフォルダをホームフォルダ（最初のパネル）として開きます。\n"
        "指定しないときは、tavlo のプログラムのあるフォルダを開きます。そこに書き込めない\n"
        "とき（インストールしたとき）は、ドキュメントフォルダの中の「tavlo」を開きます\n"
        "（初めてのときはサンプルの授業をそこにコピーします）。\n"
        "\n"
        "オプション:\n"
        "  -h, --help     この説明を表示して終了します\n"
        "  -v, --version  バージョンを表示して終了します\n");
}

QString noDisplayText() {
    return QStringLiteral("画面（ディスプレイ）に接続できません。"
                          "デスクを開くにはディスプレイが必要です");
}

// The handler that refuseWhenTheDisplayFails() replaced. It is called without a null test, which
// holds because qInstallMessageHandler() hands back Qt's default handler when no other was set.
QtMessageHandler qtHandler = nullptr;

void displayFailureHandler(QtMsgType type, const QMessageLogContext &context,
                           const QString &message) {
    // Qt aborts after a fatal message; while QApplication is still starting, that is its
    // platform (the display) failing to open.
    if (type == QtFatalMsg && QCoreApplication::startingUp()) {
        // Qt's own warnings above it name the display and the platform.
        const QByteArray text =
            (QStringLiteral("tavlo: ") + noDisplayText() + QLatin1Char('\n')).toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fflush(stderr);
        // Ends the process before Qt reaches its abort, and without running destructors on a
        // half-built application. _Exit() need not flush stdio, hence the fflush() before it.
        std::_Exit(2);
    }
    qtHandler(type, context, message);
}

// Takes the bare reason: the prefix and the final line end are added here, so callers must not
// supply them.
CommandLine failure(const QString &text) {
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.output = QStringLiteral("tavlo: ") + text + QLatin1Char('\n');
    result.exitCode = 2;
    return result;
}

// Empty when the folder can be listed, else the system's reason.
QString unreadableReason(const QString &folder) {
    // Cleared so that a value left by an earlier call is not taken for the reason. If it is still
    // zero after a failure, EIO stands in, because an empty answer would mean that the folder is
    // readable.
    errno = 0;
    // Opening tests two things at once: that the path is a directory, and that this user may list
    // it. A plain file fails here too.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir) {
        ::closedir(dir);
        return QString();
    }
    return qt_error_string(errno != 0 ? errno : EIO);
}

// Merges into whatever `to` already holds: existing files are kept and subfolders are filled up.
// False means that at least one entry failed, not that nothing was copied.
bool copyTree(const QString &from, const QString &to) {
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir source(from);
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // The copying stands on the left of the "and", so it still runs after an earlier failure;
        // with the operands swapped, the first failure would skip all later entries.
        if (entry.isDir())
            ok = copyTree(entry.filePath(), target) && ok;
        else if (!QFileInfo::exists(target))
            ok = QFile::copy(entry.filePath(), target) && ok;
    }
    return ok;
}

} // namespace

// Goes once from left to right, and the first help, version or error ends it: "-h --bogus" shows
// the help, "--bogus -h" is an error. Folders are only collected on the way and checked after the
// loop, so help wins over a bad folder.
CommandLine parseCommandLine(const QStringList &arguments) {
    QStringList folders;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // A lone "-" counts as a folder name, and after "--" so does a name that begins with a
        // dash.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            folders << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            CommandLine result;
            result.action = CommandLine::Action::Help;
            result.output = helpText();
            return result;
        }
        if (arg == QLatin1String("-v") || arg == QLatin1String("--version")) {
            CommandLine result;
            result.action = CommandLine::Action::Version;
            result.output = QStringLiteral("tavlo " TAVLO_VERSION "\n");
            return result;
        }
        if (arg == QLatin1String("--webEngineArgs"))
            break; // the rest belongs to the web engine
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        // "--platform=xcb" is cut to "platform" and leaves the next argument alone; "-platform
        // xcb" has no "=", so the next argument is skipped as its value below.
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool hasValue = equals >= 0;
        if (hasValue)
            name.truncate(equals);
        // These never use up the next argument: a word after "-sync" is read as the folder.
        if (name == QLatin1String("qmljsdebugger") || kQtFlags.contains(name))
            continue;
        if (kQtOptionsWithValue.contains(name)) {
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    return failure(QStringLiteral("オプション %1 には値が必要です").arg(arg));
                // The value is skipped unseen, so in "-platform --help" the second word is a value
                // and no help appears.
                ++i;
            }
            continue;
        }
        return failure(QStringLiteral("知らないオプションです: %1\n"
                                      "使い方は tavlo --help で表示できます。")
                           .arg(arg));
    }

    if (folders.size() > 1)
        return failure(QStringLiteral("開けるフォルダは一つだけです: %1")
                           .arg(folders.join(QStringLiteral(" "))));
    CommandLine result;
    if (folders.isEmpty())
        return result;
    const QString folder = folders.first();
    // An empty folder in the result stands for the default, so an argument given as "" is refused
    // here instead of quietly opening another folder.
    if (folder.isEmpty())
        return failure(QStringLiteral("フォルダの名前が空です"));
    const QString reason = unreadableReason(folder);
    if (!reason.isEmpty())
        return failure(QStringLiteral("フォルダ「%1」を開けません: %2").arg(folder, reason));
    // Relative names are resolved now, against the current directory; "." and ".." are then
    // removed from the text alone, without following symbolic links. From /home/a, "../b/" becomes
    // /home/b.
    result.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return result;
}

QStringList commandLineArguments(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int reportCommandLine(const CommandLine &commandLine) {
    if (commandLine.action == CommandLine::Action::Run)
        return commandLine.exitCode;
    std::FILE *stream = commandLine.action == CommandLine::Action::Error ? stderr : stdout;
    const QByteArray text = commandLine.output.toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
    return commandLine.exitCode;
}

// After a failure the user's folder is still returned, so a caller must look at `error`, not at
// the path, to know whether it can be used.
QString defaultHomeFolder(const QString &programFolder, const QString &userFolder,
                          const QString &sampleLesson, QString *error) {
    // Installed beside its sample lesson (even where root may write), or in a folder the user
    // may not write: not a lesson folder.
    const bool installed = QFileInfo(sampleLesson).isDir();
    if (!installed && QFileInfo(programFolder).isWritable())
        return QString();
    // Has to come before the mkpath() below, which creates the folder and would make this test
    // fail on the first start. A folder that exists, even an empty one, is never filled again.
    if (!QFileInfo::exists(userFolder) && QFileInfo(sampleLesson).isDir())
        copyTree(sampleLesson, userFolder);
    errno = 0;
    if (!QDir().mkpath(userFolder) || !QFileInfo(userFolder).isDir()) {
        if (error)
            *error = QStringLiteral("フォルダ「%1」を作成できません: %2")
                         .arg(userFolder, qt_error_string(errno != 0 ? errno : EIO));
        return QDir::cleanPath(userFolder);
    }
    // mkpath() also succeeds for a folder that exists but may not be listed, so reading is tested
    // separately.
    const QString reason = unreadableReason(userFolder);
    if (!reason.isEmpty() && error)
        *error = QStringLiteral("フォルダ「%1」を開けません: %2").arg(userFolder, reason);
    return QDir::cleanPath(userFolder);
}

// Settles the platform and display names first, the last option given winning, then tries the
// platform entries in order. Nothing is connected to; only names are examined.
bool hasDisplay(const QStringList &arguments, const QProcessEnvironment &environment) {
    QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    QString display = environment.value(QStringLiteral("DISPLAY"));
    // Qt's options win over the environment, in either spelling, with the value after "=" or
    // as the next argument.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--") || arg == QLatin1String("--webEngineArgs"))
            break;
        if (!arg.startsWith(QLatin1Char('-')))
            continue;
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        } else if (i + 1 < arguments.size()) {
            // The next argument is only looked at, not skipped; the following round passes over it
            // unless it begins with a dash. With nothing following, the value stays empty, a case
            // that parseCommandLine() has already refused for readCommandLine().
            value = arguments.at(i + 1);
        }
        if (name == QLatin1String("platform"))
            platform = value;
        else if (name == QLatin1String("display"))
            display = value;
    }
    const bool x11 = !display.isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
                         !environment.value(QStringLiteral("WAYLAND_SOCKET")).isEmpty();
    if (platform.trimmed().isEmpty())
        return x11 || wayland;
    // With only DISPLAY set, "wayland;xcb" fails on its first entry, goes on, and succeeds on the
    // second.
    for (const QString &entry : platform.split(QLatin1Char(';'))) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed(); // options follow
        if (name.isEmpty())
            continue;
        if (name == QLatin1String("xcb")) {
            if (x11)
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (wayland)
                return true;
        } else {
            return true;
        }
    }
    // Reached when each named platform lacks its display server, or when the list holds nothing
    // but separators, such as ";".
    return false;
}

// Call it once: a second call would store displayFailureHandler() as its own predecessor, and an
// ordinary message would then recurse without end.
void refuseWhenTheDisplayFails() {
    qtHandler = qInstallMessageHandler(displayFailureHandler);
}

CommandLine readCommandLine(int argc, char **argv) {
    const QStringList arguments = commandLineArguments(argc, argv);
    CommandLine result = parseCommandLine(arguments);
    if (result.action != CommandLine::Action::Run)
        return result;
    // After the folder: a folder that cannot be opened is the more useful answer.
    if (!hasDisplay(arguments, QProcessEnvironment::systemEnvironment()))
        return failure(noDisplayText());
    // A folder that was named is already absolute and checked, so the default is neither worked
    // out nor created on disk.
    if (!result.folder.isEmpty())
        return result;
    // The program's own folder, known before any QCoreApplication exists.
    const QString program =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    QString error;
    // For a program in /usr/bin the sample path leads to /usr/share/tavlo/examples/lesson. An
    // empty result without an error is passed on as it is and means the program's own folder.
    result.folder =
        defaultHomeFolder(program, documents + QStringLiteral("/tavlo"),
                          program + QStringLiteral("/../share/tavlo/examples/lesson"), &error);
    return error.isEmpty() ? result : failure(error);
}

} // namespace tavlo
