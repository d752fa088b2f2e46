#include <algorithm>
#include <string>

#include "arith.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr double quarter_turn = 1.5707963267948966;
constexpr double key_step = 0.1;
constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb track_color = 0x33415E;
constexpr Rgb outline_color = 0xE2E8F0;
constexpr Rgb side_a_color = 0x38BDF8;
constexpr Rgb side_b_color = 0xFB7185;

double limit_position(double p) { return std::clamp(p, -1.0, 1.0); }

/// The gains of A and B under an equal-power law, as "0.83 / 0.56".
std::string gains_text(double position) {
  const double a = (limit_position(position) + 1) * 0.5 * quarter_turn;
  const detail::SineCosine gains = detail::sincos(a);
  return detail::fixed(gains.cos, 2) + " / " + detail::fixed(gains.sin, 2);
}

/// The position a pointer at px selects: -1 at the left end of the track, +1 at its right end.
double position_at(const WidgetCore& core, std::int32_t px) {
  // In double, so that a drag to the far end of the canvas cannot wrap around.
  const double offset = static_cast<double>(px) - core.x - 16;
  const double track = detail::span(Wrap32(core.w) - 32);
  return limit_position((offset / track) * 2 - 1);
}

}  // namespace

Mp3Crossfader::Mp3Crossfader(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3Crossfader", x, y, w, h) {}

void Mp3Crossfader::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cy = y + h / 2;
  // The raw position places the knob, so a value outside [-1, 1] may leave the track.
  const Wrap32 knob_x = x + detail::trunc((w - 32).get() * ((position + 1) * 0.5)) + 9;

  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "CROSSFADER", caption_color);
  fill_box(painter, x + 16, cy + 6, w - 32, 4, track_color);
  fill_box(painter, knob_x, cy - 6, 14, 28, accent);
  stroke_box(painter, knob_x, cy - 6, 14, 28, outline_color);
  draw_label(painter, x + 8, cy + 38, "A", side_a_color);
  draw_label(painter, x + w - 16, cy + 38, "B", side_b_color);
  draw_label(painter, x + w / 2 - 28, y + h - 6, gains_text(position), caption_color);
}

bool Mp3Crossfader::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  position = position_at(common, px);
  return true;
}

bool Mp3Crossfader::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool Mp3Crossfader::on_motion(std::int32_t px, std::int32_t /*py*/) {
  if (common.pressed) position = position_at(common, px);
  return common.pressed;
}

bool Mp3Crossfader::on_key(Key key) {
  switch (key.tag) {
    case KeyTag::Left:
      position = limit_position(position - key_step);
      return true;
    case KeyTag::Right:
      position = limit_position(position + key_step);
      return true;
    default:
      return false;
  }
}

}  // namespace tarnic
