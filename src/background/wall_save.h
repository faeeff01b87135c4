#pragma once
// The file work of KABEBACKSAVE: writing the drawing surface as the folder's background picture
// and recording it in wall.ini, or removing wall.ini; and the picture's clean copy, which the
// pens of the desk and of the viewer restore.

#include "files/write_failure.h"

#include <QImage>
#include <QString>

namespace tavlo {

struct WallSaveResult {
    QString KABEIMAGE;   // the background picture's name afterwards
    QString picturePath; // its full path
    QString wallIniPath; // folder + "wall.ini"
    QString timeStamp;   // the one written into wall.ini
    bool pictureWritten = false;
    bool settingsWritten = false;
    // The first file that could not be written (the clean copy, the picture or wall.ini) and
    // why; empty file when everything asked for was written.
    WriteFailure failure;
    bool failed() const { return !failure.file.isEmpty(); }
};

// True when `path` (absolute) lies inside `folder` (absolute, with or without "/"), after "."
// and ".." are resolved.
bool liesInsideFolder(const QString &path, const QString &folder);

// The clean copy of a background picture: "_" + its file name in the same folder.
QString cleanCopyPath(const QString &picturePath);

// "原画に戻す": copies the clean copy ("_" + the picture's name beside it) over the picture,
// atomically. False when there is no clean copy or it could not be copied; `reason` then
// takes the system's words when the write itself failed (left empty when there is no copy).
bool restoreCleanCopy(const QString &picturePath, QString *reason = nullptr);

// Modes 1 and 4. In both an empty KABEIMAGE becomes nameStamp + ".bmp". `surface` null: mode 4,
// the picture is already in place and only wall.ini is written. Otherwise mode 1: the surface is
// written to the picture's full path (ZETTAI against folder and home) as ".bmp" or as a JPEG of
// quality 100 (".jpg", ".jpeg"); any other extension writes no picture. A picture that lies
// outside `folder` (a full path elsewhere, or a home-relative "..\..." path) is never
// overwritten: the drawing goes into the folder as nameStamp + its extension instead, and that
// becomes the background. An existing picture is first copied to its clean copy
// (cleanCopyPath) when that is missing, and is not overwritten when the copy fails. Then wall.ini
// gets the picture in stored form (SOUTAI) and settingsStamp, unless the picture or its clean
// copy could not be written. Write errors show in the flags and in `failure`.
WallSaveResult saveWallFiles(const QImage *surface, const QString &KABEIMAGE, const QString &folder,
                             const QString &home, const QString &nameStamp,
                             const QString &settingsStamp);

// Mode 3's file part: deletes folder + "wall.ini" if it exists. False when it is still there;
// `reason` then takes the system's words.
bool removeWallSettings(const QString &folder, QString *reason = nullptr);

} // namespace tavlo
