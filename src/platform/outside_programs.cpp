/*
 * Decides which outside program gets a picture, a project or an address and leaves the start
 * itself to the Shell it was given. File names are first made absolute, then a program is looked
 * up, either beside the caller's folder or from the settings and the default lists, and both go to
 * the shell as program and argument list. Nothing found is kept between calls, so changed settings
 * count from the next call. The picture calls fall back to the desktop's default handler when no
 * program starts.
 */
#include "platform/outside_programs.h"

#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace tavlo {

namespace {

// A scheme of at least two characters, so that a drive letter ("C:\…") is no address.
bool hasScheme(const QString &text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(text).hasMatch();
}

// Works without the file having to exist. Symbolic links are not resolved, so a link is passed on
// under its own name.
QString absolutePath(const QString &path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList siblingPrograms(const QString &folder) {
    QStringList found;
    // QDir takes an empty path for the current folder, so without this check a program lying there
    // would be found.
    if (folder.isEmpty())
        return found;
    const QDir dir(folder);
    // In a folder shared with Windows PCs both may be present; the Windows binary would only
    // start through a compatibility layer, if at all.
    for (const char *name : {"ZEMU/zemu", "ZEMU/zemu.exe"}) {
        const QFileInfo candidate(dir.filePath(QLatin1String(name)));
        // A directory of that name does not count. Execute permission is not tested here, so a
        // start can still fail; startSibling then goes on to the next entry.
        if (candidate.isFile())
            found << QDir::cleanPath(candidate.absoluteFilePath());
    }
    return found;
}

QString siblingProgram(const QString &folder) {
    const QStringList found = siblingPrograms(folder);
    return found.isEmpty() ? QString() : found.first();
}

QString programArgument(const QString &pathOrAddress) {
    if (pathOrAddress.isEmpty() || hasScheme(pathOrAddress))
        return pathOrAddress;
    return absolutePath(pathOrAddress);
}

QUrl shellUrl(const QString &pathOrAddress) {
    if (pathOrAddress.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        const QString rest = pathOrAddress.mid(7);
        for (const QString &local : {rest, QString(rest).replace(QLatin1Char('\\'), '/')}) {
            if (local.startsWith(QLatin1Char('/')) && QFileInfo::exists(local))
                return QUrl::fromLocalFile(QDir::cleanPath(local));
        }
    }
    if (hasScheme(pathOrAddress))
        return QUrl(pathOrAddress, QUrl::TolerantMode);
    return QUrl::fromLocalFile(absolutePath(pathOrAddress));
}

// Only a reference to the shell is kept, so the shell must outlive this object; the settings are a
// copy of its own.
OutsidePrograms::OutsidePrograms(Shell &shell, SystemSettings settings)
    : shell_(shell), settings_(std::move(settings)) {}

bool OutsidePrograms::open(const QString &pathOrAddress) {
    if (pathOrAddress.isEmpty())
        return false;
    return shell_.open(programArgument(pathOrAddress));
}

bool OutsidePrograms::openProject(const QString &folder, const QString &projectOrAddress) {
    if (projectOrAddress.isEmpty())
        return false;
    // A sibling that is present but fails to start gives false; the shell gets the project only
    // when there is no sibling.
    if (!siblingProgram(folder).isEmpty())
        return startSibling(folder, projectOrAddress);
    return open(projectOrAddress);
}

bool OutsidePrograms::startSibling(const QString &folder, const QString &projectOrAddress) {
    QStringList arguments;
    if (!projectOrAddress.isEmpty())
        arguments << programArgument(projectOrAddress);
    for (const QString &program : siblingPrograms(folder)) {
        if (shell_.startDetached(program, arguments))
            return true;
    }
    return false;
}

ProgramCommand OutsidePrograms::resolveCommand(const QString &commandLine) const {
    // Double quotes hold words together, so a program path with spaces can be written in quotes.
    // The picture's path never passes through this split and needs no quoting.
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return {};
    const QString program = shell_.findExecutable(words.first());
    if (program.isEmpty())
        return {};
    return {program, words.mid(1)};
}

ProgramCommand OutsidePrograms::resolve(const QString &setting, const QStringList &defaults) const {
    // A setting whose program is missing falls back to the list: any program that opens the
    // picture serves better than none.
    if (!setting.trimmed().isEmpty()) {
        const ProgramCommand chosen = resolveCommand(setting);
        if (!chosen.isNull())
            return chosen;
    }
    for (const QString &commandLine : defaults) {
        const ProgramCommand found = resolveCommand(commandLine);
        if (!found.isNull())
            return found;
    }
    return {};
}

ProgramCommand OutsidePrograms::paintProgram() const {
    return resolve(settings_.paintProgram, kDefaultPaintPrograms);
}

ProgramCommand OutsidePrograms::pictureViewer() const {
    return resolve(settings_.pictureViewer, kDefaultPictureViewers);
}

bool OutsidePrograms::editPicture(const QString &picture) {
    if (picture.isEmpty())
        return false;
    const QString path = absolutePath(picture);
    const ProgramCommand paint = paintProgram();
    if (!paint.isNull() && shell_.startDetached(paint.program, paint.arguments + QStringList{path}))
        return true;
    // Reached both when no paint program was found and when the one found did not start.
    return shell_.open(path);
}

bool OutsidePrograms::editPictureAndWait(const QString &picture) {
    if (picture.isEmpty())
        return false;
    const QString path = absolutePath(picture);
    const ProgramCommand paint = paintProgram();
    if (!paint.isNull() && shell_.startAndWait(paint.program, paint.arguments + QStringList{path},
                                               QDir::currentPath()))
        return true;
    return shell_.open(path);
}

bool OutsidePrograms::viewPicture(const QString &picture) {
    if (picture.isEmpty())
        return false;
    const QString path = absolutePath(picture);
    const ProgramCommand viewer = pictureViewer();
    // The picture follows the viewer's own arguments: "feh -F" with /tmp/p.png starts feh with
    // "-F" and "/tmp/p.png".
    if (!viewer.isNull() &&
        shell_.startDetached(viewer.program, viewer.arguments + QStringList{path}))
        return true;
    return shell_.open(path);
}

} // namespace tavlo
