// The canvas's filled elliptic sectors, by pixel-centre tests, and its integer lines stamped with
// a run of `line_width` pixels. Arc outlines are in arc_outline.cpp. Both walk the canvas as if it
// had no clip and leave the clip to fill_area, so that a clip cannot move a pixel they set.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>

#include "tarnic/canvas.hpp"
#include "tarnic/internal/elementary.hpp"
#include "wide_unsigned.hpp"

namespace tarnic {
namespace {

constexpr std::int32_t kFullTurn = 23040;

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

/// The part of an ellipse an arc covers, as start and end angles in degrees (end exclusive).
class Sector {
 public:
  Sector(std::int32_t angle1, std::int32_t angle2) noexcept
      : whole_(angle2 >= kFullTurn), start_(angle1 / 64.0), end_(angle1 / 64.0 + angle2 / 64.0) {}

  /// The angle of the point at (dx, dy) from the centre, y downwards, in degrees from 0 to 360.
  [[nodiscard]] static double angle(double dx, double dy) noexcept {
    const double angle = detail::atan2(-dy, dx) * kDegreesPerRadian;
    return angle < 0 ? angle + 360 : angle;
  }

  /// Whether every angle lies in the sector.
  [[nodiscard]] bool whole() const noexcept { return whole_; }

  /// A sector short of the whole turn by its two edges: an angle lies in it by the sides of the
  /// edges it lies on, `contains_sides(angle >= first_edge(), angle >= second_edge())`.
  [[nodiscard]] double first_edge() const noexcept { return start_; }
  [[nodiscard]] double second_edge() const noexcept { return end_ <= 360 ? end_ : end_ - 360; }
  [[nodiscard]] bool contains_sides(bool past_first, bool past_second) const noexcept {
    return end_ <= 360 ? past_first && !past_second : past_first || !past_second;
  }

  [[nodiscard]] bool contains_angle(double angle) const noexcept {
    return contains_sides(angle >= first_edge(), angle >= second_edge());
  }

 private:
  bool whole_;
  double start_;
  double end_;
};

/// Some j of (holds_at, fails_at] at which `holds` fails while it holds at j - 1, given that it
/// holds at holds_at and fails at fails_at (neither is tested). Gallops from `guess`, then
/// bisects: a few tests when the answer lies near the guess, never more than twice the bits of
/// the distance.
template <class Test>
std::int64_t first_failing(Test holds, std::int64_t holds_at, std::int64_t fails_at,
                           std::int64_t guess) noexcept {
  std::int64_t probe = std::clamp(guess, holds_at + 1, fails_at);
  for (std::int64_t step = 1; probe < fails_at && probe > holds_at; step *= 2) {
    if (holds(probe)) {
      holds_at = probe;
      probe = std::min(probe + step, fails_at);
    } else {
      fails_at = probe;
      probe = std::max(probe - step, holds_at);
    }
  }
  while (fails_at - holds_at > 1) {
    const std::int64_t middle = holds_at + (fails_at - holds_at) / 2;
    (holds(middle) ? holds_at : fails_at) = middle;
  }
  return fails_at;
}

/// The pixel-centre test of one row of an ellipse. Every step of dx^2 + dy^2 rounds monotonically,
/// so the test fails more the farther a column lies from the centre column, in floating point as in
/// exact arithmetic: the columns inside form one run around the centre column. Its ends are found
/// by galloping from a guess, the ends of the row before, then bisecting, so a row costs a few
/// tests near its guess and never more than twice the bits of the box width.
class EllipseRow {
 public:
  EllipseRow(double cx, double rx, double dy) noexcept : cx_(cx), rx_(rx), dy_(dy) {}

  /// (c + 0.5 - cx) / rx. The offset is exact: column and centre are multiples of 1/2 below 2^34.
  [[nodiscard]] double dx(std::int64_t c) const noexcept {
    return (static_cast<double>(c) + 0.5 - cx_) / rx_;
  }
  /// The column, as a real number, whose centre lies at dx from the centre.
  [[nodiscard]] double column_of(double dx) const noexcept { return cx_ + rx_ * dx - 0.5; }
  [[nodiscard]] bool inside(std::int64_t c) const noexcept {
    const double d = dx(c);
    return d * d + dy_ * dy_ <= 1;
  }

  /// The run's end on the side of column `edge`, a column of the box; `centre` is the box's
  /// middle column, which must be inside.
  [[nodiscard]] std::int64_t run_end(std::int64_t edge, std::int64_t centre,
                                     std::int64_t guess) const noexcept {
    // Columns as distances from the edge towards the centre; the test holds from some distance on.
    const std::int64_t towards = centre >= edge ? 1 : -1;
    const std::int64_t span = (centre - edge) * towards;
    const auto holds = [&](std::int64_t distance) { return inside(edge + towards * distance); };
    std::int64_t fails = -1;  // the search keeps fails < answer <= holds_at
    std::int64_t holds_at = std::clamp<std::int64_t>((guess - edge) * towards, 0, span);
    std::int64_t step = 1;
    if (holds(holds_at)) {
      while (holds_at > 0) {
        const std::int64_t probe = std::max<std::int64_t>(holds_at - step, 0);
        if (!holds(probe)) {
          fails = probe;
          break;
        }
        holds_at = probe;
        step *= 2;
      }
    } else {
      fails = holds_at;
      holds_at = span;
      for (std::int64_t probe = fails + step; probe < span; probe = fails + step) {
        if (holds(probe)) {
          holds_at = probe;
          break;
        }
        fails = probe;
        step *= 2;
      }
    }
    while (holds_at - fails > 1) {
      const std::int64_t middle = fails + (holds_at - fails) / 2;
      (holds(middle) ? holds_at : fails) = middle;
    }
    return edge + towards * holds_at;
  }

 private:
  double cx_;
  double rx_;
  double dy_;
};

/// The columns of one ellipse row that lie in a sector, for the run of the row inside the ellipse.
///
/// In exact arithmetic a column's angle falls as the column grows in a row above the centre (the
/// point turns clockwise) and grows in a row below it: dx = (c + 0.5 - cx) / rx rounds
/// monotonically, so the exact angle of the computed dx and dy is monotone in the column. The
/// library's arc tangent need not be monotone, but its angle lies within kAngleError of the exact
/// one, so a column whose computed angle lies at least 2 kAngleError above an edge shows that every
/// column on its side, where the exact angle is larger still, is computed above the edge too; and
/// likewise below. So each edge splits the row into columns certainly above it, columns certainly
/// below it and between them a band, nearly always empty, where the computed angle lies within
/// 2 kAngleError of the edge. The certain columns are found by search and set in spans; each
/// column of a band is decided by its own arc tangent, as the literal rule decides it.
class SectorRow {
 public:
  // Far above the error of any math library: degrees the computed angle may lie from the exact one.
  static constexpr double kAngleError = 1e-11;

  SectorRow(const Sector& sector, const EllipseRow& row, double dy) noexcept
      : sector_(sector), row_(row), dy_(dy) {}

  /// Calls fill(begin, end) for spans of the columns begin .. end - 1 of the run first .. last
  /// whose centres lie in the sector; `centre` is the first column right of the ellipse's centre.
  template <class Fill>
  void fill(std::int64_t first, std::int64_t last, std::int64_t centre, Fill fill) const {
    if (dy_ < 0) return fill_piece({first, last, true}, fill);
    if (dy_ > 0) return fill_piece({first, last, false}, fill);
    // On the centre row every angle left of the centre is 180 degrees, every other one 0: each
    // side is a piece of its own.
    if (first < centre) fill_piece({first, std::min(last, centre - 1), true}, fill);
    if (last >= centre) fill_piece({std::max(first, centre), last, true}, fill);
  }

 private:
  /// Columns lo .. hi numbered j = 0, 1, ... in the direction in which their angle falls.
  struct Piece {
    std::int64_t lo;
    std::int64_t hi;
    bool falls_rightwards;
    [[nodiscard]] std::int64_t size() const noexcept { return hi - lo + 1; }
    [[nodiscard]] std::int64_t column(std::int64_t j) const noexcept {
      return falls_rightwards ? lo + j : hi - j;
    }
    [[nodiscard]] std::int64_t position(std::int64_t c) const noexcept {
      return falls_rightwards ? c - lo : hi - c;
    }
  };

  /// The split of a piece by one edge: positions up to `above_to` are computed at or above the
  /// edge, positions from `below_from` on below it; those between form the band.
  struct Split {
    std::int64_t above_to;
    std::int64_t below_from;
  };

  [[nodiscard]] double angle(const Piece& piece, std::int64_t j) const noexcept {
    return Sector::angle(row_.dx(piece.column(j)), dy_);
  }

  /// Where the exact angle meets `edge`: the column on the ray from the centre at that angle.
  [[nodiscard]] std::int64_t guess(const Piece& piece, double edge) const noexcept {
    const double radians = edge * kRadiansPerDegree;
    const detail::SineCosine edge_ray = detail::sincos(radians);
    const double dx = -dy_ * edge_ray.cos / edge_ray.sin;
    const double column = row_.column_of(dx);
    constexpr double kFar = 0x1p40;  // beyond every box
    if (!(std::abs(column) < kFar)) return 0;
    return piece.position(static_cast<std::int64_t>(column));
  }

  [[nodiscard]] Split split(const Piece& piece, double edge, double angle_first,
                            double angle_last) const noexcept {
    const double surely_above = edge + 2 * kAngleError;
    const double surely_below = edge - 2 * kAngleError;
    const std::int64_t last = piece.size() - 1;
    const auto above = [&](std::int64_t j) { return angle(piece, j) >= surely_above; };
    const auto not_below = [&](std::int64_t j) { return !(angle(piece, j) < surely_below); };
    Split split{-1, last + 1};
    if (angle_first >= surely_above) {
      split.above_to =
          angle_last >= surely_above ? last : first_failing(above, 0, last, guess(piece, edge)) - 1;
    }
    if (angle_last < surely_below) {
      split.below_from = split.above_to + 1 == last
                             ? last
                             : first_failing(not_below, split.above_to, last, split.above_to + 1);
    }
    return split;
  }

  template <class Fill>
  void fill_piece(const Piece& piece, Fill fill) const {
    const std::int64_t last = piece.size() - 1;
    const double angle_first = angle(piece, 0);
    const double angle_last = last == 0 ? angle_first : angle(piece, last);
    const Split splits[] = {split(piece, sector_.first_edge(), angle_first, angle_last),
                            split(piece, sector_.second_edge(), angle_first, angle_last)};
    // Between consecutive cuts every position lies on one side of each edge, or in a band.
    std::int64_t cuts[] = {0,
                           last + 1,
                           splits[0].above_to + 1,
                           splits[0].below_from,
                           splits[1].above_to + 1,
                           splits[1].below_from};
    std::sort(std::begin(cuts), std::end(cuts));
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
      const std::int64_t from = cuts[i];
      const std::int64_t to = cuts[i + 1] - 1;
      if (from > to) continue;
      bool past[2] = {};
      bool banded = false;
      for (std::size_t edge = 0; edge < 2; ++edge) {
        past[edge] = to <= splits[edge].above_to;
        banded = banded || (!past[edge] && from < splits[edge].below_from);
      }
      if (!banded) {
        if (sector_.contains_sides(past[0], past[1])) fill_span(piece, from, to, fill);
        continue;
      }
      for (std::int64_t j = from; j <= to; ++j) {
        if (sector_.contains_angle(angle(piece, j))) fill_span(piece, j, j, fill);
      }
    }
  }

  template <class Fill>
  static void fill_span(const Piece& piece, std::int64_t from, std::int64_t to, Fill fill) {
    const std::int64_t a = piece.column(from);
    const std::int64_t b = piece.column(to);
    fill(std::min(a, b), std::max(a, b) + 1);
  }

  const Sector& sector_;
  const EllipseRow& row_;
  double dy_;
};

/// The first and last step j of 0..length at which start + sign * j lies in [0, limit); the range
/// is empty when first > last.
std::pair<std::int64_t, std::int64_t> steps_inside(std::int64_t start, std::int64_t sign,
                                                   std::int64_t length,
                                                   std::int64_t limit) noexcept {
  if (sign > 0) return {std::max<std::int64_t>(0, -start), std::min(length, limit - 1 - start)};
  return {std::max<std::int64_t>(0, start - (limit - 1)), std::min(length, start)};
}

/// Where the line walk stands after `steps` steps, for a line whose major axis spans `major` and
/// whose minor axis spans `minor` pixels (minor <= major < 2^32).
struct WalkPosition {
  std::int64_t minor_steps;  ///< times the minor coordinate has moved
  std::int64_t error;        ///< the walk's error term, signed as for a shallow line
};

// The major coordinate moves on every step. The minor one has moved floor(steps * minor / major
// + 1/2) times, a tie counting as a move, and the error term is then
// major * (1 + minor_steps) - minor * (1 + steps). Both follow from steps * minor, which fits in 64
// unsigned bits, split into quotient and remainder by major.
WalkPosition walk_position(std::int64_t steps, std::int64_t major, std::int64_t minor) noexcept {
  if (steps == 0) return {0, major - minor};
  const auto product = static_cast<std::uint64_t>(steps) * static_cast<std::uint64_t>(minor);
  const auto quotient = static_cast<std::int64_t>(product / static_cast<std::uint64_t>(major));
  const auto remainder = static_cast<std::int64_t>(product % static_cast<std::uint64_t>(major));
  const std::int64_t rounds_up = 2 * remainder >= major ? 1 : 0;
  return {quotient + rounds_up, major - minor + major * rounds_up - remainder};
}

/// The first step of the walk at which the minor coordinate has moved `moves` times, or major + 1
/// when it never does. By walk_position that is the least j with 2 j minor >= (2 moves - 1) major.
std::int64_t first_step_moved(std::int64_t moves, std::int64_t major, std::int64_t minor) noexcept {
  if (moves <= 0) return 0;
  if (moves > minor) return major + 1;
  // (2 moves - 1) major / (2 minor), rounded up, in 128 bits: the product can pass 2^64.
  const auto denominator = static_cast<std::uint64_t>(2 * minor);
  const detail::WideUnsigned numerator =
      detail::multiply_add(static_cast<std::uint64_t>(2 * moves - 1),
                           static_cast<std::uint64_t>(major), denominator - 1);
  return static_cast<std::int64_t>(detail::divide(numerator, denominator).quotient.low);
}

// Shallow lines with runs longer than this are filled row by row: from there on that is faster.
constexpr std::int32_t kLongestColumnRun = 3;

/// The pixels a shallow line sets in each canvas row, for the steps first .. last of its walk.
/// Filling each point's run down its column would write the canvas column by column. The points'
/// rows only grow, or only shrink, along the walk, so the points whose runs reach one canvas row
/// are one stretch of steps, and their columns one span of that row.
struct ShallowRows {
  std::int64_t x1, y1, sx, sy, major, minor, first, last, run;

  /// The first and last canvas row the runs of steps first .. last reach.
  [[nodiscard]] std::pair<std::int64_t, std::int64_t> rows(std::int64_t moves_first,
                                                           std::int64_t height) const noexcept {
    const std::int64_t row_first = y1 + sy * moves_first;
    const std::int64_t row_last = y1 + sy * walk_position(last, major, minor).minor_steps;
    return {std::max<std::int64_t>(std::min(row_first, row_last), 0),
            std::min(std::max(row_first, row_last) + run - 1, height - 1)};
  }

  /// The first and last column set in `row`; none when first > last.
  [[nodiscard]] std::pair<std::int64_t, std::int64_t> columns(std::int64_t row) const noexcept {
    // The points of rows row - run + 1 .. row reach it; as minor moves from y1:
    const std::int64_t nearest = sy > 0 ? row - run + 1 - y1 : y1 - row;
    const std::int64_t from = std::max(first, first_step_moved(nearest, major, minor));
    const std::int64_t to = std::min(last, first_step_moved(nearest + run, major, minor) - 1);
    if (from > to) return {1, 0};
    const std::int64_t column_from = x1 + sx * from;
    const std::int64_t column_to = x1 + sx * to;
    return {std::min(column_from, column_to), std::max(column_from, column_to)};
  }
};

}  // namespace

void Canvas::fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      std::int32_t angle1, std::int32_t angle2) noexcept {
  // A box whose far edge lies beyond the 32-bit coordinates is refused, not clipped.
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  if (w <= 0 || h <= 0 || std::int64_t{x} + w > kLargest || std::int64_t{y} + h > kLargest) return;
  if (misses_clip(fill_arc_reach(x, y, w, h))) return;
  const double cx = x + w / 2.0;
  const double cy = y + h / 2.0;
  const double rx = w / 2.0;
  const double ry = h / 2.0;
  const Sector sector(angle1, angle2);
  const std::int64_t left = x;
  const std::int64_t right = std::int64_t{x} + w - 1;
  const std::int64_t centre = std::int64_t{x} + w / 2;  // the column nearest to cx
  const std::int64_t top = y;
  const std::int64_t bottom = std::int64_t{y} + h - 1;
  // Rows and columns outside the clip are never set, so they are not worked out either.
  const std::int64_t first_visible = std::max<std::int64_t>(top, clip_top_);
  const std::int64_t last_visible = std::min<std::int64_t>(bottom, clip_bottom_ - 1);
  const auto visible = [&](std::int64_t r) { return r >= first_visible && r <= last_visible; };
  // Rows r and top + bottom - r lie at opposite offsets from cy, equal in magnitude and computed
  // exactly, so their columns pass the test together: each upper row down to the middle one
  // decides its mirror row too. The upper rows that are visible or mirror a visible row form one
  // interval, which ends at the middle row if both kinds are there.
  const std::int64_t middle = top + (h - 1) / 2;
  const std::int64_t from_visible = first_visible;
  const std::int64_t to_visible = std::min(last_visible, middle);
  const std::int64_t from_mirror = std::max(top + bottom - last_visible, top);
  const std::int64_t to_mirror = std::min(top + bottom - first_visible, middle);
  std::int64_t from = from_visible;
  std::int64_t to = to_visible;
  if (from > to) {
    from = from_mirror;
    to = to_mirror;
  } else if (from_mirror <= to_mirror) {
    from = std::min(from, from_mirror);
    to = std::max(to, to_mirror);
  }
  std::int64_t last = centre;  // the run's right end in the row before, a guess for the next
  for (std::int64_t upper = from; upper <= to; ++upper) {
    const double dy = (static_cast<double>(upper) + 0.5 - cy) / ry;
    const EllipseRow row(cx, rx, dy);
    if (!row.inside(centre)) continue;
    // Column c and column left + right - c lie at opposite offsets from cx as well: the run is
    // symmetric.
    last = row.run_end(right, centre, last);
    const std::int64_t first = left + right - last;
    const std::int64_t begin = std::max<std::int64_t>(first, clip_left_);
    const std::int64_t end = std::min<std::int64_t>(last, clip_right_ - 1);
    const std::int64_t lower = top + bottom - upper;
    if (sector.whole()) {
      // Rows nearer the middle hold at least this row's columns: a run across the whole clip
      // makes every row from here to the mirror row one block.
      if (begin == clip_left_ && end == clip_right_ - 1) {
        fill_area(clip_left_, upper, clip_right_, lower + 1);
        return;
      }
      if (visible(upper)) fill_row_span(upper, begin, end + 1);
      if (lower != upper && visible(lower)) fill_row_span(lower, begin, end + 1);
      continue;
    }
    if (begin > end) continue;
    const auto fill_sector_row = [&](std::int64_t r) {
      const double row_dy = (static_cast<double>(r) + 0.5 - cy) / ry;
      SectorRow(sector, row, row_dy)
          .fill(begin, end, centre,
                [&](std::int64_t from, std::int64_t to) { fill_row_span(r, from, to); });
    };
    if (visible(upper)) fill_sector_row(upper);
    if (lower != upper && visible(lower)) fill_sector_row(lower);
  }
}

// A steep line stamps a run to the right of each point, any other line a run downwards, so only
// points whose major coordinate lies on the canvas can set pixels. The major coordinate moves one
// pixel per step, so the walk jumps straight to the first such point and ends after the last one.
void Canvas::draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2) noexcept {
  if (misses_clip(draw_line_reach(x1, y1, x2, y2, line_width_))) return;
  const std::int64_t dx = std::abs(std::int64_t{x2} - x1);
  const std::int64_t dy = std::abs(std::int64_t{y2} - y1);
  const std::int64_t sx = x1 < x2 ? 1 : -1;
  const std::int64_t sy = y1 < y2 ? 1 : -1;
  const bool steep = dx < dy;
  const auto [first, last] =
      steep ? steps_inside(y1, sy, dy, height_) : steps_inside(x1, sx, dx, width_);
  if (first > last) return;

  const WalkPosition position = steep ? walk_position(first, dy, dx) : walk_position(first, dx, dy);
  if (!steep && line_width_ > kLongestColumnRun) {
    const ShallowRows rows{x1, y1, sx, sy, dx, dy, first, last, line_width_};
    const auto [top, bottom] = rows.rows(position.minor_steps, height_);
    for (std::int64_t row = top; row <= bottom; ++row) {
      const auto [from, to] = rows.columns(row);
      if (from <= to) fill_row_span(row, from, to + 1);
    }
    return;
  }
  std::int64_t x = x1 + sx * (steep ? position.minor_steps : first);
  std::int64_t y = y1 + sy * (steep ? first : position.minor_steps);
  std::int64_t err = steep ? -position.error : position.error;
  // The points that share a minor coordinate lie side by side along the major axis, so their runs
  // make one rectangle: each such segment is filled at once, from `from` to `to` on the major axis.
  const auto fill_segment = [&](std::int64_t from, std::int64_t to) {
    const std::int64_t low = std::min(from, to);
    const std::int64_t high = std::max(from, to) + 1;
    if (steep) {
      fill_area(x, low, x + line_width_, high);
    } else {
      fill_area(low, y, high, y + line_width_);
    }
  };
  std::int64_t segment_from = steep ? y : x;
  for (std::int64_t step = first;; ++step) {
    const std::int64_t major = steep ? y : x;
    if (step == last) {
      fill_segment(segment_from, major);
      return;
    }
    const std::int64_t e2 = 2 * err;
    const bool minor_moves = steep ? e2 >= -dy : e2 <= dx;
    if (minor_moves) fill_segment(segment_from, major);
    if (e2 >= -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
    if (minor_moves) segment_from = steep ? y : x;
  }
}

}  // namespace tarnic
