/*
 * Builds the system settings in layers: the compiled-in defaults, then a bundled help page if one
 * is found on disk, then the user's own values. The shorter load() overloads fill in the running
 * program's folder and the default QSettings and end in the longest one, which does the work.
 * Nothing is cached, so each load looks at the disk again.
 */
#include "platform/system_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

// Where this program is built and the help pages of its source tree: a program run from its
// build folder finds them even when that folder is outside the source tree.
#ifndef TAVLO_BUILD_FOLDER
#define TAVLO_BUILD_FOLDER ""
#endif
#ifndef TAVLO_SOURCE_HELP
#define TAVLO_SOURCE_HELP ""
#endif

namespace tavlo {

namespace {

// True when the user set the value.
bool override(const QSettings &settings, const char *key, QString &value) {
    // A value of blanks counts as not set, and then `value` keeps the default it came with.
    const QString set = settings.value(QLatin1String(key)).toString().trimmed();
    if (!set.isEmpty())
        value = set;
    return !set.isEmpty();
}

} // namespace

QStringList helpFolders(const QString &programFolder, const QString &buildFolder,
                        const QString &sourceHelp) {
    if (programFolder.isEmpty())
        return {};
    QStringList folders;
    // cleanPath() resolves ".." in the text alone, without the disk: "/opt/tavlo/bin" gives
    // "/opt/tavlo/bin/help", "/opt/tavlo/share/tavlo/help" and "/opt/tavlo/resources/help".
    for (const char *relative : {"/help", "/../share/tavlo/help", "/../resources/help"})
        folders << QDir::cleanPath(programFolder + QLatin1String(relative));
    // Canonical paths make two spellings or links of one folder compare equal. A folder that does
    // not exist gives an empty path, hence the test below: two missing folders must not count as
    // the same.
    const QString built = QFileInfo(buildFolder).canonicalFilePath();
    if (!sourceHelp.isEmpty() && !built.isEmpty() &&
        QFileInfo(programFolder).canonicalFilePath() == built)
        folders << QDir::cleanPath(sourceHelp);
    // A build folder directly inside the source tree yields resources/help twice; the earlier
    // place is kept.
    folders.removeDuplicates();
    return folders;
}

QStringList helpFolders(const QString &programFolder) {
    return helpFolders(programFolder, QStringLiteral(TAVLO_BUILD_FOLDER),
                       QStringLiteral(TAVLO_SOURCE_HELP));
}

QString helpPageIn(const QStringList &folders) {
    for (const QString &folder : folders) {
        const QFileInfo page(folder + QStringLiteral("/index.html"));
        if (page.isFile())
            return QStringLiteral("file://") + page.absoluteFilePath();
    }
    return QString();
}

QString bundledHelpPage(const QString &programFolder) {
    return helpPageIn(helpFolders(programFolder));
}

SystemSettings SystemSettings::load(const QSettings &settings, const QString &programFolder) {
    SystemSettings result;
    const QStringList folders = helpFolders(programFolder);
    const QString bundled = helpPageIn(folders);
    if (!bundled.isEmpty())
        result.helpPageAddress = bundled;
    // override() must stand first: with the operands swapped, a bundled page would end the test
    // early and the user's own help page would never be read.
    if (!override(settings, kHelpPageKey, result.helpPageAddress) && bundled.isEmpty())
        result.helpFoldersSearched = folders;
    override(settings, kWebHomePageKey, result.webHomePage);
    override(settings, kPaintProgramKey, result.paintProgram);
    override(settings, kPictureViewerKey, result.pictureViewer);
    return result;
}

SystemSettings SystemSettings::load(const QSettings &settings) {
    // applicationDirPath() needs an application object. Without one the folder is empty, no help
    // folders are searched, and missingHelpMessage() stays empty too.
    return load(settings,
                QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

SystemSettings SystemSettings::load() {
    // Uses the organisation and application names of the application, which must be set before
    // this call.
    const QSettings settings;
    return load(settings);
}

QString SystemSettings::missingHelpMessage() const {
    if (helpFoldersSearched.isEmpty())
        return QString();
    QStringList folders;
    for (const QString &folder : helpFoldersSearched)
        folders << QStringLiteral("  ") + QDir::toNativeSeparators(folder);
    return QStringLiteral("ヘルプのページが見つかりません。\n"
                          "次のフォルダに index.html がありません:\n") +
           folders.join(QLatin1Char('\n')) +
           QStringLiteral("\n\nヘルプのページは ~/.config/tavlo/tavlo.conf の [system] "
                          "help_page で指定できます。");
}

} // namespace tavlo
