#pragma once
// Writes JPEG files row by row straight through libjpeg, in the variants cameras and other
// programs make (progressive, full-resolution chroma, restart markers, greyscale), without ever
// holding the whole picture: pictures far over the pixel limit can be made this way.

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace tavlo::testing {

struct JpegVariant {
    int quality = 92;
    bool progressive = false;
    bool fullChroma = false; // 1x1 chroma instead of the usual 2x2
    int restartRows = 0;     // a restart marker every this many MCU rows
    bool grey = false;
};

// `row(y, bgr)` fills row y (3 x width bytes, blue, green, red; for greyscale only the first
// width bytes count). True when the file was written.
inline bool writeJpegRows(const QString &path, int width, int height, const JpegVariant &variant,
                          const std::function<void(int, std::uint8_t *)> &row) {
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err); // errors end the test program: fine for a test fixture
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = variant.grey ? 1 : 3;
    cinfo.in_color_space = variant.grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, variant.quality, TRUE);
    if (variant.progressive)
        jpeg_simple_progression(&cinfo);
    if (variant.fullChroma && !variant.grey)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    cinfo.restart_in_rows = variant.restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> line(std::size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        row(int(cinfo.next_scanline), line.data());
        JSAMPROW rows[1] = {line.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

} // namespace tavlo::testing
