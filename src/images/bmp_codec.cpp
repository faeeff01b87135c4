// BMP reading and writing. All header fields are checked against the file's real length in
// 64-bit arithmetic before any pixel is touched.

#include "images/bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tavlo {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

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
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    std::uint8_t value(std::uint32_t pixel) const {
        if (max == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        return std::uint8_t((std::uint64_t(v) * 255 + max / 2) / max);
    }
};

} // namespace

DecodeResult decodeBmp(const QByteArray &data) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const std::int64_t fileSize = data.size();
    if (fileSize < kFileHeaderBytes + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return DecodeResult::failure(ImageStatus::Corrupt);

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
    std::uint32_t masks[3] = {0x00ff0000u, 0x0000ff00u, 0x000000ffu}; // red, green, blue

    if (headerSize == 12) { // OS/2 core header: 16-bit sizes, 3-byte palette entries
        width = u16(info + 4);
        height = u16(info + 6);
        bitCount = u16(info + 10);
        paletteEntryBytes = 3;
    } else if (headerSize >= kInfoHeaderBytes && headerSize <= 1024) {
        if (kFileHeaderBytes + headerSize > fileSize)
            return DecodeResult::failure(ImageStatus::Corrupt);
        width = s32(info + 4);
        const std::int64_t rawHeight = s32(info + 8);
        topDown = rawHeight < 0;
        height = topDown ? -rawHeight : rawHeight;
        bitCount = u16(info + 14);
        compression = u32(info + 16);
        coloursUsed = u32(info + 32);
        if (compression == kBiBitfields) {
            // Masks follow a 40-byte header, or sit inside the larger headers at the same place.
            if (kFileHeaderBytes + kInfoHeaderBytes + 12 > fileSize)
                return DecodeResult::failure(ImageStatus::Corrupt);
            for (int i = 0; i < 3; ++i)
                masks[i] = u32(info + kInfoHeaderBytes + 4 * i);
        }
    } else {
        return DecodeResult::failure(ImageStatus::Corrupt);
    }

    if (width <= 0 || height <= 0)
        return DecodeResult::failure(ImageStatus::Corrupt);
    const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!(indexed || bitCount == 24 || bitCount == 32))
        return DecodeResult::failure(ImageStatus::Unsupported);
    if (!(compression == kBiRgb || (compression == kBiBitfields && bitCount == 32)))
        return DecodeResult::failure(ImageStatus::Unsupported);
    if (!bitmapSizeAllowed(width, height))
        return DecodeResult::failure(ImageStatus::TooLarge);

    const std::int64_t rowStride = ((width * bitCount + 31) / 32) * 4;
    if (pixelOffset < kFileHeaderBytes + headerSize || pixelOffset > fileSize ||
        rowStride * height > fileSize - pixelOffset)
        return DecodeResult::failure(ImageStatus::Corrupt);

    Bgr palette[256] = {};
    if (indexed) {
        const std::int64_t maxColours = std::int64_t(1) << bitCount;
        if (coloursUsed == 0)
            coloursUsed = maxColours;
        if (coloursUsed > maxColours)
            return DecodeResult::failure(ImageStatus::Corrupt);
        const std::int64_t paletteStart = kFileHeaderBytes + headerSize;
        // Some writers leave the palette short; take what lies before the pixels.
        const std::int64_t available = (pixelOffset - paletteStart) / paletteEntryBytes;
        const std::int64_t count = std::min(coloursUsed, available);
        for (std::int64_t i = 0; i < count; ++i) {
            const unsigned char *e = bytes + paletteStart + i * paletteEntryBytes;
            palette[i] = Bgr{e[0], e[1], e[2]};
        }
    }

    Bitmap bitmap{int(width), int(height)};
    if (bitmap.isNull())
        return DecodeResult::failure(ImageStatus::TooLarge);
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const bool plain32 = compression == kBiRgb;

    for (std::int64_t fileRow = 0; fileRow < height; ++fileRow) {
        const unsigned char *src = bytes + pixelOffset + fileRow * rowStride;
        const int y = int(topDown ? fileRow : height - 1 - fileRow);
        std::uint8_t *dst = bitmap.row(y);
        if (bitCount == 24) {
            std::memcpy(dst, src, std::size_t(width) * 3);
        } else if (bitCount == 32) {
            for (std::int64_t x = 0; x < width; ++x) {
                const unsigned char *p = src + 4 * x;
                if (plain32) {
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
                const int shift = 8 - bitCount * int(x % perByte + 1);
                const int index = (src[x / perByte] >> shift) & mask;
                const Bgr c = palette[index]; // indices past the palette read black
                dst[3 * x] = c.b;
                dst[3 * x + 1] = c.g;
                dst[3 * x + 2] = c.r;
            }
        }
    }
    return {std::move(bitmap), ImageStatus::Ok};
}

QByteArray encodeBmp(const Bitmap &bitmap) {
    if (bitmap.isNull())
        return {};
    const std::int64_t stride = (std::int64_t(bitmap.width()) * 3 + 3) / 4 * 4;
    const std::int64_t imageBytes = stride * bitmap.height();
    const std::int64_t offset = kFileHeaderBytes + kInfoHeaderBytes;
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
    const QByteArray padding(int(stride - bitmap.rowBytes()), '\0');
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char *>(bitmap.row(y)), bitmap.rowBytes());
        out.append(padding);
    }
    return out;
}

} // namespace tavlo
