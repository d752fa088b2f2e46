#include <algorithm>
#include <cstddef>
#include <string>

#include "arith.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr Rgb caption_color = 0x94A3B8;
constexpr Rgb idle_cell = 0x64748B;
constexpr Rgb chosen_label = 0xF1F5F9;

struct GridShape {
  std::int32_t cols;
  std::int32_t rows;
};

/// Miniature grid of each entry of `LAYOUT_CHOICES`, in the same order.
constexpr std::array<GridShape, 4> shapes = {{{1, 1}, {2, 2}, {3, 2}, {4, 2}}};

/// Each miniature takes a quarter of the width less 40 px and the next starts 4 px after it; the
/// row pitch is an eighth of that width.
struct Geometry {
  Wrap32 x;
  Wrap32 quarter;
  Wrap32 eighth;
  Wrap32 stride;

  explicit Geometry(const WidgetCore& c)
      : x(c.x), quarter((Wrap32(c.w) - 40) / 4), eighth((Wrap32(c.w) - 40) / 8),
        stride(quarter + 4) {}

  [[nodiscard]] Wrap32 left(std::int32_t i) const { return x + 12 + i * stride; }
};

void paint_cells(Painter& painter, const WidgetCore& c, const Geometry& g, std::int32_t i,
                 Rgb color) {
  const auto [x, y, w, h] = detail::box(c);
  const GridShape shape = shapes[static_cast<std::size_t>(i)];
  const Wrap32 cell = g.quarter / shape.cols;
  if (w - 40 < 32 || cell < 4) return;
  for (std::int32_t r = 0; r < shape.rows; ++r) {
    for (std::int32_t k = 0; k < shape.cols; ++k) {
      fill_box(painter, g.left(i) + k * cell, y + 34 + r * g.eighth, cell - 3, g.eighth - 3,
               color);
    }
  }
}

/// The position of `layout` among the choices; a value that is no choice counts as the first.
std::size_t index_of(std::int32_t layout) {
  const auto* found = std::find(LAYOUT_CHOICES.begin(), LAYOUT_CHOICES.end(), layout);
  if (found == LAYOUT_CHOICES.end()) return 0;
  return static_cast<std::size_t>(found - LAYOUT_CHOICES.begin());
}

}  // namespace

VidLayoutSwitcher::VidLayoutSwitcher(std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h)
    : common("VidLayoutSwitcher", x, y, w, h) {}

void VidLayoutSwitcher::paint(Painter& painter, PaintContext& /*context*/) const {
  if (!common.visible) return;
  const auto [x, y, w, h] = detail::box(common);
  const Geometry g(common);
  paint_panel(painter, common, accent);
  draw_label(painter, x + 6, y + 14, "LAYOUT", caption_color);
  for (std::int32_t i = 0; i < 4; ++i) {
    const std::int32_t choice = LAYOUT_CHOICES[static_cast<std::size_t>(i)];
    const bool chosen = choice == layout;
    paint_cells(painter, common, g, i, chosen ? accent : idle_cell);
    draw_label(painter, g.left(i) + g.eighth - 4, y + h - 12, std::to_string(choice),
               chosen ? chosen_label : caption_color);
  }
}

bool VidLayoutSwitcher::on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!handle_press(common, px, py, button)) return false;
  const Geometry g(common);
  // Widths 21 to 24 leave no stride to divide by: every point then lies on the first miniature.
  const Wrap32 slot = g.stride == 0 ? Wrap32(0) : (Wrap32(px) - g.x - 12) / g.stride;
  layout = LAYOUT_CHOICES[static_cast<std::size_t>(std::clamp<std::int32_t>(slot, 0, 3))];
  return true;
}

bool VidLayoutSwitcher::on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) {
  return handle_release(common, clicks, px, py, button);
}

bool VidLayoutSwitcher::on_key(Key key) {
  const std::size_t index = index_of(layout);
  switch (key.tag) {
    case KeyTag::Right:
      layout = LAYOUT_CHOICES[(index + 1) % 4];
      return true;
    case KeyTag::Left:
      layout = LAYOUT_CHOICES[(index + 3) % 4];
      return true;
    default:
      return false;
  }
}

}  // namespace tarnic
