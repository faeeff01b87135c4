// Bitmap conversion, the BMP and JPEG codecs, picture files by extension and atomic writing.

#include "image_test_support.h"

#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"
#include "images/picture_files.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

// Lets ImageStatus travel in a QVariant, which addColumn and QFETCH need. The macro has to stand
// outside any namespace and before the first use in a test table.
Q_DECLARE_METATYPE(tavlo::ImageStatus)

namespace {

// Overwrites two bytes, low byte first, in a buffer that must already reach at + 1. A value of 300
// becomes 2c 01.
void le16(QByteArray &b, int at, int v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
// The 64-bit parameter takes both unsigned 32-bit masks and negative heights. A height of -3 is
// stored in two's complement as fd ff ff ff, which is how a top-down BMP is marked.
void le32(QByteArray &b, int at, std::int64_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// A BMP file built by hand: 14-byte file header, an info header of `headerSize` bytes, `extra`
// (palette or masks), then the given file rows each padded to 4 bytes.
QByteArray handBmp(int width, int height, int bits, int compression, const QByteArray &extra,
                   const QList<QByteArray> &fileRows, int headerSize = 40) {
    // Fields not set below stay zero, among them the stored image size and the palette's colour
    // count.
    QByteArray header(14 + headerSize, '\0');
    header[0] = 'B';
    header[1] = 'M';
    le32(header, 14, headerSize);
    // The 12-byte core header has 16-bit sizes and no compression field, so its fields sit at
    // other offsets than in the 40-byte header and `compression` is not used.
    if (headerSize == 12) {
        le16(header, 18, width);
        le16(header, 20, height);
        le16(header, 22, 1);
        le16(header, 24, bits);
    } else {
        le32(header, 18, width);
        le32(header, 22, height);
        le16(header, 26, 1);
        le16(header, 28, bits);
        le32(header, 30, compression);
    }
    QByteArray pixels;
    // The row is taken by value because padding changes it. A 24-bit row of 7 pixels has 21 bytes
    // and grows to 24.
    for (QByteArray row : fileRows) {
        while (row.size() % 4)
            row.append('\0');
        pixels += row;
    }
    // Pixel data follows the headers and the palette or masks directly: with a 40-byte header and
    // four palette entries of 4 bytes that is 14 + 40 + 16 = 70.
    const int offset = int(header.size() + extra.size());
    le32(header, 10, offset);
    le32(header, 2, offset + pixels.size());
    return header + extra + pixels;
}

// Small picture with four colours, used to build palette and 32-bit variants.
const Bgr kColours[4] = {{10, 20, 30}, {200, 100, 50}, {0, 255, 0}, {255, 255, 255}};
// One step right changes the index by 3 and one step down by 1, modulo 4, so direct neighbours
// differ. Row 0 runs 0, 3, 2, 1 and row 2 runs 2, 1, 0, 3, so a picture of three rows read upside
// down is noticed.
int colourIndex(int x, int y) {
    return (x * 3 + y) % 4;
}
Bitmap fourColourBitmap(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, kColours[colourIndex(x, y)]);
    return b;
}

// Entries are stored blue, green, red, with a fourth zero byte when entryBytes is 4, as palettes
// after a 40-byte header need.
QByteArray paletteBytes(int entryBytes) {
    QByteArray p;
    for (const Bgr &c : kColours) {
        p.append(char(c.b));
        p.append(char(c.g));
        p.append(char(c.r));
        if (entryBytes == 4)
            p.append('\0');
    }
    return p;
}

// The variant of fourColourBitmap(w, h) named `kind` as a hand-made BMP file.
QByteArray variantBmp(const QString &kind, int w, int h) {
    const bool topDown = kind.contains(u"top-down");
    QList<QByteArray> rows;
    for (int i = 0; i < h; ++i) {
        // BMP files normally start with the bottom row. With h = 3, file row 0 then holds picture
        // row 2; for a top-down file the two orders agree.
        const int y = topDown ? i : h - 1 - i;
        QByteArray row;
        if (kind.startsWith(u"8-bit")) {
            for (int x = 0; x < w; ++x)
                row.append(char(colourIndex(x, y)));
        } else if (kind.startsWith(u"4-bit")) {
            // Two pixels share a byte, the left one in the high half. With an odd width the last
            // low half has no pixel and is zero, so 7 pixels take 4 bytes.
            for (int x = 0; x < w; x += 2)
                row.append(
                    char((colourIndex(x, y) << 4) | (x + 1 < w ? colourIndex(x + 1, y) : 0)));
        } else if (kind.startsWith(u"1-bit")) {
            // Only colours 0 and 1: index = colourIndex & 1.
            for (int x = 0; x < w; x += 8) {
                // The leftmost pixel goes into the highest bit. In row 0 the 7 indexes 0, 3, 2, 1,
                // 0, 3, 2 have low bits 0101010, and with the unused last bit the byte is 0x54.
                int byte = 0;
                for (int k = 0; k < 8 && x + k < w; ++k)
                    byte |= (colourIndex(x + k, y) & 1) << (7 - k);
                row.append(char(byte));
            }
        } else if (kind.startsWith(u"32-bit")) {
            for (int x = 0; x < w; ++x) {
                const Bgr c = kColours[colourIndex(x, y)];
                row.append(char(c.b));
                row.append(char(c.g));
                row.append(char(c.r));
                row.append(char(0x7f)); // unused byte or alpha: ignored
            }
        } else { // 24-bit
            for (int x = 0; x < w; ++x) {
                const Bgr c = kColours[colourIndex(x, y)];
                row.append(char(c.b));
                row.append(char(c.g));
                row.append(char(c.r));
            }
        }
        rows.append(row);
    }
    const int signedHeight = topDown ? -h : h;
    // Just four colours are stored although 8 bits could address 256, and the header's colour
    // count stays zero. The reader is expected to accept this short palette, since no pixel uses
    // an index above 3.
    if (kind.startsWith(u"8-bit"))
        return handBmp(w, signedHeight, 8, 0, paletteBytes(4), rows);
    if (kind.startsWith(u"4-bit"))
        return handBmp(w, signedHeight, 4, 0, paletteBytes(4), rows);
    // One bit can choose between two colours, so only the first two entries of 4 bytes are
    // written.
    if (kind.startsWith(u"1-bit"))
        return handBmp(w, signedHeight, 1, 0, paletteBytes(4).left(8), rows);
    if (kind == u"32-bit bitfields") {
        // Compression 3 puts three masks after the header, in the order red, green, blue. They
        // describe the same byte order as the plain 32-bit variant, so the same rows serve both.
        QByteArray masks(12, '\0');
        le32(masks, 0, 0x00ff0000);
        le32(masks, 4, 0x0000ff00);
        le32(masks, 8, 0x000000ff);
        return handBmp(w, signedHeight, 32, 3, masks, rows);
    }
    if (kind.startsWith(u"32-bit"))
        return handBmp(w, signedHeight, 32, 0, {}, rows);
    // The plain height is passed here because this kind is stored bottom-up and the core header's
    // size fields are 16 bits wide.
    if (kind == u"24-bit core header")
        return handBmp(w, h, 24, 0, {}, rows, 12);
    return handBmp(w, signedHeight, 24, 0, {}, rows);
}

// What the decoder should return for variantBmp of the same kind. One bit keeps just the low bit
// of the index, so colours 2 and 3 turn into 0 and 1; the other kinds keep the picture unchanged.
Bitmap expectedVariant(const QString &kind, int w, int h) {
    Bitmap b = fourColourBitmap(w, h);
    if (kind.startsWith(u"1-bit"))
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.setPixel(x, y, kColours[colourIndex(x, y) & 1]);
    return b;
}

// Looks for the byte pair ff, marker, starting after the two bytes of the start marker, and
// returns the position of the ff, or -1. It compares byte by byte and does not follow segment
// lengths.
int findMarker(const QByteArray &jpeg, unsigned char marker) {
    for (int i = 2; i + 1 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xff && uchar(jpeg[i + 1]) == marker)
            return i;
    return -1;
}

// The CRC-32 that PNG prescribes, worked out bit by bit without a table. `0u - (crc & 1u)` is all
// ones when the low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
// Empty input gives 0.
std::uint32_t crc32Of(const QByteArray &bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (char ch : bytes) {
        // char may be signed; without the cast a byte such as 0x89 would be widened to 0xffffff89
        // and disturb the upper bits.
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the value with the high byte first, as PNG wants it, while le16 and le32 overwrite bytes
// already in the buffer.
void be32(QByteArray &b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// The length field counts the data alone, but the checksum covers the type and the data. A chunk
// without data therefore has length 0 and still a checksum over its type.
void pngChunk(QByteArray &png, const QByteArray &type, const QByteArray &data) {
    be32(png, std::uint32_t(data.size()));
    png += type + data;
    be32(png, crc32Of(type + data));
}

// A PNG whose header declares width x height, with correct checksums and no pixel data.
QByteArray pngDeclaring(std::uint32_t width, std::uint32_t height) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr.append(char(8)); // bit depth
    ihdr.append(char(2)); // truecolour
    // Compression, filter and interlace methods, all zero. They bring the header chunk to its
    // fixed length of 4 + 4 + 1 + 1 + 3 = 13 bytes.
    ihdr.append(QByteArray(3, '\0'));
    pngChunk(png, "IHDR", ihdr);
    pngChunk(png, "IDAT", {});
    pngChunk(png, "IEND", {});
    return png;
}

// A 2 x 1 GIF, palette black, red, green, blue, pixels red then green.
QByteArray tinyGif() {
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8',  '9',  'a', 2, 0, 1, 0, 0x81, 0, 0, 0, 0, 0, 0xff, 0,    0, 0,   0xff,
        0,   0,   0,   0xff, 0x2c, 0,   0, 0, 0, 2, 0,    1, 0, 0, 2, 2, 0x8c, 0x0a, 0, 0x3b};
    // The length is given explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

} // namespace

// Pictures come from fixed seeds or formulas, are encoded or laid out by hand, and the decoded
// result is compared with the source: exactly for BMP and PNG, within a tolerance for JPEG.
// Failing input must give a particular status and a null bitmap. Tests that need files create
// their own temporary folder, so they do not depend on one another.
class TestCodecs : public QObject {
    Q_OBJECT

private slots:
    void qimageConversion();

    void bmpRoundTrip_data();
    void bmpRoundTrip();
    void bmpReadsOtherLayouts_data();
    void bmpReadsOtherLayouts();
    void bmpRejectsBadHeaders_data();
    void bmpRejectsBadHeaders();

    void jpegRoundTrip_data();
    void jpegRoundTrip();
    void jpegDecodesLikeQt();
    void jpegDecodesGreyscale();
    void jpegRejectsBadData_data();
    void jpegRejectsBadData();

    void jpegScaleForArea_data();
    void jpegScaleForArea();
    void jpegDecodesReduced_data();
    void jpegDecodesReduced();
    void reducedDecodeFailures();

    void everyTruncationFails();
    void damagedBytesNeverCrash();

    void loadPictureByExtension_data();
    void loadPictureByExtension();
    void loadGif();
    void loadPictureFailures_data();
    void loadPictureFailures();

    void savePictureKinds_data();
    void savePictureKinds();
    void savePictureReplacesAtomically();
    void savePictureFailures();
};

void TestCodecs::qimageConversion() {
    const Bitmap bitmap = noiseBitmap(7, 5, 1);
    const QImage image = bitmapToQImage(bitmap);
    QCOMPARE(image.size(), QSize(7, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const Bgr p = bitmap.pixel(x, y);
            // Bgr lists blue first while qRgb takes red first. Comparing noise pixel by pixel
            // would show swapped channels.
            QCOMPARE(image.pixel(x, y), qRgb(p.r, p.g, p.b));
        }
    QCOMPARE(bitmapFromQImage(image), bitmap);
    // The view in place (rows of 21 bytes, not a multiple of 4) reads and draws as the copy.
    const QImage view = bitmapView(bitmap);
    QCOMPARE(view.size(), QSize(7, 5));
    // The view points into the bitmap's own bytes rather than a copy, so the bitmap has to outlive
    // it and keep its storage.
    QCOMPARE(view.constBits(), bitmap.row(0));
    QImage drawnCopy(9, 7, QImage::Format_RGB32), drawnView(9, 7, QImage::Format_RGB32);
    drawnCopy.fill(Qt::blue);
    drawnView.fill(Qt::blue);
    // The temporary painters end with their statements, so both drawings are finished before they
    // are compared. At (1, 2) the 7 x 5 picture just fits the 9 x 7 target.
    QPainter(&drawnCopy).drawImage(1, 2, image);
    QPainter(&drawnView).drawImage(1, 2, view);
    QCOMPARE(drawnView, drawnCopy);
    // Two untouched blue targets would be equal as well; this check shows that the picture really
    // was drawn at the offset.
    QCOMPARE(drawnView.pixel(1, 2), image.pixel(0, 0));
    QVERIFY(bitmapView(Bitmap()).isNull());
    // Other formats convert too; alpha is dropped.
    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 255));
    argb.setPixel(1, 0, qRgba(200, 150, 100, 255));
    const Bitmap fromArgb = bitmapFromQImage(argb);
    QCOMPARE(fromArgb.pixel(0, 0), (Bgr{30, 20, 10}));
    QCOMPARE(fromArgb.pixel(1, 0), (Bgr{100, 150, 200}));
    QVERIFY(bitmapFromQImage(QImage()).isNull());
    QVERIFY(bitmapToQImage(Bitmap()).isNull());
}

void TestCodecs::bmpRoundTrip_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1x1") << 1 << 1;
    QTest::newRow("2x3 (2 padding bytes)") << 2 << 3;
    QTest::newRow("3x2 (3 padding bytes)") << 3 << 2;
    QTest::newRow("4x4 (no padding)") << 4 << 4;
    QTest::newRow("5x7 (1 padding byte)") << 5 << 7;
}

void TestCodecs::bmpRoundTrip() {
    QFETCH(int, width);
    QFETCH(int, height);
    const Bitmap bitmap = noiseBitmap(width, height, unsigned(width * 31 + height));
    const QByteArray file = encodeBmp(bitmap);
    // Rows are rounded up to a multiple of 4 bytes: width 5 gives 15, stored as 16, and width 2
    // gives 6, stored as 8. The 5 x 7 file thus has 54 + 16 * 7 = 166 bytes.
    const int stride = (width * 3 + 3) / 4 * 4;
    QCOMPARE(file.size(), 54 + stride * height);
    QCOMPARE(file.left(2), QByteArray("BM"));
    const auto *p = reinterpret_cast<const uchar *>(file.constData());
    QCOMPARE(int(p[10]), 54);
    QCOMPARE(int(p[14]), 40);
    // Reading two of the field's four bytes is enough here, since no test size exceeds 7.
    QCOMPARE(int(p[18] | p[19] << 8), width);
    QCOMPARE(int(p[22] | p[23] << 8), height); // positive height: bottom-up
    QCOMPARE(int(p[26]), 1);
    QCOMPARE(int(p[28]), 24);
    QCOMPARE(int(p[34] | p[35] << 8 | p[36] << 16), stride * height);
    // The first stored row is the bottom row; padding bytes are zero.
    QCOMPARE(file.mid(54, width * 3),
             QByteArray(reinterpret_cast<const char *>(bitmap.row(height - 1)), width * 3));
    QCOMPARE(file.mid(54 + width * 3, stride - width * 3), QByteArray(stride - width * 3, '\0'));

    const DecodeResult decoded = decodeBmp(file);
    QVERIFY(decoded.ok());
    QCOMPARE(decoded.bitmap, bitmap);
    // Another reader sees the same picture.
    QCOMPARE(bitmapFromQImage(QImage::fromData(file, "BMP")), bitmap);
}

void TestCodecs::bmpReadsOtherLayouts_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"8-bit palette", "8-bit palette top-down", "4-bit palette",
                             "1-bit palette", "32-bit plain", "32-bit bitfields", "32-bit top-down",
                             "24-bit top-down", "24-bit core header"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Decodes a handmade file twice, whole from memory and row by row from disk, and expects the same
// pixels. The kind's name steers both variantBmp and expectedVariant, so a new row in the table
// needs a matching branch in variantBmp; an unknown name ends up as plain 24-bit.
void TestCodecs::bmpReadsOtherLayouts() {
    QFETCH(QString, kind);
    const int w = 7, h = 3; // odd width: every layout needs row padding
    const QByteArray file = variantBmp(kind, w, h);
    const DecodeResult decoded = decodeBmp(file);
    QCOMPARE(decoded.status, ImageStatus::Ok);
    QCOMPARE(decoded.bitmap, expectedVariant(kind, w, h));

    // Read a row at a time from the file, in any order, the rows are the same.
    QTemporaryDir dir;
    const QString path = dir.filePath("v.bmp");
    QVERIFY(writeAll(path, file));
    const BmpRowReader reader(path);
    QCOMPARE(reader.status(), ImageStatus::Ok);
    QCOMPARE(reader.width(), w);
    QCOMPARE(reader.height(), h);
    std::vector<unsigned char> scratch;
    std::vector<std::uint8_t> row(std::size_t(w) * 3);
    // The rows are asked for out of order and share one scratch buffer, so a result may not depend
    // on the row read before.
    for (int y : {2, 0, 1}) {
        QVERIFY(reader.readRow(y, scratch, row.data()));
        QVERIFY(std::equal(row.begin(), row.end(), decoded.bitmap.row(y)));
    }
    // Row numbers run from 0 to height - 1; one past the end and a negative number are refused,
    // not clamped.
    QVERIFY(!reader.readRow(3, scratch, row.data()));
    QVERIFY(!reader.readRow(-1, scratch, row.data()));
}

void TestCodecs::bmpRejectsBadHeaders_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ImageStatus>("expected");
    // A sound file to start from: 4 x 3 pixels, 12 bytes a row without padding, 54 + 36 = 90
    // bytes. Each patched row changes a copy of it, so the damage named is the only one, and the
    // check below shows that the original does decode.
    const QByteArray good = encodeBmp(noiseBitmap(4, 3, 5));
    QVERIFY(decodeBmp(good).ok());
    // Offsets used with these helpers: 10 start of pixels, 14 header size, 18 width, 22 height, 28
    // bits per pixel, 30 compression.
    auto patched32 = [&](int at, std::int64_t v) {
        QByteArray b = good;
        le32(b, at, v);
        return b;
    };
    auto patched16 = [&](int at, int v) {
        QByteArray b = good;
        le16(b, at, v);
        return b;
    };
    QTest::newRow("empty") << QByteArray() << ImageStatus::Corrupt;
    QTest::newRow("20 bytes") << good.left(20) << ImageStatus::Corrupt;
    QTest::newRow("header only") << good.left(54) << ImageStatus::Corrupt;
    QTest::newRow("pixels cut short") << good.left(good.size() - 5) << ImageStatus::Corrupt;
    QTest::newRow("not BM") << QByteArray("XM") + good.mid(2) << ImageStatus::Corrupt;
    QTest::newRow("offset past end") << patched32(10, 100000) << ImageStatus::Corrupt;
    QTest::newRow("offset inside header") << patched32(10, 20) << ImageStatus::Corrupt;
    // 1000 rows of 12 bytes would need 12000 bytes where 36 are present. The picture itself is of
    // a modest size, so the answer is Corrupt rather than TooLarge.
    QTest::newRow("height larger than data") << patched32(22, 1000) << ImageStatus::Corrupt;
    QTest::newRow("width larger than data") << patched32(18, 5000) << ImageStatus::Corrupt;
    QTest::newRow("zero width") << patched32(18, 0) << ImageStatus::Corrupt;
    QTest::newRow("zero height") << patched32(22, 0) << ImageStatus::Corrupt;
    QTest::newRow("negative width") << patched32(18, -4) << ImageStatus::Corrupt;
    // The file is far too short for this size too, yet TooLarge is expected, so the pixel limit
    // has to be tested before the data length.
    QTest::newRow("enormous size") << [&] {
        QByteArray b = patched32(18, 100000);
        le32(b, 22, 100000);
        return b;
    }() << ImageStatus::TooLarge;
    // The positive counterpart of INT32_MIN does not fit into 32 bits, so turning the sign the
    // simple way would overflow. The height must count as 2147483648 rows.
    QTest::newRow("most negative height") << patched32(22, INT32_MIN) << ImageStatus::TooLarge;
    QTest::newRow("header size past end") << patched32(14, 100000) << ImageStatus::Corrupt;
    QTest::newRow("header size 7") << patched32(14, 7) << ImageStatus::Corrupt;
    QTest::newRow("16 bits per pixel") << patched16(28, 16) << ImageStatus::Unsupported;
    QTest::newRow("0 bits per pixel") << patched16(28, 0) << ImageStatus::Unsupported;
    QTest::newRow("RLE compression") << patched32(30, 1) << ImageStatus::Unsupported;
    QByteArray palette8 = variantBmp("8-bit palette", 7, 3);
    // Offset 46 is the number of palette colours. An 8-bit index reaches at most 256 of them, so
    // 300 is refused.
    le32(palette8, 46, 300);
    QTest::newRow("300 palette colours") << palette8 << ImageStatus::Corrupt;
}

void TestCodecs::bmpRejectsBadHeaders() {
    QFETCH(QByteArray, file);
    QFETCH(ImageStatus, expected);
    const DecodeResult decoded = decodeBmp(file);
    QCOMPARE(decoded.status, expected);
    QVERIFY(decoded.bitmap.isNull());

    // The row reader checks the same; it holds no whole picture, so instead of the pixel limit
    // an enormous header fails on the file's length.
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.bmp");
    QVERIFY(writeAll(path, file));
    const BmpRowReader reader(path);
    QCOMPARE(reader.status(), expected == ImageStatus::TooLarge ? ImageStatus::Corrupt : expected);
    std::vector<unsigned char> scratch;
    std::uint8_t row[64];
    // A reader that failed on the header must refuse before it writes to the row. The buffer holds
    // 64 bytes, while the header claiming a width of 5000 would call for 15000.
    QVERIFY(!reader.readRow(0, scratch, row));
}

void TestCodecs::jpegRoundTrip_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("quality");
    // 1 x 1 and 17 x 9 do not fill whole JPEG blocks, so the encoder has to pad them and the
    // decoder must cut the padding off again.
    QTest::newRow("1x1 q100") << 1 << 1 << 100;
    QTest::newRow("17x9 q100") << 17 << 9 << 100;
    QTest::newRow("64x48 q100") << 64 << 48 << 100;
    QTest::newRow("64x48 q90") << 64 << 48 << 90;
}

void TestCodecs::jpegRoundTrip() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, quality);
    const Bitmap bitmap = gradientBitmap(width, height);
    const QByteArray jpeg = encodeJpeg(bitmap, quality);
    QVERIFY(jpeg.startsWith("\xff\xd8"));
    const QList<int> quant = jpegQuantisationValues(jpeg);
    QVERIFY(!quant.isEmpty());
    const bool allOnes = std::all_of(quant.begin(), quant.end(), [](int v) { return v == 1; });
    // Quality 100 means quantisation tables made up of ones, that is, no rounding beyond whole
    // coefficients. At 90 at least one entry must be larger, which proves that the quality value
    // reaches the encoder.
    QCOMPARE(allOnes, quality == 100);
    const DecodeResult decoded = decodeJpeg(jpeg);
    QVERIFY(decoded.ok());
    QCOMPARE(decoded.bitmap.width(), width);
    QCOMPARE(decoded.bitmap.height(), height);
    const double mean = meanDifference(decoded.bitmap, bitmap);
    // meanDifference returns -1 for bitmaps of different sizes, so the lower bound is a real check
    // and not a formality.
    QVERIFY2(mean >= 0 && mean <= (quality == 100 ? 3.0 : 4.0), qPrintable(QString::number(mean)));
}

void TestCodecs::jpegDecodesLikeQt() {
    // Channel order and row order must agree with an independent decoder of the same file.
    const QByteArray jpeg = encodeJpeg(noiseBitmap(40, 24, 9), 100);
    const DecodeResult ours = decodeJpeg(jpeg);
    QVERIFY(ours.ok());
    const Bitmap theirs = bitmapFromQImage(QImage::fromData(jpeg, "JPEG"));
    const int diff = maxDifference(ours.bitmap, theirs);
    // Two decoders may round differently by a step or so. With noise, swapped channels or rows
    // would differ by far more than 2, and a wrong size gives -1.
    QVERIFY2(diff >= 0 && diff <= 2, qPrintable(QString::number(diff)));
}

// The decoder has to turn a grey picture into three equal channels. The columns run from 0 to 200
// in steps of 25, so a column out of place misses the tolerance of 3 by far.
void TestCodecs::jpegDecodesGreyscale() {
    QImage grey(9, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            grey.setPixel(x, y, qRgb(x * 25, x * 25, x * 25));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(grey.save(&buffer, "JPEG", 100));
    const DecodeResult decoded = decodeJpeg(jpeg);
    QVERIFY(decoded.ok());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            const Bgr p = decoded.bitmap.pixel(x, y);
            QCOMPARE(p.r, p.g);
            QCOMPARE(p.g, p.b);
            QVERIFY(std::abs(int(p.r) - x * 25) <= 3);
        }
}

void TestCodecs::jpegRejectsBadData_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ImageStatus>("expected");
    const QByteArray good = encodeJpeg(noiseBitmap(64, 64, 3), 90);
    QVERIFY(decodeJpeg(good).ok());
    // The baseline frame header: marker, two length bytes, one precision byte, then height and
    // width with two bytes each, high byte first. Height is therefore at sof + 5 and width at sof
    // + 7.
    const int sof = findMarker(good, 0xc0);
    QVERIFY(sof > 0);
    // Changes the declared size and leaves the compressed data alone. 60000 is 0xea60 and is
    // written as ea 60, still within the 16 bits of the field.
    auto withSize = [&](int w, int h) {
        QByteArray b = good;
        b[sof + 5] = char(h >> 8);
        b[sof + 6] = char(h & 0xff);
        b[sof + 7] = char(w >> 8);
        b[sof + 8] = char(w & 0xff);
        return b;
    };
    QTest::newRow("empty") << QByteArray() << ImageStatus::Corrupt;
    QTest::newRow("not a JPEG") << QByteArray("this is not a picture at all")
                                << ImageStatus::Corrupt;
    QTest::newRow("start marker only") << QByteArray("\xff\xd8", 2) << ImageStatus::Corrupt;
    QTest::newRow("cut in the header") << good.left(sof + 4) << ImageStatus::Corrupt;
    // A picture that breaks off must be reported as Corrupt. Handing out the rows decoded up to
    // that point would count as a failure here.
    QTest::newRow("cut at half") << good.left(good.size() / 2) << ImageStatus::Corrupt;
    QTest::newRow("cut before the end marker")
        << good.left(good.size() - 40) << ImageStatus::Corrupt;
    QTest::newRow("zero height") << withSize(64, 0) << ImageStatus::Corrupt;
    QTest::newRow("zero width") << withSize(0, 64) << ImageStatus::Corrupt;
    QTest::newRow("declares 60000 x 60000") << withSize(60000, 60000) << ImageStatus::TooLarge;
}

void TestCodecs::jpegRejectsBadData() {
    QFETCH(QByteArray, data);
    QFETCH(ImageStatus, expected);
    const DecodeResult decoded = decodeJpeg(data);
    QCOMPARE(decoded.status, expected);
    QVERIFY(decoded.bitmap.isNull());
}

// The expected value is the largest of 8, 4, 2 and 1 whose reduced picture still covers the area
// in both directions. 101 x 75 is one pixel wider than the eighth of 800 x 600, so it needs the
// quarter.
void TestCodecs::jpegScaleForArea_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("denominator");
    // An 800 x 600 thumbnail reduces to 100 x 75, 200 x 150 or 400 x 300.
    QTest::newRow("small card") << QSize(800, 600) << QSize(76, 66) << 8;
    QTest::newRow("eighth exactly") << QSize(800, 600) << QSize(100, 75) << 8;
    QTest::newRow("one wider than an eighth") << QSize(800, 600) << QSize(101, 75) << 4;
    QTest::newRow("one higher than an eighth") << QSize(800, 600) << QSize(100, 76) << 4;
    QTest::newRow("quarter exactly") << QSize(800, 600) << QSize(200, 150) << 4;
    QTest::newRow("over a quarter") << QSize(800, 600) << QSize(201, 150) << 2;
    QTest::newRow("half exactly") << QSize(800, 600) << QSize(400, 300) << 2;
    QTest::newRow("over a half, low") << QSize(800, 600) << QSize(401, 10) << 1;
    // The more demanding side decides: a width of 50 would allow an eighth, but a height of 300
    // needs 600 / 2.
    QTest::newRow("tall narrow area") << QSize(800, 600) << QSize(50, 300) << 2;
    QTest::newRow("larger than the picture") << QSize(800, 600) << QSize(1916, 1076) << 1;
    // Reduced sides are rounded up: 801 / 8 gives 101 pixels.
    QTest::newRow("rounded up") << QSize(801, 601) << QSize(101, 76) << 8;
    // 1801 / 8 is 225.125 and rounds up to 226, which just covers this area; the next row asks for
    // 227 and falls back to the quarter.
    QTest::newRow("wide thumbnail") << QSize(1801, 600) << QSize(226, 75) << 8;
    QTest::newRow("wide thumbnail, one more") << QSize(1801, 600) << QSize(227, 75) << 4;
    QTest::newRow("tiny picture") << QSize(7, 5) << QSize(1, 1) << 8;
    // An empty area or picture gives no basis for a reduction, so the answer is 1, the whole
    // picture.
    QTest::newRow("empty area") << QSize(800, 600) << QSize(0, 0) << 1;
    QTest::newRow("area without height") << QSize(800, 600) << QSize(50, 0) << 1;
    QTest::newRow("empty picture") << QSize(0, 0) << QSize(10, 10) << 1;
}

void TestCodecs::jpegScaleForArea() {
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(int, denominator);
    QCOMPARE(jpegScaleDenominator(picture, area), denominator);
}

namespace {

// Four flat quadrants, each a whole number of 16-pixel blocks, so that colours stay true at
// every reduction.
const Bgr kQuadrants[4] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}};
// The index adds 2 for the lower half and 1 for the right half. At 128 x 96 a quadrant is 64 x 48,
// which is 4 x 3 blocks of 16 pixels.
Bitmap quadrantBitmap(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, kQuadrants[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)]);
    return b;
}

// Returns the largest difference of the three channels, not their sum, so the limit used by the
// caller applies to every channel by itself.
int channelDistance(Bgr a, Bgr b) {
    return std::max({std::abs(int(a.b) - int(b.b)), std::abs(int(a.g) - int(b.g)),
                     std::abs(int(a.r) - int(b.r))});
}

} // namespace

// Sizes follow from the 128 x 96 picture: 30 x 20 is covered by a quarter, 32 x 24, while 40 x 40
// needs the half because a quarter would be only 24 high.
void TestCodecs::jpegDecodesReduced_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("quarter") << QSize(30, 20) << 4 << QSize(32, 24);
    QTest::newRow("eighth") << QSize(16, 12) << 8 << QSize(16, 12);
    QTest::newRow("half") << QSize(40, 40) << 2 << QSize(64, 48);
    QTest::newRow("whole") << QSize(100, 40) << 1 << QSize(128, 96);
}

void TestCodecs::jpegDecodesReduced() {
    QFETCH(QSize, area);
    QFETCH(int, denominator);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("q.jpg");
    QCOMPARE(savePicture(quadrantBitmap(128, 96), path), ImageStatus::Ok);
    int used = 0;
    const DecodeResult reduced = loadPictureCovering(path, area, &used);
    QCOMPARE(reduced.status, ImageStatus::Ok);
    QCOMPARE(used, denominator);
    QCOMPARE(QSize(reduced.bitmap.width(), reduced.bitmap.height()), expected);
    // Away from the seams every quadrant keeps its colour.
    const int w = expected.width(), h = expected.height();
    // Samples the middle of each quadrant. For the 32 x 24 result, quadrant 3 is read at (24, 18).
    for (int q = 0; q < 4; ++q) {
        const int x = (q % 2) ? w * 3 / 4 : w / 4;
        const int y = (q / 2) ? h * 3 / 4 : h / 4;
        const int distance = channelDistance(reduced.bitmap.pixel(x, y), kQuadrants[q]);
        QVERIFY2(distance <= 3, qPrintable(QStringLiteral("quadrant %1: %2").arg(q).arg(distance)));
    }
    // The same data decoded in memory gives the same pixels.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Loading from a path and decoding from memory must choose the same reduction, otherwise the
    // sizes differ and maxDifference returns -1 instead of 0.
    const DecodeResult inMemory = decodeJpegCovering(file.readAll(), area);
    QVERIFY(inMemory.ok());
    QCOMPARE(maxDifference(inMemory.bitmap, reduced.bitmap), 0);
}

void TestCodecs::reducedDecodeFailures() {
    QTemporaryDir dir;
    // Other kinds are decoded whole.
    const QString bmp = dir.filePath("b.bmp");
    QCOMPARE(savePicture(quadrantBitmap(64, 48), bmp), ImageStatus::Ok);
    int used = 0;
    const DecodeResult whole = loadPictureCovering(bmp, QSize(8, 6), &used);
    QVERIFY(whole.ok());
    // For a JPEG, 64 x 48 against an 8 x 6 area would allow an eighth. A BMP reports denominator 1
    // and returns its full size, so callers must use the reported value and not assume a
    // reduction.
    QCOMPARE(used, 1);
    QCOMPARE(maxDifference(whole.bitmap, quadrantBitmap(64, 48)), 0);
    // Damage and absence fail as a whole decode does, without pixels.
    const QByteArray jpeg = encodeJpeg(noiseBitmap(64, 48, 3), 90);
    QVERIFY(writeAll(dir.filePath("cut.jpg"), jpeg.left(jpeg.size() / 2)));
    const DecodeResult cut = loadPictureCovering(dir.filePath("cut.jpg"), QSize(8, 6), &used);
    QCOMPARE(cut.status, ImageStatus::Corrupt);
    QVERIFY(cut.bitmap.isNull());
    QCOMPARE(loadPictureCovering(dir.filePath("none.jpg"), QSize(8, 6)).status,
             ImageStatus::NotFound);
    QCOMPARE(decodeJpegCovering(QByteArray(), QSize(8, 6)).status, ImageStatus::Corrupt);
    // Every truncation of a file read reduced is refused too.
    for (qsizetype n = 0; n < jpeg.size(); n += 7) {
        const DecodeResult r = decodeJpegCovering(jpeg.left(n), QSize(8, 6));
        // Steps of 7 bytes keep the number of decodes low; everyTruncationFails goes through each
        // single length for the unreduced decoders.
        QVERIFY2(!r.ok() && r.bitmap.isNull(), qPrintable(QString::number(n)));
    }
}

void TestCodecs::everyTruncationFails() {
    // Each shorter prefix of a valid file is refused, from the empty file to the one missing
    // only its last byte.
    const QByteArray jpeg = encodeJpeg(noiseBitmap(16, 16, 12), 75);
    QVERIFY(decodeJpeg(jpeg).ok());
    for (qsizetype n = 0; n < jpeg.size(); ++n) {
        const DecodeResult r = decodeJpeg(jpeg.left(n));
        QVERIFY2(!r.ok() && r.bitmap.isNull(), qPrintable(QString::number(n)));
    }
    // A 5-pixel row has 15 bytes and one of padding, so the file's last byte is padding. The final
    // round removes nothing but that byte, and the file must still be refused.
    const QByteArray bmp = encodeBmp(noiseBitmap(5, 4, 13));
    for (qsizetype n = 0; n < bmp.size(); ++n) {
        const DecodeResult r = decodeBmp(bmp.left(n));
        QVERIFY2(!r.ok() && r.bitmap.isNull(), qPrintable(QString::number(n)));
    }
}

void TestCodecs::damagedBytesNeverCrash() {
    // Random damage to headers and data: each result is either a failure without pixels or a
    // picture whose size agrees with its pixel store.
    const QByteArray jpeg = encodeJpeg(noiseBitmap(24, 16, 14), 90);
    const QByteArray bmp = encodeBmp(noiseBitmap(6, 5, 15));
    // A fixed seed makes the damage the same in every run, so a failing round can be repeated.
    std::mt19937 rng(16);
    for (int round = 0; round < 300; ++round) {
        for (const QByteArray *original : {&jpeg, &bmp}) {
            QByteArray damaged = *original;
            // Between one and four bytes are replaced. A new value may equal the old one, so a
            // damaged copy can still be a valid file, and a successful decode has to be accepted
            // as well.
            const int hits = 1 + int(rng() % 4);
            for (int k = 0; k < hits; ++k) {
                // Mostly in the first 64 bytes, where the headers are.
                const qsizetype limit =
                    (rng() % 2) ? std::min<qsizetype>(64, damaged.size()) : damaged.size();
                damaged[qsizetype(rng() % limit)] = char(rng() & 0xff);
            }
            const DecodeResult r = original == &jpeg ? decodeJpeg(damaged) : decodeBmp(damaged);
            if (r.ok()) {
                QVERIFY(!r.bitmap.isNull());
                // A header damaged into another valid size must not leave width and height out of
                // step with the bytes stored, as row access relies on width * height * 3.
                QCOMPARE(r.bitmap.bytes().size(),
                         std::size_t(r.bitmap.width()) * std::size_t(r.bitmap.height()) * 3);
            } else {
                QVERIFY(r.bitmap.isNull());
            }
        }
    }
}

void TestCodecs::loadPictureByExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<double>("tolerance"); // mean byte difference allowed
    const Bitmap picture = gradientBitmap(12, 8);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes the PNG, so this row tests loading without relying on savePicture.
    bitmapToQImage(picture).save(&buffer, "PNG");
    QTest::newRow("jpg") << "a.jpg" << encodeJpeg(picture, 100) << 3.0;
    QTest::newRow("JPEG upper case") << "b.JPEG" << encodeJpeg(picture, 100) << 3.0;
    QTest::newRow("bmp") << "c.bmp" << encodeBmp(picture) << 0.0;
    QTest::newRow("Bmp mixed case") << "c2.Bmp" << encodeBmp(picture) << 0.0;
    QTest::newRow("png") << "d.png" << png << 0.0;
}

void TestCodecs::loadPictureByExtension() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(double, tolerance);
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(name), content));
    const DecodeResult decoded = loadPicture(dir.filePath(name));
    QCOMPARE(decoded.status, ImageStatus::Ok);
    // gradientBitmap gives the same pixels for the same size, so the original is simply made again
    // instead of being passed through the table.
    const double mean = meanDifference(decoded.bitmap, gradientBitmap(12, 8));
    QVERIFY2(mean >= 0 && mean <= tolerance, qPrintable(QString::number(mean)));
}

void TestCodecs::loadGif() {
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("tiny.gif"), tinyGif()));
    const DecodeResult decoded = loadPicture(dir.filePath("tiny.gif"));
    QCOMPARE(decoded.status, ImageStatus::Ok);
    QCOMPARE(decoded.bitmap.width(), 2);
    QCOMPARE(decoded.bitmap.height(), 1);
    // Red comes first and is stored as {0, 0, 255}; pixels or channels in the wrong order would
    // fail here.
    QCOMPARE(decoded.bitmap.pixel(0, 0), (Bgr{0, 0, 255}));
    QCOMPARE(decoded.bitmap.pixel(1, 0), (Bgr{0, 255, 0}));
}

void TestCodecs::loadPictureFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ImageStatus>("expected");
    QTest::newRow("missing file") << "missing.jpg" << QByteArray() << ImageStatus::NotFound;
    // The extension picks the decoder, not the content: a valid BMP under a .jpg name goes to the
    // JPEG decoder and fails there.
    QTest::newRow("BMP named .jpg")
        << "x.jpg" << encodeBmp(noiseBitmap(3, 3, 1)) << ImageStatus::Corrupt;
    QTest::newRow("empty .bmp") << "e.bmp" << QByteArray("") << ImageStatus::Corrupt;
    QTest::newRow("garbage .png") << "g.png" << QByteArray("garbage") << ImageStatus::Corrupt;
    // The file has no pixel data at all, so TooLarge can come only from the size in its header,
    // before any pixels are read.
    QTest::newRow("PNG declaring 100000 x 100000")
        << "big.png" << pngDeclaring(100000, 100000) << ImageStatus::TooLarge;
    QTest::newRow(".tif") << "t.tif" << QByteArray("II*\0", 4) << ImageStatus::Unsupported;
    // Even sound BMP data is not recognised without an extension, which differs from Corrupt: the
    // content was not judged.
    QTest::newRow("no extension") << "noext" << encodeBmp(noiseBitmap(2, 2, 1))
                                  << ImageStatus::Unsupported;
}

void TestCodecs::loadPictureFailures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(ImageStatus, expected);
    QTemporaryDir dir;
    // For the missing file nothing is written, so the path does not exist. An empty file would be
    // another case, which the empty .bmp row covers.
    if (expected != ImageStatus::NotFound)
        QVERIFY(writeAll(dir.filePath(name), content));
    const DecodeResult decoded = loadPicture(dir.filePath(name));
    QCOMPARE(decoded.status, expected);
    QVERIFY(decoded.bitmap.isNull());
}

void TestCodecs::savePictureKinds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("tolerance"); // mean byte difference allowed
    QTest::newRow("bmp") << "out.bmp" << 0.0;
    QTest::newRow("jpg") << "out.jpg" << 3.0;
    QTest::newRow("jpeg upper case") << "out.JPEG" << 3.0;
    QTest::newRow("png") << "out.png" << 0.0;
}

void TestCodecs::savePictureKinds() {
    QFETCH(QString, name);
    QFETCH(double, tolerance);
    QTemporaryDir dir;
    const Bitmap picture = gradientBitmap(40, 24);
    QCOMPARE(savePicture(picture, dir.filePath(name)), ImageStatus::Ok);
    const DecodeResult back = loadPicture(dir.filePath(name));
    QVERIFY(back.ok());
    // Reading back through loadPicture tests both directions. BMP and PNG allow no difference;
    // JPEG may differ by 3 on average.
    const double mean = meanDifference(back.bitmap, picture);
    QVERIFY2(mean >= 0 && mean <= tolerance, qPrintable(QString::number(mean)));
    // Only the target is left in the folder: no temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestCodecs::savePictureReplacesAtomically() {
    QTemporaryDir dir;
    const QString path = dir.filePath("pic.jpg");
    // The target exists beforehand with other contents, so the save has to replace a file and not
    // merely create one.
    QVERIFY(writeAll(path, "old contents"));
    QCOMPARE(savePicture(gradientBitmap(8, 8), path, kJpegQualityNote), ImageStatus::Ok);
    const QByteArray written = readAll(path);
    QVERIFY(written.startsWith("\xff\xd8"));
    const QList<int> quant = jpegQuantisationValues(written);
    // jpegRoundTrip shows that quality 100 leaves nothing but ones in the tables. A larger entry
    // here proves that the quality given was used.
    QVERIFY(std::any_of(quant.begin(), quant.end(), [](int v) { return v > 1; }));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pic.jpg"});
}

void TestCodecs::savePictureFailures() {
    QTemporaryDir dir;
    const Bitmap picture = gradientBitmap(4, 4);
    QCOMPARE(savePicture(picture, dir.filePath("out.tif")), ImageStatus::Unsupported);
    // A missing folder is an error for savePicture; it does not create the folder.
    QCOMPARE(savePicture(picture, dir.filePath("no/such/folder/out.bmp")),
             ImageStatus::WriteFailed);
    QCOMPARE(savePicture(Bitmap(), dir.filePath("empty.bmp")), ImageStatus::WriteFailed);
    // A folder with the target's name stands in the way, so the write cannot be completed.
    QVERIFY(QDir(dir.path()).mkdir("taken.bmp"));
    QCOMPARE(savePicture(picture, dir.filePath("taken.bmp")), ImageStatus::WriteFailed);
    // Lists files but not folders, so taken.bmp does not appear. An empty list means that none of
    // the failed saves left a partial or temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Runs the class from a function of its own rather than a main() made by a macro, so the caller
// has to provide the application object. The result is 0 when all tests passed, otherwise it is
// not zero.
int runCodecTests(int argc, char **argv) {
    TestCodecs tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_codecs.moc"
