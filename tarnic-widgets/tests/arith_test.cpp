/*
 * Pins down the arithmetic helpers that widget painting relies on: wrapping 32-bit integers,
 * double-to-int truncation, a divisor floor and fixed-decimal text. Most tests run a table of
 * inputs and expected results, concentrating on values where plain C++ arithmetic would be
 * undefined or rounding is easy to get wrong. The tests share no state beyond the two 32-bit
 * limits.
 */
#include "arith.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

namespace tarnic::detail {
namespace {

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

TEST(Wrap32Test, WrapsAsTwosComplementAtTheLimits) {
  struct Case {
    const char* label;
    Wrap32 result;
    std::int32_t expected;
  };
  // Expected values are the exact results reduced modulo 2^32: max * 2 is 4294967294, which
  // becomes -2. Division truncates toward zero, so -7 / 2 is -3, and a zero divisor yields 0
  // instead of trapping.
  const Case cases[] = {
      {"max + 1", Wrap32(int_max) + 1, int_min},
      {"min - 1", Wrap32(int_min) - 1, int_max},
      {"1 - min", 1 - Wrap32(int_min), int_min + 1},
      {"max * 2", Wrap32(int_max) * 2, -2},
      {"min * -1", Wrap32(int_min) * -1, int_min},
      {"min / -1", Wrap32(int_min) / -1, int_min},
      {"-min", -Wrap32(int_min), int_min},
      {"7 / 0", Wrap32(7) / 0, 0},
      {"min / 0", Wrap32(int_min) / Wrap32(0), 0},
      {"-7 / 2", Wrap32(-7) / 2, -3},
      {"7 / -2", 7 / Wrap32(-2), -3},
      {"abs(min)", abs(Wrap32(int_min)), int_min},
      {"abs(-5)", abs(Wrap32(-5)), 5},
      {"+= wraps", Wrap32(int_max) += Wrap32(int_max), -2},
      {"-= wraps", Wrap32(int_min) -= Wrap32(int_max), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result.get(), c.expected) << c.label;
}

TEST(Wrap32Test, MixedArithmeticStaysWrappingAndComparesByValue) {
  // The mixed result must remain Wrap32 with the plain integer on either side; otherwise the next
  // step of a longer expression would be ordinary signed arithmetic, where overflow is undefined.
  static_assert(std::is_same_v<decltype(Wrap32(1) + std::int32_t{1}), Wrap32>);
  static_assert(std::is_same_v<decltype(std::int32_t{1} * Wrap32(1)), Wrap32>);
  const std::int32_t plain = Wrap32(int_max) + 1;
  EXPECT_EQ(plain, int_min);
  EXPECT_TRUE(Wrap32(3) < 4);
  EXPECT_TRUE(-1 < Wrap32(0));
  EXPECT_TRUE(Wrap32(5) == 5);
}

TEST(TruncTest, TruncatesTowardZeroAndSaturates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    std::int32_t expected;
  };
  // Converting NaN or an out-of-range double to an integer is undefined in C++, so those inputs
  // need defined answers: 0 for NaN, the nearer limit for the rest. The last three probe the
  // edges, where 2147483646.9 must still truncate normally.
  const Case cases[] = {
      {2.9, 2},        {-2.9, -2},          {0.0, 0},           {-0.5, 0},
      {1e20, int_max}, {-1e20, int_min},    {inf, int_max},     {-inf, int_min},
      {nan, 0},        {2147483647.5, int_max}, {-2147483648.9, int_min}, {2147483646.9, 2147483646},
  };
  for (const Case& c : cases) EXPECT_EQ(trunc(c.v), c.expected) << c.v;
}

TEST(SpanTest, IsTheCountFromTwoUpAndOneBelow) {
  struct Case {
    std::int32_t n;
    std::int32_t expected;
  };
  // Everything below 2 gives 1, so the result can serve as a divisor even for zero or negative
  // sizes.
  const Case cases[] = {{int_min, 1}, {-5, 1}, {0, 1}, {1, 1}, {2, 2}, {int_max, int_max}};
  for (const Case& c : cases) EXPECT_EQ(span(c.n), c.expected) << c.n;
}

TEST(FixedTest, RoundsTiesToEvenOnTheExactBinaryValue) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  };
  // 0.125, 0.375, 2.5 and 3.5 are exact in binary and therefore true ties, going to the even
  // digit: 2.5 gives 2 but 3.5 gives 4. The non-finite rows fix the spelling, including the
  // capitals in NaN.
  const Case cases[] = {
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {2.675, 2, "2.67"},  // stored just below 2.675
      {1.0, 1, "1.0"},
      {-12.345, 1, "-12.3"},
      {std::numeric_limits<double>::quiet_NaN(), 1, "NaN"},
      {std::numeric_limits<double>::infinity(), 1, "inf"},
      {-std::numeric_limits<double>::infinity(), 1, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.v, c.decimals), c.text) << c.v;
}

}  // namespace
}  // namespace tarnic::detail
