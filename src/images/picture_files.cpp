// Picture files: decoding by extension and atomic writing.

#include "images/picture_files.h"

#include "files/text_file.h"

#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace tavlo {

namespace {

// Pictures larger than this on disk are not read into memory at all.
constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;

// Reads `device` with Qt's reader, refusing pictures over the pixel limit from their header.
ImageStatus readWithQImage(QIODevice &device, QImage &image) {
    // No format is named, so Qt recognises the picture by its content, whatever the file's
    // extension says.
    QImageReader reader(&device);
    const QSize size = reader.size();
    // The header may give no size, and then the test after decoding is the one that counts. A size
    // with a zero side is reported as Corrupt, not as TooLarge.
    if (size.isValid() && !bitmapSizeAllowed(size.width(), size.height()))
        return size.isEmpty() ? ImageStatus::Corrupt : ImageStatus::TooLarge;
    image = reader.read();
    if (image.isNull())
        return ImageStatus::Corrupt;
    if (!bitmapSizeAllowed(image.width(), image.height()))
        return ImageStatus::TooLarge;
    return ImageStatus::Ok;
}

DecodeResult decodeWithQImage(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return DecodeResult::failure(ImageStatus::ReadFailed);
    QImage image;
    if (const ImageStatus status = readWithQImage(buffer, image); status != ImageStatus::Ok)
        return DecodeResult::failure(status);
    // The size has already passed the limit, so a null bitmap here is a failed conversion; it is
    // reported as TooLarge too.
    Bitmap bitmap = bitmapFromQImage(image);
    if (bitmap.isNull())
        return DecodeResult::failure(ImageStatus::TooLarge);
    return {std::move(bitmap), ImageStatus::Ok};
}

// Common path of both bitmap loaders. Cheap checks on the file come first, then the whole file is
// read and the extension picks the decoder. `cover` matters for JPEG alone.
DecodeResult loadPictureFile(const QString &path, QSize cover, int *denominator) {
    // Set before any return, so failures and whole decodes leave 1; just decodeJpegCovering may
    // change it.
    if (denominator)
        *denominator = 1;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return DecodeResult::failure(ImageStatus::NotFound);
    if (info.size() > kMaxPictureFileBytes)
        return DecodeResult::failure(ImageStatus::TooLarge);
    const QString ext = lowerExtension(path);
    const bool jpeg = ext == u".jpg" || ext == u".jpeg";
    // loadPicture passes a default QSize, which is invalid, so it gets a whole decode.
    const bool reduced = jpeg && cover.isValid() && !cover.isEmpty();
    if (jpeg && !reduced) {
        // A picture over the pixel limit is refused from its header, before its file is read.
        // A reduced decode checks the header in memory: its file is read once.
        const JpegRowReader header(path);
        // A header that cannot be read is not an answer yet: the load goes on, and the full decode
        // reports the status.
        if (header.status() == ImageStatus::Ok &&
            !bitmapSizeAllowed(header.width(), header.height()))
            return DecodeResult::failure(ImageStatus::TooLarge);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DecodeResult::failure(ImageStatus::ReadFailed);
    const QByteArray data = file.readAll();
    file.close();

    if (reduced)
        return decodeJpegCovering(data, cover, denominator);
    if (jpeg)
        return decodeJpeg(data);
    if (ext == u".bmp")
        return decodeBmp(data);
    if (ext == u".png" || ext == u".gif")
        return decodeWithQImage(data);
    // Reached after the file was read, so a missing file gives NotFound even when its extension is
    // unsupported.
    return DecodeResult::failure(ImageStatus::Unsupported);
}

} // namespace

DecodeResult loadPicture(const QString &path) {
    return loadPictureFile(path, QSize(), nullptr);
}

DecodeResult loadPictureCovering(const QString &path, QSize area, int *denominator) {
    return loadPictureFile(path, area, denominator);
}

// PNG and GIF are decoded straight from the file, without a Bitmap in between; other extensions go
// through loadPictureCovering. Every failure gives a null image, so a caller who needs the reason
// must use the bitmap loaders.
QImage loadPictureImage(const QString &path, QSize area, int *denominator) {
    const QString ext = lowerExtension(path);
    if (ext == u".png" || ext == u".gif") {
        if (denominator)
            *denominator = 1;
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > kMaxPictureFileBytes)
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QImage image;
        if (readWithQImage(file, image) != ImageStatus::Ok)
            return {};
        // Pixels with alpha show as the 24-bit bitmap would: their colour, opaque.
        if (image.format() == QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_ARGB32);
        // Premultiplied pixels hold colour scaled by alpha: red 200 at alpha 128 is stored as
        // about 100. Dropping alpha without the step above would leave them dark.
        return image.convertToFormat(QImage::Format_RGB32);
    }
    const DecodeResult decoded = loadPictureCovering(path, area, denominator);
    if (!decoded.ok())
        return {};
    return bitmapToQImage(decoded.bitmap).convertToFormat(QImage::Format_RGB32);
}

// The picture is encoded completely in memory before the path is touched, so a failed encode
// leaves an existing file as it was. `jpegQuality` is used for JPEG only.
ImageStatus savePicture(const Bitmap &bitmap, const QString &path, int jpegQuality,
                        QString *reason) {
    if (bitmap.isNull()) {
        if (reason)
            *reason = QStringLiteral("画像がありません");
        return ImageStatus::WriteFailed;
    }
    const QString ext = lowerExtension(path);
    QByteArray bytes;
    if (ext == u".bmp") {
        bytes = encodeBmp(bitmap);
    } else if (ext == u".jpg" || ext == u".jpeg") {
        bytes = encodeJpeg(bitmap, jpegQuality);
    } else if (ext == u".png") {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed save may leave part of a PNG in `bytes`; clearing it sends the failure to the
        // empty test that all formats share.
        if (!bitmapToQImage(bitmap).save(&buffer, "PNG"))
            bytes.clear();
    } else {
        // The one failure that returns without setting `reason`; the status alone tells it.
        return ImageStatus::Unsupported;
    }
    if (bytes.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("画像を作れません");
        return ImageStatus::WriteFailed;
    }
    // `reason` is handed on, so a failed write can be explained by the writer itself.
    return writeFileAtomic(path, bytes, reason) ? ImageStatus::Ok : ImageStatus::WriteFailed;
}

} // namespace tavlo
