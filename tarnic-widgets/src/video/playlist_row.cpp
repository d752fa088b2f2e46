/*
 * Paints one playlist entry, with a thumbnail on the left, text beside it and the duration at the
 * right, and toggles its selection on a click. Selection changes the fill, the border and a strip
 * on the left edge; the rest looks the same either way.
 */
#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb selected_fill = 0x273449;
constexpr Rgb idle_fill = 0x1F2937;
constexpr Rgb idle_border = 0x33415E;
constexpr Rgb thumbnail_sky = 0x24507E;
constexpr Rgb thumbnail_ground = 0x975A16;
constexpr Rgb title_color = 0xF1F5F9;
constexpr Rgb secondary_color = 0x94A3B8;

/// The 64 px thumbnail keeps 8 px of margin above and below; its ground strip is drawn even when
/// the row is too thin for the sky.
void paint_thumbnail(Painter& painter, Wrap32 x, Wrap32 y, Wrap32 h) {
  fill_box(painter, x + 12, y + 8, 64, h - 16, thumbnail_sky);
  // Ends at y + h - 8 like the sky, so it must be drawn second to show over the sky's lower 12
  // rows. At h = 60 the sky covers y + 8 to y + 52 and the ground y + 40 to y + 52.
  fill_box(painter, x + 12, y + h - 20, 64, 12, thumbnail_ground);
}

}  // namespace

VidPlaylistRow::VidPlaylistRow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidPlaylistRow", x, y, w, h) {}

void VidPlaylistRow::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cy = y + h / 2;
  fill_box(painter, x, y, w, h, selected ? selected_fill : idle_fill);
  stroke_box(painter, x, y, w - 1, h - 1, selected ? accent : idle_border);
  // Comes after the border so that the strip covers its left edge.
  if (selected) fill_box(painter, x, y, 4, h, accent);
  paint_thumbnail(painter, x, y, h);
  fill_triangle(painter, x + 38, cy - 8, x + 38, cy + 8, x + 52, cy, accent);
  // The thumbnail ends at x + 76, which leaves a 12 px gap before the text.
  draw_label(painter, x + 88, cy - 2, title, title_color);
  draw_label(painter, x + 88, cy + 13, "1080p - H.264", secondary_color);
  draw_label(painter, x + w - 48, cy + 4, duration, secondary_color);
}

bool VidPlaylistRow::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool VidPlaylistRow::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  const bool was_pressed = handle_release(common, clicks, px, py, button);
  if (was_pressed && common.contains(px, py)) selected = !selected;
  return was_pressed;
}

}  // namespace tarnic
