#pragma once
// The desk's fonts are the Japanese Windows fonts by name; where they are missing, the IPA
// fonts stand in with close metrics.

namespace tavlo {

inline constexpr const char *kDeskFont = "ＭＳ Ｐゴシック";
inline constexpr const char *kFixedFont = "ＭＳ ゴシック";

// Call once after the application object exists.
void installFontSubstitutes();

} // namespace tavlo
