#pragma once

// The chunks around a compressed image: signature, IHDR, PLTE for a palette, IDAT, IEND.

#include <cstdint>
#include <span>
#include <vector>

#include "tarnic/canvas.hpp"

namespace tarnic::detail {

/// PNG colour types this encoder writes.
enum class PngColourType : std::uint8_t { Rgb = 2, Indexed = 3 };

/// What the IHDR chunk says of the image.
struct PngHeader {
  std::uint32_t width = 0;   ///< Pixels per row, at least 1.
  std::uint32_t height = 0;  ///< Rows, at least 1.
  std::uint8_t bit_depth = 8;  ///< 8 for RGB; 1, 2, 4 or 8 for indexed.
  PngColourType colour_type = PngColourType::Rgb;
};

/// The file for `zlib`, the compressed filtered rows; `palette` is written as PLTE when not empty.
/// A stream longer than a chunk may hold is split over several IDAT chunks.
std::vector<std::uint8_t> assemble_png(const PngHeader& header, std::span<const Rgb> palette,
                                       std::span<const std::uint8_t> zlib);

}  // namespace tarnic::detail
