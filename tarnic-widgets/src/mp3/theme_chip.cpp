#include <cstdint>
#include <string>

#include "arith.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb name_color = 0xF1F5F9;
constexpr Rgb counter_color = 0x94A3B8;

/// "1/20" for row 0. The raw index is shown, so -1 reads "0/20"; 64-bit, so the largest index
/// reads "2147483648/20" instead of overflowing.
std::string position_text(std::int32_t index) {
  return std::to_string(std::int64_t{index} + 1) + "/20";
}

/// The row after `index`; 64-bit, so that the largest index moves on without overflowing.
std::int32_t next_theme(std::int32_t index) {
  return static_cast<std::int32_t>(((std::int64_t{index} + 1) % 20 + 20) % 20);
}

}  // namespace

Mp3ThemeChip::Mp3ThemeChip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3ThemeChip", x, y, w, h) {}

void Mp3ThemeChip::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 my = y + h / 2;

  // Selection, not focus, decides the look of a chip.
  fill_box(painter, x, y, w, h, selected ? 0x273449 : 0x1F2937);
  // draw_rect frames its far edge inclusively, so w - 1 by h - 1 frames exactly the chip.
  stroke_box(painter, x, y, w - 1, h - 1, selected ? accent : 0x33415E);
  fill_circle(painter, x + 18, my, 8, accent);
  draw_label(painter, x + 34, my + 4, theme_name(theme_index), name_color);
  draw_label(painter, x + w - 42, my + 4, position_text(theme_index), counter_color);
}

bool Mp3ThemeChip::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool Mp3ThemeChip::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_release(common, clicks, px, py, button)) return false;
  if (common.contains(px, py)) {
    theme_index = next_theme(theme_index);
    accent = theme_accent(theme_index);
    selected = true;
  }
  return true;
}

}  // namespace tarnic
