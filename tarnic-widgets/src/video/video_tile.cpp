/*
 * Draws a video tile back to front and toggles its playback when a button release completes a
 * click. Painting reads the selected and playing flags that the release handler changes, so the
 * frame colour and glyph follow the last click. Coordinates are computed as Wrap32, so extreme
 * rectangles wrap instead of overflowing.
 */
#include <array>

#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr std::array<Rgb, 8> dusk_bands = {0x1E3A5F, 0x24507E, 0x2B6CB0, 0xDD6B20,
                                           0x975A16, 0x2C5282, 0x1A365D, 0x12263F};
constexpr Rgb sun_color = 0xFBD38D;
constexpr Rgb idle_border = 0x33415E;
constexpr Rgb caption_fill = 0x111827;
constexpr Rgb caption_text = 0xF1F5F9;

/// Eight bands share the picture area above the 30 px taken by the frame and caption strip.
void paint_picture(Painter& painter, const WidgetCore& c) {
  const auto [x, y, w, h] = detail::box(c);
  const Wrap32 sky = h - 30;
  for (std::int32_t i = 0; i < 8; ++i) {
    // Multiplying before dividing spreads the remainder over the bands, and the extra row closes
    // the gaps it leaves. With h = 100, sky is 70: tops fall at 0, 8, 17, 26 and so on, each band
    // 9 rows tall.
    fill_box(painter, x + 3, y + 3 + (i * sky) / 8, w - 6, sky / 8 + 1,
             dusk_bands[static_cast<std::size_t>(i)]);
  }
}

/// Three nested one-pixel frames, each dropped once the tile is too small for it.
void paint_border(Painter& painter, const WidgetCore& c, Rgb color) {
  const auto [x, y, w, h] = detail::box(c);
  stroke_box(painter, x, y, w - 1, h - 1, color);
  stroke_box(painter, x + 1, y + 1, w - 3, h - 3, color);
  // Each inner frame moves in by one pixel and shrinks by two, which keeps the three concentric.
  stroke_box(painter, x + 2, y + 2, w - 5, h - 5, color);
}

void paint_glyph(Painter& painter, const WidgetCore& c, bool playing, Rgb color) {
  const auto [x, y, w, h] = detail::box(c);
  if (playing) {
    fill_triangle(painter, x + 12, y + 12, x + 12, y + 30, x + 28, y + 21, color);
  } else {
    fill_box(painter, x + 12, y + 12, 5, 18, color);
    fill_box(painter, x + 20, y + 12, 5, 18, color);
  }
}

}  // namespace

VidVideoTile::VidVideoTile(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidVideoTile", x, y, w, h) {}

void VidVideoTile::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  // From h = 23 up the band height sky / 8 + 1 is at least 1: -7 / 8 truncates to 0, while h = 22
  // would give -8 / 8 + 1 = 0.
  if (w - 6 > 0 && h >= 23) paint_picture(painter, common);
  fill_circle(painter, x + (2 * w) / 3, y + h / 3, 14, sun_color);
  // Drawn after the sun, whose fixed radius of 14 can reach over the frame on a small tile.
  paint_border(painter, common, selected ? accent : idle_border);
  paint_glyph(painter, common, playing, accent);
  // Starts where the picture area ends, covering any extra row of the last band, and stops three
  // rows above the bottom to leave the frame visible.
  fill_box(painter, x + 3, y + h - 27, w - 6, 24, caption_fill);
  draw_label(painter, x + 10, y + h - 11, title, caption_text);
  draw_label(painter, x + w - 52, y + 20, "1080p", caption_text);
}

bool VidVideoTile::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool VidVideoTile::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  const bool was_pressed = handle_release(common, clicks, px, py, button);
  // A release outside the tile changes neither flag, yet the method still returns true for it.
  if (was_pressed && common.contains(px, py)) {
    selected = true;
    playing = !playing;
  }
  return was_pressed;
}

}  // namespace tarnic
