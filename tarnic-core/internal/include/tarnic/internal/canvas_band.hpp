#pragma once

// A band of rows of a canvas that one thread draws into while others draw the other rows of the
// same frame, each with a drawing state of its own: a canvas's state (colour, line width, clip)
// cannot be shared between threads, and its pixels cannot be copied per thread without paying
// for the copy.

#include <cstdint>

#include "tarnic/canvas.hpp"

namespace tarnic::detail {

/// Rows [top, bottom) of a frame, drawn through `painter()` with a drawing state that starts as a
/// new canvas's. Every call sets exactly the pixels of those rows it sets on the frame and no
/// other: bands of disjoint rows may draw at once on different threads. The frame must outlive
/// the band's drawing and keep its size; the band keeps its arc outlines across frames.
class CanvasBand {
 public:
  /// A band of no rows of no frame: it draws nothing until `attach`.
  CanvasBand() noexcept : canvas_(Canvas::BandTag{}) {}
  CanvasBand(const CanvasBand&) = delete;
  CanvasBand& operator=(const CanvasBand&) = delete;

  /// Becomes rows [top, bottom) of `frame`, limited to its rows (none when the range is empty),
  /// with a new canvas's drawing state.
  void attach(Canvas& frame, std::int32_t top, std::int32_t bottom) noexcept;
  /// Sets every pixel of the band's rows, their padding included, to `color`: the band's part of
  /// the frame's `clear`.
  void clear(Rgb color) noexcept;
  /// The painter that draws into the band's rows.
  [[nodiscard]] Painter& painter() noexcept { return canvas_; }
  /// The drawing state the band's calls left: colour, line width and font.
  [[nodiscard]] const Canvas& state() const noexcept { return canvas_; }
  /// The band's first row.
  [[nodiscard]] std::int32_t top() const noexcept { return canvas_.clip_top_; }
  /// One past the band's last row; `top()` when it has none.
  [[nodiscard]] std::int32_t bottom() const noexcept { return canvas_.clip_bottom_; }

 private:
  Canvas canvas_;
};

}  // namespace tarnic::detail
