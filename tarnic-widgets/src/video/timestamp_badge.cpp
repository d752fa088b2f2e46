/*
 * Paints a strip with a time, a date and an optional recording mark, and toggles that mark on a
 * click. The flag affects only the dot and its label; the time comes from the seconds field, which
 * this code reads but does not advance.
 */
#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb strip_fill = 0x111827;
constexpr Rgb idle_border = 0x33415E;
constexpr Rgb time_color = 0xF1F5F9;
constexpr Rgb date_color = 0x94A3B8;

}  // namespace

VidTimestampBadge::VidTimestampBadge(std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h)
    : common("VidTimestampBadge", x, y, w, h) {}

void VidTimestampBadge::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 middle = y + h / 2;
  // Text is placed 4 px below the middle line on which the dot is centred.
  const Wrap32 baseline = middle + 4;
  fill_box(painter, x, y, w, h, strip_fill);
  stroke_box(painter, x, y, w - 1, h - 1, idle_border);
  if (recording) {
    fill_circle(painter, x + 18, middle, 7, rec_color);
    draw_label(painter, x + 32, baseline, "REC", rec_color);
  }
  // The offset is fixed, so the time stays put when the recording mark appears or goes.
  draw_label(painter, x + 72, baseline, clock(seconds), time_color);
  draw_label(painter, x + w - 62, baseline, "2026-12-15", date_color);
}

bool VidTimestampBadge::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool VidTimestampBadge::on_button_release(std::int32_t px, std::int32_t py,
                                          std::int32_t button) {
  const bool was_pressed = handle_release(common, clicks, px, py, button);
  // Releasing outside the badge leaves the flag as it was.
  if (was_pressed && common.contains(px, py)) recording = !recording;
  return was_pressed;
}

}  // namespace tarnic
