// Colour counting. Pictures of widgets repeat whole rows and long runs within a row, so a row equal
// to the one above copies its indices and a pixel equal to its left neighbour takes its index;
// only the others look their colour up, in a small open-addressing hash table.

#include "tarnic/internal/image/palette.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "pixel_runs.hpp"

namespace tarnic::detail {
namespace {

class ColourTable {
 public:
  // The index of `colour` (its top byte cleared), given the next free one when new; nothing when
  // the palette is full.
  std::optional<std::uint8_t> index_of(Rgb colour, std::vector<Rgb>& palette) noexcept {
    // Multiplicative hashing: the top bits of the product depend on every colour bit.
    std::size_t slot = (colour * 0x9E3779B1u) >> (32 - kSlotBits);
    const Rgb key = colour | kUsed;
    for (;; slot = (slot + 1) & (kSlots - 1)) {
      if (keys_[slot] == key) return indices_[slot];
      if (keys_[slot] == 0) break;
    }
    if (palette.size() == kMostPaletteColours) return std::nullopt;
    keys_[slot] = key;
    indices_[slot] = static_cast<std::uint8_t>(palette.size());
    palette.push_back(colour);
    return indices_[slot];
  }

 private:
  // Four slots per colour at most keep the probe sequences short.
  static constexpr unsigned kSlotBits = 10;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  // Marks a used slot, so that black is a key like any other.
  static constexpr Rgb kUsed = 0x01000000;
  std::array<Rgb, kSlots> keys_{};
  std::array<std::uint8_t, kSlots> indices_{};
};

// Indexes one row whose pixels are not all those of the row above; false when a colour does not
// fit in the palette.
bool index_row(const Rgb* pixels, std::size_t width, ColourTable& table, IndexedPixels& out,
               std::uint8_t* indices) {
  std::size_t x = 0;
  while (x < width) {
    const Rgb colour = pixels[x] & kColourBits;
    const std::optional<std::uint8_t> index = table.index_of(colour, out.palette);
    if (!index) return false;
    const std::size_t run = colour_run(pixels + x, width - x, colour);
    std::memset(indices + x, *index, run);
    x += run;
  }
  return true;
}

}  // namespace

std::optional<IndexedPixels> index_colours(const Canvas& canvas) {
  const auto width = static_cast<std::size_t>(canvas.width());
  const auto height = static_cast<std::size_t>(canvas.height());
  IndexedPixels out;
  out.indices.resize(width * height);
  ColourTable table;
  for (std::size_t y = 0; y < height; ++y) {
    const Rgb* pixels = canvas.row(static_cast<std::int32_t>(y)).data();
    std::uint8_t* indices = out.indices.data() + y * width;
    if (y > 0 && same_colour_prefix(pixels, canvas.row(static_cast<std::int32_t>(y - 1)).data(),
                                    width) == width) {
      std::memcpy(indices, indices - width, width);
    } else if (!index_row(pixels, width, table, out, indices)) {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace tarnic::detail
