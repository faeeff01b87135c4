#pragma once
// Helpers shared by the image tests: deterministic test pictures, file access and a reader of the
// quantisation tables in a JPEG file.

#include "images/bitmap.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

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

// Something like a photograph, for JPEG: soft light over the frame, a disc and a band with
// sharp edges, fine texture and a little sensor noise, in all three colours. Smooth areas and
// edges make the decoder and the resampler work as they do on camera pictures. Made row by row
// from per-column tables, so that 24 megapixels take well under a second and a very large
// picture never has to be held whole.
class PhotoPattern {
public:
    PhotoPattern(int width, int height, unsigned seed)
        : m_width(width), m_height(height), m_seed(seed), m_sin(std::size_t(width)),
          m_cos(std::size_t(width)), m_weave(std::size_t(width)) {
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / std::max(1, width - 1);
            m_sin[std::size_t(x)] = std::sin(3.1 * fx + seed);
            m_cos[std::size_t(x)] = std::cos(3.1 * fx + seed);
            m_weave[std::size_t(x)] = std::sin(0.9 * x);
        }
    }

    void row(int y, std::uint8_t *bgr) const {
        const double fy = double(y) / std::max(1, m_height - 1);
        const double sinY = std::sin(1.7 * fy), cosY = std::cos(1.7 * fy);
        const double weaveY = (fy > 0.5 ? 14 : 5) * std::sin(0.7 * y);
        std::uint32_t noise = m_seed * 2654435761u + std::uint32_t(y) * 40503u + 1u;
        const double longer = std::max(m_width, m_height);
        const double cx = 0.35 + 0.1 * (m_seed % 3), cy = 0.55, radius = 0.18;
        const double dy = (fy - cy) * m_height / longer;
        for (int x = 0; x < m_width; ++x) {
            const std::size_t i = std::size_t(x);
            const double fx = double(x) / std::max(1, m_width - 1);
            // Light: a diagonal fall-off and a wide soft wave.
            const double light = 150 + 60 * (fx - fy) + 40 * (m_sin[i] * cosY + m_cos[i] * sinY);
            const double dx = (fx - cx) * m_width / longer;
            const bool disc = dx * dx + dy * dy < radius * radius;
            const bool band = std::fabs(fx + 0.5 * fy - 0.9) < 0.04;
            // Texture: a fine weave, stronger in the lower half (grass, cloth).
            const double weave = weaveY * m_weave[i];
            noise = noise * 1664525u + 1013904223u;
            const double grain = double(int(noise >> 29) - 4); // -4..3
            double r = light + weave + grain, g = light * 0.9 + weave + grain,
                   b = light * 0.75 + 30 * fy + grain;
            if (disc) {
                r = 0.8 * r + 50;
                g *= 0.5;
                b *= 0.4;
            }
            if (band) {
                r *= 0.3;
                g *= 0.4;
                b = 0.6 * b + 90;
            }
            bgr[3 * x] = std::uint8_t(std::clamp(b, 0.0, 255.0));
            bgr[3 * x + 1] = std::uint8_t(std::clamp(g, 0.0, 255.0));
            bgr[3 * x + 2] = std::uint8_t(std::clamp(r, 0.0, 255.0));
        }
    }

private:
    int m_width, m_height;
    unsigned m_seed;
    std::vector<double> m_sin, m_cos, m_weave;
};

inline Bitmap photoBitmap(int width, int height, unsigned seed) {
    Bitmap bitmap(width, height);
    const PhotoPattern pattern(width, height, seed);
    for (int y = 0; y < height; ++y)
        pattern.row(y, bitmap.row(y));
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
