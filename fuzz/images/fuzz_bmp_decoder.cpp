// The BMP decoder: any bytes decode without fault to a bitmap within the pixel limit or to a
// failure with no bitmap; a decoded bitmap written as BMP reads back identical.

#include "decode_checks.h"
#include "images/bmp_codec.h"

using namespace tavlo;
using tavlo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const DecodeResult r = decodeBmp(fuzz::bytesOf(data, size));
    if (!fuzz::checkDecoded(r))
        return 0;
    const Bitmap &b = r.bitmap;
    if (qint64(b.width()) * b.height() <= 1024 * 1024) {
        const DecodeResult again = decodeBmp(encodeBmp(b));
        check(again.ok() && again.bitmap == b, "a written BMP reads back identical");
    }
    return 0;
}
