// JPEG through libjpeg-turbo. libjpeg reports fatal errors by calling error_exit, which must not
// return; the handlers here leave through longjmp to the frame that called setjmp. No C++ object
// with a destructor lives in those frames, so the jump skips nothing that needs cleaning up: the
// pixel buffers belong to the callers' frames and are only filled through plain pointers.

#include "images/jpeg_codec.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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
    int denominator;     // the reduction used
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

void decodeInto(const unsigned char *data, unsigned long size, QSize cover, DecodeTarget *target) {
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
    if (cover.isValid() && !cover.isEmpty()) {
        // The whole picture must be allowed, whatever size it is shown at.
        if (!bitmapSizeAllowed(cinfo.image_width, cinfo.image_height)) {
            target->status = ImageStatus::TooLarge;
            jpeg_destroy_decompress(&cinfo);
            return;
        }
        target->denominator =
            jpegScaleDenominator(QSize(int(cinfo.image_width), int(cinfo.image_height)), cover);
        cinfo.scale_num = 1;
        cinfo.scale_denom = unsigned(target->denominator);
    }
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

// A progressive file's coefficients are held whole while it is decoded row by row; they may
// take as much as a whole bitmap at the pixel limit would.
constexpr long kMaxDecoderMemory = long(kMaxBitmapPixels) * 3;

// libjpeg-turbo's Huffman decoder takes its fast path only while a few kilobytes of data are
// buffered; a large buffer keeps the slow path to the ends of the refills.
constexpr std::size_t kSourceBufferBytes = 256 * 1024;

// libjpeg source reading an opened file with pread, so that several decoders can read one file
// at their own offsets.
struct FileSource {
    jpeg_source_mgr pub;
    int fd;
    std::int64_t offset;
    bool startOfFile;
    JOCTET buffer[kSourceBufferBytes];
};

void initSource(j_decompress_ptr cinfo) {
    auto *src = reinterpret_cast<FileSource *>(cinfo->src);
    src->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo) {
    auto *src = reinterpret_cast<FileSource *>(cinfo->src);
    ssize_t n;
    do {
        n = ::pread(src->fd, src->buffer, kSourceBufferBytes, off_t(src->offset));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // As libjpeg's own sources do: warn (which marks the data damaged) and end the data.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    } else {
        src->offset += n;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = std::size_t(n);
    src->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0)
        return;
    auto *src = reinterpret_cast<FileSource *>(cinfo->src);
    if (std::size_t(count) <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= std::size_t(count);
        return;
    }
    src->offset += count - std::int64_t(src->pub.bytes_in_buffer);
    src->pub.bytes_in_buffer = 0;
    fillInputBuffer(cinfo);
}

void termSource(j_decompress_ptr) {}

// Fatal libjpeg errors that mean "too large to hold" rather than damaged data.
bool memoryError(int code) {
    return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ||
           code == JERR_IMAGE_TOO_BIG || code == JERR_WIDTH_OVERFLOW;
}

} // namespace

struct JpegFile {
    int fd = -1;
    ~JpegFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

struct JpegRowReader::State {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    FileSource source; // with its buffer: the state lives on the heap
    bool created = false;
    bool started = false;
    bool cmyk = false;
    ImageStatus status = ImageStatus::Ok;
    std::vector<unsigned char> line; // one CMYK row, or a row nobody needs
};

JpegRowReader::JpegRowReader(const QString &path) : d(std::make_unique<State>()) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        d->status = ImageStatus::NotFound;
        return;
    }
    m_file = std::make_shared<JpegFile>();
    m_file->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_file->fd < 0) {
        d->status = ImageStatus::ReadFailed;
        return;
    }
    start();
}

JpegRowReader::JpegRowReader(std::shared_ptr<JpegFile> file)
    : m_file(std::move(file)), d(std::make_unique<State>()) {
    start();
}

JpegRowReader::~JpegRowReader() {
    if (d->created)
        jpeg_destroy_decompress(&d->cinfo);
}

void JpegRowReader::start() {
    State &s = *d;
    s.cinfo.err = &s.err.pub;
    installErrorManager(&s.err);
    if (setjmp(s.err.jump)) {
        s.status = memoryError(s.err.pub.msg_code) ? ImageStatus::TooLarge : ImageStatus::Corrupt;
        return;
    }
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    s.source.pub.init_source = initSource;
    s.source.pub.fill_input_buffer = fillInputBuffer;
    s.source.pub.skip_input_data = skipInputData;
    s.source.pub.resync_to_restart = jpeg_resync_to_restart;
    s.source.pub.term_source = termSource;
    s.source.pub.bytes_in_buffer = 0;
    s.source.pub.next_input_byte = nullptr;
    s.source.fd = m_file->fd;
    s.source.offset = 0;
    s.cinfo.src = &s.source.pub;
    jpeg_read_header(&s.cinfo, TRUE);
    s.cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = s.cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&s.cinfo);
    if (s.cinfo.output_width < 1 || s.cinfo.output_height < 1) {
        s.status = ImageStatus::Corrupt;
        return;
    }
    s.line.resize(std::size_t(s.cinfo.output_width) * 4);
}

namespace {

// Starts decompressing on the first use, so that a reader can tell a picture's size without
// doing more. Runs inside the caller's setjmp frame.
bool startIfNeeded(jpeg_decompress_struct &cinfo, bool &started, const ErrorManager &err) {
    if (started)
        return true;
    jpeg_start_decompress(&cinfo); // a progressive file is read whole here
    started = true;
    return !err.dataDamaged;
}

} // namespace

ImageStatus JpegRowReader::status() const {
    return d->status;
}

int JpegRowReader::width() const {
    return d->status == ImageStatus::Ok ? int(d->cinfo.output_width) : 0;
}

int JpegRowReader::height() const {
    return d->status == ImageStatus::Ok ? int(d->cinfo.output_height) : 0;
}

bool JpegRowReader::progressive() const {
    return d->status == ImageStatus::Ok && jpeg_has_multiple_scans(&d->cinfo);
}

std::unique_ptr<JpegRowReader> JpegRowReader::openAnother() const {
    return std::unique_ptr<JpegRowReader>(new JpegRowReader(m_file));
}

int JpegRowReader::nextRow() const {
    return d->status == ImageStatus::Ok ? int(d->cinfo.output_scanline) : -1;
}

bool JpegRowReader::skipTo(int row) {
    State &s = *d;
    if (s.status != ImageStatus::Ok || row < int(s.cinfo.output_scanline) ||
        row >= int(s.cinfo.output_height)) {
        if (s.status == ImageStatus::Ok)
            s.status = ImageStatus::Corrupt;
        return false;
    }
    if (setjmp(s.err.jump)) {
        s.status = memoryError(s.err.pub.msg_code) ? ImageStatus::TooLarge : ImageStatus::Corrupt;
        return false;
    }
    if (!startIfNeeded(s.cinfo, s.started, s.err)) {
        s.status = ImageStatus::Corrupt;
        return false;
    }
    if (row > int(s.cinfo.output_scanline))
        jpeg_skip_scanlines(&s.cinfo, JDIMENSION(row) - s.cinfo.output_scanline);
    if (s.err.dataDamaged || int(s.cinfo.output_scanline) != row) {
        s.status = ImageStatus::Corrupt;
        return false;
    }
    return true;
}

bool JpegRowReader::readRow(std::uint8_t *bgr) {
    State &s = *d;
    if (s.status != ImageStatus::Ok || s.cinfo.output_scanline >= s.cinfo.output_height) {
        if (s.status == ImageStatus::Ok)
            s.status = ImageStatus::Corrupt;
        return false;
    }
    if (setjmp(s.err.jump)) {
        s.status = memoryError(s.err.pub.msg_code) ? ImageStatus::TooLarge : ImageStatus::Corrupt;
        return false;
    }
    if (!startIfNeeded(s.cinfo, s.started, s.err)) {
        s.status = ImageStatus::Corrupt;
        return false;
    }
    JSAMPROW rows[1] = {s.cmyk ? s.line.data() : bgr};
    if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1 || s.err.dataDamaged) {
        s.status = ImageStatus::Corrupt;
        return false;
    }
    if (s.cmyk)
        cmykToBgr(s.line.data(), bgr, int(s.cinfo.output_width), s.cinfo.saw_Adobe_marker);
    return true;
}

bool JpegRowReader::finish() {
    State &s = *d;
    if (s.status != ImageStatus::Ok)
        return false;
    if (setjmp(s.err.jump)) {
        s.status = memoryError(s.err.pub.msg_code) ? ImageStatus::TooLarge : ImageStatus::Corrupt;
        return false;
    }
    if (!startIfNeeded(s.cinfo, s.started, s.err)) {
        s.status = ImageStatus::Corrupt;
        return false;
    }
    // Skipping straight to the end would not look at the data; skipping to the last row and
    // reading it entropy-decodes everything before it.
    const JDIMENSION last = s.cinfo.output_height - 1;
    if (s.cinfo.output_scanline < last)
        jpeg_skip_scanlines(&s.cinfo, last - s.cinfo.output_scanline);
    if (s.cinfo.output_scanline == last) {
        JSAMPROW rows[1] = {s.line.data()};
        if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1) {
            s.status = ImageStatus::Corrupt;
            return false;
        }
    }
    if (!s.err.dataDamaged)
        jpeg_finish_decompress(&s.cinfo);
    if (s.err.dataDamaged) {
        s.status = ImageStatus::Corrupt;
        return false;
    }
    return true;
}

int jpegScaleDenominator(QSize picture, QSize area) {
    if (picture.isEmpty() || area.isEmpty())
        return 1;
    // libjpeg rounds each reduced side up.
    const auto covers = [&](int denominator) {
        return (qint64(picture.width()) + denominator - 1) / denominator >= area.width() &&
               (qint64(picture.height()) + denominator - 1) / denominator >= area.height();
    };
    for (int denominator : {8, 4, 2})
        if (covers(denominator))
            return denominator;
    return 1;
}

namespace {

DecodeResult decodeJpegData(const QByteArray &data, QSize cover, int *denominator) {
    if (denominator)
        *denominator = 1;
    if (data.isEmpty())
        return DecodeResult::failure(ImageStatus::Corrupt);
    Bitmap bitmap;
    DecodeTarget target{&bitmap, ImageStatus::Ok, nullptr, 1};
    decodeInto(reinterpret_cast<const unsigned char *>(data.constData()),
               static_cast<unsigned long>(data.size()), cover, &target);
    std::free(target.line);
    if (target.status != ImageStatus::Ok)
        return DecodeResult::failure(target.status);
    if (denominator)
        *denominator = target.denominator;
    return {std::move(bitmap), ImageStatus::Ok};
}

} // namespace

DecodeResult decodeJpeg(const QByteArray &data) {
    return decodeJpegData(data, QSize(), nullptr);
}

DecodeResult decodeJpegCovering(const QByteArray &data, QSize area, int *denominator) {
    return decodeJpegData(data, area, denominator);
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
