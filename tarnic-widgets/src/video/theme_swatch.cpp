/*
 * Paints a preview of one colour preset with its name and position, and moves to the next preset
 * on a click. The index drives everything: paint looks up the colour and name from it each time,
 * so no colour is stored here.
 */
#include <algorithm>
#include <string>

#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb square_fill = 0x111827;
constexpr Rgb idle_outline = 0x33415E;
constexpr Rgb name_color = 0xF1F5F9;
// The "/20" in position_text is a separate literal, so change both together.
constexpr std::int64_t preset_count = 20;

/// A dark square of side `side` 30 px below the top, its bottom 12 rows in the preset colour.
void paint_square(Painter& painter, Wrap32 x, Wrap32 y, Wrap32 side, Rgb color) {
  fill_box(painter, x + 14, y + 30, side, side, square_fill);
  fill_box(painter, x + 14, y + side + 18, side, 12, color);
}

/// "N/20" with N counted from 1; 64-bit, so the largest index still reads as its successor.
std::string position_text(std::int32_t index) {
  return std::to_string(std::int64_t{index} + 1) + "/20";
}

std::int32_t next_preset(std::int32_t index) {
  // Widened to 64 bits so that adding 1 cannot overflow. 19 wraps to 0. In C++ the remainder keeps
  // the sign of the dividend, so -5 gives -4, which the next line lifts to 16.
  const std::int64_t next = (std::int64_t{index} + 1) % preset_count;
  return static_cast<std::int32_t>(next < 0 ? next + preset_count : next);
}

}  // namespace

VidThemeSwatch::VidThemeSwatch(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidThemeSwatch", x, y, w, h) {}

void VidThemeSwatch::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Rgb color = theme_accent(theme_index);
  // The square leaves 64 px of height and 90 px of width for the caption, margins and text: at 238
  // x 176 it is min(112, 148) = 112.
  const Wrap32 side = std::min(h - 64, w - 90);
  paint_panel(painter, common, color);
  draw_label(painter, x + 6, y + 14, "THEME", caption_color);
  paint_square(painter, x, y, side, color);
  // The centre is 6 px above the square's middle, which centres the disc in the part above the 12
  // px strip.
  fill_circle(painter, x + side / 2 + 14, y + side / 2 + 24, 12, color);
  stroke_box(painter, x + 14, y + 30, side - 1, side - 1, selected ? color : idle_outline);
  draw_label(painter, x + side + 28, y + 54, theme_name(theme_index), name_color);
  draw_label(painter, x + side + 28, y + 72, position_text(theme_index), caption_color);
}

bool VidThemeSwatch::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool VidThemeSwatch::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  const bool was_pressed = handle_release(common, clicks, px, py, button);
  if (was_pressed && common.contains(px, py)) {
    theme_index = next_preset(theme_index);
    // Nothing in this code clears the flag, so the outline keeps the preset colour after the first
    // click.
    selected = true;
  }
  return was_pressed;
}

}  // namespace tarnic
