/*
 * Paints a row of playback controls and keeps two flags, playing and muted. A click picks the flag
 * by its horizontal position, and the keyboard can flip either one directly. Paint derives the
 * play or pause glyph and the sound mark from these flags, while the other glyphs and the readout
 * stay fixed.
 */
#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb strip_fill = 0x21262D;
constexpr Rgb idle_border = 0x33415E;
constexpr Rgb glyph_color = 0xF1F5F9;
constexpr Rgb stop_red = 0xF87171;
constexpr Rgb readout_color = 0x94A3B8;

/// The rightmost 60 px hold the speaker: a click there mutes instead of pausing.
constexpr std::int32_t mute_zone = 60;

void paint_play_pause(Painter& painter, Wrap32 x, Wrap32 cy, bool playing, Rgb color) {
  // The glyph shows what a click would do: two bars to pause while playing, a triangle to play
  // while paused.
  if (playing) {
    fill_box(painter, x + 14, cy - 11, 6, 22, color);
    fill_box(painter, x + 24, cy - 11, 6, 22, color);
  } else {
    fill_triangle(painter, x + 14, cy - 11, x + 14, cy + 11, x + 32, cy, color);
  }
}

void paint_skip_back(Painter& painter, Wrap32 x, Wrap32 cy) {
  fill_triangle(painter, x + 52, cy - 9, x + 52, cy + 9, x + 40, cy, glyph_color);
  fill_box(painter, x + 36, cy - 9, 4, 18, glyph_color);
}

void paint_skip_forward(Painter& painter, Wrap32 x, Wrap32 cy) {
  fill_triangle(painter, x + 64, cy - 9, x + 64, cy + 9, x + 76, cy, glyph_color);
  fill_box(painter, x + 78, cy - 9, 4, 18, glyph_color);
}

void paint_speaker(Painter& painter, Wrap32 right, Wrap32 cy) {
  // The two triangles share the edge from (right - 44, cy - 4) to (right - 34, cy + 10) and
  // together form a cone, 8 px high on the left and 20 px on the right.
  fill_triangle(painter, right - 44, cy - 4, right - 44, cy + 4, right - 34, cy + 10, glyph_color);
  fill_triangle(painter, right - 44, cy - 4, right - 34, cy - 10, right - 34, cy + 10, glyph_color);
}

/// A red cross when muted, else two sound-wave rings around (right - 32, cy).
void paint_sound(Painter& painter, Wrap32 right, Wrap32 cy, bool muted, Rgb accent) {
  if (muted) {
    stroke_line(painter, right - 30, cy - 8, right - 16, cy + 8, stop_red);
    stroke_line(painter, right - 16, cy - 8, right - 30, cy + 8, stop_red);
  } else {
    // These are whole circles; the outer one reaches back to right - 44, across the cone, and so
    // is drawn after it.
    stroke_circle(painter, right - 32, cy, 7, accent);
    stroke_circle(painter, right - 32, cy, 12, accent);
  }
}

}  // namespace

VidTransportBar::VidTransportBar(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidTransportBar", x, y, w, h) {}

void VidTransportBar::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cy = y + h / 2;
  const Wrap32 right = x + w;
  fill_box(painter, x, y, w, h, strip_fill);
  stroke_box(painter, x, y, w - 1, h - 1, idle_border);
  paint_play_pause(painter, x, cy, playing, accent);
  paint_skip_back(painter, x, cy);
  paint_skip_forward(painter, x, cy);
  fill_box(painter, x + 92, cy - 8, 14, 14, stop_red);
  draw_label(painter, x + 114, cy + 4, "12:34/48:10", readout_color);
  paint_speaker(painter, right, cy);
  paint_sound(painter, right, cy, muted, accent);
}

bool VidTransportBar::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool VidTransportBar::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  const bool was_pressed = handle_release(common, clicks, px, py, button);
  if (was_pressed && common.contains(px, py)) {
    // With x = 16 and w = 238 the limit is 194: a release at 195 flips muted, one at 194 flips
    // playing. Any other point inside the bar also flips playing, whichever glyph is drawn there.
    // Starting from Wrap32 keeps the whole sum in that type.
    if (px > Wrap32(common.x) + common.w - mute_zone) {
      muted = !muted;
    } else {
      playing = !playing;
    }
  }
  return was_pressed;
}

// Returns true only for a key it acts on. The match is exact, so 'M' is not taken, and neither the
// click count nor the pressed state is touched.
bool VidTransportBar::on_key(Key key) {
  if (key.tag != KeyTag::Char) return false;
  switch (key.payload) {
    case 'm':
      muted = !muted;
      return true;
    case ' ':
      playing = !playing;
      return true;
    default:
      return false;
  }
}

}  // namespace tarnic
