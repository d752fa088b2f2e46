#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "arith.hpp"
#include "tarnic/mp3.hpp"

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

/// One bar and its cap line 2 pixels above it; a bar at level 0 draws only its cap.
void paint_bar(Painter& painter, Wrap32 left, Wrap32 base, Wrap32 width, Wrap32 plot_height,
               double bar, Rgb accent) {
  const double r = std::clamp(bar, 0.0, 1.0);
  const Wrap32 u = detail::trunc(r * plot_height.get());
  const Wrap32 top = base - u;
  fill_box(painter, left, top, width, u, bar_color(r, accent));
  fill_box(painter, left, top - 4, width, 2, cap_color);
}

}  // namespace

double spectrum_level(std::uint64_t index, std::uint64_t count, double t) {
  const double i = static_cast<double>(index);
  const double weight = count >= 2 ? (i / static_cast<double>(count - 1)) * -0.65 + 1 : 1;
  const double level = (std::sin(i * 1.7 + t * 2.1) * 0.45 + 0.55) * weight;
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
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Wrap32 left = x + 8 + Wrap32(static_cast<std::int32_t>(i)) * pitch;
    paint_bar(painter, left, base, width, plot_height, bars[i], accent);
  }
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
