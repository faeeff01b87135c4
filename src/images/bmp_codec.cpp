// BMP reading and writing. All header fields are checked against the file's real length in
// 64-bit arithmetic before any pixel is touched.

#include "images/bmp_codec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Header fields are little-endian; building them byte by byte works at any alignment and on a host
// of either byte order.
std::uint16_t u16(const unsigned char *p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t u32(const unsigned char *p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::int32_t s32(const unsigned char *p) {
    return std::int32_t(u32(p));
}

void put16(QByteArray &out, std::uint16_t v) {
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}
void put32(QByteArray &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// One channel out of a 32-bit pixel through its bit-field mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        // std::countr_zero gives 32 for a zero mask, and shifting a 32-bit value by that is
        // undefined. Returning here leaves max at 0, so value() gives 0 for a channel without a
        // mask.
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    std::uint8_t value(std::uint32_t pixel) const {
        if (max == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        // Adding max / 2 rounds to the nearest step, and 64 bits hold the product even for a full
        // 32-bit mask. With mask 0xF800, shift is 11 and max 31, so a field of 16 gives (4080 +
        // 15) / 31 = 132.
        return std::uint8_t((std::uint64_t(v) * 255 + max / 2) / max);
    }
};

// Where the pixels are and how a file row turns into a bitmap row.
struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitCount = 0;
    bool plain32 = true;
    bool topDown = false;
    std::int64_t rowStride = 0;
    std::int64_t pixelOffset = 0;
    Bgr palette[256] = {};
    std::uint32_t masks[3] = {0x00ff0000u, 0x0000ff00u, 0x000000ffu}; // red, green, blue

    // Offset in the file of picture row y (0 = top).
    std::int64_t rowOffset(std::int64_t y) const {
        // Bottom-up files store the last picture row first. With height 3, rowStride 16 and
        // pixelOffset 54, picture row 0 lies at 54 + 2 * 16 = 86, or at 54 when topDown is set.
        return pixelOffset + (topDown ? y : height - 1 - y) * rowStride;
    }
};

// Header bytes the layout can need: file header, the largest info header, masks, palette.
constexpr std::int64_t kBmpHeadBytes = 4096;

// Reads the headers from `bytes` (at least the file's first min(fileSize, kBmpHeadBytes) bytes)
// and checks them against the file's real length, and the size against the pixel limit when
// the picture is to be held whole.
ImageStatus parseBmp(const unsigned char *bytes, std::int64_t fileSize, bool heldWhole,
                     BmpLayout &layout) {
    // 26 bytes hold the file header and the smallest info header, so the two fields read next and
    // the whole core header lie inside the data. The length is tested first because shorter input,
    // even empty, must not be indexed.
    if (fileSize < kFileHeaderBytes + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return ImageStatus::Corrupt;

    const std::int64_t pixelOffset = u32(bytes + 10);
    const std::int64_t headerSize = u32(bytes + 14);
    const unsigned char *info = bytes + kFileHeaderBytes;

    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::int64_t coloursUsed = 0;
    int paletteEntryBytes = 4;
    bool topDown = false;

    if (headerSize == 12) { // OS/2 core header: 16-bit sizes, 3-byte palette entries
        width = u16(info + 4);
        height = u16(info + 6);
        bitCount = u16(info + 10);
        paletteEntryBytes = 3;
    } else if (headerSize >= kInfoHeaderBytes && headerSize <= 1024) {
        // Only the first 26 bytes are known to exist so far, while the fields read next reach 36
        // bytes into the info header.
        if (kFileHeaderBytes + headerSize > fileSize)
            return ImageStatus::Corrupt;
        width = s32(info + 4);
        // A negative height marks a top-down file. It is negated in 64 bits because -2147483648
        // has no positive 32-bit counterpart.
        const std::int64_t rawHeight = s32(info + 8);
        topDown = rawHeight < 0;
        height = topDown ? -rawHeight : rawHeight;
        bitCount = u16(info + 14);
        compression = u32(info + 16);
        coloursUsed = u32(info + 32);
        if (compression == kBiBitfields) {
            // Masks follow a 40-byte header, or sit inside the larger headers at the same place.
            if (kFileHeaderBytes + kInfoHeaderBytes + 12 > fileSize)
                return ImageStatus::Corrupt;
            for (int i = 0; i < 3; ++i)
                layout.masks[i] = u32(info + kInfoHeaderBytes + 4 * i);
        }
    } else {
        return ImageStatus::Corrupt;
    }

    if (width <= 0 || height <= 0)
        return ImageStatus::Corrupt;
    const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!(indexed || bitCount == 24 || bitCount == 32))
        return ImageStatus::Unsupported;
    // Bit-field masks are accepted only with 32-bit pixels, the one depth where bmpRowToBgr
    // applies them.
    if (!(compression == kBiRgb || (compression == kBiBitfields && bitCount == 32)))
        return ImageStatus::Unsupported;
    if (heldWhole && !bitmapSizeAllowed(width, height))
        return ImageStatus::TooLarge;

    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes for 15 bytes of pixels.
    const std::int64_t rowStride = ((width * bitCount + 31) / 32) * 4;
    // pixelOffset is compared with fileSize before the subtraction, so the room left for pixels
    // cannot be negative. The lower bound does the same for the room the palette gets below.
    if (pixelOffset < kFileHeaderBytes + headerSize || pixelOffset > fileSize ||
        rowStride * height > fileSize - pixelOffset)
        return ImageStatus::Corrupt;

    if (indexed) {
        const std::int64_t maxColours = std::int64_t(1) << bitCount;
        if (coloursUsed == 0)
            coloursUsed = maxColours;
        if (coloursUsed > maxColours)
            return ImageStatus::Corrupt;
        const std::int64_t paletteStart = kFileHeaderBytes + headerSize;
        // Some writers leave the palette short; take what lies before the pixels.
        const std::int64_t available = (pixelOffset - paletteStart) / paletteEntryBytes;
        // A 4-bit file with a 40-byte header and pixelOffset 86 has room for (86 - 54) / 4 = 8
        // entries, so entries 8 to 15 keep their initial value.
        const std::int64_t count = std::min(coloursUsed, available);
        for (std::int64_t i = 0; i < count; ++i) {
            // The furthest entry ends at 14 + 1024 + 256 * 4 = 2062 bytes, inside the
            // kBmpHeadBytes that BmpRowReader loads. Accepting larger headers would mean checking
            // that constant again.
            const unsigned char *e = bytes + paletteStart + i * paletteEntryBytes;
            layout.palette[i] = Bgr{e[0], e[1], e[2]};
        }
    }
    // These fields are set only once every check has passed. A failed parse can still have changed
    // the masks, so the layout counts only together with ImageStatus::Ok.
    layout.width = width;
    layout.height = height;
    layout.bitCount = bitCount;
    layout.plain32 = compression == kBiRgb;
    layout.topDown = topDown;
    layout.rowStride = rowStride;
    layout.pixelOffset = pixelOffset;
    return ImageStatus::Ok;
}

// One file row (rowStride bytes) as blue, green, red.
void bmpRowToBgr(const BmpLayout &layout, const unsigned char *src, std::uint8_t *dst) {
    const std::int64_t width = layout.width;
    const int bitCount = layout.bitCount;
    if (bitCount == 24) {
        // The file's 24-bit pixels are already in blue, green, red order; copying width * 3 bytes
        // leaves the row's padding behind.
        std::memcpy(dst, src, std::size_t(width) * 3);
    } else if (bitCount == 32) {
        const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
        for (std::int64_t x = 0; x < width; ++x) {
            const unsigned char *p = src + 4 * x;
            if (layout.plain32) {
                dst[3 * x] = p[0];
                dst[3 * x + 1] = p[1];
                dst[3 * x + 2] = p[2];
            } else {
                const std::uint32_t v = u32(p);
                dst[3 * x] = blue.value(v);
                dst[3 * x + 1] = green.value(v);
                dst[3 * x + 2] = red.value(v);
            }
        }
    } else {
        const int perByte = 8 / bitCount;
        const int mask = (1 << bitCount) - 1;
        for (std::int64_t x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads byte 1 with
            // shift 8 - 4 * 1 = 4, the high half, and x = 3 reads the same byte with shift 0.
            const int shift = 8 - bitCount * int(x % perByte + 1);
            const int index = (src[x / perByte] >> shift) & mask;
            const Bgr c = layout.palette[index]; // indices past the palette read black
            dst[3 * x] = c.b;
            dst[3 * x + 1] = c.g;
            dst[3 * x + 2] = c.r;
        }
    }
}

} // namespace

DecodeResult decodeBmp(const QByteArray &data) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    BmpLayout layout;
    const ImageStatus status = parseBmp(bytes, data.size(), true, layout);
    if (status != ImageStatus::Ok)
        return DecodeResult::failure(status);
    Bitmap bitmap{int(layout.width), int(layout.height)};
    if (bitmap.isNull())
        return DecodeResult::failure(ImageStatus::TooLarge);
    for (int y = 0; y < bitmap.height(); ++y)
        bmpRowToBgr(layout, bytes + layout.rowOffset(y), bitmap.row(y));
    return {std::move(bitmap), ImageStatus::Ok};
}

struct BmpRowReader::State {
    int fd = -1;
    BmpLayout layout;
    ImageStatus status = ImageStatus::Ok;
    ~State() {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// Reads exactly `size` bytes at `offset`; false on a short read.
bool readAt(int fd, std::int64_t offset, unsigned char *buffer, std::int64_t size) {
    // pread may deliver fewer bytes than asked, so the loop goes on from where it stopped; 0 means
    // end of file and fails. It leaves the descriptor's own position alone, which lets several
    // threads share one fd. A size of 0 succeeds at once.
    while (size > 0) {
        const ssize_t n = ::pread(fd, buffer, std::size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        offset += n;
        size -= n;
    }
    return true;
}

} // namespace

BmpRowReader::BmpRowReader(const QString &path) : d(std::make_unique<State>()) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        d->status = ImageStatus::NotFound;
        return;
    }
    d->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // The size is taken from the opened descriptor, not from the path, so it belongs to the file
    // the rows will come from even if the path is replaced meanwhile.
    if (d->fd < 0 || ::fstat(d->fd, &st) != 0) {
        d->status = ImageStatus::ReadFailed;
        return;
    }
    const std::int64_t fileSize = st.st_size;
    std::vector<unsigned char> head(std::size_t(std::min(fileSize, kBmpHeadBytes)));
    if (!readAt(d->fd, 0, head.data(), std::int64_t(head.size()))) {
        d->status = ImageStatus::ReadFailed;
        return;
    }
    if (fileSize < kFileHeaderBytes + 12) {
        d->status = ImageStatus::Corrupt;
        return;
    }
    d->status = parseBmp(head.data(), fileSize, false, d->layout);
    // width() and height() return int, so larger sizes are refused here. The tighter bound on the
    // width, 536870911, also keeps 4 * width within int.
    if (d->status == ImageStatus::Ok && (d->layout.width > std::numeric_limits<int>::max() / 4 ||
                                         d->layout.height > std::numeric_limits<int>::max()))
        d->status = ImageStatus::TooLarge;
}

BmpRowReader::~BmpRowReader() = default;

ImageStatus BmpRowReader::status() const {
    return d->status;
}

int BmpRowReader::width() const {
    return d->status == ImageStatus::Ok ? int(d->layout.width) : 0;
}

int BmpRowReader::height() const {
    return d->status == ImageStatus::Ok ? int(d->layout.height) : 0;
}

bool BmpRowReader::readRow(int y, std::vector<unsigned char> &scratch, std::uint8_t *bgr) const {
    if (d->status != ImageStatus::Ok || y < 0 || y >= d->layout.height)
        return false;
    // Only the caller's buffers are written, not the shared state. A scratch vector reused from
    // row to row keeps its memory, and bgr is touched only after the whole row was read, so a
    // failed read leaves it as it was.
    scratch.resize(std::size_t(d->layout.rowStride));
    if (!readAt(d->fd, d->layout.rowOffset(y), scratch.data(), d->layout.rowStride))
        return false;
    bmpRowToBgr(d->layout, scratch.data(), bgr);
    return true;
}

QByteArray encodeBmp(const Bitmap &bitmap) {
    if (bitmap.isNull())
        return {};
    const std::int64_t stride = (std::int64_t(bitmap.width()) * 3 + 3) / 4 * 4;
    const std::int64_t imageBytes = stride * bitmap.height();
    const std::int64_t offset = kFileHeaderBytes + kInfoHeaderBytes;
    // The file size field is 32 bits wide, so a larger picture gives an empty array, the same
    // answer as a null bitmap.
    if (offset + imageBytes > 0xffffffffLL)
        return {};
    QByteArray out;
    out.reserve(qsizetype(offset + imageBytes));
    out.append('B');
    out.append('M');
    put32(out, std::uint32_t(offset + imageBytes));
    put32(out, 0); // two reserved words
    put32(out, std::uint32_t(offset));
    put32(out, kInfoHeaderBytes);
    put32(out, std::uint32_t(bitmap.width()));
    put32(out, std::uint32_t(bitmap.height())); // positive: rows bottom-up
    put16(out, 1);                              // planes
    put16(out, 24);                             // bits per pixel
    put32(out, kBiRgb);
    put32(out, std::uint32_t(imageBytes));
    put32(out, 0); // pixels per metre, x
    put32(out, 0); // pixels per metre, y
    put32(out, 0); // colours used
    put32(out, 0); // important colours
    // For a width of 5 the stride is (15 + 3) / 4 * 4 = 16, the value parseBmp works out too,
    // which leaves one zero byte after 15 row bytes.
    const QByteArray padding(int(stride - bitmap.rowBytes()), '\0');
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char *>(bitmap.row(y)), bitmap.rowBytes());
        out.append(padding);
    }
    return out;
}

} // namespace tavlo
