/*
 * Paints one camera cell in layers, from the banded scene at the back to the labels on top, and
 * toggles its selection on a click. Each layer covers part of the one before, so the order of the
 * calls in paint matters. The selection flag alters only the frame colour.
 */
#include <array>
#include <string>

#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr std::array<Rgb, 6> night_bands = {0x14202E, 0x1B2F42, 0x23405A,
                                            0x1B2F42, 0x14202E, 0x0D1620};
constexpr Rgb panel_fill = 0x0A0F16;
constexpr Rgb panel_outline = 0x475569;
constexpr Rgb idle_border = 0x33415E;
constexpr Rgb label_fill = 0xC81E1E;
constexpr Rgb label_text = 0xF1F5F9;
constexpr Rgb recording_dot = 0xFF4D4D;
constexpr Rgb time_color = 0x94A3B8;
/// The cell shows a fixed time, not a live one.
constexpr std::uint64_t shown_seconds = 754;

/// Six bands share the area inside the 3 px frame.
void paint_scene(Painter& painter, const WidgetCore& c) {
  const auto [x, y, w, h] = detail::box(c);
  const Wrap32 inner = h - 6;
  for (std::int32_t i = 0; i < 6; ++i) {
    // The extra row closes gaps left by integer division. At h = 176, inner is 170 and the bands
    // start at offsets 0, 28, 56, 85, 113 and 141, each 29 rows high, so the last ends exactly at
    // 170.
    fill_box(painter, x + 3, y + 3 + (i * inner) / 6, w - 6, inner / 6 + 1,
             night_bands[static_cast<std::size_t>(i)]);
  }
}

/// A 44 px dark panel in the middle, 34 px below the top and 16 px above the bottom.
void paint_centre_panel(Painter& painter, const WidgetCore& c) {
  const auto [x, y, w, h] = detail::box(c);
  // 22 is half of the 44 px panel width, which centres the panel on x + w / 2.
  const Wrap32 left = x + w / 2 - 22;
  fill_box(painter, left, y + 34, 44, h - 50, panel_fill);
  stroke_box(painter, left, y + 34, 44, h - 51, panel_outline);
}

/// Three nested one-pixel frames, each dropped once the cell is too small for it.
void paint_border(Painter& painter, const WidgetCore& c, Rgb color) {
  const auto [x, y, w, h] = detail::box(c);
  stroke_box(painter, x, y, w - 1, h - 1, color);
  stroke_box(painter, x + 1, y + 1, w - 3, h - 3, color);
  stroke_box(painter, x + 2, y + 2, w - 5, h - 5, color);
}

void paint_camera_label(Painter& painter, Wrap32 x, Wrap32 y, std::int32_t camera) {
  fill_box(painter, x + 8, y + 8, 52, 18, label_fill);
  draw_label(painter, x + 13, y + 21, "CAM " + std::to_string(camera), label_text);
}

}  // namespace

VidGridCell::VidGridCell(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidGridCell", x, y, w, h) {}

void VidGridCell::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  // The bands need a positive width and height: at h = 1 a band is -5 / 6 + 1 = 1 row high, at h =
  // 0 it would be -6 / 6 + 1 = 0.
  if (w - 6 > 0 && h >= 1) paint_scene(painter, common);
  paint_centre_panel(painter, common);
  // Drawn after the scene because the last band can spill one row into the frame: at h = 180 it
  // starts at offset 145 and is 30 rows high, one past the inner 174.
  paint_border(painter, common, selected ? accent : idle_border);
  paint_camera_label(painter, x, y, camera);
  fill_circle(painter, x + w - 18, y + 17, 6, recording_dot);
  draw_label(painter, x + 10, y + h - 10, clock(shown_seconds), time_color);
}

bool VidGridCell::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool VidGridCell::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  const bool was_pressed = handle_release(common, clicks, px, py, button);
  // The flag flips only if the pointer is still inside at release, so dragging off the cell keeps
  // the selection.
  if (was_pressed && common.contains(px, py)) selected = !selected;
  return was_pressed;
}

}  // namespace tarnic
