#include "background/wall_save.h"

#include "background/settings_files.h"
#include "files/folder_copy.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "images/bitmap.h"
#include "images/picture_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavlo {

namespace {

bool writableExtension(const QString &extension) {
    return extension == QLatin1String(".bmp") || extension == QLatin1String(".jpg") ||
           extension == QLatin1String(".jpeg") || extension == QLatin1String(".png");
}

// Copies an existing picture to its clean copy when that is missing. False only when the
// copy was needed and could not be made.
bool keepCleanCopy(const QString &picturePath, WriteFailure *failure) {
    const QString clean = cleanCopyPath(picturePath);
    if (!QFileInfo::exists(picturePath) || QFileInfo::exists(clean))
        return true;
    QString reason;
    if (copyFileReplacing(picturePath, clean, &reason))
        return true;
    *failure = {clean, reason};
    return false;
}

} // namespace

QString cleanCopyPath(const QString &picturePath) {
    const QFileInfo info(picturePath);
    return info.path() + QStringLiteral("/_") + info.fileName();
}

bool restoreCleanCopy(const QString &picturePath, QString *reason) {
    const QString original = cleanCopyPath(picturePath);
    if (picturePath.isEmpty() || !QFileInfo(original).isFile())
        return false;
    QFile file(original);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return writeFileAtomic(picturePath, file.readAll(), reason);
}

bool liesInsideFolder(const QString &path, const QString &folder) {
    if (folder.isEmpty())
        return false;
    QString base = QDir::cleanPath(folder);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(base);
}

WallSaveResult saveWallFiles(const QImage *surface, const QString &KABEIMAGE, const QString &folder,
                             const QString &home, const QString &nameStamp,
                             const QString &settingsStamp) {
    WallSaveResult r;
    r.KABEIMAGE = KABEIMAGE;
    // Both modes name a background that has none yet after the time.
    if (r.KABEIMAGE.isEmpty())
        r.KABEIMAGE = nameStamp + QStringLiteral(".bmp");
    if (surface) {
        r.picturePath = ZETTAI(r.KABEIMAGE, QString(), folder, home);
        const QString extension = lowerExtension(r.picturePath);
        if (writableExtension(extension)) {
            // A picture shared from elsewhere keeps its pixels; this folder gets its own copy.
            if (!liesInsideFolder(r.picturePath, folder)) {
                r.KABEIMAGE = nameStamp + extension;
                r.picturePath = folder + r.KABEIMAGE;
            }
            // The picture as it was before the first drawing is kept as its clean copy, so
            // that the original can always be restored; without it the picture stays as it is.
            if (keepCleanCopy(r.picturePath, &r.failure)) {
                QString reason;
                r.pictureWritten = savePicture(bitmapFromQImage(*surface), r.picturePath, 100,
                                               &reason) == ImageStatus::Ok;
                if (!r.pictureWritten)
                    r.failure = {r.picturePath, reason};
            }
        }
    } else {
        r.picturePath = ZETTAI(r.KABEIMAGE, QString(), folder, home);
    }
    r.timeStamp = settingsStamp;
    r.wallIniPath = folder + kWallSettingsFile;
    WallSettings settings;
    settings.found = true;
    settings.picture = SOUTAI(r.KABEIMAGE, QString(), folder, home);
    settings.timeStamp = settingsStamp;
    // wall.ini must not name a picture that did not reach the disk.
    if (r.failed())
        return r;
    QString reason;
    r.settingsWritten = writeTextLines(r.wallIniPath, {wallSettingsLine(settings)}, &reason);
    if (!r.settingsWritten)
        r.failure = {r.wallIniPath, reason};
    return r;
}

bool removeWallSettings(const QString &folder, QString *reason) {
    const QString path = folder + kWallSettingsFile;
    QFile file(path);
    if (file.exists() && !file.remove() && file.exists()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace tavlo
