// The BMP decoder: any bytes decode without fault to a bitmap within the pixel limit or to a
// failure with no bitmap; a decoded bitmap written as BMP reads back identical.

#include "fuzz_check.h"
#include "images/bmp_codec.h"

using namespace tavlo;
using tavlo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const DecodeResult r = decodeBmp(fuzz::bytesOf(data, size));
    if (!r.ok()) {
        check(r.bitmap.isNull(), "a failed decode holds no bitmap");
        return 0;
    }
    const Bitmap &b = r.bitmap;
    check(!b.isNull() && bitmapSizeAllowed(b.width(), b.height()), "a decoded size is allowed");
    check(b.bytes().size() == size_t(b.rowBytes()) * size_t(b.height()),
          "a decoded bitmap holds all its rows");
    if (qint64(b.width()) * b.height() <= 1024 * 1024) {
        const DecodeResult again = decodeBmp(encodeBmp(b));
        check(again.ok() && again.bitmap == b, "a written BMP reads back identical");
    }
    return 0;
}
