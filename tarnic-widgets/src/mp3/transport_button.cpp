/*
 * Draws a round button with a previous, play/pause or next icon, and flips its playing state on
 * release. Painting derives one icon geometry from the button's shorter side and hands it to the
 * painter that the kind selects. The playing state matters only to the play/pause kind, and can
 * also be set directly.
 */
#include <algorithm>

#include "arith.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb icon_color = 0xF8FAFC;
constexpr Rgb held_color = 0x273449;
constexpr Rgb idle_color = 0x1F2937;

/// Icon geometry: the centre, the ring radius r and the half icon size q = r / 2.
struct Icon {
  Wrap32 cx;
  Wrap32 cy;
  Wrap32 r;
  Wrap32 q;
  /// Below 12 px the bars no longer fit and are left out.
  bool has_bars;
};

void paint_previous(Painter& painter, const Icon& i) {
  fill_triangle(painter, i.cx + i.q, i.cy - i.q, i.cx + i.q, i.cy + i.q, i.cx - 2, i.cy,
                icon_color);
  if (i.has_bars) fill_box(painter, i.cx - 10, i.cy - i.q, 5, 2 * i.q, icon_color);
}

// Shows the action a click would take: bars while playing, a triangle otherwise. While playing
// without has_bars, only the disc and ring remain.
void paint_play_pause(Painter& painter, const Icon& i, bool playing) {
  if (!playing) {
    fill_triangle(painter, i.cx - i.r / 4, i.cy - i.q, i.cx - i.r / 4, i.cy + i.q, i.cx + i.q, i.cy,
                  icon_color);
  } else if (i.has_bars) {
    fill_box(painter, i.cx - i.r / 4, i.cy - i.q, 5, 2 * i.q, icon_color);
    // With r = 36 the left bar covers cx - 9 to cx - 5 and this one cx + 3 to cx + 7; its offset
    // stays fixed at any size.
    fill_box(painter, i.cx + 3, i.cy - i.q, 5, 2 * i.q, icon_color);
  }
}

void paint_next(Painter& painter, const Icon& i) {
  fill_triangle(painter, i.cx - i.q, i.cy - i.q, i.cx - i.q, i.cy + i.q, i.cx + 2, i.cy,
                icon_color);
  if (i.has_bars) fill_box(painter, i.cx + 5, i.cy - i.q, 5, 2 * i.q, icon_color);
}

}  // namespace

Mp3TransportButton::Mp3TransportButton(std::int32_t x, std::int32_t y, std::int32_t w,
                                       std::int32_t h, std::uint8_t kind)
    : common("Mp3TransportButton", x, y, w, h), kind(kind) {}

void Mp3TransportButton::set_playing(bool playing_now) noexcept { playing = playing_now; }

void Mp3TransportButton::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 s = std::min(w, h);
  const Wrap32 r = s / 2 - 4;
  // A shorter side of 64 gives r = 28, q = 14 and bars 28 high; 12 is the smallest side where q
  // reaches 1.
  const Icon icon{x + w / 2, y + h / 2, r, r / 2, s >= 12};

  // r >= 1 exactly when s > 9, so smaller buttons draw no disc.
  fill_circle(painter, icon.cx, icon.cy, r, common.pressed ? held_color : idle_color);
  stroke_circle(painter, icon.cx, icon.cy, r, accent);
  switch (kind) {
    case Previous:
      paint_previous(painter, icon);
      break;
    case PlayPause:
      paint_play_pause(painter, icon, playing);
      break;
    // Any kind value other than the two above is drawn as next.
    default:
      paint_next(painter, icon);
      break;
  }
}

bool Mp3TransportButton::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool Mp3TransportButton::on_button_release(std::int32_t px, std::int32_t py,
                                           std::int32_t button) {
  if (!handle_release(common, clicks, px, py, button)) return false;
  // A release outside the button leaves the state alone but still returns true.
  if (kind == PlayPause && common.contains(px, py)) playing = !playing;
  return true;
}

}  // namespace tarnic
