#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "arith.hpp"
#include "tarnic/video.hpp"
#include "visible.hpp"

namespace tarnic {
namespace {

using detail::span;
using detail::trunc;
using detail::Wrap32;

constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb track_color = 0x33415E;
constexpr Rgb buffered_color = 0x8B949E;
constexpr Rgb marker_color = 0xF8FAFC;
constexpr Rgb elapsed_color = 0xF1F5F9;
constexpr double key_step = 0.02;

double clamp_fraction(double v) { return std::clamp(v, 0.0, 1.0); }

/// The track runs from 10 px in to 10 px short of the right edge.
double fraction_at(const WidgetCore& c, std::int32_t px) {
  return (static_cast<double>(px) - c.x - 10) / span(Wrap32(c.w) - 20);
}

/// x of a point at `fraction` of the track length `track`.
Wrap32 along(Wrap32 x, Wrap32 track, double fraction) {
  return x + 10 + trunc(fraction * static_cast<double>(track));
}

/// More columns than this in an area leave the markers to the plain loop.
constexpr std::int64_t kMostMarkedColumns = std::int64_t{1} << 28;

/// The columns [first, end) at which a marker box, 2 pixels wide, reaches the area's columns.
struct MarkerColumns {
  std::int64_t first;
  std::int64_t end;

  explicit MarkerColumns(const PaintArea& area)
      : first(std::max<std::int64_t>(area.left - 1, std::numeric_limits<std::int32_t>::min())),
        end(std::min<std::int64_t>(area.right,
                                   std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)) {}
};

/// The markers: 2 x 18 boxes in one colour at their fractions of the track. On a painter that
/// answers its area, the markers that cannot reach it are left out, and so is every marker on a
/// column already marked, since one box there sets the same pixels in the same colour as any
/// number; the marker colour is set even when every marker is left out.
void paint_markers(Painter& painter, Wrap32 x, Wrap32 track, Wrap32 row,
                   const std::vector<double>& markers) {
  const auto column_of = [&](double m) { return along(x, track, clamp_fraction(m)); };
  const std::optional<PaintArea> area = detail::limited_area(painter);
  const MarkerColumns columns(area.value_or(PaintArea{}));
  if (!area || columns.end - columns.first > kMostMarkedColumns) {
    for (const double m : markers) fill_box(painter, column_of(m), row, 2, 18, marker_color);
    return;
  }
  if (markers.empty()) return;
  if (detail::reaches_rows(area, row, 18) && columns.first < columns.end) {
    std::vector<bool> marked(static_cast<std::size_t>(columns.end - columns.first));
    for (const double m : markers) {
      const std::int32_t column = column_of(m);
      if (column < columns.first || column >= columns.end) continue;
      const auto slot = static_cast<std::size_t>(column - columns.first);
      if (marked[slot]) continue;
      marked[slot] = true;
      fill_box(painter, column, row, 2, 18, marker_color);
    }
  }
  painter.set_color(marker_color);
}

/// Moves the play position, pulling the buffered end along so that it never lies before it.
void seek(VidSeekBar& bar, double fraction) {
  bar.position = clamp_fraction(fraction);
  bar.buffered = std::min(std::max(bar.buffered, bar.position), 1.0);
}

}  // namespace

VidSeekBar::VidSeekBar(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    : common("VidSeekBar", x, y, w, h) {}

void VidSeekBar::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Wrap32 track = w - 20;
  const Wrap32 top = y + h / 2 + 5;
  const Wrap32 played = trunc(position * static_cast<double>(track));
  const Wrap32 loaded = trunc(buffered * static_cast<double>(track));
  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "SEEK", caption_color);
  fill_box(painter, x + 10, top, track, 6, track_color);
  fill_box(painter, x + 10, top, loaded, 6, buffered_color);
  fill_box(painter, x + 10, top, played, 6, accent);
  paint_markers(painter, x, track, y + h / 2 - 1, markers);
  fill_circle(painter, x + played + 10, y + h / 2 + 8, 9, accent);
  draw_label(painter, x + 10, y + h - 8, "00:12:34", elapsed_color);
  draw_label(painter, x + w - 62, y + h - 8, "00:48:10", caption_color);
}

bool VidSeekBar::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  seek(*this, fraction_at(common, px));
  return true;
}

bool VidSeekBar::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool VidSeekBar::on_motion(std::int32_t px, std::int32_t /*py*/) {
  if (common.pressed) seek(*this, fraction_at(common, px));
  return common.pressed;
}

bool VidSeekBar::on_key(Key key) {
  switch (key.tag) {
    case KeyTag::Left:
      seek(*this, position - key_step);
      return true;
    case KeyTag::Right:
      seek(*this, position + key_step);
      return true;
    default:
      return false;
  }
}

}  // namespace tarnic
