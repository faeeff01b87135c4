#pragma once
// Starting the programs outside tavlo: the sibling authoring program ZEMU, the paint program,
// the full-screen picture viewer and the shell's open operation.
//
// Every start passes its arguments as a list, never through a shell, and file arguments are
// absolute paths (they begin with "/", so no program can take one for an option). A start that
// fails is not reported to the user; the return values only tell callers that need to know
// whether the work was handed over.

#include "platform/system_settings.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tavlo {

class Shell;

// Programs tried in order when the user's settings name none. Each entry is a command line:
// the program followed by its own arguments; the picture is appended as the last argument.
inline const QStringList kDefaultPaintPrograms = {QStringLiteral("kolourpaint"),
                                                  QStringLiteral("pinta"), QStringLiteral("gimp"),
                                                  QStringLiteral("mtpaint")};
inline const QStringList kDefaultPictureViewers = {
    QStringLiteral("eog --fullscreen"), QStringLiteral("feh -F"), QStringLiteral("gwenview"),
    QStringLiteral("ristretto --fullscreen")};

// A program resolved to its full path, with the arguments that precede the file.
struct ProgramCommand {
    QString program;
    QStringList arguments;
    bool isNull() const { return program.isEmpty(); }
};

// The sibling authoring program under `folder`, looked up anew at each call: every one of
// folder + "ZEMU/zemu" (the native program) and folder + "ZEMU/zemu.exe" (the Windows one, for
// a folder shared with Windows PCs) that exists as a file, the native one first. Empty when
// neither exists or `folder` is empty.
QStringList siblingPrograms(const QString &folder);
// The first of siblingPrograms, or empty.
QString siblingProgram(const QString &folder);

// What a file or address becomes as a program's argument: an address with a scheme
// ("http://…", "file:…") stays as it is; anything else is a file path, made absolute against
// the process's current folder and cleaned.
QString programArgument(const QString &pathOrAddress);

// The URL the shell opens for a path or address: an address with a scheme is parsed as a URL,
// except that "file://" followed by an existing local path (as built by callers from a folder
// name, which may hold "#" or "?") names that file; anything else is a local file.
QUrl shellUrl(const QString &pathOrAddress);

class OutsidePrograms {
public:
    OutsidePrograms(Shell &shell, SystemSettings settings);

    const SystemSettings &settings() const { return settings_; }
    void setSettings(const SystemSettings &settings) { settings_ = settings; }

    // The shell's open operation on a file, folder or web address.
    bool open(const QString &pathOrAddress);

    // A ".zmx" or ".zm2" project: the sibling program under `folder` (the home or the current
    // folder, as the caller's part says) started with the project as its one argument; without
    // the sibling, the shell opens the project itself.
    bool openProject(const QString &folder, const QString &projectOrAddress);
    // Starts the sibling program under `folder` with the project as its one argument, or with
    // none when `projectOrAddress` is empty; when the native program fails to start, the
    // Windows one is tried. False when the sibling is missing (nothing else is done) or every
    // start failed.
    bool startSibling(const QString &folder, const QString &projectOrAddress = QString());

    // The paint program and the picture viewer: the user's setting when its program is found,
    // else the first of the default list found on PATH; null when none is found.
    ProgramCommand paintProgram() const;
    ProgramCommand pictureViewer() const;

    // Opens the picture in the paint program, or with the shell when none can be started.
    bool editPicture(const QString &picture);
    // The same, waiting until the paint program ends (window events keep running) with the
    // process's current folder as working folder. Without a paint program the shell opens the
    // picture and the call returns at once.
    bool editPictureAndWait(const QString &picture);
    // Shows the picture in the full-screen viewer, or with the shell when none can be started.
    bool viewPicture(const QString &picture);

private:
    ProgramCommand resolve(const QString &setting, const QStringList &defaults) const;
    ProgramCommand resolveCommand(const QString &commandLine) const;

    Shell &shell_;
    SystemSettings settings_;
};

} // namespace tavlo
