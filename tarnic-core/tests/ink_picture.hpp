#pragma once

// Canvases drawn in one ink colour and read back as text, one line per row: '#' for a pixel of the
// ink colour, '.' for any other; and such pictures set pixel by pixel, to write a rule out
// literally and compare a canvas with it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tarnic/canvas.hpp"

namespace tarnic::test {

inline constexpr Rgb kInk = 0xABCDEF;

inline std::string picture(const Canvas& canvas) {
  std::string rows;
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (std::int32_t x = 0; x < canvas.width(); ++x) {
      rows += canvas.pixel(x, y) == kInk ? '#' : '.';
    }
    rows += '\n';
  }
  return rows;
}

inline std::string blank(std::int32_t width, std::int32_t height) {
  std::string rows;
  for (std::int32_t y = 0; y < height; ++y) {
    rows += std::string(static_cast<std::size_t>(width), '.') + '\n';
  }
  return rows;
}

inline Canvas inked_canvas(std::int32_t width, std::int32_t height, std::int32_t line_width = 1) {
  Canvas canvas(width, height);
  canvas.set_color(kInk);
  canvas.set_line_width(line_width);
  return canvas;
}

class Sketch {
 public:
  Sketch(std::int32_t width, std::int32_t height)
      : width_(width),
        height_(height),
        rows_(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.')) {}

  /// Inks column `c` of row `r`; a pixel off the picture is left out.
  void set(std::int64_t c, std::int64_t r) {
    if (c >= 0 && c < width_ && r >= 0 && r < height_) {
      rows_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
    }
  }

  /// The picture in the form `picture` gives a canvas.
  [[nodiscard]] std::string text() const {
    std::string joined;
    for (const std::string& row : rows_) joined += row + '\n';
    return joined;
  }

 private:
  std::int64_t width_;
  std::int64_t height_;
  std::vector<std::string> rows_;
};

}  // namespace tarnic::test
