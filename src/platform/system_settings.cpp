#include "platform/system_settings.h"

#include <QSettings>

namespace tavlo {

namespace {

void override(const QSettings &settings, const char *key, QString &value) {
    const QString set = settings.value(QLatin1String(key)).toString().trimmed();
    if (!set.isEmpty())
        value = set;
}

} // namespace

SystemSettings SystemSettings::load(const QSettings &settings) {
    SystemSettings result;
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
