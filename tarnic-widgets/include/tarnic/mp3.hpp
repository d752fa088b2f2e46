#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {

// ---------------------------------------------------------------------------------------------
// The identity operations every widget type supplies the same way: its type name (also its class
// name), its role, its `WidgetCore` member `common` and its click counter `clicks`.
#define TARNIC_WIDGET_IDENTITY(type, widget_role)                                        \
  std::string_view type_name() const override { return type; }                            \
  WidgetRole role() const override { return WidgetRole::widget_role; }                    \
  std::string_view class_name() const override { return type; }                           \
  const WidgetCore& core() const override { return common; }                               \
  WidgetCore& core_mut() override { return common; }                                       \
  std::uint32_t click_count() const override { return clicks; }

// ---------------------------------------------------------------------------------------------
// Press and release helpers shared by every widget.

/// Accepts a press on an enabled widget that contains (px, py): sets `focused`, and `pressed` for
/// button 1. Answers whether the press was accepted; a refused press changes nothing.
bool handle_press(WidgetCore& core, std::int32_t px, std::int32_t py, std::int32_t button);

/// Clears `pressed`; a button-1 release inside a pressed widget adds a click (wrapping at 2^32).
/// Answers whether the widget had been pressed.
bool handle_release(WidgetCore& core, std::uint32_t& clicks, std::int32_t px, std::int32_t py,
                    std::int32_t button);

// ---------------------------------------------------------------------------------------------
// Drawing helpers. Each sets its colour first; one that draws nothing makes no painter call.

/// Scanline fill of a triangle: one `draw_line` per row from the top vertex to the bottom one.
void fill_triangle(Painter& painter, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgb color);
/// A filled disc of `radius` around (cx, cy); a radius below 1 draws nothing.
void fill_circle(Painter& painter, std::int32_t cx, std::int32_t cy, std::int32_t radius, Rgb color);
/// A one-pixel circle outline; a radius below 1 draws nothing.
void stroke_circle(Painter& painter, std::int32_t cx, std::int32_t cy, std::int32_t radius,
                   Rgb color);
/// `fill_rect` in `color`; a width or height below 1 draws nothing.
void fill_box(Painter& painter, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, Rgb color);
/// `draw_rect` in `color`; a width or height below 1 draws nothing.
void stroke_box(Painter& painter, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, Rgb color);
/// `draw_line` in `color`.
void stroke_line(Painter& painter, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, Rgb color);
/// `draw_text` in `color`.
void draw_label(Painter& painter, std::int32_t x, std::int32_t y, std::string_view text, Rgb color);
/// The standard widget panel: filled in 0x1F2937, framed in `accent` while focused, else 0x33415E.
void paint_panel(Painter& painter, const WidgetCore& core, Rgb accent);

// ---------------------------------------------------------------------------------------------
// Audio widgets: level widgets, spectrum, crossfader and playlist row.

// @@AUDIO-I@@ (widget declarations of this family go above this line)




// ---------------------------------------------------------------------------------------------
// Audio widgets: album art, dials, theme chip, transport buttons and jog wheel; the theme table.

// @@AUDIO-II@@ (widget declarations of this family go above this line)



// ---------------------------------------------------------------------------------------------
// Scene.

/// The audio scene: 14 widgets for a 1024 x 640 canvas, in paint order.
Scene build_mp3_scene();

}  // namespace tarnic
