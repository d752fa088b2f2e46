#pragma once

// A canvas's pixels without the padding at the end of its rows, for comparing pictures.

#include <cstdint>
#include <vector>

#include "tarnic/canvas.hpp"

namespace tarnic::test {

/// Row after row, `width()` pixels each: pixel (x, y) is element x + y * width().
inline std::vector<Rgb> packed_pixels(const Canvas& canvas) {
  std::vector<Rgb> pixels;
  pixels.reserve(static_cast<std::size_t>(canvas.width()) *
                 static_cast<std::size_t>(canvas.height()));
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    const auto row = canvas.row(y);
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  return pixels;
}

}  // namespace tarnic::test
