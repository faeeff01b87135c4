#pragma once
// Qt's own texts (the buttons of message boxes, the file dialogs, the context menus of text
// fields) in Japanese like the rest of the interface, whatever the system's locale says.

#include <QStringList>

class QCoreApplication;

namespace tavlo {

// Installs Qt's Japanese catalogues from Qt's translations folder (Debian:
// qt6-translations-l10n). Returns the catalogues that were loaded, in the order tried; a
// missing catalogue is skipped, so an empty list means Qt speaks its built-in English.
QStringList installQtTranslations(QCoreApplication &app);

} // namespace tavlo
