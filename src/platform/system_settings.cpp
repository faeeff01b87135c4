/*
 * Builds the system settings in layers: the struct's own defaults first, then the help page found
 * relative to the running program, then the user's entries, each layer overwriting the one before.
 */
#include "platform/system_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tavlo {

namespace {

void override(const QSettings &settings, const char *key, QString &value) {
    const QString set = settings.value(QLatin1String(key)).toString().trimmed();
    // An entry of blanks alone is empty after trimming, so the value from the layer below stays.
    if (!set.isEmpty())
        value = set;
}

} // namespace

QString bundledHelpPage(const QString &programFolder) {
    if (programFolder.isEmpty())
        return QString();
    for (const char *relative :
         {"/../share/tavlo/help/index.html", "/../resources/help/index.html"}) {
        const QFileInfo page(QDir::cleanPath(programFolder + QLatin1String(relative)));
        if (page.isFile())
            return QStringLiteral("file://") + page.absoluteFilePath();
    }
    return QString();
}

SystemSettings SystemSettings::load(const QSettings &settings) {
    SystemSettings result;
    // The program's folder is known only once an application object exists; without one the
    // placeholder address stays.
    if (QCoreApplication::instance()) {
        const QString bundled = bundledHelpPage(QCoreApplication::applicationDirPath());
        if (!bundled.isEmpty())
            result.helpPageAddress = bundled;
    }
    override(settings, kHelpPageKey, result.helpPageAddress);
    override(settings, kWebHomePageKey, result.webHomePage);
    override(settings, kPaintProgramKey, result.paintProgram);
    override(settings, kPictureViewerKey, result.pictureViewer);
    return result;
}

SystemSettings SystemSettings::load() {
    const QSettings settings;
    return load(settings);
}

} // namespace tavlo
