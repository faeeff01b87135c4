// Thumbnails in the NAIL folder and the card's choice between thumbnail and picture.

#include "images/thumbnails.h"

#include "images/bicubic_rows.h"
#include "images/jpeg_codec.h"
#include "images/picture_files.h"
#include "images/resampling.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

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

// Share of the thumbnail's rows made by the decoder that reads the top of the picture. The
// decoder of the rest first passes over the top, which costs it only entropy decoding (about
// half of decoding), so the top band is made larger than half for both to end together.
constexpr double kTopBandShare = 0.68;

// Pictures with fewer rows are read by one decoder: a second one would cost more than it saves.
constexpr int kSecondDecoderRows = 256;

// Feeds `resampler` the rows it asks for from `reader`, passing over the others; with `toEnd`
// the rest of the picture's data is gone through as well, to find damage there. Gives up early
// when `stop` is set by the other band.
ImageStatus feedBand(JpegRowReader &reader, BicubicRowResampler &resampler, bool toEnd,
                     const std::atomic<bool> &stop) {
    for (int row = resampler.nextSourceRow(); row >= 0; row = resampler.nextSourceRow()) {
        if (stop.load(std::memory_order_relaxed))
            return ImageStatus::Ok; // the other band's status is the one that counts
        if (!reader.skipTo(row) || !reader.readRow(resampler.rowBuffer()))
            return reader.status();
        resampler.rowFilled();
    }
    if (toEnd && !reader.finish())
        return reader.status();
    return ImageStatus::Ok;
}

// The thumbnail of a JPEG file, resampled while it is decoded: neither the whole picture nor
// any part of it larger than a few rows is ever held, so the pixel limit applies only to the
// thumbnail itself. The bytes are those of decoding the whole picture and resampling it. Two
// decoders read the one opened file: one makes the top band of the thumbnail, the other passes
// over the top and makes the rest.
DecodeResult streamJpegThumbnail(const QString &picturePath) {
    JpegRowReader top(picturePath);
    if (top.status() != ImageStatus::Ok)
        return DecodeResult::failure(top.status());
    const int ws = top.width();
    const int hs = top.height();
    const QSize size = thumbnailSize(ws, hs);
    if (!bitmapSizeAllowed(size.width(), size.height()))
        return DecodeResult::failure(ImageStatus::TooLarge);
    Bitmap thumbnail(size.width(), size.height());
    if (thumbnail.isNull())
        return DecodeResult::failure(ImageStatus::TooLarge);

    std::atomic<bool> stop{false};
    const bool split =
        !top.progressive() && hs >= kSecondDecoderRows && std::thread::hardware_concurrency() >= 2;
    if (!split) {
        BicubicRowResampler resampler(ws, hs, thumbnail, 0, size.height());
        const ImageStatus status = feedBand(top, resampler, true, stop);
        if (status != ImageStatus::Ok)
            return DecodeResult::failure(status);
        return {std::move(thumbnail), ImageStatus::Ok};
    }

    const int middle = std::clamp(int(size.height() * kTopBandShare), 1, size.height() - 1);
    std::unique_ptr<JpegRowReader> rest = top.openAnother();
    if (rest->status() != ImageStatus::Ok)
        return DecodeResult::failure(rest->status());
    BicubicRowResampler upper(ws, hs, thumbnail, 0, middle);
    BicubicRowResampler lower(ws, hs, thumbnail, middle, size.height());
    ImageStatus lowerStatus = ImageStatus::Ok;
    std::thread second([&] {
        lowerStatus = feedBand(*rest, lower, true, stop);
        if (lowerStatus != ImageStatus::Ok)
            stop = true;
    });
    const ImageStatus upperStatus = feedBand(top, upper, false, stop);
    if (upperStatus != ImageStatus::Ok)
        stop = true;
    second.join();
    if (upperStatus != ImageStatus::Ok)
        return DecodeResult::failure(upperStatus);
    if (lowerStatus != ImageStatus::Ok)
        return DecodeResult::failure(lowerStatus);
    return {std::move(thumbnail), ImageStatus::Ok};
}

// Writes a made thumbnail by the file's extension.
ImageStatus writeThumbnail(const Bitmap &image, const QString &thumbnailFile) {
    const QString ext = lowerExtension(thumbnailFile);
    if (ext != u".bmp" && ext != u".jpg" && ext != u".jpeg")
        return ImageStatus::Unsupported;
    return savePicture(image, thumbnailFile, kJpegQualityFull);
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
    return writeThumbnail(image, thumbnailFile);
}

ThumbnailResult NAILIMAGELOADMAKE(const QString &picturePath, const QString &kijundir) {
    ThumbnailResult result;
    if (!thumbnailKindHandled(picturePath)) {
        result.status = ImageStatus::Unsupported;
        return result;
    }
    const QString ext = lowerExtension(picturePath);
    const bool jpeg = ext == u".jpg" || ext == u".jpeg";
    // A JPEG is resampled while it is decoded; a BMP is read whole and resampled.
    DecodeResult decoded = jpeg ? streamJpegThumbnail(picturePath) : loadPicture(picturePath);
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
    const QString target = thumbnailPath(kijundir, picturePath);
    result.status =
        jpeg ? writeThumbnail(result.image, target) : Makethumbnail(result.image, target);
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
