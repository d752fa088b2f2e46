#pragma once

// What lets a widget loop skip the steps that cannot show on a painter that answers its area:
// the steps whose wrapped coordinate lands in a range, found by arithmetic instead of by trying
// each step.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "tarnic/canvas.hpp"

namespace tarnic::detail {

/// The painter's area with its bounds limited to +-2^34, beyond every pixel a 32-bit call can
/// reach, so that widget arithmetic on them cannot overflow; nothing for a painter without one.
std::optional<PaintArea> limited_area(const Painter& painter) noexcept;

/// Steps [first, end) of a loop.
struct StepRange {
  std::int64_t first = 0;
  std::int64_t end = 0;

  friend bool operator==(const StepRange&, const StepRange&) = default;
};

/// At most three disjoint step ranges in increasing order: a coordinate that moves less than 2^32
/// in all wraps at most twice.
class StepRanges {
 public:
  void add(StepRange range) noexcept {
    if (range.first < range.end) ranges_[count_++] = range;
  }
  [[nodiscard]] const StepRange* begin() const noexcept { return ranges_.data(); }
  [[nodiscard]] const StepRange* end() const noexcept { return ranges_.data() + count_; }
  [[nodiscard]] bool empty() const noexcept { return count_ == 0; }
  /// Whether `step` lies in one of the ranges.
  [[nodiscard]] bool contains(std::int64_t step) const noexcept;

 private:
  std::array<StepRange, 3> ranges_{};
  std::size_t count_ = 0;
};

/// The steps i of [0, count) whose coordinate origin + i x pitch, wrapped to 32 bits, lies in
/// [low, high). The coordinate must move less than 2^32 over the loop: |pitch| x count <= 2^32.
StepRanges steps_landing_in(std::int32_t origin, std::int64_t pitch, std::int64_t count,
                            std::int64_t low, std::int64_t high) noexcept;

/// The steps of a loop over [0, count) that place a span `extent` pixels wide at the wrapped
/// column origin + i x pitch and that can change a column of `area`; every step without an area.
StepRanges steps_reaching_columns(const std::optional<PaintArea>& area, std::int32_t origin,
                                  std::int64_t pitch, std::int64_t count,
                                  std::int64_t extent) noexcept;

/// Whether the columns [left, left + width) meet the columns of `area`; true without an area.
bool reaches_columns(const std::optional<PaintArea>& area, std::int64_t left,
                     std::int64_t width) noexcept;

/// Whether the rows [top, top + height) meet the rows of `area`; true without an area.
bool reaches_rows(const std::optional<PaintArea>& area, std::int64_t top,
                  std::int64_t height) noexcept;

}  // namespace tarnic::detail
