#pragma once

/// \file
/// The press, release and drawing helpers that every widget of both sets is built from, for hosts
/// that write widgets of their own. tarnic/mp3.hpp includes this header too.

#include <cstdint>
#include <string_view>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {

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
/// A triangle more than INT32_MAX rows tall, which only wrapped corners give, makes no call.
/// On a painter that answers its `paint_area`, the rows that cannot change it are left out and the
/// others filled as rectangles, rows with the same columns at once: with line width L at most
/// (area height + L - 1) rows are looked at, none for L below 1.
void fill_triangle(Painter& painter, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgb color);
/// A filled disc of `radius` around (cx, cy); a radius below 1 draws nothing.
void fill_circle(Painter& painter, std::int32_t cx, std::int32_t cy, std::int32_t radius,
                 Rgb color);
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

}  // namespace tarnic
