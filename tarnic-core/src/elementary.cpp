#include "tarnic/internal/elementary.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// Each function reduces its argument exactly or in double-double arithmetic, evaluates a short
// series on the reduced argument and rounds once at the end, so its error stays a little above half
// a unit in the last place. The build forbids contracting a multiply and an add, which keeps every
// operation's rounding the same on every processor.

namespace tarnic::detail {
namespace {

// A value as the unevaluated sum hi + lo, with |lo| at most half a unit of hi.
struct Wide {
  double hi;
  double lo;
};

Wide two_sum(double a, double b) noexcept {
  const double s = a + b;
  const double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// Needs |a| >= |b| or a == 0.
Wide fast_two_sum(double a, double b) noexcept {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Splits into two halves of 26 bits each, so that products of halves are exact.
Wide split(double a) noexcept {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

Wide two_product(double a, double b) noexcept {
  const double p = a * b;
  const Wide x = split(a);
  const Wide y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Wide add(Wide a, Wide b) noexcept {
  const Wide s = two_sum(a.hi, b.hi);
  return fast_two_sum(s.hi, s.lo + (a.lo + b.lo));
}

Wide negate(Wide a) noexcept { return {-a.hi, -a.lo}; }

Wide multiply(Wide a, Wide b) noexcept {
  const Wide p = two_product(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Wide divide(Wide a, Wide b) noexcept {
  const double q = a.hi / b.hi;
  const Wide r = add(a, negate(multiply(b, {q, 0.0})));
  return fast_two_sum(q, r.hi / b.hi);
}

Wide square_root(Wide a) noexcept {
  const double s = std::sqrt(a.hi);
  if (s == 0.0) {
    return {s, 0.0};
  }
  const Wide r = add(a, negate(two_product(s, s)));
  return fast_two_sum(s, r.hi / (2.0 * s));
}

double rounded(Wide a) noexcept { return a.hi + a.lo; }

constexpr Wide kHalfPi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr Wide kPi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};

// ---- sine and cosine ----

// pi/2 in four parts; the first three have at most 32 bits, so their products with a quadrant
// count below 2^20 are exact.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2ep-69;
constexpr double kHalfPi4 = 0x1.b839a252049c1p-104;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// Below this, sin x rounds to x and cos x to 1.
constexpr double kTiny = 0x1p-27;
// Below this, the parts above reduce exactly enough; above it, the bits of 2/pi do.
constexpr double kShortReduction = 0x1p20;

// The first 1280 bits of 2/pi's fraction, 32 to an entry: enough for the largest double's quadrant
// and 160 bits of its remainder.
constexpr std::array<std::uint32_t, 40> kTwoOverPiBits{
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d};

// x = quadrant * pi/2 + remainder, |remainder| a little over pi/4 at most.
struct Reduced {
  std::uint32_t quadrant;
  Wide remainder;
};

Reduced reduce_short(double x) noexcept {
  const double k = std::floor(x * kTwoOverPi + 0.5);
  // x - k * part1 is exact: the two are within a factor of two of each other.
  Wide r = two_sum(x - k * kHalfPi1, -(k * kHalfPi2));
  r = add(r, {-(k * kHalfPi3), 0.0});
  r = add(r, {-(k * kHalfPi4), 0.0});
  const auto quadrant = static_cast<std::uint32_t>(static_cast<std::int64_t>(k) & 3);
  return {quadrant, r};
}

// The 32 bits of a little-endian number that start at bit `low`.
std::uint32_t bits_at(const std::array<std::uint32_t, 10>& number, int low) noexcept {
  const auto limb = static_cast<std::size_t>(low / 32);
  const std::uint64_t above = limb + 1 < number.size() ? number[limb + 1] : 0U;
  const std::uint64_t window = (above << 32U) | number[limb];
  return static_cast<std::uint32_t>(window >> static_cast<unsigned>(low % 32));
}

// |x| >= 2^20, finite: the mantissa times the bits of 2/pi that matter modulo 4, in integers.
Reduced reduce_long(double x) noexcept {
  const auto bits = bits_as<std::uint64_t>(x);
  const std::uint64_t mantissa = (bits & 0xfffffffffffffULL) | 0x10000000000000ULL;
  const int exponent = static_cast<int>((bits >> 52U) & 0x7ffU) - 1075;
  // Entries before `first` add multiples of 4 only.
  const int first = exponent >= 2 ? (exponent - 2) / 32 : 0;
  constexpr int kTaken = 8;
  std::array<std::uint32_t, 10> product{};
  const std::array<std::uint64_t, 2> m{mantissa & 0xffffffffULL, mantissa >> 32U};
  for (int j = 0; j < kTaken; ++j) {
    const std::uint64_t limb = kTwoOverPiBits[static_cast<std::size_t>(first + kTaken - 1 - j)];
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 2; ++i) {
      const auto at = static_cast<std::size_t>(j) + i;
      const std::uint64_t sum = limb * m[i] + product[at] + carry;
      product[at] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32U;
    }
    for (auto at = static_cast<std::size_t>(j) + 2; carry != 0 && at < product.size(); ++at) {
      const std::uint64_t sum = product[at] + carry;
      product[at] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32U;
    }
  }
  // The product's binary point sits this many bits above its lowest bit: between 222 and 288, so
  // the quadrant and 192 bits of fraction are all inside it.
  const int point = 32 * (first + kTaken) - exponent;
  std::uint32_t quadrant = bits_at(product, point) & 3U;
  std::array<std::uint32_t, 6> fraction{};
  for (std::size_t j = 0; j < fraction.size(); ++j) {
    fraction[j] = bits_at(product, point - 32 * static_cast<int>(j + 1));
  }
  // A fraction of a half or more belongs to the next quadrant, as a negative remainder.
  const bool next = (fraction[0] >> 31U) != 0;
  if (next) {
    ++quadrant;
    std::uint64_t carry = 1;
    for (std::size_t j = fraction.size(); j-- > 0;) {
      const std::uint64_t sum = static_cast<std::uint64_t>(~fraction[j]) + carry;
      fraction[j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32U;
    }
  }
  Wide turns{0.0, 0.0};
  for (std::size_t j = fraction.size(); j-- > 0;) {
    const std::uint64_t scale_exponent = 1023U - 32U * (j + 1U);
    const double scale = bits_as<double>(scale_exponent << 52U);
    turns = add(turns, {static_cast<double>(fraction[j]) * scale, 0.0});
  }
  Wide r = multiply(turns, kHalfPi);
  if (next) {
    r = negate(r);
  }
  if (x < 0.0) {
    return {(0U - quadrant) & 3U, negate(r)};
  }
  return {quadrant & 3U, r};
}

// A NaN argument passes through; an infinite one has no sine or cosine.
double not_a_number(double x) noexcept {
  return std::isnan(x) ? x + x : std::numeric_limits<double>::quiet_NaN();
}

Reduced reduce(double x) noexcept {
  if (std::fabs(x) <= 0x1.921fb54442d18p-1) {
    return {0, {x, 0.0}};
  }
  return std::fabs(x) < kShortReduction ? reduce_short(x) : reduce_long(x);
}

// Taylor series to x^17 and x^18: on |x| <= pi/4 their remainders are below 2^-60.
double sine_series(Wide x) noexcept {
  const double z = x.hi * x.hi;
  const double tail =
      z * (-1.0 / 6.0 +
           z * (1.0 / 120.0 +
                z * (-1.0 / 5040.0 +
                     z * (1.0 / 362880.0 +
                          z * (-1.0 / 39916800.0 +
                               z * (1.0 / 6227020800.0 +
                                    z * (-1.0 / 1307674368000.0 +
                                         z * (1.0 / 355687428096000.0))))))));
  return x.hi + (x.hi * tail + x.lo * (1.0 - 0.5 * z));
}

double cosine_series(Wide x) noexcept {
  const double z = x.hi * x.hi;
  const Wide half_square = two_product(0.5 * x.hi, x.hi);
  const double w = 1.0 - half_square.hi;
  // 1 - w is exact, and so is its difference from half_square.hi: the rounding error of w.
  const double w_error = (1.0 - w) - half_square.hi;
  const double tail =
      z * z *
      (1.0 / 24.0 +
       z * (-1.0 / 720.0 +
            z * (1.0 / 40320.0 +
                 z * (-1.0 / 3628800.0 +
                      z * (1.0 / 479001600.0 +
                           z * (-1.0 / 87178291200.0 +
                                z * (1.0 / 20922789888000.0 + z * (-1.0 / 6402373705728000.0))))))));
  return w + (w_error + ((tail - half_square.lo) - x.hi * x.lo));
}


// ---- arc tangent ----

// atan(k/8) for k = 0..8.
constexpr std::array<Wide, 9> kArcTangentOfEighths{{
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
}};

// atan(y / x) for 0 <= y <= x, x > 0, with neither so large that their products overflow:
// atan(z) = atan(c) + atan((z - c) / (1 + z c)) with c the nearest eighth, then a Taylor series
// to t^15, whose remainder on |t| <= 1/16 is below 2^-60.
Wide arc_tangent_of_ratio(Wide y, Wide x) noexcept {
  const Wide z = divide(y, x);
  const auto k = static_cast<std::size_t>(z.hi * 8.0 + 0.5);
  const double c = static_cast<double>(k) * 0.125;
  const Wide t = divide(add(z, {-c, 0.0}), add({1.0, 0.0}, multiply(z, {c, 0.0})));
  const double u = t.hi * t.hi;
  const double tail =
      t.hi * u *
      (-1.0 / 3.0 +
       u * (1.0 / 5.0 +
            u * (-1.0 / 7.0 + u * (1.0 / 9.0 + u * (-1.0 / 11.0 + u * (1.0 / 13.0 + u * (-1.0 / 15.0)))))));
  return add(kArcTangentOfEighths[k], add(t, {tail, 0.0}));
}

// The angle of (x, y) for 0 <= x, y, in [0, pi/2].
Wide first_quadrant_angle(Wide y, Wide x) noexcept {
  if (y.hi <= x.hi) {
    return arc_tangent_of_ratio(y, x);
  }
  return add(kHalfPi, negate(arc_tangent_of_ratio(x, y)));
}

// ---- arc sine and arc cosine ----

// asin(k/32) and sqrt(1 - (k/32)^2) for k = 0..23.
struct ArcOfSine {
  Wide angle;
  Wide cosine;
};
constexpr std::array<ArcOfSine, 24> kArcsOfThirtySeconds{{
    {{0x0p+0, 0x0p+0}, {0x1p+0, 0x0p+0}},
    {{0x1.000aabde0b9c8p-5, 0x1.d6d94551be3e9p-61}, {0x1.ffbffbff7fecp-1, -0x1.c05410835ab2ep-56}},
    {{0x1.002abde953619p-4, 0x1.182e2dc6ddeedp-58}, {0x1.feffbfdfebf1fp-1, 0x1.5dee51994f18bp-55}},
    {{0x1.809092913e52ep-4, 0x1.cf6b1f9befb16p-60}, {0x1.fdbeba917c3f5p-1, 0x1.2c0681a46a556p-55}},
    {{0x1.00abe0c129e1ep-3, 0x1.7ceb0ee49d42ap-60}, {0x1.fbfbf7ebc755fp-1, -0x1.b2a94084da0b6p-55}},
    {{0x1.41510cb011423p-3, -0x1.15d675180eda8p-58}, {0x1.f9b61d023725p-1, 0x1.d3ca3915d1a44p-55}},
    {{0x1.82494ed0e78fcp-3, -0x1.443c2697a7d2fp-57}, {0x1.f6eb62d27730dp-1, -0x1.401d95ca1ce34p-55}},
    {{0x1.c3a6f13aae84bp-3, -0x1.7739d10fe8bc1p-57}, {0x1.f3998f1b1886cp-1, 0x1.6b699b6f7882ep-55}},
    {{0x1.02be9ce0b87cdp-2, 0x1.e5d09da2e0f04p-58}, {0x1.efbdeb14f4edap-1, -0x1.3a145fe1be078p-55}},
    {{0x1.23f0523c5dc2bp-2, 0x1.4fc2674a3d6b2p-59}, {0x1.eb5537b1434dap-1, -0x1.c180d47e8730cp-55}},
    {{0x1.457393b90e2aap-2, 0x1.b1f64d329fe98p-56}, {0x1.e65b9edeba38ep-1, -0x1.bb73251e8c364p-57}},
    {{0x1.675441329986ep-2, 0x1.d027ed2bb2edap-56}, {0x1.e0cca12e97895p-1, -0x1.316d1acdf7b57p-55}},
    {{0x1.899f4edc962d3p-2, 0x1.3e919701b7c6dp-60}, {0x1.daa2fefaae1d8p-1, -0x1.3fe0e03f44594p-58}},
    {{0x1.ac62fec0b2a92p-2, 0x1.cb9f9a052f11fp-56}, {0x1.d3d89be176072p-1, 0x1.54fe1c5f17367p-56}},
    {{0x1.cfaf27460fe9fp-2, -0x1.8bf75f355f723p-57}, {0x1.cc665b0328622p-1, -0x1.1baa4d369f814p-55}},
    {{0x1.f3958aecddef4p-2, -0x1.fc135930a7786p-58}, {0x1.c443f1d4d22afp-1, -0x1.dea6ecd25e5e4p-57}},
    {{0x1.0c152382d7366p-1, -0x1.ee6913347c2a6p-55}, {0x1.bb67ae8584caap-1, 0x1.cec95d0b5c1e3p-55}},
    {{0x1.1ec230c714a96p-1, 0x1.41dc77911b08cp-55}, {0x1.b1c62db2564fep-1, 0x1.ed2e2c1a79b97p-55}},
    {{0x1.31df40fbd31cdp-1, 0x1.10ebcfd1cc29dp-60}, {0x1.a751f9447b724p-1, 0x1.2b909477e9ed1p-56}},
    {{0x1.457bf318fe517p-1, -0x1.6189642d67942p-55}, {0x1.9bfb076d236ebp-1, -0x1.a7391cb03223bp-56}},
    {{0x1.59aad71ced00fp-1, -0x1.b5b31565e9408p-58}, {0x1.8fae0c15ad38ap-1, -0x1.db7adb6817f6dp-57}},
    {{0x1.6e825383cc40bp-1, 0x1.1a9ec7321e76ap-56}, {0x1.8253878ae2e09p-1, -0x1.dd13b570fbe2fp-55}},
    {{0x1.841deb5114bb4p-1, -0x1.49d1c4e2eba5ep-55}, {0x1.73ce704fb7b23p-1, 0x1.1470b816b17a6p-55}},
    {{0x1.9aa01babef75ep-1, -0x1.df24530d8ffb9p-55}, {0x1.63fa3f3c02962p-1, -0x1.dfd1505ee685ep-59}},
}};

// The angle in [0, pi/4] whose sine is s and cosine c: asin(k/32) for the nearest k, plus the arc
// sine of the difference's sine s c_k - c k/32, below 0.023, by a Taylor series to d^11.
Wide angle_of_small_sine(Wide s, Wide c) noexcept {
  const auto k = static_cast<std::size_t>(s.hi * 32.0 + 0.5);
  const ArcOfSine& arc = kArcsOfThirtySeconds[k];
  const Wide d = add(multiply(s, arc.cosine), negate(multiply(c, {static_cast<double>(k) * 0x1p-5, 0.0})));
  const double z = d.hi * d.hi;
  const double tail =
      d.hi * z *
      (1.0 / 6.0 + z * (3.0 / 40.0 + z * (5.0 / 112.0 + z * (35.0 / 1152.0 + z * (63.0 / 2816.0)))));
  return add(arc.angle, add(d, {tail, 0.0}));
}

// The angle in [0, pi/2] whose sine is s and cosine c.
Wide angle_of(Wide s, Wide c) noexcept {
  if (s.hi <= c.hi) {
    return angle_of_small_sine(s, c);
  }
  return add(kHalfPi, negate(angle_of_small_sine(c, s)));
}

// sqrt(1 - a^2) for 0 <= a <= 1.
Wide cosine_of_sine(double a) noexcept {
  return square_root(add({1.0, 0.0}, negate(two_product(a, a))));
}

// ---- logarithm ----

constexpr Wide kInverseLn10{0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};
// The first part has 42 bits, so its products with exponents are exact.
constexpr Wide kLog10Of2{0x1.34413509f78p-2, 0x1.fef311f12b358p-46};
constexpr Wide kLn2{0x1.62e42fefa38p-1, 0x1.ef35793c7673p-45};
constexpr double kInverseLn2 = 0x1.71547652b82fep+0;

// A positive finite x as 2^exponent * m, m in [sqrt(1/2), sqrt(2)).
struct Scaled {
  int exponent;
  double m;
};

Scaled scale_to_one(double x) noexcept {
  int exponent = 0;
  if (x < std::numeric_limits<double>::min()) {
    x *= 0x1p54;
    exponent = -54;
  }
  const auto bits = bits_as<std::uint64_t>(x);
  exponent += static_cast<int>(bits >> 52U) - 1023;
  double m = bits_as<double>((bits & 0xfffffffffffffULL) | 0x3ff0000000000000ULL);
  if (m > 0x1.6a09e667f3bcdp+0) {
    m *= 0.5;
    ++exponent;
  }
  return {exponent, m};
}

// ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172: a series to s^23, whose remainder is
// below 2^-60 of the sum.
Wide natural_log_near_one(double m) noexcept {
  const double f = m - 1.0;  // exact for m in [sqrt(1/2), sqrt(2)]
  const Wide s = divide({f, 0.0}, two_sum(2.0, f));
  const double z = s.hi * s.hi;
  const double tail =
      s.hi * z *
      (1.0 / 3.0 +
       z * (1.0 / 5.0 +
            z * (1.0 / 7.0 +
                 z * (1.0 / 9.0 +
                      z * (1.0 / 11.0 +
                           z * (1.0 / 13.0 +
                                z * (1.0 / 15.0 +
                                     z * (1.0 / 17.0 +
                                          z * (1.0 / 19.0 + z * (1.0 / 21.0 + z * (1.0 / 23.0)))))))))));
  return add({2.0 * s.hi, 2.0 * s.lo}, {2.0 * tail, 0.0});
}

Wide natural_log(double x) noexcept {
  const Scaled scaled = scale_to_one(x);
  const auto e = static_cast<double>(scaled.exponent);
  return add(fast_two_sum(e * kLn2.hi, e * kLn2.lo), natural_log_near_one(scaled.m));
}

// ---- power ----

// e^v for |v.hi| <= 110: v = n ln2 + r, e^r by a Taylor series to r^13, then 2^n.
double exponential(Wide v) noexcept {
  const double n = std::floor(v.hi * kInverseLn2 + 0.5);
  const Wide r = add(v, {-(n * kLn2.hi), -(n * kLn2.lo)});
  const double x = r.hi;
  double series = 1.0 / 6227020800.0;
  for (const double coefficient :
       {1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0,
        1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0}) {
    series = series * x + coefficient;
  }
  const auto biased = static_cast<std::uint64_t>(1023 + static_cast<std::int64_t>(n));
  const double scale = bits_as<double>(biased << 52U);
  return (series + series * r.lo) * scale;
}

bool is_integer(float y) noexcept { return std::floor(y) == y; }

// Integers of 2^24 and more are all even.
bool is_odd_integer(float y) noexcept {
  return is_integer(y) && std::fabs(y) < 0x1p24F && (static_cast<std::int32_t>(y) & 1) != 0;
}

float power_of_positive(float base, float exponent) noexcept {
  const Wide v = multiply(natural_log(static_cast<double>(base)), {static_cast<double>(exponent), 0.0});
  if (v.hi > 100.0) {
    return std::numeric_limits<float>::infinity();
  }
  if (v.hi < -110.0) {
    return 0.0F;
  }
  // The least double that rounds to a float infinity: the largest float plus half its unit.
  const double value = exponential(v);
  return value >= 0x1.ffffffp127 ? std::numeric_limits<float>::infinity() : static_cast<float>(value);
}

float power_of_special(float base, float exponent) noexcept {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const bool odd = is_odd_integer(exponent);
  if (std::isinf(exponent)) {
    const float magnitude = std::fabs(base);
    if (magnitude == 1.0F) {
      return 1.0F;
    }
    return (magnitude > 1.0F) == (exponent > 0.0F) ? kInfinity : 0.0F;
  }
  // base is a zero or an infinity.
  const bool large = (base == 0.0F) == (exponent < 0.0F);
  const float magnitude = large ? kInfinity : 0.0F;
  return odd ? std::copysign(magnitude, base) : magnitude;
}

}  // namespace

SineCosine sincos(double x) noexcept {
  if (!std::isfinite(x)) {
    const double invalid = not_a_number(x);
    return {invalid, invalid};
  }
  if (std::fabs(x) < kTiny) {
    return {x, 1.0};
  }
  const Reduced reduced = reduce(x);
  const double s = sine_series(reduced.remainder);
  const double c = cosine_series(reduced.remainder);
  switch (reduced.quadrant) {
    case 0:
      return {s, c};
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    default:
      return {-c, s};
  }
}

double sin(double x) noexcept {
  if (!std::isfinite(x)) {
    return not_a_number(x);
  }
  if (std::fabs(x) < kTiny) {
    return x;
  }
  const Reduced reduced = reduce(x);
  const double value = (reduced.quadrant & 1U) == 0 ? sine_series(reduced.remainder)
                                                     : cosine_series(reduced.remainder);
  return (reduced.quadrant & 2U) == 0 ? value : -value;
}

double cos(double x) noexcept {
  if (!std::isfinite(x)) {
    return not_a_number(x);
  }
  const Reduced reduced = reduce(x);
  const double value = (reduced.quadrant & 1U) == 0 ? cosine_series(reduced.remainder)
                                                     : sine_series(reduced.remainder);
  return ((reduced.quadrant + 1U) & 2U) == 0 ? value : -value;
}

double atan2(double y, double x) noexcept {
  if (std::isnan(x) || std::isnan(y)) {
    return x + y;
  }
  double ay = std::fabs(y);
  double ax = std::fabs(x);
  double angle = 0.0;
  if (std::isinf(ax) || std::isinf(ay)) {
    // The angle of the infinite side, or of the diagonal when both are infinite.
    const double quarters = std::isinf(ay) ? (std::isinf(ax) ? 0.5 : 1.0) : 0.0;
    angle = quarters * kHalfPi.hi;
    if (x < 0.0) {
      angle = rounded(add(kPi, {-(quarters * kHalfPi.hi), -(quarters * kHalfPi.lo)}));
    }
    return std::copysign(angle, y);
  }
  if (ay == 0.0 || ax == 0.0) {
    if (ay == 0.0) {
      angle = std::signbit(x) ? kPi.hi : 0.0;
    } else {
      angle = kHalfPi.hi;
    }
    return std::copysign(angle, y);
  }
  // Scaling by powers of two is exact and keeps the double-double products finite.
  const double larger = ax > ay ? ax : ay;
  const double smaller = ax > ay ? ay : ax;
  Wide turned{0.0, 0.0};
  if (smaller < larger * 0x1p-100) {
    // atan(t) rounds as t here; t itself may be subnormal.
    turned = {smaller / larger, 0.0};
    if (ay > ax) {
      turned = add(kHalfPi, negate(turned));
    }
  } else {
    const double scale = larger > 0x1p500 ? 0x1p-600 : (larger < 0x1p-500 ? 0x1p600 : 1.0);
    ay *= scale;
    ax *= scale;
    turned = first_quadrant_angle({ay, 0.0}, {ax, 0.0});
  }
  if (x < 0.0) {
    turned = add(kPi, negate(turned));
  }
  return std::copysign(rounded(turned), y);
}

double asin(double x) noexcept {
  const double a = std::fabs(x);
  if (!(a <= 1.0)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (a == 0.0) {
    return x;
  }
  return std::copysign(rounded(angle_of({a, 0.0}, cosine_of_sine(a))), x);
}

double acos(double x) noexcept {
  const double a = std::fabs(x);
  if (!(a <= 1.0)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const Wide angle = angle_of(cosine_of_sine(a), {a, 0.0});
  return rounded(x < 0.0 ? add(kPi, negate(angle)) : angle);
}

double log10(double x) noexcept {
  if (std::isnan(x) || x == std::numeric_limits<double>::infinity()) {
    return x + x;
  }
  if (x < 0.0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (x == 0.0) {
    return -std::numeric_limits<double>::infinity();
  }
  const Scaled scaled = scale_to_one(x);
  const auto e = static_cast<double>(scaled.exponent);
  const Wide whole = fast_two_sum(e * kLog10Of2.hi, e * kLog10Of2.lo);
  return rounded(add(whole, multiply(natural_log_near_one(scaled.m), kInverseLn10)));
}

float pow(float base, float exponent) noexcept {
  if (exponent == 0.0F || base == 1.0F) {
    return 1.0F;
  }
  if (std::isnan(base) || std::isnan(exponent)) {
    return base + exponent;
  }
  if (base == 0.0F || std::isinf(base) || std::isinf(exponent)) {
    return power_of_special(base, exponent);
  }
  if (base > 0.0F) {
    return power_of_positive(base, exponent);
  }
  if (!is_integer(exponent)) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  const float magnitude = power_of_positive(-base, exponent);
  return is_odd_integer(exponent) ? -magnitude : magnitude;
}

}  // namespace tarnic::detail
