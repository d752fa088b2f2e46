#pragma once

// A canvas of at most 256 colours as palette indices, found in one pass over its pixels.

#include <cstdint>
#include <optional>
#include <vector>

#include "tarnic/canvas.hpp"

namespace tarnic::detail {

/// The most colours a PNG palette holds.
inline constexpr std::size_t kMostPaletteColours = 256;

/// A canvas's pixels as indices into its colours.
struct IndexedPixels {
  /// Each colour once, as 0x00RRGGBB, in the order the rows first show them (left to right, top
  /// to bottom): the same canvas always gives the same palette.
  std::vector<Rgb> palette;
  /// Pixel (x, y) is element x + y * width, the index of its colour in `palette`.
  std::vector<std::uint8_t> indices;
};

/// The canvas as palette indices, its top bytes ignored; nothing when it has more than 256
/// colours, found at the first pixel of the 257th.
std::optional<IndexedPixels> index_colours(const Canvas& canvas);

}  // namespace tarnic::detail
