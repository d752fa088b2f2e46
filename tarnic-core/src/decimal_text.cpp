#include "tarnic/internal/decimal_text.hpp"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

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

/// `text` read as a Real, correctly rounded.
template <typename Real>
Real read_real(const char* text) {
  if constexpr (std::is_same_v<Real, float>) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

/// Whether `d`, with the sign of `v`, reads back as `v`.
template <typename Real>
bool reads_back(Decimal d, Real v) {
  char text[40];
  std::snprintf(text, sizeof text, "%s%" PRIu64 "e%d", std::signbit(v) ? "-" : "", d.mantissa,
                d.exponent);
  return read_real<Real>(text) == v;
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
template <typename Real>
Decimal shortest_decimal(Real v) {
  // Enough digits always read back: 17 for a double, 9 for a float.
  constexpr int most = std::numeric_limits<Real>::max_digits10;
  for (int digits = 1; digits < most; ++digits) {
    const Decimal nearest = rounded(v, digits);
    if (reads_back(nearest, v)) return nearest;
    const Decimal other = other_neighbour(nearest, v, digits);
    if (reads_back(other, v)) return other;
  }
  return rounded(v, most);
}

/// `d` with the sign of `v` written out in fixed form; `d.exponent` is below 0.
std::string fraction_text(Decimal d, double v) {
  std::string digits = std::to_string(d.mantissa);
  const auto decimals = static_cast<std::size_t>(-d.exponent);
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  digits.insert(digits.size() - decimals, 1, '.');
  return std::signbit(v) ? "-" + digits : digits;
}

/// `d` with the sign of `v` in exponent form: one digit before the point, an exponent of at least
/// two digits.
std::string exponent_text(Decimal d, double v) {
  std::string digits = std::to_string(d.mantissa);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = d.exponent + static_cast<int>(std::to_string(d.mantissa).size()) - 1;
  if (digits.size() > 1) digits.insert(1, 1, '.');
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return (std::signbit(v) ? "-" : "") + digits + tail;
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

namespace {

template <typename Real>
std::string shortest_fixed_text_of(Real v) {
  if (std::string text = non_finite_text(v); !text.empty()) return text;
  const Decimal d = shortest_decimal(v);
  // An integer's shortest fixed text has all its digits, and its exact ones are the closest.
  if (d.exponent >= 0) return fixed_text_by_printf(v, 0);
  return fraction_text(d, v);
}

template <typename Real>
std::string shortest_text_of(Real v) {
  if (std::string text = non_finite_text(v); !text.empty()) return text;
  std::string fixed = shortest_fixed_text_of(v);
  std::string exponent = exponent_text(shortest_decimal(v), v);
  return exponent.size() < fixed.size() ? exponent : fixed;
}

/// Whether `text` is in a form from_chars reads too: strtod also skips leading space and reads a
/// leading "+" and hexadecimal.
bool from_chars_form(std::string_view text) {
  if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text[0]))) {
    return false;
  }
  return text.find_first_of("xX") == std::string_view::npos;
}

/// Whether `text` names infinity or NaN rather than giving digits.
bool names_special(std::string_view text) {
  const std::string_view body = text.substr(text.starts_with('-') ? 1 : 0);
  return !body.empty() && std::string_view("iInN").find(body.front()) != std::string_view::npos;
}

template <typename Real>
ReadStatus read_real_by_strtod_of(std::string_view text, Real& out) {
  if (!from_chars_form(text)) return ReadStatus::Invalid;
  const std::string terminated(text);
  char* end = nullptr;
  Real read{};
  if constexpr (std::is_same_v<Real, float>) {
    read = std::strtof(terminated.c_str(), &end);
  } else {
    read = std::strtod(terminated.c_str(), &end);
  }
  if (end != terminated.c_str() + terminated.size()) return ReadStatus::Invalid;
  // strtod also flags subnormal results with ERANGE; only these two are beyond the range.
  const std::string_view digits = text.substr(0, text.find_first_of("eE"));
  const bool zero_written = digits.find_first_of("123456789") == std::string_view::npos;
  const bool overflowed = std::isinf(read) && !names_special(text);
  if (overflowed || (read == 0 && !zero_written)) return ReadStatus::OutOfRange;
  out = read;
  return ReadStatus::Ok;
}

}  // namespace

ReadStatus read_real_by_strtod(std::string_view text, double& out) {
  return read_real_by_strtod_of(text, out);
}

ReadStatus read_real_by_strtod(std::string_view text, float& out) {
  return read_real_by_strtod_of(text, out);
}

std::string shortest_fixed_text_by_printf(double v) { return shortest_fixed_text_of(v); }

std::string shortest_text_by_printf(double v) { return shortest_text_of(v); }

std::string shortest_text_by_printf(float v) { return shortest_text_of(v); }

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

namespace {

template <typename Real>
std::string to_chars_text(Real v) {
  if (std::string text = non_finite_text(v); !text.empty()) return text;
  char buffer[64];  // the exponent form is shorter than any fixed text longer than this
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

template <typename Real>
ReadStatus from_chars_read(std::string_view text, Real& out) {
  Real read{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error == std::errc::result_out_of_range) return ReadStatus::OutOfRange;
  if (error != std::errc{} || end != text.data() + text.size()) return ReadStatus::Invalid;
  out = read;
  return ReadStatus::Ok;
}

}  // namespace

std::string shortest_text(double v) { return to_chars_text(v); }

std::string shortest_text(float v) { return to_chars_text(v); }

ReadStatus read_real(std::string_view text, double& out) { return from_chars_read(text, out); }

ReadStatus read_real(std::string_view text, float& out) { return from_chars_read(text, out); }

#else

std::string fixed_text(double v, int decimals) { return fixed_text_by_printf(v, decimals); }

std::string shortest_fixed_text(double v) { return shortest_fixed_text_by_printf(v); }

std::string shortest_text(double v) { return shortest_text_by_printf(v); }

std::string shortest_text(float v) { return shortest_text_by_printf(v); }

ReadStatus read_real(std::string_view text, double& out) { return read_real_by_strtod(text, out); }

ReadStatus read_real(std::string_view text, float& out) { return read_real_by_strtod(text, out); }

#endif

}  // namespace tarnic::detail
