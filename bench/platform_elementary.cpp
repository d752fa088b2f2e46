// The core's elementary functions answered by the platform's math library, for the paint beside
// it in tarnic-bench-platform-math: linked before the core's archive, these definitions leave the
// core's own object out of the program, so the same painting code runs on libm. The pictures may
// then differ in a few pixels; only the time is of interest.

#include <cmath>

#include "tarnic/internal/elementary.hpp"

namespace tarnic::detail {

double sin(double x) noexcept { return std::sin(x); }
double cos(double x) noexcept { return std::cos(x); }
SineCosine sincos(double x) noexcept { return {std::sin(x), std::cos(x)}; }
double asin(double x) noexcept { return std::asin(x); }
double acos(double x) noexcept { return std::acos(x); }
double atan2(double y, double x) noexcept { return std::atan2(y, x); }
double log10(double x) noexcept { return std::log10(x); }
float pow(float base, float exponent) noexcept { return std::pow(base, exponent); }

}  // namespace tarnic::detail
