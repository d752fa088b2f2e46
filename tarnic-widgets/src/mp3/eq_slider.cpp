/*
 * Shows a gain in decibels as a vertical slider and lets pointer, wheel buttons and keys change
 * it. Input handlers store a limited value in gain_db, and paint turns that value back into a knob
 * position. gain_at and paint must agree on the track, which runs from 22 pixels below the top to
 * 22 above the bottom; changing one alone makes the knob drift from the pointer.
 */
#include <algorithm>
#include <string>

#include "arith.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr double min_gain = -12.0;
constexpr double max_gain = 12.0;
constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb track_color = 0x33415E;
constexpr Rgb zero_mark_color = 0x64748B;
constexpr Rgb outline_color = 0xE2E8F0;

double limit_gain(double db) { return std::clamp(db, min_gain, max_gain); }

/// The gain with an explicit sign and no decimals: "+4", "-12", "+0"; -0.4 rounds to "-0".
std::string signed_gain_text(double db) {
  // Adding +0.0 turns -0.0 into +0.0, which is not negative and so reads "+0".
  return db >= 0.0 ? "+" + detail::fixed(db + 0.0, 0) : detail::fixed(db, 0);
}

/// The gain a pointer at height py selects: +12 at the track top, -12 at its bottom.
double gain_at(const WidgetCore& core, std::int32_t py) {
  // In double, so that a drag to the far end of the canvas cannot wrap around.
  const double offset = static_cast<double>(py) - core.y - 22;
  const double track = detail::span(Wrap32(core.h) - 44);
  // With a track of 200, an offset of 50 gives (1 - 0.25) * 24 - 12 = +6; pointers beyond either
  // end stop at the limits.
  return limit_gain((1 - offset / track) * 24 - 12);
}

}  // namespace

Mp3EqSlider::Mp3EqSlider(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3EqSlider", x, y, w, h) {}

void Mp3EqSlider::set_gain_db(double db) { gain_db = limit_gain(db); }

void Mp3EqSlider::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cx = x + w / 2;
  const Wrap32 bottom = y + h - 22;
  const Wrap32 length = h - 44;
  const Wrap32 mid = (2 * y + h) / 2;

  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "EQ", caption_color);
  fill_box(painter, cx - 2, y + 22, 4, length, track_color);
  stroke_line(painter, cx - 8, mid, cx + 8, mid, zero_mark_color);
  // Limited again, so the knob stays on the track even if gain_db lies outside the range. At +6, t
  // is 18 / 24 = 0.75.
  const double t = (limit_gain(gain_db) + 12) / 24;
  const Wrap32 knob_y = bottom - detail::trunc(length.get() * t);
  const Wrap32 distance = detail::abs(mid - knob_y);
  // The bar joins the zero mark to the knob, upwards for a boost and downwards for a cut; below 3
  // pixels it is 2 high, so 0 dB still shows.
  fill_box(painter, cx - 4, std::min(mid, knob_y), 8, distance >= 3 ? distance : Wrap32(2), accent);
  fill_box(painter, x + 6, knob_y - 5, w - 12, 10, accent);
  stroke_box(painter, x + 6, knob_y - 5, w - 13, 10, outline_color);
  draw_label(painter, cx - 10, y + h - 6, signed_gain_text(gain_db), outline_color);
  draw_label(painter, cx - 8, y + h - 18, label, caption_color);
}

bool Mp3EqSlider::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  if (button == 5) {
    gain_db = limit_gain(gain_db - 1);
  } else if (button == 4) {
    gain_db = limit_gain(gain_db + 1);
  } else {
    // Any other button jumps to the pointer, but only button 1 sets pressed and so starts a drag.
    gain_db = gain_at(common, py);
  }
  return true;
}

bool Mp3EqSlider::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool Mp3EqSlider::on_motion(std::int32_t /*px*/, std::int32_t py) {
  if (common.pressed) gain_db = gain_at(common, py);
  return common.pressed;
}

bool Mp3EqSlider::on_key(Key key) {
  switch (key.tag) {
    case KeyTag::Up:
      gain_db = limit_gain(gain_db + 1);
      return true;
    case KeyTag::Down:
      gain_db = limit_gain(gain_db - 1);
      return true;
    default:
      return false;
  }
}

}  // namespace tarnic
