/*
 * Paints a badge in one of two looks, quiet or alarm, and switches between them on a click. The
 * idle flag alone picks the look, and in this code only a completed click changes it. Both looks
 * fill the whole box first, then draw their text over it.
 */
#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb quiet_fill = 0x1F2937;
constexpr Rgb quiet_note = 0x94A3B8;
constexpr Rgb alarm_fill = 0xF87171;
constexpr Rgb alarm_text = 0x111827;

/// A dark badge with a two-pixel frame and title in the alert colour.
void paint_quiet(Painter& painter, const WidgetCore& c, Rgb alert) {
  const auto [x, y, w, h] = detail::box(c);
  // Both lines of text hang from the middle: at h = 60 the title is placed at y + 28 and the note
  // at y + 43. The alarm look uses the same offsets, so the text does not jump when the look
  // changes.
  const Wrap32 my = y + h / 2;
  fill_box(painter, x, y, w, h, quiet_fill);
  stroke_box(painter, x, y, w - 1, h - 1, alert);
  stroke_box(painter, x + 1, y + 1, w - 3, h - 3, alert);
  draw_label(painter, x + 12, my - 2, "MOTION", alert);
  draw_label(painter, x + 12, my + 13, "no detection running", quiet_note);
}

/// A red badge with dark text and no frame.
void paint_alarm(Painter& painter, const WidgetCore& c) {
  const auto [x, y, w, h] = detail::box(c);
  const Wrap32 my = y + h / 2;
  fill_box(painter, x, y, w, h, alarm_fill);
  draw_label(painter, x + 12, my - 2, "MOTION DETECTED", alarm_text);
  draw_label(painter, x + 12, my + 13, "zone 2 - doorway", alarm_text);
}

}  // namespace

VidMotionBadge::VidMotionBadge(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidMotionBadge", x, y, w, h) {}

void VidMotionBadge::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  if (idle) {
    paint_quiet(painter, common, alert_color);
  } else {
    // The alarm look takes no colour from the widget, so alert_color shows only in the quiet look.
    paint_alarm(painter, common);
  }
}

bool VidMotionBadge::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool VidMotionBadge::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  const bool was_pressed = handle_release(common, clicks, px, py, button);
  // Needs both a press that handle_release confirms and a pointer still inside the badge.
  if (was_pressed && common.contains(px, py)) idle = !idle;
  return was_pressed;
}

}  // namespace tarnic
