#include <algorithm>
#include <cmath>
#include <cstdint>

#include "arith.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr std::int32_t band_count = 8;
constexpr std::int64_t band_hue_step = 14;
constexpr std::int64_t click_hue_step = 30;
constexpr Rgb disc_color = 0x111827;
constexpr Rgb text_color = 0xE2E8F0;

/// A colour channel in [0, 1] (or a little outside) as a byte-sized integer.
std::uint32_t channel_value(double channel) {
  return static_cast<std::uint32_t>(std::clamp(channel * 255, 0.0, 4294967295.0));
}

/// Band `index` for hue `hv`: saturation 0.65, lightness 0.28 rising by 0.05 per band. The hue
/// is 64-bit so that the per-band steps never overflow, whatever the tile's hue.
Rgb band_color(std::int64_t hv, std::int32_t index) {
  const double l = index * 0.05 + 0.28;
  const double c = (1 - std::abs(l + l - 1)) * 0.65;
  const double a = std::fmod(static_cast<double>(hv) / 60, 2);
  const double x = (1 - std::abs(a - 1)) * c;
  const std::int64_t sector = (hv % 360 + 360) % 360 / 60;
  struct Channels {
    double r, g, b;
  };
  const Channels sectors[6] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
  const Channels picked = sectors[sector];
  const double m = l + c * -0.5;
  return channel_value(picked.r + m) << 16 | channel_value(picked.g + m) << 8 |
         channel_value(picked.b + m);
}

/// Eight bands stepping 14 degrees of hue from dark to light, each overlapping the next by at
/// most one pixel so that no gap shows.
void paint_bands(Painter& painter, Wrap32 left, Wrap32 top, Wrap32 g, std::int32_t hue) {
  for (std::int32_t i = 0; i < band_count; ++i) {
    painter.set_color(band_color(hue + band_hue_step * i, i));
    painter.fill_rect(left, top + (i * g) / 8, g, g / 8 + 1);
  }
}

}  // namespace

Mp3AlbumArtTile::Mp3AlbumArtTile(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("Mp3AlbumArtTile", x, y, w, h) {}

void Mp3AlbumArtTile::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 g = std::min(w, h) - 28;
  const Wrap32 left = x + (w - g) / 2;
  const Wrap32 top = y + 8;
  const Wrap32 cx = left + g / 2;
  const Wrap32 cy = top + g / 2;

  paint_panel(painter, common, accent);
  if (g > 0) {
    paint_bands(painter, left, top, g, hue);
    fill_circle(painter, cx, cy, g / 4, disc_color);  // no disc while g / 4 < 1, that is g <= 3
    stroke_circle(painter, cx, cy, g / 4, text_color);
  }
  fill_circle(painter, cx, cy, 5, accent);
  draw_label(painter, x + 8, y + h - 6, title, text_color);
}

bool Mp3AlbumArtTile::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_press(common, px, py, button);
}

bool Mp3AlbumArtTile::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_release(common, clicks, px, py, button)) return false;
  if (common.contains(px, py)) {
    hue = static_cast<std::int32_t>(((hue + click_hue_step) % 360 + 360) % 360);
  }
  return true;
}

}  // namespace tarnic
