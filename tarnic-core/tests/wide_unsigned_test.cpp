// The 128-bit products and quotients computed in 64-bit halves, against the compiler's 128-bit
// integers where the target has them.

#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "../src/wide_unsigned.hpp"

namespace tarnic::detail {
namespace {

#if defined(__SIZEOF_INT128__)

__extension__ using Native = unsigned __int128;

struct Case {
  std::uint64_t a, b, c, divisor;
};

void expect_as_native(const Case& x) {
  const Native value = Native{x.a} * x.b + x.c;
  const WideUnsigned product = multiply_add_by_halves(x.a, x.b, x.c);
  ASSERT_EQ(product.high, static_cast<std::uint64_t>(value >> 64)) << x.a << " x " << x.b;
  ASSERT_EQ(product.low, static_cast<std::uint64_t>(value)) << x.a << " x " << x.b;
  const WideQuotient division = divide_by_halves(product, x.divisor);
  const Native quotient = value / x.divisor;
  ASSERT_EQ(division.quotient.high, static_cast<std::uint64_t>(quotient >> 64))
      << x.a << " x " << x.b << " + " << x.c << " by " << x.divisor;
  ASSERT_EQ(division.quotient.low, static_cast<std::uint64_t>(quotient))
      << x.a << " x " << x.b << " + " << x.c << " by " << x.divisor;
  ASSERT_EQ(division.remainder, static_cast<std::uint64_t>(value % x.divisor))
      << x.a << " x " << x.b << " + " << x.c << " by " << x.divisor;
}

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kBit32 = std::uint64_t{1} << 32;
constexpr std::uint64_t kBit63 = std::uint64_t{1} << 63;
// The arcs' extremes: the most points, the modulus of their residues and the largest angle.
constexpr std::uint64_t kMostPoints = 2 * 33554431 + 8;
constexpr std::uint64_t kLargestModulus = 23040 * kMostPoints;
constexpr std::uint64_t kLargestAngle = 2147483648;

TEST(WideUnsigned, ProductsAndQuotientsAtTheEdgesAreTheNativeOnes) {
  const Case cases[] = {
      {0, 0, 0, 1},
      {kMax, kMax, kMax, 1},  // the largest value, quotient and all
      {kMax, kMax, kMax, kMax},
      {kMax, kMax, 0, kMax - 1},
      {kMax, 1, 0, kBit63},
      {kBit32, kBit32, 0, kBit32},  // a carry into the upper half only
      {kBit32 - 1, kBit32 - 1, kBit32 - 1, kBit32 - 1},
      {kBit32 + 1, kBit32 - 1, kMax, kBit32 + 1},
      {kBit63, 2, 0, 3},  // exactly 2^64
      {kMax, 1, 1, 7},    // a carry from the addend
      {kMax, kMax, 0, 1},
      // Quotient digits whose first estimate is one or two too large, in either digit.
      {0x0000'7FFF'8000'0000, 0x0000'0001'0000'0000, 0x0000'8000'0000'0000, 0x0000'8000'0000'0001},
      {0xF90E'E1F2'9EC0'9609, 0xCFBF'40B8, 0, 0x1'B98A'4749},
      {0x4DEA'5822'D85E'3A92, 0xAF27'7942, 0, 0x2E'3269'A0FB},
      {0x7CF0'3C3B'147C'59CD, 0x127F'9192'0467, 0, 0x11'00C1'E8DD},
      {kMax, kBit32 - 2, 0, kBit32 - 1},
      {(std::uint64_t{1} << 62) - 1, (std::uint64_t{1} << 62) - 1, 0, (std::uint64_t{1} << 62) - 1},
      // A point of the largest arc, its residue and the search's quotients.
      {kLargestModulus - 1, kMostPoints, kLargestModulus - 1, kLargestModulus},
      {kLargestAngle, kMostPoints, 0, kLargestModulus},
      {kLargestModulus, kMostPoints, kLargestModulus - 2, 1},
      {kLargestModulus, kMostPoints - 1, kLargestModulus - 2, kLargestModulus - 1},
  };
  for (const Case& x : cases) expect_as_native(x);
}

TEST(WideUnsigned, RandomProductsAndQuotientsAreTheNativeOnes) {
  std::mt19937_64 random(20270104);
  // Operands of every length, so that the divisors' shifts and the quotients' digits all occur.
  const auto any_length = [&] { return random() >> (random() % 64); };
  const auto below = [&](std::uint64_t bound) { return random() % bound; };
  for (int round = 0; round < 200000; ++round) {
    expect_as_native({any_length(), any_length(), any_length(), any_length() | 1});
    // The arcs' operands: residues times indices plus residues, by a modulus or by a residue.
    const std::uint64_t modulus = 23040 * (1 + below(kMostPoints));
    expect_as_native(
        {below(modulus), below(kMostPoints + 1), below(modulus), 1 + below(modulus)});
    if (HasFatalFailure()) return;
  }
}

#else

TEST(WideUnsigned, ProductsAndQuotientsAreTheNativeOnes) {
  GTEST_SKIP() << "this target has no 128-bit integers to compare with";
}

#endif

}  // namespace
}  // namespace tarnic::detail
