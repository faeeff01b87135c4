#pragma once
// Stored paths are relative to the current folder, or start with ".." to mean relative to the
// home folder. Folders in memory end with "/". Stored forms use "\" as separator so a lesson
// folder reads the same on every desk sharing it; readers accept "\" and "/".

#include <QString>

namespace tavlo {

// Stored form of path F. dir defaults to the current folder when empty.
// F starting with dir: the rest, with "\" separators. Else F starting with the home folder:
// ".." + the rest, with "\" separators. Else F unchanged (a path elsewhere, an address, text
// that is already relative). Only a leading folder counts: the folder's text inside another
// path or a file:// address is left alone. Case-sensitive.
QString SOUTAI(const QString &f, const QString &dir, const QString &currentFolder,
               const QString &homeFolder);
// Absolute (native) form of stored path F. dir defaults to the current folder when empty.
// F holding ":" (a drive, or an address such as http://...) comes back unchanged. F starting
// with "/" comes back with native separators. Else F holding "..": everything through the
// first ".." and one separator after it are dropped and the rest goes under the home folder.
// Else dir + F. Results other than the ":" case use "/" only.
QString ZETTAI(const QString &f, const QString &dir, const QString &currentFolder,
               const QString &homeFolder);

// True when the path names a location outside any relative frame: starts with "/" or has a
// drive letter in its folder part (the folder part runs to the last "\", "/" or ":", so any ":"
// counts).
bool isAbsoluteStoredPath(const QString &path);

// "/" and "\" both separate the parts of a path.
inline bool isPathSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// The folder ending in "/": as given when it ends in one already, else with "/" added.
inline QString withFinalSlash(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The file name at the end of a path or address ("/" and "\" both separate).
QString fileNameOf(const QString &path);
// The name without its extension (from its last "."); a name without "." comes back whole.
QString withoutExtension(const QString &name);
// The file name without its folder and without its extension (after the last ".").
QString baseNameOf(const QString &path);
// The file name's extension in lower case, with its dot (".jpg"); empty when it has none.
QString lowerExtension(const QString &path);

// Native separators: every "\" becomes "/".
QString toNativeSeparators(const QString &path);

} // namespace tavlo
