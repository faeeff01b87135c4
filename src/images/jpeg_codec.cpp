// JPEG through libjpeg-turbo. libjpeg reports fatal errors by calling error_exit, which must not
// return; the handlers here leave through longjmp to the frame that called setjmp. No C++ object
// with a destructor lives in those frames, so the jump skips nothing that needs cleaning up: the
// pixel buffers belong to the callers' frames and are only filled through plain pointers.

#include "images/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace tavlo {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool dataDamaged;
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings are kept quiet; the ones that mean lost or damaged picture data make the decode fail
// rather than show a half-grey picture.
void emitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    switch (err->pub.msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        err->dataDamaged = true;
        break;
    default:
        break;
    }
    err->pub.num_warnings++;
}

void outputMessage(j_common_ptr) {}

void installErrorManager(ErrorManager *err) {
    jpeg_std_error(&err->pub);
    err->pub.error_exit = errorExit;
    err->pub.emit_message = emitMessage;
    err->pub.output_message = outputMessage;
    err->dataDamaged = false;
}

// What the decoder reports back to decodeJpeg, which owns the pixel bitmap.
struct DecodeTarget {
    Bitmap *bitmap; // sized by decodeInto's callback once the header is known
    ImageStatus status;
    unsigned char *line; // one scan line for CMYK input, malloc'ed
};

// Allocates the bitmap for the header's size; separate so that no Bitmap temporary lives in the
// frame that holds the jump buffer.
bool allocateTarget(DecodeTarget *target, JDIMENSION width, JDIMENSION height) {
    if (!bitmapSizeAllowed(width, height)) {
        target->status = ImageStatus::TooLarge;
        return false;
    }
    *target->bitmap = Bitmap(int(width), int(height));
    if (target->bitmap->isNull()) {
        target->status = ImageStatus::TooLarge;
        return false;
    }
    return true;
}

// Adobe CMYK JPEGs store the inks inverted; with K this gives the usual screen colour.
void cmykToBgr(const unsigned char *cmyk, std::uint8_t *bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[3 * x] = std::uint8_t((y * k + 127) / 255);
        bgr[3 * x + 1] = std::uint8_t((m * k + 127) / 255);
        bgr[3 * x + 2] = std::uint8_t((c * k + 127) / 255);
    }
}

void decodeInto(const unsigned char *data, unsigned long size, DecodeTarget *target) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = &err.pub;
    installErrorManager(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (target->status == ImageStatus::Ok)
            target->status = ImageStatus::Corrupt;
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);
    if (!allocateTarget(target, cinfo.output_width, cinfo.output_height)) {
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    if (cmyk) {
        target->line = static_cast<unsigned char *>(std::malloc(cinfo.output_width * 4u));
        if (!target->line) {
            jpeg_destroy_decompress(&cinfo);
            target->status = ImageStatus::TooLarge;
            return;
        }
    }
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t *row = target->bitmap->row(int(cinfo.output_scanline));
        JSAMPROW rows[1] = {cmyk ? target->line : row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            break;
        if (cmyk)
            cmykToBgr(target->line, row, int(cinfo.output_width), cinfo.saw_Adobe_marker);
        if (err.dataDamaged)
            break;
    }
    if (err.dataDamaged || cinfo.output_scanline < cinfo.output_height) {
        target->status = ImageStatus::Corrupt;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    jpeg_finish_decompress(&cinfo);
    if (err.dataDamaged)
        target->status = ImageStatus::Corrupt;
    jpeg_destroy_decompress(&cinfo);
}

struct EncodeTarget {
    unsigned char *buffer; // malloc'ed by libjpeg's memory destination
    unsigned long size;
    bool ok;
};

void encodeInto(const Bitmap *bitmap, int quality, EncodeTarget *target) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = &err.pub;
    installErrorManager(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        target->ok = false;
        return;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &target->buffer, &target->size);
    cinfo.image_width = JDIMENSION(bitmap->width());
    cinfo.image_height = JDIMENSION(bitmap->height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW rows[1] = {const_cast<JSAMPLE *>(bitmap->row(int(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    target->ok = true;
}

} // namespace

DecodeResult decodeJpeg(const QByteArray &data) {
    if (data.isEmpty())
        return DecodeResult::failure(ImageStatus::Corrupt);
    Bitmap bitmap;
    DecodeTarget target{&bitmap, ImageStatus::Ok, nullptr};
    decodeInto(reinterpret_cast<const unsigned char *>(data.constData()),
               static_cast<unsigned long>(data.size()), &target);
    std::free(target.line);
    if (target.status != ImageStatus::Ok)
        return DecodeResult::failure(target.status);
    return {std::move(bitmap), ImageStatus::Ok};
}

QByteArray encodeJpeg(const Bitmap &bitmap, int quality) {
    if (bitmap.isNull() || quality < 1 || quality > 100)
        return {};
    EncodeTarget target{nullptr, 0, false};
    encodeInto(&bitmap, quality, &target);
    QByteArray bytes;
    if (target.ok && target.buffer)
        bytes = QByteArray(reinterpret_cast<const char *>(target.buffer), qsizetype(target.size));
    std::free(target.buffer);
    return bytes;
}

} // namespace tavlo
