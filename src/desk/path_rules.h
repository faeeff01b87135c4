#pragma once
// Stored paths are relative to the current folder, or start with ".." to mean relative to the
// home folder. Folders in memory end with "/". Stored forms use "\" as separator so a lesson
// folder reads the same on every desk sharing it; readers accept "\" and "/".

#include <QString>

namespace tavlo {

// Stored form of path F. dir defaults to the current folder when empty.
QString SOUTAI(const QString &f, const QString &dir, const QString &currentFolder,
               const QString &homeFolder);
// Absolute (native) form of stored path F. dir defaults to the current folder when empty.
QString ZETTAI(const QString &f, const QString &dir, const QString &currentFolder,
               const QString &homeFolder);

// True when the path names a location outside any relative frame: starts with "/" or has a
// drive letter in its folder part.
bool isAbsoluteStoredPath(const QString &path);

// Native separators: every "\" becomes "/".
QString toNativeSeparators(const QString &path);

} // namespace tavlo
