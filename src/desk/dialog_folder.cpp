/*
 * Remembers one chosen folder together with the desk folder it was chosen in, so a folder change
 * needs no reset call.
 */
#include "desk/dialog_folder.h"

#include <QFileInfo>

namespace tavlo {

QString DialogFolder::folder(const QString &currentFolder) const {
    // Returning to chosenIn_ makes folder_ apply again.
    return !folder_.isEmpty() && chosenIn_ == currentFolder ? folder_ : currentFolder;
}

void DialogFolder::chose(const QString &currentFolder, const QString &file) {
    const QFileInfo info(file);
    if (!info.exists())
        return;
    chosenIn_ = currentFolder;
    folder_ = info.absolutePath();
    if (!folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

} // namespace tavlo
