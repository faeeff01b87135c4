#pragma once
// Helpers shared by the image tests: deterministic test pictures, file access and a reader of the
// quantisation tables in a JPEG file.

#include "images/bitmap.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <random>

namespace tavlo::testing {

// Noise: every byte independent, so any misplaced tap or channel changes the result.
inline Bitmap noiseBitmap(int width, int height, unsigned seed) {
    Bitmap bitmap(width, height);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < bitmap.rowBytes(); ++i)
            bitmap.row(y)[i] = std::uint8_t(rng() & 0xff);
    return bitmap;
}

// Smooth colour ramps that JPEG keeps well.
inline Bitmap gradientBitmap(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y,
                            Bgr{std::uint8_t(255 * x / std::max(1, width - 1)),
                                std::uint8_t(255 * y / std::max(1, height - 1)),
                                std::uint8_t(128 + 100 * (x + y) / std::max(1, width + height))});
    return bitmap;
}

inline QByteArray readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Largest difference of any byte between two bitmaps of the same size; -1 when sizes differ.
inline int maxDifference(const Bitmap &a, const Bitmap &b) {
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    int worst = 0;
    for (std::size_t i = 0; i < a.bytes().size(); ++i)
        worst = std::max(worst, std::abs(int(a.bytes()[i]) - int(b.bytes()[i])));
    return worst;
}

// Mean absolute difference of the bytes of two bitmaps of the same size; -1 when sizes differ.
// JPEG's 2 x 2 chroma subsampling moves single bytes at sharp colour steps, but the mean stays
// small unless channels or rows are mixed up.
inline double meanDifference(const Bitmap &a, const Bitmap &b) {
    if (a.width() != b.width() || a.height() != b.height() || a.isNull())
        return -1;
    double total = 0;
    for (std::size_t i = 0; i < a.bytes().size(); ++i)
        total += std::abs(int(a.bytes()[i]) - int(b.bytes()[i]));
    return total / double(a.bytes().size());
}

// Every entry of every quantisation table (DQT segments) in a JPEG file.
inline QList<int> jpegQuantisationValues(const QByteArray &jpeg) {
    QList<int> values;
    const auto *p = reinterpret_cast<const unsigned char *>(jpeg.constData());
    qsizetype i = 2; // after SOI
    while (i + 4 <= jpeg.size() && p[i] == 0xff) {
        const int marker = p[i + 1];
        const int length = (p[i + 2] << 8) | p[i + 3];
        if (marker == 0xda) // start of scan: no tables after this in a baseline file
            break;
        if (marker == 0xdb) {
            qsizetype j = i + 4;
            const qsizetype end = std::min<qsizetype>(i + 2 + length, jpeg.size());
            while (j < end) {
                const bool wide = (p[j] >> 4) != 0;
                ++j;
                for (int k = 0; k < 64 && j < end; ++k) {
                    values.append(wide ? (p[j] << 8) | p[j + 1] : p[j]);
                    j += wide ? 2 : 1;
                }
            }
        }
        i += 2 + length;
    }
    return values;
}

} // namespace tavlo::testing
