// The row-fed bicubic resampler: a ring of four source rows, two separable single-precision
// passes, and the literal extended-precision arithmetic for the channels that lie too close to
// a rounding boundary for the fast sum to decide.
//
// Why the fast sum decides the byte: let S be the exact real sum of the 16 products
// p x wx x wy, with wx and wy the 64-bit weights both computations share. The literal
// arithmetic (products rounded to 64-bit mantissas, each running sum to 64 and then 53 bits,
// 16 steps) stays within 32 x 2^-53 x M of S, where M = 255 x Ax x Ay bounds every partial sum
// (Ax, Ay: largest sum of |weight| over a column's or row's taps, at most 1.5 for this kernel).
// The separable sum in floats (weights rounded to floats, four products and three additions a
// pass) stays within 2 x g5 x M x (1 + g5) of S, with g5 = 5u / (1 - 5u) and u = 2^-24. When
// the fast sum lies further than twice the sum of both bounds from every n + 0.5, S and the
// literal sum lie strictly on the same side of each boundary, so both round to the same
// integer, and both clamp alike. Exactly at the clamp edges (-0.5 and 255.5) either side gives
// the same byte, but checking them too costs nothing.

#include "images/bicubic_rows.h"

#include "images/resampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlo {

namespace {

using Ext = long double;

inline double stored(Ext v) {
    return static_cast<double>(v);
}

typedef float F4 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));
typedef std::uint8_t U8x4 __attribute__((vector_size(4)));

// Blue, green, red of the pixel at p and, in the fourth lane, whatever byte follows (ignored).
inline F4 loadPixel4(const std::uint8_t *p) {
#if defined(__SSE2__)
    std::int32_t bytes;
    std::memcpy(&bytes, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
    return F4(_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
#else
    U8x4 v;
    std::memcpy(&v, p, 4);
    return __builtin_convertvector(v, F4);
#endif
}

// The same without touching the byte after the pixel (for the last pixel of a row).
inline F4 loadPixel3(const std::uint8_t *p) {
    const U8x4 v = {p[0], p[1], p[2], 0};
    return __builtin_convertvector(v, F4);
}

// Rounds the first three lanes to the nearest integer (ties to even), clamps them to 0..255
// and puts them into the low three bytes of `bytes`. Returns a bit for each of the three lanes
// lying further than `lim` from that integer, i.e. too near n + 0.5 to decide.
inline unsigned roundToBytes(F4 acc, F4 lim, std::uint32_t &bytes) {
#if defined(__SSE2__)
    // Adding and taking away 1.5 x 2^23 rounds to the nearest integer, ties to even.
    const __m128 magic = _mm_set1_ps(12582912.0f);
    const __m128 rounded = _mm_sub_ps(_mm_add_ps(__m128(acc), magic), magic);
    const __m128 dist = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(__m128(acc), rounded));
    const unsigned unsure = unsigned(_mm_movemask_ps(_mm_cmpgt_ps(dist, __m128(lim)))) & 7u;
    const __m128i ints = _mm_cvttps_epi32(rounded);
    const __m128i words = _mm_packs_epi32(ints, ints);
    bytes = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    return unsure;
#else
    const F4 magic = {12582912.0f, 12582912.0f, 12582912.0f, 12582912.0f};
    const F4 rounded = (acc + magic) - magic;
    const F4 dist = acc - rounded;
    const I4 far = (dist > lim) | (dist < -lim);
    I4 value = __builtin_convertvector(rounded, I4);
    value = value < 0 ? 0 : value;
    value = value > 255 ? 255 : value;
    bytes =
        std::uint32_t(value[0]) | (std::uint32_t(value[1]) << 8) | (std::uint32_t(value[2]) << 16);
    return (far[0] ? 1u : 0u) | (far[1] ? 2u : 0u) | (far[2] ? 4u : 0u);
#endif
}

// Column taps in the layout of the fast pass: always four, unused ones with weight zero.
struct FastTaps {
    std::int32_t offset[4];
    float weight[4];
    bool single; // one tap of weight 1
};

double absWeightSum(const BicubicTaps &t) {
    double s = 0;
    for (int k = 0; k < t.count; ++k)
        s += std::fabs(t.weight[k]);
    return s;
}

} // namespace

BicubicTaps bicubicTaps(int i, double factor, int sourceSize) {
    const double pos = stored(Ext(i) * Ext(factor));
    int centre = static_cast<int>(pos); // pos >= 0: truncation is floor
    if (centre > sourceSize - 1)
        centre = sourceSize - 1; // cannot happen for in-range targets; keeps reads inside
    BicubicTaps t;
    for (int k = 0; k < 4; ++k) {
        const int tap = static_cast<int>(pos) - 1 + k;
        const double d = stored(std::fabs(Ext(pos) - Ext(tap)));
        const double weight = bicubicWeight(d);
        if (weight == 0.0)
            continue;
        t.weight[t.count] = weight;
        t.index[t.count] = (tap >= 0 && tap <= sourceSize - 1) ? tap : centre;
        ++t.count;
    }
    return t;
}

double bicubicFactor(int sourceSize, int targetSize) {
    return stored(Ext(sourceSize) / Ext(targetSize));
}

struct BicubicRowResampler::Impl {
    int ws = 0;
    int hs = 0;
    int width = 0;
    Bitmap *target = nullptr;
    int firstRow = 0;
    int endRow = 0;

    std::vector<BicubicTaps> columns; // exact taps, indices as byte offsets
    std::vector<FastTaps> fastColumns;
    int safeEnd = 0; // columns before this never read the row's last pixel
    bool allColumnsSingle = true;
    std::vector<BicubicTaps> rows; // exact taps of target rows firstRow..endRow-1
    std::vector<int> needed;       // source rows to be fed, ascending
    std::size_t nextNeeded = 0;
    int nextOut = 0;

    struct Slot {
        int sourceRow = -1;
        const std::uint8_t *raw = nullptr;
        std::vector<std::uint8_t> own; // storage for rows fed through rowBuffer()
        std::vector<F4> horizontal;    // the row resampled to the target width
        bool horizontalDone = false;   // made when a target row first needs it
    };
    Slot ring[4];
    int fed = 0;
    float limit = 0.5f; // largest distance from an integer the fast sum may decide alone
    std::int64_t exactCount = 0;

    void horizontalPass(const std::uint8_t *raw, F4 *out) const {
        for (int ix = 0; ix < safeEnd; ++ix) {
            const FastTaps &t = fastColumns[std::size_t(ix)];
            if (t.single) {
                out[ix] = loadPixel4(raw + t.offset[0]);
                continue;
            }
            out[ix] = loadPixel4(raw + t.offset[0]) * t.weight[0] +
                      loadPixel4(raw + t.offset[1]) * t.weight[1] +
                      loadPixel4(raw + t.offset[2]) * t.weight[2] +
                      loadPixel4(raw + t.offset[3]) * t.weight[3];
        }
        for (int ix = safeEnd; ix < width; ++ix) {
            const FastTaps &t = fastColumns[std::size_t(ix)];
            out[ix] = loadPixel3(raw + t.offset[0]) * t.weight[0] +
                      loadPixel3(raw + t.offset[1]) * t.weight[1] +
                      loadPixel3(raw + t.offset[2]) * t.weight[2] +
                      loadPixel3(raw + t.offset[3]) * t.weight[3];
        }
    }

    Slot &slotOf(int sourceRow) {
        for (Slot &s : ring)
            if (s.sourceRow == sourceRow)
                return s;
        return ring[0]; // unreachable: the ring always holds the rows a target row needs
    }

    // The literal arithmetic for channel c (0 blue, 1 green, 2 red) of target pixel ix.
    static std::uint8_t exactChannel(const BicubicTaps &col, const BicubicTaps &row,
                                     const std::uint8_t *const *raws, int c) {
        double sum = 0.0;
        for (int j = 0; j < row.count; ++j) {
            const Ext wy = row.weight[j];
            for (int i = 0; i < col.count; ++i) {
                const Ext wx = col.weight[i];
                sum = stored(Ext(sum) + Ext(raws[j][col.index[i] + c]) * wx * wy);
            }
        }
        const double r = std::nearbyint(sum);
        if (!(r >= 0.0))
            return 0;
        if (r > 255.0)
            return 255;
        return static_cast<std::uint8_t>(r);
    }

    // At whole-number positions a column or row has the single tap of weight 1, and the
    // literal sum is that source byte exactly: such pixels are copied.
    void copyRow(const std::uint8_t *raw, std::uint8_t *out) const {
        for (int ix = 0; ix < width; ++ix)
            std::memcpy(out + 3 * ix, raw + columns[std::size_t(ix)].index[0], 3);
    }

    const F4 *horizontalOf(Slot &slot) {
        if (!slot.horizontalDone) {
            horizontalPass(slot.raw, slot.horizontal.data());
            slot.horizontalDone = true;
        }
        return slot.horizontal.data();
    }

    void makeRow(int iy) {
        const BicubicTaps &row = rows[std::size_t(iy - firstRow)];
        if (row.count == 1 && allColumnsSingle) {
            copyRow(slotOf(row.index[0]).raw, target->row(iy));
            return;
        }
        const F4 *h[4];
        float wy[4];
        const std::uint8_t *raws[4];
        for (int j = 0; j < 4; ++j) {
            Slot &s = slotOf(row.index[j < row.count ? j : 0]);
            h[j] = horizontalOf(s);
            raws[j] = s.raw;
            wy[j] = j < row.count ? float(row.weight[j]) : 0.0f;
        }
        const F4 lim = {limit, limit, limit, limit};
        std::uint8_t *out = target->row(iy);
        for (int ix = 0; ix < width; ++ix) {
            const F4 acc =
                h[0][ix] * wy[0] + h[1][ix] * wy[1] + h[2][ix] * wy[2] + h[3][ix] * wy[3];
            std::uint32_t bytes;
            const unsigned unsure = roundToBytes(acc, lim, bytes);
            std::uint8_t *px = out + 3 * ix;
            // Four bytes at a time: the fourth is the next pixel's, written over next.
            if (ix + 1 < width)
                std::memcpy(px, &bytes, 4);
            else
                std::memcpy(px, &bytes, 3);
            if (unsure) {
                const BicubicTaps &col = columns[std::size_t(ix)];
                for (int c = 0; c < 3; ++c) {
                    if (unsure & (1u << c)) {
                        px[c] = exactChannel(col, row, raws, c);
                        ++exactCount;
                    }
                }
            }
        }
    }

    void feed(int sourceRow, const std::uint8_t *raw) {
        Slot &s = ring[fed % 4];
        s.sourceRow = sourceRow;
        s.raw = raw;
        s.horizontalDone = false;
        ++fed;
        ++nextNeeded;
        while (nextOut < endRow) {
            const BicubicTaps &row = rows[std::size_t(nextOut - firstRow)];
            const int last = *std::max_element(row.index, row.index + row.count);
            if (last > sourceRow)
                break;
            makeRow(nextOut++);
        }
    }
};

BicubicRowResampler::BicubicRowResampler(int sourceWidth, int sourceHeight, Bitmap &target,
                                         int firstRow, int endRow)
    : d(std::make_unique<Impl>()) {
    Impl &m = *d;
    m.ws = sourceWidth;
    m.hs = sourceHeight;
    m.width = target.width();
    m.target = &target;
    m.firstRow = std::clamp(firstRow, 0, target.height());
    m.endRow = std::clamp(endRow, m.firstRow, target.height());
    m.nextOut = m.firstRow;

    const double wfactor = bicubicFactor(m.ws, m.width);
    const double hfactor = bicubicFactor(m.hs, target.height());
    double ax = 0;
    m.columns.resize(std::size_t(m.width));
    m.fastColumns.resize(std::size_t(m.width));
    m.safeEnd = m.width;
    for (int ix = 0; ix < m.width; ++ix) {
        BicubicTaps &t = m.columns[std::size_t(ix)];
        t = bicubicTaps(ix, wfactor, m.ws);
        ax = std::max(ax, absWeightSum(t));
        m.allColumnsSingle = m.allColumnsSingle && t.count == 1;
        FastTaps &f = m.fastColumns[std::size_t(ix)];
        f.single = t.count == 1;
        for (int k = 0; k < 4; ++k) {
            t.index[k] *= 3; // byte offset within the row (unused taps stay 0)
            f.offset[k] = k < t.count ? t.index[k] : t.index[0];
            f.weight[k] = k < t.count ? float(t.weight[k]) : 0.0f;
            if (k < t.count && t.index[k] == 3 * (m.ws - 1))
                m.safeEnd = std::min(m.safeEnd, ix);
        }
    }

    double ay = 0;
    m.rows.reserve(std::size_t(m.endRow - m.firstRow));
    for (int iy = m.firstRow; iy < m.endRow; ++iy) {
        m.rows.push_back(bicubicTaps(iy, hfactor, m.hs));
        const BicubicTaps &t = m.rows.back();
        ay = std::max(ay, absWeightSum(t));
        for (int k = 0; k < t.count; ++k)
            m.needed.push_back(t.index[k]);
    }
    std::sort(m.needed.begin(), m.needed.end());
    m.needed.erase(std::unique(m.needed.begin(), m.needed.end()), m.needed.end());

    const double u = std::ldexp(1.0, -24);
    const double g5 = 5 * u / (1 - 5 * u);
    const double bound = 255 * ax * ay;
    const double fastError = 2 * g5 * bound * (1 + g5);
    const double literalError = 32 * std::ldexp(1.0, -53) * bound;
    m.limit = float(0.5 - 2 * (fastError + literalError));

    for (Impl::Slot &s : m.ring)
        s.horizontal.resize(std::size_t(m.width));
}

BicubicRowResampler::~BicubicRowResampler() = default;

int BicubicRowResampler::nextSourceRow() const {
    return d->nextNeeded < d->needed.size() ? d->needed[d->nextNeeded] : -1;
}

int BicubicRowResampler::firstSourceRow() const {
    return d->needed.empty() ? -1 : d->needed.front();
}

int BicubicRowResampler::lastSourceRow() const {
    return d->needed.empty() ? -1 : d->needed.back();
}

std::uint8_t *BicubicRowResampler::rowBuffer() {
    Impl::Slot &s = d->ring[d->fed % 4];
    if (s.own.empty())
        s.own.resize(std::size_t(d->ws) * 3 + 1); // one spare byte for four-byte pixel loads
    return s.own.data();
}

void BicubicRowResampler::rowFilled() {
    const int row = nextSourceRow();
    if (row < 0)
        return;
    d->feed(row, rowBuffer());
}

void BicubicRowResampler::pushRow(const std::uint8_t *row) {
    const int sourceRow = nextSourceRow();
    if (sourceRow < 0)
        return;
    d->feed(sourceRow, row);
}

std::int64_t BicubicRowResampler::exactChannels() const {
    return d->exactCount;
}

} // namespace tavlo
