#include <algorithm>

#include "arith.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr double min_speed = 0.5;
constexpr double max_speed = 2.0;
constexpr double wheel_step = 0.05;
constexpr std::int32_t tick_count = 7;
constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb dial_color = 0x111827;
constexpr Rgb dial_rim_color = 0x475569;
constexpr Rgb tick_color = 0x64748B;
constexpr Rgb text_color = 0xE2E8F0;

double limit_speed(double speed) { return std::clamp(speed, min_speed, max_speed); }

/// The speed a pointer at px selects: the whole width spans 0.5x to 2x.
double speed_at(const WidgetCore& core, std::int32_t px) {
  // In double, so that a drag to the far end of the canvas cannot wrap around.
  const double offset = static_cast<double>(px) - core.x;
  return limit_speed(offset / detail::span(core.w) * 1.5 + 0.5);
}

struct Point {
  Wrap32 x;
  Wrap32 y;
};

/// The point at `radius` along angle a, counter-clockwise from 3 o'clock.
Point along(Wrap32 cx, Wrap32 cy, double a, double radius) {
  const detail::SineCosine at = detail::sincos(a);
  return {cx + detail::trunc(at.cos * radius), cy - detail::trunc(at.sin * radius)};
}

/// Seven ticks a quarter of pi apart (rounded to 0.785), drawn whatever the knob's size.
void paint_ticks(Painter& painter, Wrap32 cx, Wrap32 cy, Wrap32 g) {
  for (std::int32_t k = 0; k < tick_count; ++k) {
    const double a = 2.356 - 0.785 * k;
    const Point inner = along(cx, cy, a, g - 26);
    const Point outer = along(cx, cy, a, g - 20);
    stroke_line(painter, inner.x, inner.y, outer.x, outer.y, tick_color);
  }
}

}  // namespace

Mp3SpeedKnob::Mp3SpeedKnob(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3SpeedKnob", x, y, w, h) {}

void Mp3SpeedKnob::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cx = x + w / 2;
  const Wrap32 cy = y + h / 2 + 2;
  const Wrap32 g = std::min(w, h) / 2;
  // The pointer falls from 2.356 rad at 0.5x, clockwise through straight up, to -2.356 at 2x.
  const Point tip = along(cx, cy, (speed - 0.5) / -1.5 * 4.712 + 2.356, g - 30);

  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "SPEED", caption_color);
  fill_circle(painter, cx, cy, g - 24, dial_color);  // g - 24 >= 1 exactly when min(w, h) > 49
  stroke_circle(painter, cx, cy, g - 24, dial_rim_color);
  paint_ticks(painter, cx, cy, g);
  stroke_line(painter, cx, cy, tip.x, tip.y, accent);
  fill_circle(painter, cx, cy, 5, accent);
  draw_label(painter, cx - 16, y + h - 6, detail::fixed(speed, 2) + "x", text_color);
}

bool Mp3SpeedKnob::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  if (button == 5) {
    speed = limit_speed(speed - wheel_step);
  } else if (button == 4) {
    speed = limit_speed(speed + wheel_step);
  } else {
    speed = speed_at(common, px);
  }
  return true;
}

bool Mp3SpeedKnob::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool Mp3SpeedKnob::on_motion(std::int32_t px, std::int32_t /*py*/) {
  if (common.pressed) speed = speed_at(common, px);
  return common.pressed;
}

}  // namespace tarnic
