#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "arith.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/mp3.hpp"
#include "visible.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr std::size_t initial_sample_count = 256;
constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb unplayed_color = 0x33415E;
constexpr Rgb playhead_color = 0xF8FAFC;

/// A fast wobble over a slow swell: enough shape to show off the columns without any audio.
std::vector<float> initial_samples() {
  std::vector<float> samples(initial_sample_count);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i);
    samples[i] = static_cast<float>(detail::sin(1.7 * t) * 0.3 +
                                    (detail::sin(0.31 * t) * 0.65) * detail::sin(0.043 * t));
  }
  return samples;
}

/// Column height of sample column c of n: at least 1 pixel, also for an empty list.
Wrap32 column_height(const std::vector<float>& samples, std::uint64_t c, std::uint64_t n,
                     Wrap32 plot_height) {
  if (samples.empty()) return 1;
  // c < n keeps the index below the count even when the 64-bit product wraps.
  const std::uint64_t index = c * samples.size() / n;
  const double s = samples[index];
  const Wrap32 a = detail::trunc(std::abs(s) * plot_height.get());
  return a < 2 ? Wrap32(1) : a;
}

/// Columns side by side, each a one-pixel fill from `top` of `height` rows in `color`. On a
/// painter that answers its area, each column is cut to the area's rows, columns left with no row
/// are left out, and neighbours of the same colour and cut extent are filled at once: the same
/// pixels, as no two columns overlap, in fewer and wider fills.
class ColumnFills {
 public:
  ColumnFills(Painter& painter, const std::optional<PaintArea>& area)
      : painter_(painter), area_(area) {}

  void add(std::int32_t index, Wrap32 x, Wrap32 top, Wrap32 height, Rgb color) {
    std::int64_t from = top;
    std::int64_t to = std::int64_t{top} + height.get();
    if (area_) {
      from = std::max(from, area_->top);
      to = std::min(to, area_->bottom);
      if (from >= to) return;
      if (count_ > 0 && x == x_ + count_ && from == from_ && to == to_ && color == color_) {
        count_ = count_ + 1;
        last_ = index;
        return;
      }
    }
    flush();
    x_ = x;
    from_ = from;
    to_ = to;
    color_ = color;
    count_ = 1;
    last_ = index;
  }

  void flush() {
    if (count_ == 0) return;
    painter_.set_color(color_);
    painter_.fill_rect(x_, static_cast<std::int32_t>(from_), count_,
                       static_cast<std::int32_t>(to_ - from_));
    count_ = 0;
  }

  /// The last column filled, -1 before the first.
  [[nodiscard]] std::int32_t last() const { return last_; }

 private:
  Painter& painter_;
  std::optional<PaintArea> area_;
  Wrap32 x_;
  std::int64_t from_ = 0;
  std::int64_t to_ = 0;
  Wrap32 count_ = 0;
  Rgb color_ = 0;
  std::int32_t last_ = -1;
};

void paint_columns(Painter& painter, const Mp3Waveform& wave) {
  const auto [x, y, w, h] = detail::box(wave.common);
  if (w <= 16) return;
  const Wrap32 columns = w - 16;
  const Wrap32 plot_height = h - 32;
  const Wrap32 mid = y + 22 + plot_height / 2;
  const Wrap32 left = x + 8;
  const auto n = static_cast<std::uint64_t>(columns.get());
  const auto color_of = [&](std::int32_t c) {
    const bool played = wave.playhead >= static_cast<double>(c) / columns.get();
    return played ? wave.accent : unplayed_color;
  };
  // Column c lands on column left + c: only those on the painter's area are drawn, and the colour
  // of the last column is set even when it is left out.
  const std::optional<PaintArea> area = detail::limited_area(painter);
  const detail::StepRanges shown = detail::steps_reaching_columns(area, left, 1, columns, 1);
  ColumnFills fills(painter, area);
  for (const detail::StepRange range : shown) {
    for (auto c = static_cast<std::int32_t>(range.first); c < range.end; ++c) {
      const Wrap32 a = column_height(wave.samples, static_cast<std::uint64_t>(c), n, plot_height);
      fills.add(c, left + c, mid - a / 2, a, color_of(c));
    }
  }
  fills.flush();
  if (fills.last() != columns - 1) painter.set_color(color_of(columns - 1));
}

/// The playhead a pointer at px selects: 0 at the left inner edge, 1 at the right one.
double playhead_at(const WidgetCore& core, std::int32_t px) {
  // In double, so that a drag to the far end of the canvas cannot wrap around.
  const double offset = static_cast<double>(px) - core.x - 8;
  const double columns = detail::span(Wrap32(core.w) - 16);
  return std::clamp(offset / columns, 0.0, 1.0);
}

}  // namespace

Mp3Waveform::Mp3Waveform(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3Waveform", x, y, w, h), samples(initial_samples()) {}

void Mp3Waveform::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 playhead_x = x + 8 + detail::trunc(playhead * (w - 16).get());

  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "WAVEFORM", caption_color);
  paint_columns(painter, *this);
  fill_box(painter, playhead_x, y + 22, 2, h - 32, playhead_color);
}

bool Mp3Waveform::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  playhead = playhead_at(common, px);
  return true;
}

bool Mp3Waveform::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool Mp3Waveform::on_motion(std::int32_t px, std::int32_t /*py*/) {
  if (common.pressed) playhead = playhead_at(common, px);
  return common.pressed;
}

}  // namespace tarnic
