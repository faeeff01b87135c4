#pragma once
// Conversion between stored reference units and desk pixels.

namespace tavlo {

// Nearest integer, halves to the even neighbour, computed in extended precision. Results beyond
// the int range saturate; NaN gives 0.
int roundHalfEven(long double value);

// round(v * now / reference): reference units -> desk pixels. A zero reference gives 0.
int toDesk(int value, int deskSize, int referenceSize);
// round(p * reference / now): desk pixels -> reference units. A zero desk size gives 0.
int toReference(int pixels, int deskSize, int referenceSize);

} // namespace tavlo
