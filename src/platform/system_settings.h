#pragma once
// Settings of the system itself (not of a lesson folder): the help page, the web window's
// home page and the outside programs. Defaults live here; a user may override any of them in
// the user's QSettings file (with organisation and application "tavlo" on Linux:
// ~/.config/tavlo/tavlo.conf), for example
//
//   [system]
//   help_page=https://example.org/tavlo/help/
//   web_home_page=https://www.google.com/
//   paint_program=pinta
//   picture_viewer="feh -F -Z"
//
// A program setting is a program name or path, optionally followed by arguments, split like a
// command line (double quotes group words) but never run through a shell. An empty or missing
// value means the default. The file path or address is always appended as the last argument.

#include <QString>
#include <QStringList>

class QSettings;

namespace tavlo {

// The help web page opened when a folder has no local help: the bundled help pages
// (bundledHelpPage()), and this placeholder only when the program runs without them.
inline constexpr const char *kDefaultHelpPageAddress = "about:blank";
// The home page of the desk's web window.
inline constexpr const char *kDefaultWebHomePage = "https://www.google.com/";

// Keys in the user's QSettings.
inline constexpr const char *kHelpPageKey = "system/help_page";
inline constexpr const char *kWebHomePageKey = "system/web_home_page";
inline constexpr const char *kPaintProgramKey = "system/paint_program";
inline constexpr const char *kPictureViewerKey = "system/picture_viewer";

// The folders looked in for the bundled help pages of the program in `programFolder`, in this
// order: beside the program (help/); installed, <prefix>/share/tavlo/help beside <prefix>/bin;
// a build folder inside the source tree, the source's resources/help; and, only for the program
// run from `buildFolder` (where it was built, wherever that is), `sourceHelp`. None without a
// program folder.
QStringList helpFolders(const QString &programFolder, const QString &buildFolder,
                        const QString &sourceHelp);
// The same with this build's own build folder and source tree.
QStringList helpFolders(const QString &programFolder);
// The "file://" address of the "index.html" in the first of `folders` that holds one; empty
// when none does.
QString helpPageIn(const QStringList &folders);
// The bundled help pages' address for the program in `programFolder`, empty when there are none.
QString bundledHelpPage(const QString &programFolder);

struct SystemSettings {
    QString helpPageAddress = QString::fromLatin1(kDefaultHelpPageAddress);
    // The folders looked in when neither they nor the user's setting gave a help page (then
    // helpPageAddress is the placeholder), so that the user can be told; empty otherwise.
    QStringList helpFoldersSearched;
    QString webHomePage = QString::fromLatin1(kDefaultWebHomePage);
    // Empty: the first program of the built-in list found on PATH (outside_programs.h).
    QString paintProgram;
    QString pictureViewer;

    // What the user is told when there is no help page to open (helpFoldersSearched is not
    // empty): the folders looked in and the setting that names a page. Empty when there is one.
    QString missingHelpMessage() const;

    // The defaults with the user's overrides from `settings` applied. The help page defaults
    // to the bundled pages of the program in `programFolder` when there are any.
    static SystemSettings load(const QSettings &settings, const QString &programFolder);
    // The same for the running program.
    static SystemSettings load(const QSettings &settings);
    // The same from the application's default QSettings.
    static SystemSettings load();
};

} // namespace tavlo
