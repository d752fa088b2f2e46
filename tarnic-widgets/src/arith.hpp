#pragma once

// Arithmetic shared by every widget: 32-bit coordinates that wrap as two's complement on extreme
// rectangles, saturating truncation of reals to pixels, the pointer-span divisor and number texts.

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <string>

#include "tarnic/internal/decimal_text.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::detail {

/// A 32-bit coordinate whose +, -, * and / wrap as two's complement instead of overflowing.
/// Division truncates toward zero; INT32_MIN / -1 wraps to INT32_MIN and a zero divisor gives 0.
/// Mixed with a plain int32_t it stays wrapping; it converts to int32_t implicitly.
class Wrap32 {
 public:
  constexpr Wrap32() = default;
  constexpr Wrap32(std::int32_t v) noexcept : v_(v) {}  // NOLINT(google-explicit-constructor)
  constexpr operator std::int32_t() const noexcept { return v_; }  // NOLINT
  [[nodiscard]] constexpr std::int32_t get() const noexcept { return v_; }

  friend constexpr Wrap32 operator+(Wrap32 a, Wrap32 b) noexcept { return from(a.wide() + b.v_); }
  friend constexpr Wrap32 operator-(Wrap32 a, Wrap32 b) noexcept { return from(a.wide() - b.v_); }
  friend constexpr Wrap32 operator*(Wrap32 a, Wrap32 b) noexcept { return from(a.wide() * b.v_); }
  friend constexpr Wrap32 operator/(Wrap32 a, Wrap32 b) noexcept {
    return b.v_ == 0 ? Wrap32(0) : from(a.wide() / b.v_);
  }
  friend constexpr Wrap32 operator-(Wrap32 a) noexcept { return from(-a.wide()); }
  friend constexpr bool operator==(Wrap32 a, Wrap32 b) noexcept { return a.v_ == b.v_; }
  friend constexpr auto operator<=>(Wrap32 a, Wrap32 b) noexcept { return a.v_ <=> b.v_; }

#define TARNIC_WRAP32_MIXED(op)                                                              \
  friend constexpr auto operator op(Wrap32 a, std::int32_t b) noexcept { return a op Wrap32(b); } \
  friend constexpr auto operator op(std::int32_t a, Wrap32 b) noexcept { return Wrap32(a) op b; }
  TARNIC_WRAP32_MIXED(+)
  TARNIC_WRAP32_MIXED(-)
  TARNIC_WRAP32_MIXED(*)
  TARNIC_WRAP32_MIXED(/)
  TARNIC_WRAP32_MIXED(==)
  TARNIC_WRAP32_MIXED(<=>)
#undef TARNIC_WRAP32_MIXED

  Wrap32& operator+=(Wrap32 b) noexcept { return *this = *this + b; }
  Wrap32& operator-=(Wrap32 b) noexcept { return *this = *this - b; }

 private:
  [[nodiscard]] constexpr std::int64_t wide() const noexcept { return v_; }
  static constexpr Wrap32 from(std::int64_t v) noexcept {
    return Wrap32(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
  }

  std::int32_t v_ = 0;
};

/// A widget's rectangle as wrapping coordinates: `const auto [x, y, w, h] = box(common);`.
struct Box {
  Wrap32 x;
  Wrap32 y;
  Wrap32 w;
  Wrap32 h;
};

inline Box box(const WidgetCore& core) noexcept { return {core.x, core.y, core.w, core.h}; }

/// |v| with the same wrap: |INT32_MIN| stays INT32_MIN.
constexpr Wrap32 abs(Wrap32 v) noexcept { return v < 0 ? -v : v; }

/// A real as a pixel value: toward zero, saturating at the 32-bit limits, NaN giving 0.
inline std::int32_t trunc(double v) noexcept {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(v);
}

/// The divisor that turns a pointer offset into a fraction: n when n >= 2, else 1.
constexpr std::int32_t span(std::int32_t n) noexcept { return n >= 2 ? n : 1; }

/// `v` in fixed-point form with `decimals` digits, correctly rounded (ties to even); "NaN", "inf"
/// and "-inf" for values that are not finite.
inline std::string fixed(double v, int decimals) { return fixed_text(v, decimals); }

}  // namespace tarnic::detail
