#include <algorithm>

#include "arith.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr double wheel_step = 0.15;
constexpr std::int32_t tick_count = 24;
constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb platter_color = 0x111827;
constexpr Rgb rim_color = 0x475569;
constexpr Rgb hub_color = 0x2A3248;

struct Point {
  Wrap32 x;
  Wrap32 y;
};

/// The point at `radius` along angle a; angles grow clockwise on screen (sine added to y).
Point along(Wrap32 cx, Wrap32 cy, double a, double radius) {
  const detail::SineCosine at = detail::sincos(a);
  return {cx + detail::trunc(at.cos * radius), cy + detail::trunc(at.sin * radius)};
}

/// 24 ticks 15 degrees apart from radius g - 20 out to the rim, drawn whatever the size.
void paint_ticks(Painter& painter, Wrap32 cx, Wrap32 cy, Wrap32 g, Wrap32 rim) {
  for (std::int32_t k = 0; k < tick_count; ++k) {
    const double a = k * 0.2618;
    const Point inner = along(cx, cy, a, g - 20);
    const Point outer = along(cx, cy, a, rim);
    stroke_line(painter, inner.x, inner.y, outer.x, outer.y, rim_color);
  }
}

/// The pointer angle as seen from the middle of the widget, not from the drawn centre.
double angle_at(const WidgetCore& core, std::int32_t px, std::int32_t py) {
  // In double, so that a drag to the far end of the canvas cannot wrap around.
  const double dy = static_cast<double>(py) - core.y - core.h / 2;
  const double dx = static_cast<double>(px) - core.x - core.w / 2;
  return detail::atan2(dy, dx);
}

}  // namespace

Mp3JogWheel::Mp3JogWheel(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3JogWheel", x, y, w, h) {}

void Mp3JogWheel::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cx = x + w / 2;
  const Wrap32 cy = y + h / 2 + 6;
  const Wrap32 g = std::min(w, h) / 2;
  const Wrap32 rim = g - 14;
  const Point marker = along(cx, cy, angle, g - 24);

  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "JOG", caption_color);
  // The platter needs rim >= 1 (a shorter side of 30), the hub rim / 3 >= 1 (a side of 34).
  fill_circle(painter, cx, cy, rim, platter_color);
  stroke_circle(painter, cx, cy, rim, rim_color);
  fill_circle(painter, cx, cy, rim / 3, hub_color);
  paint_ticks(painter, cx, cy, g, rim);
  stroke_line(painter, cx, cy, marker.x, marker.y, accent);
  fill_circle(painter, marker.x, marker.y, 6, accent);
}

bool Mp3JogWheel::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  if (button == 5) {
    angle += wheel_step;
  } else if (button == 4) {
    angle -= wheel_step;
  } else {
    angle = angle_at(common, px, py);
  }
  return true;
}

bool Mp3JogWheel::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool Mp3JogWheel::on_motion(std::int32_t px, std::int32_t py) {
  if (common.pressed) angle = angle_at(common, px, py);
  return common.pressed;
}

}  // namespace tarnic
