/*
 * Draws a round dial for a speed from 0.25 to 2 and changes that speed from pointer input.
 * Painting derives one geometry from the widget's box and layers face, ticks, needle, hub and
 * readout over the panel. Presses and drags store a clamped speed, which the next paint turns into
 * a needle angle.
 */
#include <algorithm>
#include <string>

#include "arith.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::fixed;
using detail::span;
using detail::trunc;
using detail::Wrap32;

constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb face_color = 0x111827;
constexpr Rgb inner_ring_color = 0x33415E;
constexpr Rgb tick_color = 0x64748B;
constexpr Rgb text_color = 0xF1F5F9;
constexpr double min_speed = 0.25;
constexpr double max_speed = 2.0;
constexpr double speed_range = 1.75;
constexpr double wheel_step = 0.25;

/// The dial's centre (a little below the middle, to leave room for the caption) and radius.
struct DialGeometry {
  Wrap32 cx;
  Wrap32 cy;
  std::int32_t m;
  Wrap32 r;
};

// The shorter side sets the radius, so a 238 x 176 box gives m = 176, r = 88 and a centre 92 px
// below its top.
DialGeometry geometry(const WidgetCore& c) {
  const auto [x, y, w, h] = detail::box(c);
  const std::int32_t m = std::min(w, h);
  return {x + w / 2, y + h / 2 + 4, m, m / 2};
}

/// The sweep of 4.7 radians runs clockwise from up-left (t = 0) to down-left (t = 1).
double sweep_angle(double t) { return t * 4.7 - 2.35; }

struct Point {
  Wrap32 x;
  Wrap32 y;
};

Point along(const DialGeometry& g, Wrap32 distance, double angle) {
  const double d = distance;
  const detail::SineCosine at = detail::sincos(angle);
  return {g.cx + trunc(d * at.cos), g.cy + trunc(d * at.sin)};
}

/// A dark face framed by the accent rim, and an inner ring once the dial is large enough.
void paint_face(Painter& painter, const DialGeometry& g, Rgb accent) {
  // At 49 the face radius r - 24 would be 0; at 50 it is 25 - 24 = 1. The inner ring likewise
  // starts at 58, where 29 - 28 = 1.
  if (g.m <= 49) return;
  fill_circle(painter, g.cx, g.cy, g.r - 24, face_color);
  stroke_circle(painter, g.cx, g.cy, g.r - 24, accent);
  if (g.m >= 58) stroke_circle(painter, g.cx, g.cy, g.r - 28, inner_ring_color);
}

// Ticks straddle the rim, from 2 px inside it to 4 px outside.
void paint_ticks(Painter& painter, const DialGeometry& g) {
  for (std::int32_t k = 0; k <= 7; ++k) {
    const double a = sweep_angle(k / 7.0);
    const Point from = along(g, g.r - 26, a);
    const Point to = along(g, g.r - 20, a);
    stroke_line(painter, from.x, from.y, to.x, to.y, tick_color);
  }
}

// Speed 1 gives t = 0.75 / 1.75 = 3/7, the angle of tick k = 3.
void paint_needle(Painter& painter, const DialGeometry& g, double speed, Rgb accent) {
  const Point tip = along(g, g.r - 32, sweep_angle((speed - min_speed) / speed_range));
  stroke_line(painter, g.cx, g.cy, tip.x, tip.y, accent);
}

double clamp_speed(double v) { return std::clamp(v, min_speed, max_speed); }

/// Linear across the whole width, not along the arc: left edge 0.25x, right edge 2x.
double speed_at(const WidgetCore& c, std::int32_t px) {
  return (static_cast<double>(px) - c.x) / span(c.w) * speed_range + min_speed;
}

}  // namespace

VidSpeedDial::VidSpeedDial(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidSpeedDial", x, y, w, h) {}

void VidSpeedDial::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const DialGeometry g = geometry(common);
  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "SPEED", caption_color);
  paint_face(painter, g, accent);
  paint_ticks(painter, g);
  paint_needle(painter, g, speed, accent);
  // Painted after the needle so that the hub covers its inner end.
  fill_circle(painter, g.cx, g.cy, 5, accent);
  draw_label(painter, g.cx - 18, y + h - 6, fixed(speed, 2) + "x", text_color);
}

// Buttons 5 and 4 step from the current speed without snapping to a tick, so 1.125 goes to 1.375;
// other buttons jump to the speed under the pointer. A press that handle_press turns down leaves
// the speed alone.
bool VidSpeedDial::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  if (button == 5) {
    speed = clamp_speed(speed - wheel_step);
  } else if (button == 4) {
    speed = clamp_speed(speed + wheel_step);
  } else {
    speed = clamp_speed(speed_at(common, px));
  }
  return true;
}

bool VidSpeedDial::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

// Follows the pointer only while pressed; beyond either edge the clamp holds the speed at its
// limit.
bool VidSpeedDial::on_motion(std::int32_t px, std::int32_t /*py*/) {
  if (common.pressed) speed = clamp_speed(speed_at(common, px));
  return common.pressed;
}

}  // namespace tarnic
