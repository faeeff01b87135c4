#pragma once
// What every picture decoder must give for any bytes: a bitmap within the pixel limit holding
// all its rows, or a failure with no bitmap.

#include "fuzz_check.h"
#include "images/bitmap.h"
#include "images/image_status.h"

namespace tavlo::fuzz {

// Checks the result; true when it holds a bitmap to check further.
inline bool checkDecoded(const DecodeResult &r) {
    if (!r.ok()) {
        check(r.bitmap.isNull(), "a failed decode holds no bitmap");
        return false;
    }
    const Bitmap &b = r.bitmap;
    check(!b.isNull() && bitmapSizeAllowed(b.width(), b.height()), "a decoded size is allowed");
    check(b.bytes().size() == size_t(b.rowBytes()) * size_t(b.height()),
          "a decoded bitmap holds all its rows");
    return true;
}

} // namespace tavlo::fuzz
