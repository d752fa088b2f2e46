#pragma once

// Unsigned 128-bit products of 64-bit values and their division by a 64-bit value, the exact
// arithmetic of the arcs' residues and the long lines' steps. Targets with a 128-bit integer type
// use it; the others (32-bit x86) compute the same values in 64-bit halves, which on x86-64 would
// make wide lines and the arcs that search their residues up to 1.7 times as slow.

#include <bit>
#include <cstdint>

namespace tarnic::detail {

struct WideUnsigned {
  std::uint64_t high;
  std::uint64_t low;
};

struct WideQuotient {
  WideUnsigned quotient;
  std::uint64_t remainder;
};

// ---- In 64-bit halves --------------------------------------------------------------------------

/// a x b + c, exactly: it is at most (2^64 - 1)^2 + 2^64 - 1 < 2^128.
constexpr WideUnsigned multiply_add_by_halves(std::uint64_t a, std::uint64_t b,
                                              std::uint64_t c) noexcept {
  constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
  const std::uint64_t a_low = a & kHalf;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & kHalf;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  // At most 2 (2^32 - 1) + (2^32 - 1)^2 = 2^64 - 1: no carry is lost.
  const std::uint64_t middle = (low_low >> 32) + (high_low & kHalf) + a_low * b_high;
  WideUnsigned product{a_high * b_high + (high_low >> 32) + (middle >> 32),
                       (middle << 32) | (low_low & kHalf)};
  product.low += c;
  if (product.low < c) ++product.high;
  return product;
}

/// The quotient and remainder of high x 2^64 + low by divisor, for high < divisor: long division
/// in 32-bit digits by the divisor shifted until its top bit is set, each quotient digit
/// estimated from the top digit of the divisor and corrected at most twice.
constexpr WideQuotient divide_below(std::uint64_t high, std::uint64_t low,
                                    std::uint64_t divisor) noexcept {
  constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  const std::uint64_t d = divisor << shift;
  const std::uint64_t d_high = d >> 32;
  const std::uint64_t d_low = d & (kDigit - 1);
  const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t rest = low << shift;
  // One quotient digit of (upper x 2^32 + digit) / d, where upper < d; the new upper is the
  // remainder, computed modulo 2^64, where it lies.
  const auto step = [&](std::uint64_t upper, std::uint64_t digit, std::uint64_t& remainder) {
    std::uint64_t q = upper / d_high;
    std::uint64_t r = upper - q * d_high;
    while (q >= kDigit || q * d_low > r * kDigit + digit) {
      --q;
      r += d_high;
      if (r >= kDigit) break;
    }
    remainder = upper * kDigit + digit - q * d;
    return q;
  };
  std::uint64_t middle = 0;
  const std::uint64_t q_high = step(top, rest >> 32, middle);
  std::uint64_t last = 0;
  const std::uint64_t q_low = step(middle, rest & (kDigit - 1), last);
  return {{0, q_high * kDigit + q_low}, last >> shift};
}

/// value / divisor and value mod divisor, for divisor > 0.
constexpr WideQuotient divide_by_halves(WideUnsigned value, std::uint64_t divisor) noexcept {
  WideQuotient result = divide_below(value.high % divisor, value.low, divisor);
  result.quotient.high = value.high / divisor;
  return result;
}

// ---- The target's choice -----------------------------------------------------------------------
// multiply_add(a, b, c) is a x b + c; divide(value, divisor) the quotient and remainder, for
// divisor > 0.

#if defined(__SIZEOF_INT128__)

__extension__ using NativeWide = unsigned __int128;

constexpr WideUnsigned split(NativeWide value) noexcept {
  return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}

constexpr WideUnsigned multiply_add(std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
  return split(NativeWide{a} * b + c);
}

/// Where a caller uses only the quotient or only the remainder, the other division is dropped.
constexpr WideQuotient divide(WideUnsigned value, std::uint64_t divisor) noexcept {
  const NativeWide whole = NativeWide{value.high} << 64 | value.low;
  return {split(whole / divisor), static_cast<std::uint64_t>(whole % divisor)};
}

#else

constexpr WideUnsigned multiply_add(std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
  return multiply_add_by_halves(a, b, c);
}

constexpr WideQuotient divide(WideUnsigned value, std::uint64_t divisor) noexcept {
  return divide_by_halves(value, divisor);
}

#endif

}  // namespace tarnic::detail
