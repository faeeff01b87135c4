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
    bool cmyk = false; // four inks as print programs write them (Adobe, inverted)
};

// `row(y, bgr)` fills row y (3 x width bytes, blue, green, red; for greyscale only the first
// width bytes count; for CMYK the colours become inks with a little black). True when the file
// was written.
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
    cinfo.input_components = variant.grey ? 1 : variant.cmyk ? 4 : 3;
    cinfo.in_color_space = variant.grey ? JCS_GRAYSCALE : variant.cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, variant.quality, TRUE);
    if (variant.progressive)
        jpeg_simple_progression(&cinfo);
    if (variant.fullChroma && !variant.grey)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    cinfo.restart_in_rows = variant.restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> line(std::size_t(width) * 3);
    std::vector<std::uint8_t> inks(variant.cmyk ? std::size_t(width) * 4 : 0);
    while (cinfo.next_scanline < cinfo.image_height) {
        row(int(cinfo.next_scanline), line.data());
        for (std::size_t x = 0; x < inks.size() / 4; ++x) {
            // Stored inverted, as Adobe's programs do: 255 means no ink.
            inks[4 * x] = line[3 * x + 2];     // cyan from red
            inks[4 * x + 1] = line[3 * x + 1]; // magenta from green
            inks[4 * x + 2] = line[3 * x];     // yellow from blue
            inks[4 * x + 3] = std::uint8_t(235 + (x % 21));
        }
        JSAMPROW rows[1] = {variant.cmyk ? inks.data() : line.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

} // namespace tavlo::testing
