#include <algorithm>
#include <string>

#include "arith.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr double min_carrier = 40.0;
constexpr double max_carrier = 1000.0;
constexpr double carrier_step = 10.0;
constexpr double max_beat = 40.0;
constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb dial_color = 0x111827;
constexpr Rgb dial_rim_color = 0x475569;
constexpr Rgb text_color = 0xE2E8F0;

double limit_carrier(double hz) { return std::clamp(hz, min_carrier, max_carrier); }

/// The beat a pointer at px selects: the whole width spans 0 to 40 Hz.
double beat_at(const WidgetCore& core, std::int32_t px) {
  // In double, so that a drag to the far end of the canvas cannot wrap around.
  const double offset = static_cast<double>(px) - core.x;
  return std::clamp(offset / detail::span(core.w) * max_beat, 0.0, max_beat);
}

/// "L 200 R 210 Hz": the tone of each ear.
std::string tones_text(double carrier_hz, double beat_hz) {
  return "L " + detail::fixed(carrier_hz, 0) + " R " + detail::fixed(carrier_hz + beat_hz, 0) +
         " Hz";
}

}  // namespace

Mp3BinauralDial::Mp3BinauralDial(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3BinauralDial", x, y, w, h) {}

void Mp3BinauralDial::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cx = x + w / 2;
  const Wrap32 cy = y + h / 2 + 4;
  const Wrap32 g = std::min(w, h) / 2;
  // The pointer falls from 2.356 rad at 0 Hz, clockwise through straight up, to -2.356 at 40 Hz.
  const double a = beat_hz / -40 * 4.712 + 2.356;
  const double r = g - 30;

  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "BINAURAL", caption_color);
  fill_circle(painter, cx, cy, g - 24, dial_color);  // g - 24 >= 1 exactly when min(w, h) > 49
  stroke_circle(painter, cx, cy, g - 24, dial_rim_color);
  const detail::SineCosine at = detail::sincos(a);
  stroke_line(painter, cx, cy, cx + detail::trunc(at.cos * r), cy - detail::trunc(at.sin * r),
              accent);
  fill_circle(painter, cx, cy, 5, accent);
  draw_label(painter, x + 10, y + h - 18, tones_text(carrier_hz, beat_hz), text_color);
  draw_label(painter, x + 10, y + h - 5, "beat " + detail::fixed(beat_hz, 1) + " Hz",
             caption_color);
}

bool Mp3BinauralDial::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  if (button == 5) {
    carrier_hz = limit_carrier(carrier_hz - carrier_step);
  } else if (button == 4) {
    carrier_hz = limit_carrier(carrier_hz + carrier_step);
  } else {
    beat_hz = beat_at(common, px);
  }
  return true;
}

bool Mp3BinauralDial::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool Mp3BinauralDial::on_motion(std::int32_t px, std::int32_t /*py*/) {
  if (common.pressed) beat_hz = beat_at(common, px);
  return common.pressed;
}

}  // namespace tarnic
