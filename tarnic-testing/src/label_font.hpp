#pragma once

// A bitmap font of 5 x 7 pixels for the labels of the side-by-side pictures: the letters of
// "expected", "diff" and "actual", the digits, the comma and the space. The canvas draws no
// text, and a font file would make the pictures depend on the machine; these glyphs are the same
// bytes everywhere.

#include <cstdint>
#include <string_view>

namespace tarnic::testing::detail {

inline constexpr std::int32_t kGlyphWidth = 5;
inline constexpr std::int32_t kGlyphHeight = 7;
/// Columns from one glyph's left edge to the next one's.
inline constexpr std::int32_t kGlyphAdvance = kGlyphWidth + 1;

/// Whether the pixel at (x, y) of `c`'s glyph is set, 0 <= x < 5 and 0 <= y < 7; a character the
/// font lacks is blank.
bool glyph_pixel(char c, std::int32_t x, std::int32_t y) noexcept;

}  // namespace tarnic::testing::detail
