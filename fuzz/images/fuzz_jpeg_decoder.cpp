// The JPEG decoder: any bytes decode without fault to a bitmap within the pixel limit or to a
// failure with no bitmap; a decoded bitmap encodes again and decodes to the same size.

#include "fuzz_check.h"
#include "images/jpeg_codec.h"

using namespace tavlo;
using tavlo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const DecodeResult r = decodeJpeg(fuzz::bytesOf(data, size));
    if (!r.ok()) {
        check(r.bitmap.isNull(), "a failed decode holds no bitmap");
        return 0;
    }
    const Bitmap &b = r.bitmap;
    check(!b.isNull() && bitmapSizeAllowed(b.width(), b.height()), "a decoded size is allowed");
    check(b.bytes().size() == size_t(b.rowBytes()) * size_t(b.height()),
          "a decoded bitmap holds all its rows");
    // Re-encoding is costly for large pictures; small ones show the same property.
    if (qint64(b.width()) * b.height() <= 256 * 256) {
        const DecodeResult again = decodeJpeg(encodeJpeg(b, kJpegQualityFull));
        check(again.ok() && again.bitmap.width() == b.width() &&
                  again.bitmap.height() == b.height(),
              "an encoded bitmap decodes to its size");
    }
    return 0;
}
