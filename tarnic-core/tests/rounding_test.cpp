/*
 * Checks detail::round_half_away against a table of values and their signs, once for float and
 * once for double.
 */
#include "tarnic/internal/rounding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarnic {
namespace {

template <class T>
void expect_rounds_as_the_standard_says() {
  constexpr T inf = std::numeric_limits<T>::infinity();
  constexpr T below_half = T{0.5} - std::numeric_limits<T>::epsilon() / 4;
  // From here on neighbouring values lie a whole step apart. For float this is 2^23, where adding
  // one half to 2^23 + 1 already gives 2^23 + 2.
  constexpr T whole = T{1} / std::numeric_limits<T>::epsilon();
  const struct {
    T value, expected;
  } cases[] = {
      {below_half, 0},     {-below_half, -0.0}, {0.5, 1},   {-0.5, -1},   {1.5, 2},
      {2.5, 3},            {-2.5, -3},          {0.0, 0},   {-0.0, -0.0}, {-0.25, -0.0},
      {whole - T{0.5}, whole}, {whole + 1, whole + 1},      {inf, inf},   {-inf, -inf},
  };
  for (const auto& c : cases) {
    const T rounded = detail::round_half_away(c.value);
    EXPECT_EQ(rounded, c.expected) << c.value;
    // Zero and negative zero compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(rounded), std::signbit(c.expected)) << c.value;
  }
  EXPECT_TRUE(std::isnan(detail::round_half_away(std::numeric_limits<T>::quiet_NaN())));
}

// The largest value below a half is where a runtime that adds one half and floors goes wrong.
TEST(RoundingTest, HalvesGoAwayFromZeroAndEverythingElseToTheNearest) {
  expect_rounds_as_the_standard_says<float>();
  expect_rounds_as_the_standard_says<double>();
}

}  // namespace
}  // namespace tarnic
