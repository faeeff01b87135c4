// Thumbnails in the NAIL folder and the card's choice between thumbnail and picture.

#include "images/thumbnails.h"

#include "images/bicubic_rows.h"
#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"
#include "images/picture_files.h"
#include "images/resampling.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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

// Pictures with fewer rows are read on one thread: a second one would cost more than it saves.
constexpr int kSecondThreadRows = 256;

bool secondThreadPays(int sourceHeight, ThumbnailThreads threads) {
    if (threads != ThumbnailThreads::Automatic)
        return threads == ThumbnailThreads::Two;
    return sourceHeight >= kSecondThreadRows && std::thread::hardware_concurrency() >= 2;
}

// A second JPEG decoder does about a third more work in all (it entropy-decodes the top band
// again), which pays only when a core is free for it: on a busy machine two decoders take
// longer than one. Free means the load of the last minute leaves at least one core idle.
bool secondDecoderPays(int sourceHeight, ThumbnailThreads threads) {
    if (!secondThreadPays(sourceHeight, threads))
        return false;
    if (threads == ThumbnailThreads::Two)
        return true;
    double load[1];
    return getloadavg(load, 1) == 1 && load[0] <= double(std::thread::hardware_concurrency()) - 1.0;
}

// Makes the thumbnail's rows [0, middle) on this thread and [middle, height) on a second one,
// each band through a resampler of its own fed by `feed(band, lastBand, resampler, stop)`;
// with middle at the height there is one band. A band that fails sets `stop` for the other.
template <typename Feed>
ImageStatus makeInBands(int ws, int hs, Bitmap &thumbnail, int middle, Feed &&feed) {
    std::atomic<bool> stop{false};
    if (middle >= thumbnail.height()) {
        BicubicRowResampler whole(ws, hs, thumbnail, 0, thumbnail.height());
        return feed(0, true, whole, stop);
    }
    BicubicRowResampler upper(ws, hs, thumbnail, 0, middle);
    BicubicRowResampler lower(ws, hs, thumbnail, middle, thumbnail.height());
    ImageStatus lowerStatus = ImageStatus::Ok;
    std::thread second([&] {
        lowerStatus = feed(1, true, lower, stop);
        if (lowerStatus != ImageStatus::Ok)
            stop = true;
    });
    const ImageStatus upperStatus = feed(0, false, upper, stop);
    if (upperStatus != ImageStatus::Ok)
        stop = true;
    second.join();
    return upperStatus != ImageStatus::Ok ? upperStatus : lowerStatus;
}

// Feeds `resampler` the rows it asks for from `reader`, passing over the others; with `toEnd`
// the rest of the picture's data is gone through as well, to find damage there. Gives up early
// when `stop` is set by the other band.
ImageStatus feedFromJpeg(JpegRowReader &reader, BicubicRowResampler &resampler, bool toEnd,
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

// An empty thumbnail bitmap for a picture of ws x hs; TooLarge when the thumbnail itself would
// be over the pixel limit.
ImageStatus thumbnailTarget(int ws, int hs, Bitmap &thumbnail) {
    const QSize size = thumbnailSize(ws, hs);
    if (!bitmapSizeAllowed(size.width(), size.height()))
        return ImageStatus::TooLarge;
    thumbnail = Bitmap(size.width(), size.height());
    return thumbnail.isNull() ? ImageStatus::TooLarge : ImageStatus::Ok;
}

// The thumbnail of a JPEG file, resampled while it is decoded: neither the whole picture nor
// any part of it larger than a few rows is ever held, so the pixel limit applies only to the
// thumbnail itself. The bytes are those of decoding the whole picture and resampling it. Two
// decoders read the one opened file: one makes the top band of the thumbnail, the other passes
// over the top and makes the rest, when a second core is free for it.
DecodeResult streamJpegThumbnail(const QString &picturePath, ThumbnailThreads threads) {
    JpegRowReader top(picturePath);
    if (top.status() != ImageStatus::Ok)
        return DecodeResult::failure(top.status());
    const int ws = top.width();
    const int hs = top.height();
    Bitmap thumbnail;
    if (const ImageStatus status = thumbnailTarget(ws, hs, thumbnail); status != ImageStatus::Ok)
        return DecodeResult::failure(status);

    int middle = thumbnail.height();
    std::unique_ptr<JpegRowReader> rest;
    if (!top.progressive() && secondDecoderPays(hs, threads)) {
        rest = top.openAnother();
        if (rest->status() != ImageStatus::Ok)
            return DecodeResult::failure(rest->status());
        middle = std::clamp(int(thumbnail.height() * kTopBandShare), 1, thumbnail.height() - 1);
    }
    const ImageStatus status = makeInBands(
        ws, hs, thumbnail, middle,
        [&](int band, bool last, BicubicRowResampler &resampler, const std::atomic<bool> &stop) {
            return feedFromJpeg(band == 0 ? top : *rest, resampler, last, stop);
        });
    if (status != ImageStatus::Ok)
        return DecodeResult::failure(status);
    return {std::move(thumbnail), ImageStatus::Ok};
}

// The thumbnail of a BMP file, its rows read from the file as the resampler asks for them; the
// two halves of the thumbnail are made on two threads.
DecodeResult streamBmpThumbnail(const QString &picturePath, ThumbnailThreads threads) {
    const BmpRowReader reader(picturePath);
    if (reader.status() != ImageStatus::Ok)
        return DecodeResult::failure(reader.status());
    const int ws = reader.width();
    const int hs = reader.height();
    Bitmap thumbnail;
    if (const ImageStatus status = thumbnailTarget(ws, hs, thumbnail); status != ImageStatus::Ok)
        return DecodeResult::failure(status);
    const int middle = secondThreadPays(hs, threads) ? thumbnail.height() / 2 : thumbnail.height();
    const ImageStatus status = makeInBands(
        ws, hs, thumbnail, middle,
        [&](int, bool, BicubicRowResampler &resampler, const std::atomic<bool> &stop) {
            std::vector<unsigned char> scratch;
            for (int row = resampler.nextSourceRow(); row >= 0; row = resampler.nextSourceRow()) {
                if (stop.load(std::memory_order_relaxed))
                    return ImageStatus::Ok;
                if (!reader.readRow(row, scratch, resampler.rowBuffer()))
                    return ImageStatus::ReadFailed;
                resampler.rowFilled();
            }
            return ImageStatus::Ok;
        });
    if (status != ImageStatus::Ok)
        return DecodeResult::failure(status);
    return {std::move(thumbnail), ImageStatus::Ok};
}

// The thumbnail of a PNG file: zlib gives no rows out of order, so the picture is decoded whole
// (within the pixel limit) and resampled.
DecodeResult pngThumbnail(const QString &picturePath) {
    DecodeResult decoded = loadPicture(picturePath);
    if (!decoded.ok())
        return decoded;
    const QSize size = thumbnailSize(decoded.bitmap.width(), decoded.bitmap.height());
    if (!bitmapSizeAllowed(size.width(), size.height()))
        return DecodeResult::failure(ImageStatus::TooLarge);
    Bitmap thumbnail = BitmapResize_Bicubic(decoded.bitmap, size.width(), size.height());
    if (thumbnail.isNull())
        return DecodeResult::failure(ImageStatus::TooLarge);
    return {std::move(thumbnail), ImageStatus::Ok};
}

// Writes a made thumbnail by the file's extension.
ImageStatus writeThumbnail(const Bitmap &image, const QString &thumbnailFile) {
    if (!thumbnailKindHandled(thumbnailFile))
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
    return ext == u".bmp" || ext == u".jpeg" || ext == u".jpg" || ext == u".png";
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

DecodeResult makeThumbnailBitmap(const QString &picturePath, ThumbnailThreads threads) {
    const QString ext = lowerExtension(picturePath);
    if (ext == u".bmp")
        return streamBmpThumbnail(picturePath, threads);
    if (ext == u".jpg" || ext == u".jpeg")
        return streamJpegThumbnail(picturePath, threads);
    if (ext == u".png")
        return pngThumbnail(picturePath);
    return DecodeResult::failure(ImageStatus::Unsupported);
}

ThumbnailResult NAILIMAGELOADMAKE(const QString &picturePath, const QString &kijundir) {
    ThumbnailResult result;
    if (!thumbnailKindHandled(picturePath)) {
        result.status = ImageStatus::Unsupported;
        return result;
    }
    DecodeResult decoded = makeThumbnailBitmap(picturePath);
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
    result.status = writeThumbnail(result.image, thumbnailPath(kijundir, picturePath));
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
