#pragma once

// The elementary functions whose results decide pixels, traces and widgets' answers. They are the
// library's own, in plain IEEE double arithmetic in a fixed order, so that every platform, compiler
// and C runtime gives the same bits: each result is within one unit in the last place of the
// correctly rounded one, and the exactly representable results (sin 0, cos 0, log10 of a power of
// ten, ...) are exact. NaNs, infinities and signed zeros answer as IEEE 754 says.

#include <cstring>

namespace tarnic::detail {

struct SineCosine {
  double sin;
  double cos;
};

double sin(double x) noexcept;
double cos(double x) noexcept;
// One argument reduction for both.
SineCosine sincos(double x) noexcept;
double asin(double x) noexcept;
double acos(double x) noexcept;
double atan2(double y, double x) noexcept;
double log10(double x) noexcept;
float pow(float base, float exponent) noexcept;

// The bits of a value as another type of its size, as std::bit_cast gives them: the WebAssembly
// toolchain's standard library has no bit_cast.
template <typename To, typename From>
To bits_as(From from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace tarnic::detail
