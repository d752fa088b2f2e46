#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "arith.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/mp3.hpp"
#include "visible.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr std::uint64_t initial_bar_count = 16;
constexpr double initial_time = 0.6;
constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb cap_color = 0xF8FAFC;

std::vector<double> initial_bars() {
  std::vector<double> bars(initial_bar_count);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    bars[i] = spectrum_level(i, initial_bar_count, initial_time);
  }
  return bars;
}

/// Red above 85 %, amber above 60 %, the accent below.
Rgb bar_color(double r, Rgb accent) {
  if (r > 0.85) return 0xF87171;
  if (r > 0.6) return 0xFBBF24;
  return accent;
}

/// The horizontal pitch of one bar; 64-bit so that any bar count divides exactly.
Wrap32 bar_pitch(Wrap32 w, std::size_t n) {
  const std::int64_t inner = w - 16;
  return static_cast<std::int32_t>(inner / static_cast<std::int64_t>(n));
}

/// A bar's level limited to [0, 1], its height in pixels and its top row.
struct BarShape {
  double r;
  Wrap32 u;
  Wrap32 top;
};

BarShape bar_shape(double bar, Wrap32 base, Wrap32 plot_height) {
  const double r = std::clamp(bar, 0.0, 1.0);
  const Wrap32 u = detail::trunc(r * plot_height.get());
  return {r, u, base - u};
}

/// Where every bar stands: its left column, the row its bars rise from, its width and its height
/// at full level.
struct BarLayout {
  Wrap32 base;
  Wrap32 width;
  Wrap32 plot_height;
  Rgb accent;

  void paint_body(Painter& painter, Wrap32 left, const BarShape& s) const {
    fill_box(painter, left, s.top, width, s.u, bar_color(s.r, accent));
  }
  void paint_cap(Painter& painter, Wrap32 left, const BarShape& s) const {
    fill_box(painter, left, s.top - 4, width, 2, cap_color);
  }
};

/// The rows [first, first + count), each of which can be claimed once: from the last bar back, a
/// row's first claim is the call whose colour it shows.
class RowClaims {
 public:
  RowClaims(std::int64_t first, std::int64_t count)
      : first_(first),
        count_(count),
        unclaimed_(count),
        next_(static_cast<std::size_t>(count) + 1) {
    for (std::size_t r = 0; r < next_.size(); ++r) next_[r] = static_cast<std::int32_t>(r);
  }

  /// Claims the unclaimed rows among [top, top + height); answers whether there were any.
  bool claim(std::int64_t top, std::int64_t height) {
    const std::int64_t from = std::clamp<std::int64_t>(top - first_, 0, count_);
    const std::int64_t to = std::clamp<std::int64_t>(top + height - first_, 0, count_);
    bool claimed = false;
    for (std::int64_t r = unclaimed_from(from); r < to; r = unclaimed_from(r + 1)) {
      next_[static_cast<std::size_t>(r)] = static_cast<std::int32_t>(r + 1);
      --unclaimed_;
      claimed = true;
    }
    return claimed;
  }

  [[nodiscard]] bool all_claimed() const { return unclaimed_ == 0; }

 private:
  /// The first unclaimed row at or after r (count_ if none); halves the paths it walks.
  std::int64_t unclaimed_from(std::int64_t r) {
    auto at = static_cast<std::size_t>(r);
    while (next_[at] != static_cast<std::int32_t>(at)) {
      next_[at] = next_[static_cast<std::size_t>(next_[at])];
      at = static_cast<std::size_t>(next_[at]);
    }
    return static_cast<std::int64_t>(at);
  }

  std::int64_t first_;
  std::int64_t count_;
  std::int64_t unclaimed_;
  std::vector<std::int32_t> next_;
};

/// The rows [top, bottom) that some bar's body or cap may cover: the levels limit a bar's height to
/// between 0 and the plot height, unless its rows wrap around the 32-bit range.
struct ReachedRows {
  std::int64_t top;
  std::int64_t bottom;
};

ReachedRows reached_rows(const BarLayout& layout) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kBeyondHighest =
      std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  const std::int64_t base = layout.base;
  const std::int64_t highest = std::max<std::int64_t>(layout.plot_height, 0);
  const std::int64_t lowest = std::min<std::int64_t>(layout.plot_height, 0);
  // A body spans [base - u, base), a cap [base - u - 4, base - u - 2).
  const ReachedRows unwrapped{base - highest - 4, std::max(base, base - lowest - 2)};
  if (unwrapped.top >= kLowest && base - lowest < kBeyondHighest) return unwrapped;
  return {kLowest, std::int64_t{1} << 32};
}

/// More rows than this in an area leave the stacked bars to the plain loop.
constexpr std::int64_t kMostClaimedRows = std::int64_t{1} << 26;

/// With more bars than columns every bar stands on the same two columns, and each row of them shows
/// the last call that covers it. Those calls are found from the last bar back, which may stop once
/// every row of the area is claimed, and only they are made, in their order; the colour of the
/// last cap is set as the plain loop leaves it. Answers false for an area too tall to claim.
bool paint_stacked_bars(Painter& painter, const PaintArea& area, const std::vector<double>& bars,
                        Wrap32 left, const BarLayout& layout) {
  const ReachedRows reached = reached_rows(layout);
  const std::int64_t first_row = std::max(area.top, reached.top);
  const std::int64_t end_row = std::min(area.bottom, reached.bottom);
  if (end_row - first_row > kMostClaimedRows) return false;
  RowClaims rows(first_row, std::max<std::int64_t>(end_row - first_row, 0));
  // Call 2i is bar i's body, call 2i + 1 its cap; the owners are found last first.
  std::vector<std::size_t> owners;
  for (std::size_t i = bars.size(); i-- > 0 && !rows.all_claimed();) {
    const BarShape s = bar_shape(bars[i], layout.base, layout.plot_height);
    if (rows.claim(s.top - 4, 2)) owners.push_back(2 * i + 1);
    if (s.u >= 1 && rows.claim(s.top, s.u)) owners.push_back(2 * i);
  }
  for (auto call = owners.rbegin(); call != owners.rend(); ++call) {
    const BarShape s = bar_shape(bars[*call / 2], layout.base, layout.plot_height);
    if (*call % 2 == 1) {
      layout.paint_cap(painter, left, s);
    } else {
      layout.paint_body(painter, left, s);
    }
  }
  if (owners.empty() || owners.front() != 2 * bars.size() - 1) painter.set_color(cap_color);
  return true;
}

/// One bar and its cap line 2 pixels above it; a bar at level 0 draws only its cap.
void paint_bar(Painter& painter, Wrap32 left, const BarLayout& layout, double bar) {
  const BarShape s = bar_shape(bar, layout.base, layout.plot_height);
  layout.paint_body(painter, left, s);
  layout.paint_cap(painter, left, s);
}

/// Bar i stands at x + 8 + i x pitch. On a painter that answers its area only the bars reaching
/// its columns are drawn, and the cap colour of the last bar is set when that bar is left out.
void paint_bars(Painter& painter, const Mp3SpectrumBars& spectrum, Wrap32 x, Wrap32 pitch,
                const BarLayout& layout) {
  const std::vector<double>& bars = spectrum.bars;
  const std::optional<PaintArea> area = detail::limited_area(painter);
  const auto count = static_cast<std::int64_t>(bars.size());
  const detail::StepRanges shown =
      detail::steps_reaching_columns(area, x + 8, pitch, count, layout.width);
  if (area && pitch == 0 && !shown.empty() &&
      paint_stacked_bars(painter, *area, bars, x + 8, layout)) {
    return;
  }
  for (const detail::StepRange range : shown) {
    for (std::int64_t i = range.first; i < range.end; ++i) {
      const Wrap32 left = x + 8 + Wrap32(static_cast<std::int32_t>(i)) * pitch;
      paint_bar(painter, left, layout, bars[static_cast<std::size_t>(i)]);
    }
  }
  if (!shown.contains(count - 1)) painter.set_color(cap_color);
}

}  // namespace

double spectrum_level(std::uint64_t index, std::uint64_t count, double t) {
  const double i = static_cast<double>(index);
  const double weight = count >= 2 ? (i / static_cast<double>(count - 1)) * -0.65 + 1 : 1;
  const double level = (detail::sin(i * 1.7 + t * 2.1) * 0.45 + 0.55) * weight;
  return std::clamp(level, 0.02, 1.0);
}

Mp3SpectrumBars::Mp3SpectrumBars(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3SpectrumBars", x, y, w, h), bars(initial_bars()) {}

void Mp3SpectrumBars::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 plot_height = h - 32;
  const Wrap32 base = y + h - 10;

  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "SPECTRUM", caption_color);
  if (bars.empty()) return;
  const Wrap32 pitch = bar_pitch(w, bars.size());
  const Wrap32 width = pitch - 3 >= 3 ? pitch - 3 : Wrap32(2);
  paint_bars(painter, *this, x, pitch, BarLayout{base, width, plot_height, accent});
}

bool Mp3SpectrumBars::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  if (bars.empty()) return true;
  const double n = static_cast<double>(bars.size());
  const double offset_x = static_cast<double>(px) - common.x - 8;
  const double offset_y = static_cast<double>(py) - common.y - 22;
  const double k = std::clamp(n * offset_x / detail::span(Wrap32(common.w) - 16), 0.0, n - 1);
  bars[static_cast<std::size_t>(k)] =
      std::clamp(1 - offset_y / detail::span(Wrap32(common.h) - 32), 0.0, 1.0);
  return true;
}

bool Mp3SpectrumBars::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

}  // namespace tarnic
