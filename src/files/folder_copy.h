#pragma once
// Copying one file over another, and a whole folder (the desktop copy of a lesson).

#include "files/write_failure.h"

#include <QString>

namespace tavlo {

// Copies `source` over `destination`: the copy is made under a hidden temporary name in the
// destination's folder, synced and renamed over the target, so a reader never sees half a file
// and a failed copy leaves the old file. When both name the same file nothing is done (true).
// The destination's folder is not created. False when the source is not a file, the
// destination is a folder or the copy fails; `reason` then takes the system's words.
bool copyFileReplacing(const QString &source, const QString &destination,
                       QString *reason = nullptr);

// Copies everything in `from` into `to` (made when missing), replacing files of the same name.
// Each file is copied to a hidden temporary name beside its target and renamed over it, so a
// copy that fails leaves the previous file as it was. The folder `exclude` (canonical path: the
// copy's own target when it lies inside the source) is never entered, linked folders are not
// followed and only plain files are copied, so the copy always ends. A file that is already its
// own target is left alone. Returns false when anything could not be copied; the rest is still
// copied. `failure`, when given, takes the first file or folder that could not be made and why.
bool copyFolderTree(const QString &from, const QString &to, const QString &exclude,
                    WriteFailure *failure = nullptr);

} // namespace tavlo
