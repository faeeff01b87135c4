// Picture files: decoding by extension and atomic writing.

#include "images/picture_files.h"

#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace tavlo {

namespace {

// Pictures larger than this on disk are not read into memory at all.
constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;

DecodeResult decodeWithQImage(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return DecodeResult::failure(ImageStatus::ReadFailed);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && !bitmapSizeAllowed(size.width(), size.height()))
        return DecodeResult::failure(size.isEmpty() ? ImageStatus::Corrupt : ImageStatus::TooLarge);
    const QImage image = reader.read();
    if (image.isNull())
        return DecodeResult::failure(ImageStatus::Corrupt);
    if (!bitmapSizeAllowed(image.width(), image.height()))
        return DecodeResult::failure(ImageStatus::TooLarge);
    Bitmap bitmap = bitmapFromQImage(image);
    if (bitmap.isNull())
        return DecodeResult::failure(ImageStatus::TooLarge);
    return {std::move(bitmap), ImageStatus::Ok};
}

} // namespace

QString lowerExtension(const QString &path) {
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash)
        return {};
    return path.mid(dot).toLower();
}

DecodeResult loadPicture(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return DecodeResult::failure(ImageStatus::NotFound);
    if (info.size() > kMaxPictureFileBytes)
        return DecodeResult::failure(ImageStatus::TooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DecodeResult::failure(ImageStatus::ReadFailed);
    const QByteArray data = file.readAll();
    file.close();

    const QString ext = lowerExtension(path);
    if (ext == u".jpg" || ext == u".jpeg")
        return decodeJpeg(data);
    if (ext == u".bmp")
        return decodeBmp(data);
    if (ext == u".png" || ext == u".gif")
        return decodeWithQImage(data);
    return DecodeResult::failure(ImageStatus::Unsupported);
}

ImageStatus savePicture(const Bitmap &bitmap, const QString &path, int jpegQuality) {
    if (bitmap.isNull())
        return ImageStatus::WriteFailed;
    const QString ext = lowerExtension(path);
    QByteArray bytes;
    if (ext == u".bmp") {
        bytes = encodeBmp(bitmap);
    } else if (ext == u".jpg" || ext == u".jpeg") {
        bytes = encodeJpeg(bitmap, jpegQuality);
    } else if (ext == u".png") {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!bitmapToQImage(bitmap).save(&buffer, "PNG"))
            bytes.clear();
    } else {
        return ImageStatus::Unsupported;
    }
    if (bytes.isEmpty())
        return ImageStatus::WriteFailed;
    return replaceFileAtomic(path, bytes) ? ImageStatus::Ok : ImageStatus::WriteFailed;
}

bool replaceFileAtomic(const QString &path, const QByteArray &bytes) {
    const QFileInfo target(path);
    if (target.isDir())
        return false;
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.tavlo-XXXXXX.tmp"));
    temp.setAutoRemove(true);
    if (!temp.open())
        return false;
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        return false;
    // Keep the usual permissions of a new file rather than the temporary file's owner-only ones.
    const QFileDevice::Permissions perms = target.exists()
                                               ? QFile::permissions(path)
                                               : (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temp.setPermissions(perms);
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    temp.close();
    // rename() replaces the target in one step, which QFile::rename does not.
    if (std::rename(from.constData(), to.constData()) != 0)
        return false; // the temporary file is removed by `temp`
    temp.setAutoRemove(false);
    return true;
}

} // namespace tavlo
