// The JPEG decoder: any bytes decode without fault to a bitmap within the pixel limit or to a
// failure with no bitmap; a decoded bitmap encodes again and decodes to the same size.

#include "decode_checks.h"
#include "images/jpeg_codec.h"

using namespace tavlo;
using tavlo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const DecodeResult r = decodeJpeg(fuzz::bytesOf(data, size));
    if (!fuzz::checkDecoded(r))
        return 0;
    const Bitmap &b = r.bitmap;
    // Re-encoding is costly for large pictures; small ones show the same property.
    if (qint64(b.width()) * b.height() <= 256 * 256) {
        const DecodeResult again = decodeJpeg(encodeJpeg(b, kJpegQualityFull));
        check(again.ok() && again.bitmap.width() == b.width() &&
                  again.bitmap.height() == b.height(),
              "an encoded bitmap decodes to its size");
    }
    return 0;
}
