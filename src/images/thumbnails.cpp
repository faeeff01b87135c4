// Thumbnails in the NAIL folder and the card's choice between thumbnail and picture.

#include "images/thumbnails.h"

#include "images/jpeg_codec.h"
#include "images/picture_files.h"
#include "images/resampling.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace tavlo {

namespace {

QString withSlash(const QString &folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

bool isFile(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

QString pictureFileName(const QString &picturePath) {
    const qsizetype slash = std::max(picturePath.lastIndexOf(u'/'), picturePath.lastIndexOf(u'\\'));
    return picturePath.mid(slash + 1);
}

QString thumbnailPath(const QString &kijundir, const QString &picturePath) {
    return withSlash(kijundir) + QStringLiteral("NAIL/~") + pictureFileName(picturePath);
}

bool thumbnailKindHandled(const QString &picturePath) {
    const QString ext = lowerExtension(picturePath);
    return ext == u".bmp" || ext == u".jpeg" || ext == u".jpg";
}

QSize thumbnailSize(int width, int height) {
    if (width < 1 || height < 1)
        return {};
    // Integer division equals truncating the real quotient.
    const std::int64_t w = std::int64_t(width) * kThumbnailHeight / height;
    // Widths past the pixel limit stay past it (capped to fit an int) and are refused later.
    const std::int64_t capped = std::clamp<std::int64_t>(w, 1, std::numeric_limits<int>::max());
    return QSize(int(capped), kThumbnailHeight);
}

ImageStatus Makethumbnail(Bitmap &image, const QString &thumbnailFile) {
    if (image.isNull())
        return ImageStatus::Corrupt;
    const QSize size = thumbnailSize(image.width(), image.height());
    if (!bitmapSizeAllowed(size.width(), size.height()))
        return ImageStatus::TooLarge;
    Bitmap resized = BitmapResize_Bicubic(image, size.width(), size.height());
    if (resized.isNull())
        return ImageStatus::TooLarge;
    image = std::move(resized);
    const QString ext = lowerExtension(thumbnailFile);
    if (ext != u".bmp" && ext != u".jpg" && ext != u".jpeg")
        return ImageStatus::Unsupported;
    return savePicture(image, thumbnailFile, kJpegQualityFull);
}

ThumbnailResult NAILIMAGELOADMAKE(const QString &picturePath, const QString &kijundir) {
    ThumbnailResult result;
    if (!thumbnailKindHandled(picturePath)) {
        result.status = ImageStatus::Unsupported;
        return result;
    }
    DecodeResult decoded = loadPicture(picturePath);
    if (!decoded.ok()) {
        result.status = decoded.status;
        return result;
    }
    result.image = std::move(decoded.bitmap);
    const QString nail = withSlash(kijundir) + QStringLiteral("NAIL");
    if (!QFileInfo(nail).isDir() && !QDir().mkdir(nail)) {
        result.status = ImageStatus::FolderNotCreated;
        return result;
    }
    result.status = Makethumbnail(result.image, thumbnailPath(kijundir, picturePath));
    return result;
}

ThumbnailResult NAILIMAGELOADMAKE2(const QString &picturePath, const QString &kijundir) {
    if (!isFile(picturePath))
        return {ImageStatus::NotFound, Bitmap()};
    return NAILIMAGELOADMAKE(picturePath, kijundir);
}

QString cardPictureSource(const QString &kijundir, const QString &absolutePicturePath) {
    if (pictureFileName(absolutePicturePath).isEmpty())
        return {};
    const QString thumb = thumbnailPath(kijundir, absolutePicturePath);
    if (isFile(thumb))
        return thumb;
    if (isFile(absolutePicturePath))
        return absolutePicturePath;
    return {};
}

} // namespace tavlo
