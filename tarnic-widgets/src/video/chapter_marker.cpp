/*
 * Paints a chapter card, with a flag standing a third of the way along a progress bar, and moves
 * to the next chapter on a click. Painting only reads the fields. The press and release handlers
 * pass the pointer to shared helpers, and only the release handler changes the chapter, so the
 * next paint shows the new heading.
 */
#include <string>

#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb track_color = 0x33415E;
constexpr Rgb title_color = 0xF1F5F9;

/// A 4 px bar 34 px above the bottom, lit over its first third.
void paint_progress(Painter& painter, Wrap32 x, Wrap32 bottom, Wrap32 length, Wrap32 third,
                    Rgb accent) {
  fill_box(painter, x + 12, bottom - 34, length, 4, track_color);
  fill_box(painter, x + 12, bottom - 34, third, 4, accent);
}

std::string heading(std::int32_t chapter, std::string_view title) {
  return "Chapter " + std::to_string(chapter) + " - " + std::string(title);
}

}  // namespace

VidChapterMarker::VidChapterMarker(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidChapterMarker", x, y, w, h) {}

void VidChapterMarker::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 bottom = y + h;
  const Wrap32 length = w - 24;
  const Wrap32 third = length / 3;
  // The post starts where the lit part of the bar ends: at w = 238 the length is 214, a third is
  // 71 and the post stands at x + 83.
  const Wrap32 post = x + 12 + third;
  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "CHAPTER", caption_color);
  paint_progress(painter, x, bottom, length, third, accent);
  // 48 px from bottom - 78 reaches bottom - 30, the lower edge of the bar, so the post must follow
  // the bar to stay visible across it.
  fill_box(painter, post, bottom - 78, 3, 48, accent);
  fill_triangle(painter, post + 3, bottom - 78, post + 3, bottom - 62, post + 24, bottom - 70,
                accent);
  draw_label(painter, x + 12, y + 42, heading(chapter, title), title_color);
  draw_label(painter, x + 12, y + 60, clock(start_seconds), caption_color);
}

bool VidChapterMarker::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool VidChapterMarker::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  const bool was_pressed = handle_release(common, clicks, px, py, button);
  // A release outside the widget leaves the chapter alone, yet the result of handle_release is
  // still returned.
  if (was_pressed && common.contains(px, py)) chapter = Wrap32(chapter) + 1;
  return was_pressed;
}

}  // namespace tarnic
