#include <algorithm>
#include <cmath>

#include "arith.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr std::int32_t segment_count = 18;
constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb peak_color = 0xF8FAFC;

/// Red above 85 % of full scale, amber above 60 %, green below; unlit above the level.
Rgb segment_color(double f, double level) {
  if (level < f) return 0x273449;
  if (f > 0.85) return 0xF87171;
  if (f > 0.6) return 0xFBBF24;
  return 0x34D399;
}

/// Segments leave a 2-pixel gap on their pitch, except that short meters draw 2-pixel slivers.
Wrap32 segment_height(Wrap32 meter_height) {
  const Wrap32 pitch = meter_height / segment_count;
  return pitch < 5 ? Wrap32(2) : pitch - 2;
}

void paint_segments(Painter& painter, Wrap32 x, Wrap32 w, Wrap32 meter_height, Wrap32 base,
                    double level) {
  const Wrap32 width = w - 20;
  if (width <= 0) return;
  const Wrap32 height = segment_height(meter_height);
  for (std::int32_t i = 1; i <= segment_count; ++i) {
    const double f = static_cast<double>(i) / segment_count;
    painter.set_color(segment_color(f, level));
    painter.fill_rect(x + 10, base - detail::trunc(f * meter_height.get()), width, height);
  }
}

}  // namespace

Mp3VuMeter::Mp3VuMeter(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3VuMeter", x, y, w, h) {}

void Mp3VuMeter::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 meter_height = h - 32;
  const Wrap32 base = y + h - 10;

  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "VU", caption_color);
  paint_segments(painter, x, w, meter_height, base, level);
  fill_box(painter, x + 6, base - detail::trunc(meter_height.get() * peak), w - 12, 2, peak_color);
}

bool Mp3VuMeter::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  const double offset = static_cast<double>(py) - common.y - 22;
  const double meter_height = detail::span(Wrap32(common.h) - 32);
  level = std::clamp(1 - offset / meter_height, 0.0, 1.0);
  // fmax, not max: a peak that is not a number would otherwise never rise again.
  peak = std::fmax(peak, level);
  return true;
}

bool Mp3VuMeter::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

}  // namespace tarnic
