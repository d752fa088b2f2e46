#pragma once

// A zlib stream made in one pass over the pixels, for the fast encoding.

#include <cstdint>
#include <vector>

#include "tarnic/canvas.hpp"

namespace tarnic::detail {

/// The zlib stream of the canvas's RGB rows, each with filter None: a pixel the row above repeats
/// is a copy from that row, a run of one colour a copy of the pixel to its left, any other pixel
/// three literal bytes, all in deflate's fixed codes.
std::vector<std::uint8_t> fast_zlib_stream(const Canvas& canvas);

}  // namespace tarnic::detail
