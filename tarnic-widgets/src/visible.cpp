#include "visible.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarnic::detail {
namespace {

constexpr std::int64_t kWrap = std::int64_t{1} << 32;
constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kBeyondHighest = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

/// a / b rounded down, for b > 0.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) noexcept {
  return a / b - (a % b < 0 ? 1 : 0);
}

/// The steps of [0, count) at which the unwrapped coordinate origin + i x pitch lies in [low,
/// high); pitch is not 0.
StepRange unwrapped_steps_in(std::int64_t origin, std::int64_t pitch, std::int64_t count,
                             std::int64_t low, std::int64_t high) noexcept {
  std::int64_t first = 0;
  std::int64_t end = 0;
  if (pitch > 0) {  // origin + i p >= low from the first i on, and < high before the end
    first = -floor_div(origin - low, pitch);
    end = -floor_div(origin - high, pitch);
  } else {  // the coordinate falls: it is below high from `first` on, at or above low before `end`
    first = floor_div(origin - high, -pitch) + 1;
    end = floor_div(origin - low, -pitch) + 1;
  }
  return {std::clamp<std::int64_t>(first, 0, count), std::clamp<std::int64_t>(end, 0, count)};
}

}  // namespace

std::optional<PaintArea> limited_area(const Painter& painter) noexcept {
  std::optional<PaintArea> area = painter.paint_area();
  if (!area) return area;
  constexpr std::int64_t kFar = std::int64_t{1} << 34;
  for (std::int64_t* bound : {&area->left, &area->top, &area->right, &area->bottom}) {
    *bound = std::clamp(*bound, -kFar, kFar);
  }
  return area;
}

bool StepRanges::contains(std::int64_t step) const noexcept {
  return std::any_of(begin(), end(), [&](StepRange r) { return r.first <= step && step < r.end; });
}

// The wrapped coordinate is the unwrapped one less k x 2^32 for the k that brings it into the
// 32-bit range, so each k that occurs along the loop contributes the steps whose unwrapped
// coordinate lies in [low, high) moved by k x 2^32: one range each, as the coordinate is monotonic.
StepRanges steps_landing_in(std::int32_t origin, std::int64_t pitch, std::int64_t count,
                            std::int64_t low, std::int64_t high) noexcept {
  StepRanges ranges;
  low = std::max(low, kLowest);
  high = std::min(high, kBeyondHighest);
  if (count <= 0 || low >= high) return ranges;
  if (pitch > kWrap / count || pitch < -kWrap / count) {  // beyond the promise: every step
    ranges.add({0, count});
    return ranges;
  }
  if (pitch == 0) {
    if (low <= origin && origin < high) ranges.add({0, count});
    return ranges;
  }
  const std::int64_t last = origin + pitch * (count - 1);
  const std::int64_t first_wrap = floor_div(std::min<std::int64_t>(origin, last) - kLowest, kWrap);
  const std::int64_t last_wrap = floor_div(std::max<std::int64_t>(origin, last) - kLowest, kWrap);
  for (std::int64_t j = 0; j <= last_wrap - first_wrap; ++j) {
    const std::int64_t k = pitch > 0 ? first_wrap + j : last_wrap - j;
    ranges.add(unwrapped_steps_in(origin, pitch, count, low + k * kWrap, high + k * kWrap));
  }
  return ranges;
}

StepRanges steps_reaching_columns(const std::optional<PaintArea>& area, std::int32_t origin,
                                  std::int64_t pitch, std::int64_t count,
                                  std::int64_t extent) noexcept {
  if (!area) {
    StepRanges all;
    all.add({0, count});
    return all;
  }
  // A span starting at x reaches the area when x < right and x + extent > left.
  return steps_landing_in(origin, pitch, count, area->left - extent + 1, area->right);
}

bool reaches_columns(const std::optional<PaintArea>& area, std::int64_t left,
                     std::int64_t width) noexcept {
  return !area || (left < area->right && left + width > area->left);
}

bool reaches_rows(const std::optional<PaintArea>& area, std::int64_t top,
                  std::int64_t height) noexcept {
  return !area || (top < area->bottom && top + height > area->top);
}

}  // namespace tarnic::detail
