// The canvas's non-rectangular shapes: filled elliptic sectors by pixel-centre tests, arc outlines
// by angle stepping, and integer lines stamped with a run of `line_width` pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>

#include "tarnic/canvas.hpp"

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

  /// Whether the point at (dx, dy) from the centre, y downwards, lies in the sector.
  [[nodiscard]] bool contains(double dx, double dy) const noexcept {
    if (whole_) return true;
    double angle = std::atan2(-dy, dx) * kDegreesPerRadian;
    if (angle < 0) angle += 360;
    if (end_ <= 360) return start_ <= angle && angle < end_;
    return angle >= start_ || angle < end_ - 360;
  }

 private:
  bool whole_;
  double start_;
  double end_;
};

/// The nearest integer, halves away from zero, limited to the 32-bit range; NaN gives 0.
std::int32_t nearest(double value) noexcept {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded <= std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (rounded >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
}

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

}  // namespace

void Canvas::fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      std::int32_t angle1, std::int32_t angle2) noexcept {
  // A box whose far edge lies beyond the 32-bit coordinates is refused, not clipped.
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  if (w <= 0 || h <= 0 || std::int64_t{x} + w > kLargest || std::int64_t{y} + h > kLargest) return;
  const double cx = x + w / 2.0;
  const double cy = y + h / 2.0;
  const double rx = w / 2.0;
  const double ry = h / 2.0;
  const Sector sector(angle1, angle2);
  const std::int64_t last_row = std::min<std::int64_t>(std::int64_t{y} + h, height_) - 1;
  const std::int64_t first_column = std::max<std::int64_t>(x, 0);
  const std::int64_t last_column = std::min<std::int64_t>(std::int64_t{x} + w, width_) - 1;
  for (std::int64_t r = std::max<std::int64_t>(y, 0); r <= last_row; ++r) {
    const double dy = (static_cast<double>(r) + 0.5 - cy) / ry;
    for (std::int64_t c = first_column; c <= last_column; ++c) {
      const double dx = (static_cast<double>(c) + 0.5 - cx) / rx;
      if (dx * dx + dy * dy <= 1 && sector.contains(dx, dy)) set_pixel(c, r);
    }
  }
}

void Canvas::draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      std::int32_t angle1, std::int32_t angle2) noexcept {
  const double cx = x + w / 2.0;
  const double cy = y + h / 2.0;
  const double rx = w / 2.0;
  const double ry = h / 2.0;
  const double start = angle1 / 64.0;
  const double sweep = angle2 / 64.0;
  const auto whole_degrees = static_cast<std::int64_t>(std::max(sweep, 1.0));
  const std::int64_t steps = 2 * whole_degrees + 8;
  for (std::int64_t i = 0; i <= steps; ++i) {
    const double t =
        (static_cast<double>(i) / static_cast<double>(steps) * sweep + start) * kRadiansPerDegree;
    set_pixel(nearest(cx + std::cos(t) * rx), nearest(cy - std::sin(t) * ry));
  }
}

// A steep line stamps a run to the right of each point, any other line a run downwards, so only
// points whose major coordinate lies on the canvas can set pixels. The major coordinate moves one
// pixel per step, so the walk jumps straight to the first such point and ends after the last one.
void Canvas::draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2) noexcept {
  if (line_width_ < 1) return;
  const std::int64_t dx = std::abs(std::int64_t{x2} - x1);
  const std::int64_t dy = std::abs(std::int64_t{y2} - y1);
  const std::int64_t sx = x1 < x2 ? 1 : -1;
  const std::int64_t sy = y1 < y2 ? 1 : -1;
  const bool steep = dx < dy;
  const auto [first, last] =
      steep ? steps_inside(y1, sy, dy, height_) : steps_inside(x1, sx, dx, width_);
  if (first > last) return;

  const WalkPosition position = steep ? walk_position(first, dy, dx) : walk_position(first, dx, dy);
  std::int64_t x = x1 + sx * (steep ? position.minor_steps : first);
  std::int64_t y = y1 + sy * (steep ? first : position.minor_steps);
  std::int64_t err = steep ? -position.error : position.error;
  for (std::int64_t step = first;; ++step) {
    if (steep) {
      fill_row_span(y, x, x + line_width_);
    } else {
      fill_column_span(x, y, y + line_width_);
    }
    if (step == last) return;
    const std::int64_t e2 = 2 * err;
    if (e2 >= -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace tarnic
