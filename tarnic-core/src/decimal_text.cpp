#include "decimal_text.hpp"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarnic::detail {
namespace {

/// The texts of the values that have no digits, or an empty text for a finite value.
std::string non_finite_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  return {};
}

/// A decimal `mantissa` * 10^`exponent`, as the shortest search meets it.
struct Decimal {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

/// `v` correctly rounded to `digits` (1 to 17) significant digits; snprintf's "%.*e" is exact.
Decimal rounded(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(v));
  Decimal d;
  const char* c = text;
  for (; *c != 'e'; ++c) {
    if (*c != '.') d.mantissa = d.mantissa * 10 + static_cast<std::uint64_t>(*c - '0');
  }
  d.exponent = std::atoi(c + 1) - (digits - 1);
  return d;
}

/// Whether `d`, with the sign of `v`, reads back as `v`.
bool reads_back(Decimal d, double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%s%" PRIu64 "e%d", std::signbit(v) ? "-" : "", d.mantissa,
                d.exponent);
  return std::strtod(text, nullptr) == v;
}

constexpr std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

/// The `digits`-digit decimal next to `d` on the other side of `v` from it. Where the gap
/// below a power of two is half the gap above, the nearest decimal may miss `v`'s interval while
/// this one hits it.
Decimal other_neighbour(Decimal d, double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%" PRIu64 "e%d", d.mantissa, d.exponent);
  const bool above = std::strtod(text, nullptr) > std::fabs(v);
  if (!above) return {d.mantissa + 1, d.exponent};
  if (d.mantissa == power_of_ten(digits - 1)) return {power_of_ten(digits) - 1, d.exponent - 1};
  return {d.mantissa - 1, d.exponent};
}

/// The fewest significant digits that read back as `v` (finite), closest to `v` among them.
Decimal shortest_decimal(double v) {
  for (int digits = 1; digits < 17; ++digits) {
    const Decimal nearest = rounded(v, digits);
    if (reads_back(nearest, v)) return nearest;
    const Decimal other = other_neighbour(nearest, v, digits);
    if (reads_back(other, v)) return other;
  }
  return rounded(v, 17);  // 17 digits always read back
}

/// `d` with the sign of `v` written out in fixed form; `d.exponent` is below 0.
std::string fraction_text(Decimal d, double v) {
  std::string digits = std::to_string(d.mantissa);
  const auto decimals = static_cast<std::size_t>(-d.exponent);
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  digits.insert(digits.size() - decimals, 1, '.');
  return std::signbit(v) ? "-" + digits : digits;
}

}  // namespace

std::string fixed_text_by_printf(double v, int decimals) {
  if (std::string text = non_finite_text(v); !text.empty()) return text;
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, v);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, v);
  text.pop_back();
  return text;
}

std::string shortest_fixed_text_by_printf(double v) {
  if (std::string text = non_finite_text(v); !text.empty()) return text;
  const Decimal d = shortest_decimal(v);
  // An integer's shortest fixed text has all its digits, and its exact ones are the closest.
  if (d.exponent >= 0) return fixed_text_by_printf(v, 0);
  return fraction_text(d, v);
}

// libstdc++ announces its floating-point to_chars with __cpp_lib_to_chars; libc++ 14 has none.
#if defined(__cpp_lib_to_chars)

std::string fixed_text(double v, int decimals) {
  if (std::string text = non_finite_text(v); !text.empty()) return text;
  char buffer[400];  // DBL_MAX has 309 digits before the point
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return fixed_text_by_printf(v, decimals);
  return std::string(buffer, result.ptr);
}

std::string shortest_fixed_text(double v) {
  if (std::string text = non_finite_text(v); !text.empty()) return text;
  char buffer[400];  // the longest fixed form of a double (a subnormal) is about 330 characters
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

#else

std::string fixed_text(double v, int decimals) { return fixed_text_by_printf(v, decimals); }

std::string shortest_fixed_text(double v) { return shortest_fixed_text_by_printf(v); }

#endif

}  // namespace tarnic::detail
