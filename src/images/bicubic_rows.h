#pragma once
// The bicubic resampler fed one source row at a time. A target row needs at most four source
// rows, so the resampler keeps only a ring of the last four rows it was given (and their
// horizontally resampled copies); whoever feeds it never has to hold the whole source, which is
// what lets thumbnails of very large pictures be made straight from the decoder.
//
// The bytes are those of the literal algorithm (extended-precision products and sums, each
// stored as a 64-bit real). Working that arithmetic per tap is slow, so every channel is first
// computed in two separable single-precision passes; the literal arithmetic and the separable
// sum differ from the exact real sum by far less than a known bound, so whenever the fast sum
// lies further than that bound from a rounding boundary (n + 0.5) both round to the same byte.
// Only the few channels closer than that are worked out again with the literal arithmetic.

#include "images/bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tavlo {

// One target column's or row's taps: source index (after the centre fallback) and weight, in
// tap order. Taps whose weight is exactly zero are left out: adding a zero product leaves the
// running sum as it is, so the bytes do not change.
struct BicubicTaps {
    int count = 0;
    int index[4] = {0, 0, 0, 0};
    double weight[4] = {0, 0, 0, 0};
};

// Taps of target position i along an axis of `sourceSize` source pixels sampled at `factor`.
BicubicTaps bicubicTaps(int i, double factor, int sourceSize);

// Source sampling step along an axis: sourceSize / targetSize as the resampler holds it.
double bicubicFactor(int sourceSize, int targetSize);

class BicubicRowResampler {
public:
    // Makes target rows [firstRow, endRow) of `target` (already sized to the target) from a
    // source of sourceWidth x sourceHeight. The target must outlive the resampler.
    BicubicRowResampler(int sourceWidth, int sourceHeight, Bitmap &target, int firstRow,
                        int endRow);
    ~BicubicRowResampler();
    BicubicRowResampler(const BicubicRowResampler &) = delete;
    BicubicRowResampler &operator=(const BicubicRowResampler &) = delete;

    // The next source row to feed, ascending; -1 once every target row is made. Rows that no
    // target row of the range samples are never asked for.
    int nextSourceRow() const;
    // The first and last source rows the range needs.
    int firstSourceRow() const;
    int lastSourceRow() const;

    // Room for the next source row (3 x sourceWidth bytes, blue, green, red), owned by the ring.
    std::uint8_t *rowBuffer();
    // rowBuffer() now holds nextSourceRow(): makes every target row that can be made.
    void rowFilled();
    // Feeds nextSourceRow() from memory the caller keeps unchanged until four more rows have
    // been fed (or the resampler is done), e.g. a row of a whole source bitmap.
    void pushRow(const std::uint8_t *row);

    // Channels that were worked out with the literal arithmetic (near a rounding boundary).
    std::int64_t exactChannels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tavlo
