#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "arith.hpp"
#include "tarnic/mp3.hpp"
#include "visible.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;

constexpr std::int32_t full_turn = 23040;
constexpr Rgb panel_fill = 0x1F2937;
constexpr Rgb idle_border = 0x33415E;

struct Vertex {
  Wrap32 x;
  Wrap32 y;
};

/// x on the edge from `from` to `to` at row y; a horizontal edge answers from.x.
Wrap32 edge_x(Vertex from, Vertex to, Wrap32 y) {
  if (to.y == from.y) return from.x;
  return from.x + (to.x - from.x) * (y - from.y) / (to.y - from.y);
}

/// The rows from `top` to `bottom` (inclusive) whose one-row line can change a pixel of the area:
/// a line of width L at row y sets the rows y to y + L - 1, and none below a width of 1.
std::pair<std::int64_t, std::int64_t> rows_to_draw(const std::optional<PaintArea>& area,
                                                   std::int64_t top, std::int64_t bottom) {
  if (!area) return {top, bottom};
  if (area->line_width < 1) return {top, top - 1};
  return {std::max(top, area->top - area->line_width + 1), std::min(bottom, area->bottom - 1)};
}

/// Whether every rectangle inside the area can be given to `fill_rect` in 32 bits.
bool fits_fill_rect(const PaintArea& area) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  return area.left >= kLowest && area.top >= kLowest && area.right <= kHighest &&
         area.bottom <= kHighest && area.right - area.left <= kHighest &&
         area.bottom - area.top <= kHighest;
}

/// The pixels a triangle's row lines set inside a bounded painter's area, filled a block of rows at
/// a time. A one-row line of width L over the columns [from, to] sets exactly [from, to] x [y, y +
/// L), and all rows share one colour, so rows whose clipped columns agree make one rectangle: a
/// triangle wider than the area fills it in one call instead of a line walk per row.
class RowBlocks {
 public:
  RowBlocks(Painter& painter, const PaintArea& area) : painter_(painter), area_(area) {}

  void add_line(std::int64_t y, std::int64_t from, std::int64_t to) {
    const std::int64_t left = std::max(from, area_.left);
    const std::int64_t right = std::min(to + 1, area_.right);
    const std::int64_t top = std::max(y, area_.top);
    const std::int64_t bottom = std::min(y + area_.line_width, area_.bottom);
    if (left >= right || top >= bottom) return;
    if (pending_ && left == left_ && right == right_ && top <= bottom_) {
      bottom_ = std::max(bottom_, bottom);
      return;
    }
    flush();
    pending_ = true;
    left_ = left;
    right_ = right;
    top_ = top;
    bottom_ = bottom;
  }

  /// Fills the block gathered last.
  void flush() {
    if (!pending_) return;
    painter_.fill_rect(static_cast<std::int32_t>(left_), static_cast<std::int32_t>(top_),
                       static_cast<std::int32_t>(right_ - left_),
                       static_cast<std::int32_t>(bottom_ - top_));
    pending_ = false;
  }

 private:
  Painter& painter_;
  PaintArea area_;
  bool pending_ = false;
  std::int64_t left_ = 0;
  std::int64_t right_ = 0;
  std::int64_t top_ = 0;
  std::int64_t bottom_ = 0;
};

/// The row of the triangle a, b, c (sorted by y) at y, as the columns [from, to].
std::pair<std::int32_t, std::int32_t> row_span(Vertex a, Vertex b, Vertex c, Wrap32 y) {
  const std::int32_t left = edge_x(a, c, y);
  const std::int32_t right = y <= b.y ? edge_x(a, b, y) : edge_x(b, c, y);
  return {std::min(left, right), std::max(left, right)};
}

// Above this many columns of a painter's area the thick rows are filled line by line, as the
// columns' counts would take more memory than the overlap costs.
constexpr std::int64_t kMostCountedColumns = std::int64_t{1} << 20;

/// The triangle's rows [first, last] for a line width L above 1. Each row's line covers L rows of
/// the area, so filling them one by one would set a pixel up to L times; instead each row of the
/// area is filled once, over the columns some line of its last L rows covers, which a running
/// count of the lines over each column gives (a line adds 1 over its columns where it starts and
/// takes it back L rows lower). The pixels are those of the lines, each set once.
void fill_thick_rows(Painter& painter, const PaintArea& area, Vertex a, Vertex b, Vertex c,
                     std::int64_t first, std::int64_t last) {
  const std::int64_t lines = area.line_width;
  const std::int64_t width = area.right - area.left;
  std::vector<std::int32_t> changes(static_cast<std::size_t>(width) + 1, 0);
  // Only the columns some line has reached are counted: those of the triangle, not of the area.
  std::int64_t lowest = width;
  std::int64_t highest = 0;
  const auto count_line = [&](std::int64_t row, std::int32_t sign) {
    const auto [from, to] = row_span(a, b, c, static_cast<std::int32_t>(row));
    const std::int64_t begin = std::max<std::int64_t>(from, area.left) - area.left;
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{to} + 1, area.right) - area.left;
    if (begin >= end) return;
    changes[static_cast<std::size_t>(begin)] += sign;
    changes[static_cast<std::size_t>(end)] -= sign;
    lowest = std::min(lowest, begin);
    highest = std::max(highest, end);
  };
  PaintArea rows_of_one = area;
  rows_of_one.line_width = 1;
  RowBlocks blocks(painter, rows_of_one);
  const std::int64_t end_row = std::min(area.bottom, last + lines);
  for (std::int64_t row = first; row < end_row; ++row) {
    if (row <= last) count_line(row, 1);
    if (row - lines >= first) count_line(row - lines, -1);
    if (row < area.top) continue;
    std::int32_t covering = 0;
    std::int64_t run_start = 0;
    for (std::int64_t column = lowest; column <= highest; ++column) {
      const std::int32_t before = covering;
      covering += changes[static_cast<std::size_t>(column)];
      if (before == 0 && covering > 0) run_start = column;
      if (before > 0 && covering == 0) {
        blocks.add_line(row, area.left + run_start, area.left + column - 1);
      }
    }
  }
  blocks.flush();
}

}  // namespace

void fill_triangle(Painter& painter, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgb color) {
  std::array<Vertex, 3> v{{{x0, y0}, {x1, y1}, {x2, y2}}};
  std::stable_sort(v.begin(), v.end(), [](Vertex p, Vertex q) { return p.y < q.y; });
  const auto [a, b, c] = v;
  // Row offsets are 32-bit, so a taller triangle would interpolate its edges with wrapped
  // divisors. Only corners that wrapped around the coordinate range give one (a glyph just below
  // INT32_MAX whose lower corners land near INT32_MIN), and its 2^32 rows are no shape at all.
  const std::int64_t bottom = c.y.get();
  if (bottom - a.y.get() > std::numeric_limits<std::int32_t>::max()) return;
  painter.set_color(color);
  // Every row has the one colour set above, so leaving out rows that cannot show, or filling the
  // pixels of several rows at once, changes neither a pixel nor the painter's state.
  const std::optional<PaintArea> area = detail::limited_area(painter);
  const auto [first, last] = rows_to_draw(area, a.y.get(), bottom);
  if (area && fits_fill_rect(*area) && area->line_width > 1 &&
      area->right - area->left <= kMostCountedColumns) {
    fill_thick_rows(painter, *area, a, b, c, first, last);
    return;
  }
  if (area && fits_fill_rect(*area)) {
    RowBlocks blocks(painter, *area);
    for (std::int64_t row = first; row <= last; ++row) {
      const auto [from, to] = row_span(a, b, c, static_cast<std::int32_t>(row));
      blocks.add_line(row, from, to);
    }
    blocks.flush();
    return;
  }
  for (std::int64_t row = first; row <= last; ++row) {
    const Wrap32 y = static_cast<std::int32_t>(row);
    const auto [from, to] = row_span(a, b, c, y);
    if (detail::reaches_columns(area, from, std::int64_t{to} - from + 1)) {
      painter.draw_line(from, y, to, y);
    }
  }
}

void fill_circle(Painter& painter, std::int32_t cx, std::int32_t cy, std::int32_t radius,
                 Rgb color) {
  if (radius < 1) return;
  const Wrap32 r = radius;
  painter.set_color(color);
  painter.fill_arc(cx - r, cy - r, 2 * r, 2 * r, 0, full_turn);
}

void stroke_circle(Painter& painter, std::int32_t cx, std::int32_t cy, std::int32_t radius,
                   Rgb color) {
  if (radius < 1) return;
  const Wrap32 r = radius;
  painter.set_color(color);
  painter.draw_arc(cx - r, cy - r, 2 * r, 2 * r, 0, full_turn);
}

void fill_box(Painter& painter, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, Rgb color) {
  if (width < 1 || height < 1) return;
  painter.set_color(color);
  painter.fill_rect(x, y, width, height);
}

void stroke_box(Painter& painter, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, Rgb color) {
  if (width < 1 || height < 1) return;
  painter.set_color(color);
  painter.draw_rect(x, y, width, height);
}

void stroke_line(Painter& painter, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, Rgb color) {
  painter.set_color(color);
  painter.draw_line(x1, y1, x2, y2);
}

void draw_label(Painter& painter, std::int32_t x, std::int32_t y, std::string_view text,
                Rgb color) {
  painter.set_color(color);
  painter.draw_text(x, y, text);
}

void paint_panel(Painter& painter, const WidgetCore& core, Rgb accent) {
  fill_box(painter, core.x, core.y, core.w, core.h, panel_fill);
  // draw_rect frames its far edge inclusively, so w - 1 by h - 1 frames exactly the panel. The
  // sizes wrap like every widget coordinate, so an INT32_MIN side still gets its (huge) frame.
  const Wrap32 frame_w = Wrap32(core.w) - 1;
  const Wrap32 frame_h = Wrap32(core.h) - 1;
  if (frame_w >= 1 && frame_h >= 1) {
    painter.set_color(core.focused ? accent : idle_border);
    painter.draw_rect(core.x, core.y, frame_w, frame_h);
  }
}

}  // namespace tarnic
