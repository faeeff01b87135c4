#pragma once
// Outcome of reading and writing pictures: a status and, for reading, the decoded bitmap.

#include "images/bitmap.h"

namespace tavlo {

enum class ImageStatus {
    Ok,
    NotFound,         // the file does not exist
    ReadFailed,       // the file exists but cannot be read
    Corrupt,          // the data is not a picture of its kind, or is truncated or damaged
    Unsupported,      // a kind or variant of picture that is not handled
    TooLarge,         // the decoded picture would exceed kMaxBitmapPixels
    FolderNotCreated, // a folder the operation needs could not be created
    WriteFailed,      // the file could not be written
};

struct DecodeResult {
    Bitmap bitmap;
    ImageStatus status = ImageStatus::Ok;

    bool ok() const { return status == ImageStatus::Ok; }
    static DecodeResult failure(ImageStatus s) { return {Bitmap(), s}; }
};

} // namespace tavlo
