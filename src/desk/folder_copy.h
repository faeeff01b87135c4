#pragma once
// Copying a whole folder (the desktop copy of a lesson).

#include <QString>

namespace tavlo {

// Copies everything in `from` into `to` (made when missing), replacing files of the same name.
// Each file is copied to a hidden temporary name beside its target and renamed over it, so a
// copy that fails leaves the previous file as it was. The folder `exclude` (canonical path: the
// copy's own target when it lies inside the source) is never entered, linked folders are not
// followed and only plain files are copied, so the copy always ends. A file that is already its
// own target is left alone. Returns false when anything could not be copied; the rest is still
// copied.
bool copyFolderTree(const QString &from, const QString &to, const QString &exclude);

} // namespace tavlo
