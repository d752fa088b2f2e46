// The library's elementary functions against MPFR's correctly rounded results: within one step of
// the representable numbers everywhere, and on the exactly representable results, the special
// arguments and the signed zeros, the very same value.

#include <gtest/gtest.h>

#ifdef TARNIC_HAVE_MPFR

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "support/elementary_inputs.hpp"
#include "tarnic/internal/elementary.hpp"

namespace tarnic::test {
namespace {

// A million takes seconds even under the sanitizers.
constexpr int kSamples = 1000000;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A double as a position on the line of doubles, -0 one step below +0; every NaN at one place.
std::int64_t position(double value) {
  if (std::isnan(value)) {
    // This value lies beyond infinity's position, 0x7FF0000000000000, so a NaN never shares a
    // place with a number.
    return std::numeric_limits<std::int64_t>::max();
  }
  const auto bits = detail::bits_as<std::int64_t>(value);
  // A negative double's bits grow with its magnitude, so the magnitude is negated to keep the line
  // rising. The extra -1 separates the zeros: +0 gives 0, -0 gives -1 and -0x1p-1074 gives -2.
  return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) - 1 : bits;
}

std::int64_t steps_between(double a, double b) {
  // Two NaNs agree whatever their payloads. A NaN against a number is the greatest distance, which
  // fails every bound set below, and returning here keeps the NaN position out of the subtraction.
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<std::int64_t>::max();
  }
  const std::int64_t d = position(a) - position(b);
  return d < 0 ? -d : d;
}

// The correctly rounded result in a format of `precision` bits and the given exponent range.
class Exact {
 public:
  // MPFR keeps the exponent range outside its numbers, as shared state, so two objects of
  // different formats must not be alive together: the later one would change the range the earlier
  // one rounds to.
  explicit Exact(bool single) : single_(single) {
    // The typed null pointer ends the variadic list; MPFR reads arguments until it meets one.
    mpfr_inits2(single ? 24 : 53, result_, static_cast<mpfr_ptr>(nullptr));
    // Operands get 53 bits in both formats, so floats and doubles alike enter without rounding.
    mpfr_inits2(53, x_, y_, static_cast<mpfr_ptr>(nullptr));
    // MPFR's significands run from 0.5 to 1, so the smallest subnormal double, 2^-1074, is 0.5 x
    // 2^-1073, and the smallest float, 2^-149, is 0.5 x 2^-148.
    mpfr_set_emin(single ? -148 : -1073);
    mpfr_set_emax(single ? 128 : 1024);
  }
  ~Exact() {
    mpfr_clears(result_, x_, y_, static_cast<mpfr_ptr>(nullptr));
    // Opens the range as wide as MPFR allows instead of restoring the earlier limits.
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
  // Each mpfr_t owns allocated memory, which a copied object would free a second time.
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;

  double of(Function function, const Arguments& a, bool cosine_of_sincos) {
    mpfr_set_d(x_, function == Function::pow ? static_cast<double>(a.base) : a.x, MPFR_RNDN);
    mpfr_set_d(y_, function == Function::pow ? static_cast<double>(a.exponent) : a.y, MPFR_RNDN);
    int ternary = 0;
    switch (function) {
      case Function::sin:
        ternary = mpfr_sin(result_, x_, MPFR_RNDN);
        break;
      case Function::cos:
        ternary = mpfr_cos(result_, x_, MPFR_RNDN);
        break;
      case Function::sincos:
        ternary = cosine_of_sincos ? mpfr_cos(result_, x_, MPFR_RNDN) : mpfr_sin(result_, x_, MPFR_RNDN);
        break;
      case Function::asin:
        ternary = mpfr_asin(result_, x_, MPFR_RNDN);
        break;
      case Function::acos:
        ternary = mpfr_acos(result_, x_, MPFR_RNDN);
        break;
      case Function::atan2:
        ternary = mpfr_atan2(result_, y_, x_, MPFR_RNDN);
        break;
      case Function::log10:
        ternary = mpfr_log10(result_, x_, MPFR_RNDN);
        break;
      case Function::pow:
        ternary = mpfr_pow(result_, x_, y_, MPFR_RNDN);
        break;
    }
    // The call above rounded to the full 24 or 53 bits, but a subnormal has fewer. The ternary
    // value tells on which side of the exact result that rounding fell, so that cutting down to
    // the fewer bits does not round twice. This relies on the minimum exponent set in the
    // constructor.
    mpfr_subnormalize(result_, ternary, MPFR_RNDN);
    // The value already fits the format, so the conversion changes nothing. Neighbouring floats
    // widened to double lie at least 2^29 positions apart.
    return single_ ? static_cast<double>(mpfr_get_flt(result_, MPFR_RNDN)) : mpfr_get_d(result_, MPFR_RNDN);
  }

 private:
  bool single_;
  mpfr_t result_;
  mpfr_t x_;
  mpfr_t y_;
};

double library(Function function, const Arguments& a, bool cosine_of_sincos) {
  switch (function) {
    case Function::sin:
      return detail::sin(a.x);
    case Function::cos:
      return detail::cos(a.x);
    case Function::sincos:
      return cosine_of_sincos ? detail::sincos(a.x).cos : detail::sincos(a.x).sin;
    case Function::asin:
      return detail::asin(a.x);
    case Function::acos:
      return detail::acos(a.x);
    case Function::atan2:
      return detail::atan2(a.y, a.x);
    case Function::log10:
      return detail::log10(a.x);
    case Function::pow:
      return static_cast<double>(detail::pow(a.base, a.exponent));
  }
  return kNaN;
}

std::string describe(Function function, const Arguments& a) {
  std::ostringstream text;
  // Seventeen significant digits identify a double uniquely, so a failing argument can be copied
  // out of the message.
  text.precision(17);
  if (function == Function::pow) {
    text << "pow(" << a.base << ", " << a.exponent << ")";
  } else if (function == Function::atan2) {
    text << "atan2(" << a.y << ", " << a.x << ")";
  } else {
    text << "(" << a.x << ")";
  }
  return text.str();
}

}  // namespace

// Names the cases by their function.
void PrintTo(const NamedFunction& function, std::ostream* out) { *out << function.name; }

namespace {

class ElementaryAccuracyTest : public ::testing::TestWithParam<NamedFunction> {};

TEST_P(ElementaryAccuracyTest, StaysWithinOneStepOfTheCorrectlyRoundedResult) {
  const Function function = GetParam().function;
  Exact exact(function == Function::pow);
  SeededBits bits(seed_for(function));
  std::int64_t worst = 0;
  Arguments worst_arguments{};
  for (int i = 0; i < kSamples; ++i) {
    const Arguments a = arguments_for(function, bits);
    // Only sincos has two results: its second pass checks the cosine of the same argument, and the
    // other functions skip that pass.
    for (const bool cosine : {false, true}) {
      if (cosine && function != Function::sincos) {
        continue;
      }
      const std::int64_t steps = steps_between(library(function, a, cosine), exact.of(function, a, cosine));
      // The strict comparison keeps the first argument that reached the worst distance.
      if (steps > worst) {
        worst = steps;
        worst_arguments = a;
      }
    }
  }
  std::cout << GetParam().name << ": at most " << worst << " step(s) from the correctly rounded result over "
            << kSamples << " arguments\n";
  // One check after the loop reports a single worst argument instead of a failure per sample. A
  // NaN on one side only shows up here as the largest 64-bit value.
  EXPECT_LE(worst, 1) << GetParam().name << describe(function, worst_arguments);
}

INSTANTIATE_TEST_SUITE_P(Functions, ElementaryAccuracyTest, ::testing::ValuesIn(kElementaryFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

// The ratio of the smaller side to the larger decides how the arc tangent is worked out: by its
// series alone when small, else from the nearest ratio of a table, from which the ratios halfway
// between two entries lie farthest. Ratios of every size from 1 down to 2^-110, half of them near
// such halfway points, in every octant.
TEST(ElementaryAtan2AccuracyTest, StaysWithinOneStepForRatiosOfEverySize) {
  Exact exact(false);
  SeededBits bits(0x5eeda7a2ULL);
  std::int64_t worst = 0;
  Arguments worst_arguments{};
  // The mantissa lies between 1 and 2, so each exponent covers one binade of ratios: 1 gives 0.5
  // to 1, and 110 gives 2^-110 to 2^-109.
  for (int exponent = 1; exponent <= 110; ++exponent) {
    for (int i = 0; i < 2000; ++i) {
      const double larger =
          std::ldexp(bits.uniform(1.0, 2.0), static_cast<int>(bits.next() % 64U) - 32);
      // The midpoints of 32 equal parts of 1 to 2, from 1 + 0.5/32 = 1.015625 to 1 + 31.5/32 =
      // 1.984375.
      const double halfway = 1.0 + (static_cast<double>(bits.next() % 32U) + 0.5) / 32.0;
      const double mantissa = (bits.next() & 1U) != 0
                                  ? bits.uniform(1.0, 2.0)
                                  : halfway * (1.0 + bits.uniform(-0x1p-30, 0x1p-30));
      // The larger side is at least 2^-32, so this one stays above 2^-143, far from the
      // subnormals, and the scaling is exact.
      const double smaller = std::ldexp(larger * mantissa, -exponent);
      // Three bits choose the octant: 1 negates the larger side, 2 negates the smaller, 4 swaps
      // them. With 5, x is the small positive side and y the large negative one, an angle just
      // above -pi/2.
      const std::uint64_t octant = bits.next();
      const double sides[2] = {(octant & 1U) != 0 ? -larger : larger,
                               (octant & 2U) != 0 ? -smaller : smaller};
      const bool steep = (octant & 4U) != 0;
      const Arguments a{sides[steep ? 1 : 0], sides[steep ? 0 : 1], 0.0F, 0.0F};
      const std::int64_t steps =
          steps_between(library(Function::atan2, a, false), exact.of(Function::atan2, a, false));
      if (steps > worst) {
        worst = steps;
        worst_arguments = a;
      }
    }
  }
  EXPECT_LE(worst, 1) << worst << " steps at " << describe(Function::atan2, worst_arguments);
}

struct Point {
  Function function;
  Arguments arguments;
};

Point unary(Function function, double x) { return {function, {x, 0.0, 0.0F, 0.0F}}; }
// Takes y first, as atan2 does, but Arguments stores x first.
Point angle(double y, double x) { return {Function::atan2, {x, y, 0.0F, 0.0F}}; }
Point power(float base, float exponent) { return {Function::pow, {0.0, 0.0, base, exponent}}; }

// Exactly representable results, results a hair from one, the edges of each domain, and
// IEEE's answers for zeros, infinities and NaNs.
std::vector<Point> exact_points() {
  constexpr double pi = std::numbers::pi;
  std::vector<Point> points;
  // The double nearest pi/2 is not pi/2 itself, so its cosine is about 6e-17, not zero. The huge
  // values need far more digits of pi than a double holds to find their place within a turn.
  for (const double x : {0.0, -0.0, kInfinity, -kInfinity, kNaN, pi / 2, -pi / 2, pi, pi / 4,
                         0x1p-1074, -0x1p-1074, 0x1p-1022, 0x1p-30, 0x1.fffffffffffffp1023,
                         -0x1.fffffffffffffp1023, 0x1p1000, 0x1p20, 6381956970095103.0 * 0x1p797}) {
    for (const Function f : {Function::sin, Function::cos, Function::sincos}) {
      points.push_back(unary(f, x));
    }
  }
  // For 1, 10, 100 and 1000 turns the cosine falls so little short of 1 that it rounds to 1, while
  // the sine is the tiny rounding error of the argument.
  for (int turns = 1; turns <= 1000; turns *= 10) {
    points.push_back(unary(Function::cos, 2 * pi * turns));
    points.push_back(unary(Function::sincos, -2 * pi * turns));
  }
  // The doubles on either side of 1 test the edge of the domain: the one below still has an arc
  // sine, the one above gives NaN.
  for (const double x : {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0x1p-1074, -0x1p-1074, 0x1.fffffffffffffp-1,
                         1.0000000000000002, -kInfinity, kNaN}) {
    points.push_back(unary(Function::asin, x));
    points.push_back(unary(Function::acos, x));
  }
  double power_of_ten = 1.0;
  // 10^22 is the last power of ten a double holds exactly, since 5^22 is below 2^53 and 5^23 is
  // not. So each product used is exact and its logarithm is the integer k.
  for (int k = 0; k <= 22; ++k, power_of_ten *= 10.0) {
    points.push_back(unary(Function::log10, power_of_ten));
  }
  for (const double x : {0.0, -0.0, -1.0, 0x1p-1074, 0x1.fffffffffffffp1023, kInfinity, -kInfinity, kNaN}) {
    points.push_back(unary(Function::log10, x));
  }
  // The sign of a zero matters here: atan2(0, 1) is 0 but atan2(0, -1) is pi, and a y of -0
  // negates both.
  for (const double y : {0.0, -0.0, 1.0, -1.0, kInfinity, -kInfinity, kNaN, 0x1p-1074}) {
    for (const double x : {0.0, -0.0, 1.0, -1.0, kInfinity, -kInfinity, kNaN, 0x1p1023}) {
      points.push_back(angle(y, x));
    }
  }
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  // The pairs include pow's special rules: 1 to any power and anything to the power 0 give 1, even
  // with a NaN, while -2 to the power 0.5 is NaN.
  for (const float base : {0.0F, -0.0F, 1.0F, -1.0F, 2.0F, -2.0F, 0.5F, inf, -inf, nan}) {
    for (const float exponent : {0.0F, -0.0F, 1.0F, -1.0F, 2.0F, 3.0F, -3.0F, 0.5F, 2.4F, inf, -inf, nan}) {
      points.push_back(power(base, exponent));
    }
  }
  // The ends of float's range: 2^127 fits, 2^128 overflows to infinity, 2^-149 is the smallest
  // subnormal, and 2^-150, halfway between that and zero, rounds to the even one, zero.
  points.push_back(power(2.0F, 127.0F));
  points.push_back(power(2.0F, 128.0F));
  points.push_back(power(2.0F, -149.0F));
  points.push_back(power(2.0F, -150.0F));
  return points;
}

TEST(ElementaryExactPointsTest, GiveTheCorrectlyRoundedResultItself) {
  for (const Point& point : exact_points()) {
    // Built anew for each point because the format changes between points; the previous object is
    // gone before this one sets its range.
    Exact exact(point.function == Function::pow);
    for (const bool cosine : {false, true}) {
      if (cosine && point.function != Function::sincos) {
        continue;
      }
      const double mine = library(point.function, point.arguments, cosine);
      const double expected = exact.of(point.function, point.arguments, cosine);
      // Zero steps is stricter than == for zeros, which must agree in sign, and looser for NaNs,
      // which count as equal.
      EXPECT_EQ(steps_between(mine, expected), 0)
          << describe(point.function, point.arguments) << (cosine ? " (cosine)" : "") << ": " << mine
          << " instead of " << expected;
    }
  }
}

}  // namespace
}  // namespace tarnic::test

#else

// Without MPFR this one test is reported as skipped, so the missing measurement shows in the
// results.
TEST(ElementaryAccuracyTest, NeedsMpfr) {
  GTEST_SKIP() << "MPFR was not found when this build was configured: install libmpfr-dev to "
                  "measure the elementary functions against correctly rounded results";
}

#endif
