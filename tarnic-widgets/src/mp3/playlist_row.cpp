#include <string>

#include "arith.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb secondary_color = 0x94A3B8;
constexpr Rgb title_color = 0xF1F5F9;

/// The track number padded with zeros to two characters; a minus sign counts towards the width.
std::string track_text(std::int32_t number) {
  const std::string digits = std::to_string(number);
  return digits.size() < 2 ? "0" + digits : digits;
}

/// Two level bars while playing, a play triangle otherwise.
void paint_glyph(Painter& painter, Wrap32 x, Wrap32 cy, bool playing, Rgb accent) {
  if (playing) {
    fill_box(painter, x + 38, cy - 7, 4, 14, accent);
    fill_box(painter, x + 45, cy - 4, 4, 8, accent);
  } else {
    fill_triangle(painter, x + 38, cy - 7, x + 38, cy + 7, x + 50, cy, accent);
  }
}

}  // namespace

Mp3PlaylistRow::Mp3PlaylistRow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3PlaylistRow", x, y, w, h) {}

void Mp3PlaylistRow::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 cy = y + h / 2;
  const Wrap32 ty = y + h / 2 + 4;

  // Selection, not focus, decides the look of a row.
  fill_box(painter, x, y, w, h, selected ? 0x273449 : 0x1F2937);
  stroke_box(painter, x, y, w - 1, h - 1, selected ? accent : 0x33415E);
  draw_label(painter, x + 10, ty, track_text(track_number), secondary_color);
  paint_glyph(painter, x, cy, playing, accent);
  draw_label(painter, x + 58, cy - 2, title, title_color);
  draw_label(painter, x + 58, cy + 13, artist, secondary_color);
  draw_label(painter, x + w - 42, ty, duration, secondary_color);
}

bool Mp3PlaylistRow::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool Mp3PlaylistRow::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_release(common, clicks, px, py, button)) return false;
  if (common.contains(px, py)) {
    selected = true;
    playing = !playing;
  }
  return true;
}

}  // namespace tarnic
