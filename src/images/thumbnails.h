#pragma once
// Thumbnails: for each picture a card uses, a copy 600 pixels high in the current folder's NAIL
// sub-folder named "~" + the picture's file name, of the same file type; and the choice between
// thumbnail and picture when a card is built.

#include "images/image_status.h"

#include <QSize>
#include <QString>

namespace tavlo {

inline constexpr int kThumbnailHeight = 600;

// The picture's file name: what follows the last "/" or "\".
QString pictureFileName(const QString &picturePath);

// kijundir + "NAIL/~" + the picture's file name. kijundir is the current folder (ending in "/").
QString thumbnailPath(const QString &kijundir, const QString &picturePath);

// True for the kinds that get thumbnails: ".bmp", ".jpeg", ".jpg", ".png" in any case.
bool thumbnailKindHandled(const QString &picturePath);

// Trunc(width x 600 / height) x 600; the width is at least 1 so that very tall pictures still
// get a thumbnail. Invalid (0 x 0) for a picture without pixels.
QSize thumbnailSize(int width, int height);

struct ThumbnailResult {
    ImageStatus status = ImageStatus::Ok;
    // What the working image holds afterwards: the thumbnail's pixels when the picture was
    // decoded (even when writing failed), null otherwise.
    Bitmap image;

    bool ok() const { return status == ImageStatus::Ok; }
};

// Resamples `image` (the working image) to the thumbnail size, replaces it with the result and
// writes it to `thumbnailFile` by that file's extension (".bmp", ".png", or ".jpg"/".jpeg" at
// quality 100), replacing an existing file atomically. On failure to resample, `image` is
// unchanged.
ImageStatus Makethumbnail(Bitmap &image, const QString &thumbnailFile);

// The thumbnail's pixels of a BMP or JPEG picture file, resampled while the file is read: the
// whole picture is never held, so pictures over the pixel limit get thumbnails too. A PNG is
// decoded whole and resampled (within the pixel limit). The bytes are those of decoding the
// whole picture and resampling it bicubically. Other kinds give Unsupported.
// `threads` chooses how many threads read the picture: Automatic takes a second one for pictures
// of some size when a core is free for it; One and Two force the choice.
enum class ThumbnailThreads { Automatic, One, Two };
DecodeResult makeThumbnailBitmap(const QString &picturePath,
                                 ThumbnailThreads threads = ThumbnailThreads::Automatic);

// Makes or overwrites the thumbnail of picture `picturePath` in kijundir's NAIL folder, creating
// the folder when missing (FolderNotCreated when that fails). Other kinds than BMP, JPEG and PNG
// give Unsupported and touch nothing; a picture that cannot be decoded leaves an existing thumbnail
// untouched.
ThumbnailResult NAILIMAGELOADMAKE(const QString &picturePath, const QString &kijundir);
// The same, but does nothing (NotFound) when the picture file does not exist.
ThumbnailResult NAILIMAGELOADMAKE2(const QString &picturePath, const QString &kijundir);

// The file a card shows for its picture: the thumbnail kijundir + "NAIL/~" + name when it
// exists, else the picture `absolutePicturePath` when it exists, else an empty string. There is
// no date comparison.
QString cardPictureSource(const QString &kijundir, const QString &absolutePicturePath);

} // namespace tavlo
