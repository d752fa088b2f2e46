#pragma once

// The bytes of the files `write_png` writes (tarnic/png.hpp), for the libraries that fall back to
// them and for the tests that compare with them.

#include <cstdint>
#include <span>
#include <vector>

#include "tarnic/png.hpp"

namespace tarnic::detail {

/// The bytes of the file `write_png` writes for this image; empty for an image it refuses.
std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height,
                                     std::span<const std::uint8_t> rgb);
/// The bytes of the file `write_png` writes for this canvas; empty for a canvas it refuses.
std::vector<std::uint8_t> encode_png(const Canvas& canvas);

}  // namespace tarnic::detail
