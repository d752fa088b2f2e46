// The canvas record and its rectangle, text and image operations. Every clip is computed in 64
// bits, so the operations are exact for any 32-bit argument and cost no more than the pixels they
// touch.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

#include "kernels.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/internal/canvas_band.hpp"
#include "tarnic/internal/huge_pages.hpp"

namespace tarnic {
namespace {

constexpr Rgb kFreshPixel = 0x202020;
constexpr std::int64_t kDefaultAdvance = 8;

constexpr std::int32_t at_least_one(std::int32_t size) noexcept { return std::max(size, 1); }

void fill_rows(Rgb* first, std::size_t pitch, std::size_t rows, std::size_t run,
               Rgb color) noexcept {
  detail::chosen(detail::kernel_table.fill_rows)(first, pitch, rows, run, color);
}

// Rows a multiple of 128 bytes apart map a column's pixels to a few cache sets; one more cache
// line per row spreads them over all the sets.
constexpr std::int32_t stride_for(std::int32_t width) noexcept {
  constexpr std::int32_t kAliasingWidths = 32;
  constexpr std::int32_t kCacheLinePixels = 16;
  return width % kAliasingWidths == 0 ? width + kCacheLinePixels : width;
}

// The product of two sizes below 2^31 always fits 64 bits. In a 32-bit size_t it could wrap to a
// small count, and the drawing, which trusts stride x height, would run past the buffer.
std::size_t pixel_count(std::int32_t stride, std::int32_t height) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::ptrdiff_t>::max() / sizeof(Rgb);
  const std::uint64_t count =
      static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
  if (count > kMost) throw std::length_error("tarnic::Canvas: too many pixels");
  return static_cast<std::size_t>(count);
}

std::unique_ptr<Rgb[], detail::FreePixels> allocate_pixels(std::size_t count) {
  return std::unique_ptr<Rgb[], detail::FreePixels>(
      detail::allocate_page_buffer<Rgb>(count).release());
}

}  // namespace

void detail::fill_rows_portable(Rgb* first, std::size_t pitch, std::size_t rows, std::size_t run,
                                Rgb color) noexcept {
  fill_rows_body(first, pitch, rows, run, color);
}

void detail::FreePixels::operator()(Rgb* pixels) const noexcept {
  if (owns) FreePages{}(pixels);
}

std::int64_t count_characters(std::string_view text) noexcept {
  return std::count_if(text.begin(), text.end(), [](char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x80 || value > 0xBF;
  });
}

Canvas::Canvas(std::int32_t width, std::int32_t height) : Canvas(width, height, kFreshPixel) {}

// The first fill is the first touch of the memory, so no page is faulted in twice.
Canvas::Canvas(std::int32_t width, std::int32_t height, Rgb background)
    : pixels_(nullptr),
      width_(at_least_one(width)),
      height_(at_least_one(height)),
      stride_(stride_for(width_)),
      clip_right_(width_),
      clip_bottom_(height_) {
  pixels_ = allocate_pixels(pixel_count(stride_, height_));
  clear(background);
}

Canvas::Canvas(BandTag) noexcept
    : pixels_(nullptr, detail::FreePixels{false}),
      width_(1),
      height_(1),
      stride_(1),
      clip_right_(0),
      clip_bottom_(0) {}

void Canvas::view_rows(Canvas& frame, std::int32_t top, std::int32_t bottom) noexcept {
  pixels_ = {frame.pixels_.get(), detail::FreePixels{false}};
  font_.reset();
  width_ = frame.width_;
  height_ = frame.height_;
  stride_ = frame.stride_;
  color_ = 0;
  line_width_ = 1;
  clip_left_ = 0;
  clip_top_ = top;
  clip_right_ = width_;
  clip_bottom_ = bottom;
}

Canvas::Canvas(const Canvas& other)
    : pixels_(allocate_pixels(other.pixels().size())),
      font_(other.font_),
      width_(other.width_),
      height_(other.height_),
      stride_(other.stride_),
      color_(other.color_),
      line_width_(other.line_width_),
      clip_left_(other.clip_left_),
      clip_top_(other.clip_top_),
      clip_right_(other.clip_right_),
      clip_bottom_(other.clip_bottom_) {
  std::copy(other.pixels().begin(), other.pixels().end(), pixels_.get());
}

Canvas& Canvas::operator=(const Canvas& other) {
  if (this != &other) *this = Canvas(other);
  return *this;
}

void Canvas::clear(Rgb color) noexcept { fill_rows(pixels_.get(), 0, 1, pixels().size(), color); }

// The bounds are limited to the canvas in 64 bits, where x + w cannot overflow.
void Canvas::set_clip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) noexcept {
  const std::int64_t left = std::clamp<std::int64_t>(x, 0, width_);
  const std::int64_t top = std::clamp<std::int64_t>(y, 0, height_);
  const std::int64_t right = std::clamp<std::int64_t>(std::int64_t{x} + w, 0, width_);
  const std::int64_t bottom = std::clamp<std::int64_t>(std::int64_t{y} + h, 0, height_);
  if (left >= right || top >= bottom) {
    clip_left_ = clip_top_ = clip_right_ = clip_bottom_ = 0;
    return;
  }
  clip_left_ = static_cast<std::int32_t>(left);
  clip_top_ = static_cast<std::int32_t>(top);
  clip_right_ = static_cast<std::int32_t>(right);
  clip_bottom_ = static_cast<std::int32_t>(bottom);
}

void Canvas::reset_clip() noexcept {
  clip_left_ = clip_top_ = 0;
  clip_right_ = width_;
  clip_bottom_ = height_;
}

void Canvas::set_color(Rgb color) noexcept { color_ = color; }

void Canvas::set_line_width(std::int32_t width) noexcept { line_width_ = width == 0 ? 1 : width; }

void Canvas::set_font(Font font) noexcept { font_ = font; }

std::optional<Font> Canvas::font() const noexcept { return font_; }

void Canvas::fill_row_span(std::int64_t row, std::int64_t begin, std::int64_t end) noexcept {
  fill_area(begin, row, end, row + 1);
}

void Canvas::fill_area(std::int64_t left, std::int64_t top, std::int64_t right,
                       std::int64_t bottom) noexcept {
  left = std::max<std::int64_t>(left, clip_left_);
  top = std::max<std::int64_t>(top, clip_top_);
  right = std::min<std::int64_t>(right, clip_right_);
  bottom = std::min<std::int64_t>(bottom, clip_bottom_);
  if (left >= right || top >= bottom) return;
  const auto stride = static_cast<std::size_t>(stride_);
  auto run = static_cast<std::size_t>(right - left);
  auto rows = static_cast<std::size_t>(bottom - top);
  if (run == stride) {  // whole rows lie back to back: one run
    run *= rows;
    rows = 1;
  }
  fill_rows(pixels_.get() + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left),
            stride, rows, run, color_);
}

void Canvas::fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) noexcept {
  fill_area(x, y, std::int64_t{x} + w, std::int64_t{y} + h);
}

// Outline i is exactly the set of frame pixels whose distance to the nearest outer edge is i, so
// the outlines together form a band `outlines` pixels deep: full rows at the top and the bottom,
// `outlines` columns at each side of the rows between. Filling those four areas sets the same
// pixels as drawing outline after outline, at a cost bounded by the canvas area.
void Canvas::draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) noexcept {
  if (line_width_ < 1 || w < 0 || h < 0) return;
  const std::int64_t outlines =
      std::min({std::int64_t{line_width_}, std::int64_t{w} / 2 + 1, std::int64_t{h} / 2 + 1});
  // The frame covers [x, x + w] x [y, y + h], the far edges included.
  const std::int64_t left = x;
  const std::int64_t top = y;
  const std::int64_t right = std::int64_t{x} + w + 1;
  const std::int64_t bottom = std::int64_t{y} + h + 1;
  fill_area(left, top, right, top + outlines);
  fill_area(left, bottom - outlines, right, bottom);
  fill_area(left, top + outlines, left + outlines, bottom - outlines);
  fill_area(right - outlines, top + outlines, right, bottom - outlines);
}

void Canvas::draw_text(std::int32_t, std::int32_t, std::string_view) noexcept {}

// A text too wide for 32 bits measures INT32_MAX: wrapping would make it narrow or negative.
std::int32_t advance_width(std::string_view text, const std::optional<Font>& font) noexcept {
  const std::int64_t advance = font ? std::int64_t{font->advance} : kDefaultAdvance;
  const std::int64_t characters = count_characters(text);
  constexpr std::int32_t kWidest = std::numeric_limits<std::int32_t>::max();
  if (advance != 0 && characters > kWidest / advance) return kWidest;
  return static_cast<std::int32_t>(characters * advance);
}

std::int32_t Canvas::text_width(std::string_view text) const noexcept {
  return advance_width(text, font_);
}

// The block is clipped to the clip first; each of its rows is then one contiguous copy, cut short
// where a short source runs out. A block inside the canvas with a full source copies whole rows.
void Canvas::draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::span<const Rgb> source) noexcept {
  if (w < 1 || h < 1) return;
  const std::int64_t first_row = std::max<std::int64_t>(0, std::int64_t{clip_top_} - y);
  const std::int64_t end_row = std::min<std::int64_t>(h, std::int64_t{clip_bottom_} - y);
  const std::int64_t first_column = std::max<std::int64_t>(0, std::int64_t{clip_left_} - x);
  const std::int64_t end_column = std::min<std::int64_t>(w, std::int64_t{clip_right_} - x);
  if (first_column >= end_column) return;
  for (std::int64_t row = first_row; row < end_row; ++row) {
    const auto begin = static_cast<std::size_t>(row * w + first_column);
    if (begin >= source.size()) return;
    const auto end = std::min(static_cast<std::size_t>(row * w + end_column), source.size());
    const std::int64_t target = (y + row) * stride_ + x + first_column;
    std::copy(source.begin() + static_cast<std::ptrdiff_t>(begin),
              source.begin() + static_cast<std::ptrdiff_t>(end),
              pixels_.get() + static_cast<std::ptrdiff_t>(target));
  }
}

void detail::CanvasBand::attach(Canvas& frame, std::int32_t top, std::int32_t bottom) noexcept {
  top = std::clamp(top, 0, frame.height_);
  bottom = std::clamp(bottom, top, frame.height_);
  if (top == bottom) top = bottom = 0;  // the canvas's form of an empty clip
  canvas_.view_rows(frame, top, bottom);
  if (top == bottom) canvas_.clip_right_ = 0;
}

void detail::CanvasBand::clear(Rgb color) noexcept {
  const auto stride = static_cast<std::size_t>(canvas_.stride_);
  const auto top = static_cast<std::size_t>(canvas_.clip_top_);
  const auto rows = static_cast<std::size_t>(canvas_.clip_bottom_ - canvas_.clip_top_);
  if (rows == 0) return;
  fill_rows(canvas_.pixels_.get() + top * stride, 0, 1, rows * stride, color);
}

}  // namespace tarnic
