#pragma once

// Rounding to whole numbers without the C runtime's round: mingw-w64's adds one half and floors,
// which takes the largest float below a half up to 1, so a pixel or a channel would differ there.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace tarnic::detail {

/// `value` rounded to the nearest whole number, halves away from zero, with std::round's result
/// for every input (the sign of a zero, infinities and NaN included).
template <std::floating_point T>
T round_half_away(T value) noexcept {
  // From 2^(digits - 1) on, every value is whole; NaN fails the comparison and passes unchanged.
  constexpr T kWhole = T{1} / std::numeric_limits<T>::epsilon();
  if (!(std::fabs(value) < kWhole)) return value;
  const auto truncated = static_cast<T>(static_cast<std::int64_t>(value));
  // Exact: the fraction is the low bits of `value` itself.
  const T fraction = value - truncated;
  if (fraction >= T{0.5}) return truncated + T{1};
  if (fraction <= T{-0.5}) return truncated - T{1};
  return std::copysign(truncated, value);
}

}  // namespace tarnic::detail
