/*
 * Looks up each catalogue for a fixed Japanese locale and reports back only those that both loaded
 * and installed.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tavlo {

QStringList installQtTranslations(QCoreApplication &app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QStringList loaded;
    for (const char *catalogue : {"qtbase", "qtwebengine"}) {
        // The application becomes the parent because Qt keeps only a pointer to an installed
        // translator, so it must outlive this call.
        auto *translator = new QTranslator(&app);
        if (translator->load(japanese, QLatin1String(catalogue), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            loaded << QLatin1String(catalogue);
        } else {
            delete translator;
        }
    }
    return loaded;
}

} // namespace tavlo
