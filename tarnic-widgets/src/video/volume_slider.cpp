/*
 * Draws a horizontal volume slider with a speaker glyph, a percentage and a decibel readout, and
 * changes the volume from presses, drags and arrow keys. The volume is a fraction from 0 to 1 that
 * the input handlers clamp before storing. Painting and volume_at must agree on the track's
 * margins, or the fill would not end under the pointer.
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
constexpr Rgb glyph_color = 0xF1F5F9;
constexpr Rgb track_color = 0x33415E;
constexpr double wheel_step = 0.05;
/// Levels at or below this read as the -60 dB floor instead of falling towards -inf.
constexpr double silence = 0.001;

double clamp_volume(double v) { return std::clamp(v, 0.0, 1.0); }

/// The track starts 34 px in and stops 56 px short of the right edge.
double volume_at(const WidgetCore& c, std::int32_t px) {
  // With x = 766 and w = 238, px = 874 gives 74 / 148 = 0.5.
  return (static_cast<double>(px) - c.x - 34) / span(Wrap32(c.w) - 90);
}

// The two triangles share the diagonal from (10, 6) to (20, 20) and together form a cone that
// widens to the right.
void paint_speaker(Painter& painter, Wrap32 x, Wrap32 cy) {
  fill_triangle(painter, x + 10, cy + 6, x + 10, cy + 14, x + 20, cy + 20, glyph_color);
  fill_triangle(painter, x + 10, cy + 6, x + 20, cy, x + 20, cy + 20, glyph_color);
}

std::string percent_text(double volume) { return fixed(100 * volume, 0) + "%"; }

std::string level_text(double volume) {
  const double v = clamp_volume(volume);
  // The floor joins the curve without a jump, since 20 * log10(0.001) is -60; a volume of 0.5
  // reads about -6.0 dB.
  const double db = v <= silence ? -60.0 : 20 * detail::log10(v);
  return fixed(db, 1) + " dB";
}

}  // namespace

VidVolumeSlider::VidVolumeSlider(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidVolumeSlider", x, y, w, h) {}

void VidVolumeSlider::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cy = y + h / 2;
  const Wrap32 track = w - 90;
  const Wrap32 fill = trunc(static_cast<double>(track) * volume);
  // The knob travels 10 px less than the track and starts 5 px in, so its centre stays 5 px inside
  // both ends. At w = 238 and volume 0.5 the fill is 74 and the knob 69, and both end at x + 108.
  const Wrap32 knob = trunc(static_cast<double>(w - 100) * volume);
  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "VOLUME", caption_color);
  paint_speaker(painter, x, cy);
  fill_box(painter, x + 34, cy + 8, track, 4, track_color);
  fill_box(painter, x + 34, cy + 8, fill, 4, accent);
  fill_circle(painter, x + 39 + knob, cy + 10, 8, accent);
  draw_label(painter, x + w - 50, cy + 14, percent_text(volume), glyph_color);
  draw_label(painter, x + 34, y + h - 8, level_text(volume), caption_color);
}

// A press left of the track, as on the speaker, gives 0 and one right of it gives 1, because the
// clamp catches fractions outside the track.
bool VidVolumeSlider::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  if (button == 5) {
    volume = clamp_volume(volume - wheel_step);
  } else if (button == 4) {
    volume = clamp_volume(volume + wheel_step);
  } else {
    volume = clamp_volume(volume_at(common, px));
  }
  return true;
}

bool VidVolumeSlider::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool VidVolumeSlider::on_motion(std::int32_t px, std::int32_t /*py*/) {
  if (common.pressed) volume = clamp_volume(volume_at(common, px));
  return common.pressed;
}

// Arrow keys count as handled even at 0 or 1, where the clamp leaves the volume unchanged.
bool VidVolumeSlider::on_key(Key key) {
  switch (key.tag) {
    case KeyTag::Left:
      volume = clamp_volume(volume - wheel_step);
      return true;
    case KeyTag::Right:
      volume = clamp_volume(volume + wheel_step);
      return true;
    default:
      return false;
  }
}

}  // namespace tarnic
