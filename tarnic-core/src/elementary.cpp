#include "tarnic/internal/elementary.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// Each function reduces its argument exactly or in double-double arithmetic, evaluates a short
// series on the reduced argument and rounds once at the end. The sine and cosine keep the sum that
// precedes that rounding within 2^-60 of its value, so they err by little more than half a unit in
// the last place; the arc sine and cosine carry only their leading terms in double-double, and err
// by at most about 0.6 of a unit, as does the arc tangent, whose series takes a reduced argument
// with a few roundings at 2^-6 of the result. The build forbids contracting a multiply and an add,
// which keeps every operation's rounding the same on every processor.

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
                           z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0 +
                                                            z * (-1.0 / 6402373705728000.0))))))));
  return w + (w_error + ((tail - half_square.lo) - x.hi * x.lo));
}


// ---- sine and cosine, the common case ----

// pi/2 - kHalfPi1 - kHalfPi2, rounded: its products with quadrant counts below 2^20 are within
// 2^-102 of the exact ones.
constexpr double kHalfPi3Rounded = 0x1.3198a2e037073p-69;
// Remainders below this lose too many bits to the reduction's error and take the long way.
constexpr double kSmallRemainder = 0x1p-27;

// sin and cos of k/64 for k = -51..51, the nearest of which is at most 1/128 from a remainder:
// each as a head of 27 bits and the rest, to 2^-80 of the value. A head's product with a
// difference of 23 bits is exact.
struct SineCosineOfSixtyFourth {
  double sin;
  double sin_rest;
  double cos;
  double cos_rest;
};
constexpr std::int32_t kLeastSixtyFourth = -51;
constexpr std::array<SineCosineOfSixtyFourth, 103> kSinesOfSixtyFourths{{
    {-0x1.6e2b77c000000p-1, -0x1.02f78378c6b3dp-31, 0x1.65dc1fc000000p-1, 0x1.eb8cb9f341f26p-29},
    {-0x1.6888a50000000p-1, 0x1.ecb4d15adf4dep-29, 0x1.6b898fc000000p-1, -0x1.6104a2dd4a70fp-29},
    {-0x1.62cf498000000p-1, -0x1.21ac7884899ebp-29, 0x1.7120470000000p-1, -0x1.62261ebda4f5bp-31},
    {-0x1.5cffc18000000p-1, 0x1.4070f29a4d324p-29, 0x1.769fec8000000p-1, -0x1.aadee11827d5dp-29},
    {-0x1.571a698000000p-1, 0x1.92a64cf1bde26p-29, 0x1.7c08280000000p-1, -0x1.ec356238e7adbp-30},
    {-0x1.511f9fc000000p-1, -0x1.7b351ba8fc5e8p-29, 0x1.8158a30000000p-1, 0x1.916d5ce21746fp-29},
    {-0x1.4b0fc48000000p-1, 0x1.55489efef25fbp-29, 0x1.869108c000000p-1, 0x1.77a6c62671ffcp-29},
    {-0x1.44eb380000000p-1, -0x1.cf386ab04a4f8p-29, 0x1.8bb105c000000p-1, -0x1.a236ff9e707f0p-29},
    {-0x1.3eb25d4000000p-1, 0x1.26558c1be570ep-30, 0x1.90b8478000000p-1, 0x1.376bdb780a77bp-31},
    {-0x1.3865974000000p-1, -0x1.58a0ab778292bp-31, 0x1.95a67e0000000p-1, 0x1.963f97a0812efp-34},
    {-0x1.32054b0000000p-1, -0x1.48bc4f7dad082p-29, 0x1.9a7b5a4000000p-1, -0x1.2b35d746e981ap-30},
    {-0x1.2b91dec000000p-1, 0x1.77bde27e8dc77p-29, 0x1.9f368ec000000p-1, 0x1.912f84b8b7fcfp-29},
    {-0x1.250bb94000000p-1, 0x1.0ee8898570bf7p-30, 0x1.a3d7d04000000p-1, -0x1.5a8462b46dd76p-30},
    {-0x1.1e73434000000p-1, 0x1.c9a8b3dbab80bp-29, 0x1.a85ed44000000p-1, -0x1.183fa5cc83f39p-30},
    {-0x1.17c8e60000000p-1, 0x1.a2249fd94351ep-30, 0x1.accb528000000p-1, -0x1.09621a9c1255dp-29},
    {-0x1.110d0c4000000p-1, -0x1.6d3876ec8c4ccp-30, 0x1.b11d040000000p-1, 0x1.62a4c623baac4p-29},
    {-0x1.0a40220000000p-1, 0x1.61efff5bd90e8p-29, 0x1.b553a40000000p-1, 0x1.0c104e0c7fbcap-29},
    {-0x1.0362938000000p-1, -0x1.c69954b49cca2p-29, 0x1.b96eef0000000p-1, -0x1.4ef7e3eba5c34p-30},
    {-0x1.f8e99e8000000p-2, 0x1.2a86d1cc4d5eap-31, 0x1.bd6ea30000000p-1, 0x1.0294f52637799p-29},
    {-0x1.eaee874000000p-2, -0x1.2c17bfa1d92f1p-32, 0x1.c152808000000p-1, -0x1.a482b06248445p-29},
    {-0x1.dcd4c14000000p-2, -0x1.329c9a43531b8p-30, 0x1.c51a48c000000p-1, -0x1.d3a28846eed0fp-31},
    {-0x1.ce9d2e4000000p-2, 0x1.5ad7092fc8a13p-33, 0x1.c8c5bf8000000p-1, 0x1.9c35086acf468p-30},
    {-0x1.c048b18000000p-2, 0x1.3afd737300cc5p-32, 0x1.cc54aa4000000p-1, -0x1.4d68d1eb11e9dp-29},
    {-0x1.b1d8304000000p-2, -0x1.3216169476f4dp-30, 0x1.cfc6cfc000000p-1, -0x1.ad52609d292acp-29},
    {-0x1.a34c91c000000p-2, -0x1.8a1993cb9de39p-31, 0x1.d31bf8c000000p-1, 0x1.8d7c063cc1ba6p-29},
    {-0x1.94a6be8000000p-2, -0x1.f546c4a58c7b0p-30, 0x1.d653f08000000p-1, -0x1.837f80bb11b22p-30},
    {-0x1.85e7a14000000p-2, 0x1.7d96b69d6fc59p-30, 0x1.d96e830000000p-1, -0x1.1cac47004f215p-30},
    {-0x1.7710254000000p-2, -0x1.764213d22a51ap-30, 0x1.dc6b7ec000000p-1, -0x1.9a9bb7d699371p-31},
    {-0x1.682138c000000p-2, 0x1.c728097622481p-30, 0x1.df4ab40000000p-1, -0x1.4278a278b62a0p-29},
    {-0x1.591bca0000000p-2, 0x1.7429a341c5a2ap-32, 0x1.e20bf48000000p-1, 0x1.acd6c0f4cfa8ap-29},
    {-0x1.4a00c9c000000p-2, 0x1.e185bf3ee22cap-31, 0x1.e4af14c000000p-1, -0x1.ab76c8b465017p-30},
    {-0x1.3ad1298000000p-2, 0x1.2c584ffefc2abp-31, 0x1.e733ea0000000p-1, 0x1.93d3fa6f5d32bp-33},
    {-0x1.2b8ddc4000000p-2, -0x1.f5a4f9155389ap-33, 0x1.e99a4c4000000p-1, -0x1.60c9f52264b1cp-31},
    {-0x1.1c37d64000000p-2, -0x1.8d70eca303b7fp-31, 0x1.ebe2150000000p-1, -0x1.1220b0817cf89p-30},
    {-0x1.0cd00d0000000p-2, 0x1.0c9bca67ec283p-30, 0x1.ee0b1fc000000p-1, -0x1.f8772037fa470p-32},
    {-0x1.faaeed4000000p-3, -0x1.e62aed7513bd8p-32, 0x1.f0154a0000000p-1, -0x1.0422bd161f0b3p-30},
    {-0x1.db9e160000000p-3, 0x1.2968c132e20d7p-33, 0x1.f200730000000p-1, 0x1.0cc93e6e50106p-30},
    {-0x1.bc6f850000000p-3, 0x1.239e6698f96a5p-31, 0x1.f3cc7c4000000p-1, -0x1.30ba484868eb5p-31},
    {-0x1.9d252d0000000p-3, -0x1.9d86246710f60p-32, 0x1.f57948c000000p-1, 0x1.fecf2e3c741a8p-30},
    {-0x1.7dc1030000000p-3, 0x1.14352ba952bc7p-33, 0x1.f706be0000000p-1, -0x1.84c791698c80cp-31},
    {-0x1.5e44fd0000000p-3, 0x1.7b64356f44306p-33, 0x1.f874c30000000p-1, -0x1.e1130a7194538p-29},
    {-0x1.3eb312c000000p-3, -0x1.759b2d47d666bp-33, 0x1.f9c340c000000p-1, -0x1.833bd78e9253ep-29},
    {-0x1.1f0d3d8000000p-3, 0x1.40c5456ef950ap-33, 0x1.faf2228000000p-1, -0x1.c3b42d0a95671p-29},
    {-0x1.feaaef0000000p-4, 0x1.7911ca35f9658p-32, 0x1.fc01554000000p-1, -0x1.82a42c925c32cp-29},
    {-0x1.bf1b784000000p-4, -0x1.68391d7a46107p-32, 0x1.fcf0c80000000p-1, 0x1.d33623d47af0ep-34},
    {-0x1.7f70104000000p-4, 0x1.b55e37ca07a5dp-33, 0x1.fdc06c0000000p-1, -0x1.0328c96737ea5p-30},
    {-0x1.3facb14000000p-4, 0x1.2e8aa56486455p-32, 0x1.fe70340000000p-1, 0x1.29ef6ee340bcdp-29},
    {-0x1.ffaaaf0000000p-5, 0x1.12b1254b45b4dp-33, 0x1.ff00154000000p-1, 0x1.49f4d34ca0e1fp-29},
    {-0x1.7fdc010000000p-5, -0x1.97dd454cc8417p-36, 0x1.ff7006c000000p-1, -0x1.033098b3b5606p-36},
    {-0x1.ffeaab0000000p-6, 0x1.11179173501bfp-34, 0x1.ffc0014000000p-1, 0x1.5527d2b12aedbp-29},
    {-0x1.fffaaac000000p-7, 0x1.11112b12ab63ap-35, 0x1.fff0000000000p-1, 0x1.55549f4a28a28p-29},
    {0x0.0p+0, 0x0.0p+0, 0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.fffaaac000000p-7, -0x1.11112b12ab63ap-35, 0x1.fff0000000000p-1, 0x1.55549f4a28a28p-29},
    {0x1.ffeaab0000000p-6, -0x1.11179173501bfp-34, 0x1.ffc0014000000p-1, 0x1.5527d2b12aedbp-29},
    {0x1.7fdc010000000p-5, 0x1.97dd454cc8417p-36, 0x1.ff7006c000000p-1, -0x1.033098b3b5606p-36},
    {0x1.ffaaaf0000000p-5, -0x1.12b1254b45b4dp-33, 0x1.ff00154000000p-1, 0x1.49f4d34ca0e1fp-29},
    {0x1.3facb14000000p-4, -0x1.2e8aa56486455p-32, 0x1.fe70340000000p-1, 0x1.29ef6ee340bcdp-29},
    {0x1.7f70104000000p-4, -0x1.b55e37ca07a5dp-33, 0x1.fdc06c0000000p-1, -0x1.0328c96737ea5p-30},
    {0x1.bf1b784000000p-4, 0x1.68391d7a46107p-32, 0x1.fcf0c80000000p-1, 0x1.d33623d47af0ep-34},
    {0x1.feaaef0000000p-4, -0x1.7911ca35f9658p-32, 0x1.fc01554000000p-1, -0x1.82a42c925c32cp-29},
    {0x1.1f0d3d8000000p-3, -0x1.40c5456ef950ap-33, 0x1.faf2228000000p-1, -0x1.c3b42d0a95671p-29},
    {0x1.3eb312c000000p-3, 0x1.759b2d47d666bp-33, 0x1.f9c340c000000p-1, -0x1.833bd78e9253ep-29},
    {0x1.5e44fd0000000p-3, -0x1.7b64356f44306p-33, 0x1.f874c30000000p-1, -0x1.e1130a7194538p-29},
    {0x1.7dc1030000000p-3, -0x1.14352ba952bc7p-33, 0x1.f706be0000000p-1, -0x1.84c791698c80cp-31},
    {0x1.9d252d0000000p-3, 0x1.9d86246710f60p-32, 0x1.f57948c000000p-1, 0x1.fecf2e3c741a8p-30},
    {0x1.bc6f850000000p-3, -0x1.239e6698f96a5p-31, 0x1.f3cc7c4000000p-1, -0x1.30ba484868eb5p-31},
    {0x1.db9e160000000p-3, -0x1.2968c132e20d7p-33, 0x1.f200730000000p-1, 0x1.0cc93e6e50106p-30},
    {0x1.faaeed4000000p-3, 0x1.e62aed7513bd8p-32, 0x1.f0154a0000000p-1, -0x1.0422bd161f0b3p-30},
    {0x1.0cd00d0000000p-2, -0x1.0c9bca67ec283p-30, 0x1.ee0b1fc000000p-1, -0x1.f8772037fa470p-32},
    {0x1.1c37d64000000p-2, 0x1.8d70eca303b7fp-31, 0x1.ebe2150000000p-1, -0x1.1220b0817cf89p-30},
    {0x1.2b8ddc4000000p-2, 0x1.f5a4f9155389ap-33, 0x1.e99a4c4000000p-1, -0x1.60c9f52264b1cp-31},
    {0x1.3ad1298000000p-2, -0x1.2c584ffefc2abp-31, 0x1.e733ea0000000p-1, 0x1.93d3fa6f5d32bp-33},
    {0x1.4a00c9c000000p-2, -0x1.e185bf3ee22cap-31, 0x1.e4af14c000000p-1, -0x1.ab76c8b465017p-30},
    {0x1.591bca0000000p-2, -0x1.7429a341c5a2ap-32, 0x1.e20bf48000000p-1, 0x1.acd6c0f4cfa8ap-29},
    {0x1.682138c000000p-2, -0x1.c728097622481p-30, 0x1.df4ab40000000p-1, -0x1.4278a278b62a0p-29},
    {0x1.7710254000000p-2, 0x1.764213d22a51ap-30, 0x1.dc6b7ec000000p-1, -0x1.9a9bb7d699371p-31},
    {0x1.85e7a14000000p-2, -0x1.7d96b69d6fc59p-30, 0x1.d96e830000000p-1, -0x1.1cac47004f215p-30},
    {0x1.94a6be8000000p-2, 0x1.f546c4a58c7b0p-30, 0x1.d653f08000000p-1, -0x1.837f80bb11b22p-30},
    {0x1.a34c91c000000p-2, 0x1.8a1993cb9de39p-31, 0x1.d31bf8c000000p-1, 0x1.8d7c063cc1ba6p-29},
    {0x1.b1d8304000000p-2, 0x1.3216169476f4dp-30, 0x1.cfc6cfc000000p-1, -0x1.ad52609d292acp-29},
    {0x1.c048b18000000p-2, -0x1.3afd737300cc5p-32, 0x1.cc54aa4000000p-1, -0x1.4d68d1eb11e9dp-29},
    {0x1.ce9d2e4000000p-2, -0x1.5ad7092fc8a13p-33, 0x1.c8c5bf8000000p-1, 0x1.9c35086acf468p-30},
    {0x1.dcd4c14000000p-2, 0x1.329c9a43531b8p-30, 0x1.c51a48c000000p-1, -0x1.d3a28846eed0fp-31},
    {0x1.eaee874000000p-2, 0x1.2c17bfa1d92f1p-32, 0x1.c152808000000p-1, -0x1.a482b06248445p-29},
    {0x1.f8e99e8000000p-2, -0x1.2a86d1cc4d5eap-31, 0x1.bd6ea30000000p-1, 0x1.0294f52637799p-29},
    {0x1.0362938000000p-1, 0x1.c69954b49cca2p-29, 0x1.b96eef0000000p-1, -0x1.4ef7e3eba5c34p-30},
    {0x1.0a40220000000p-1, -0x1.61efff5bd90e8p-29, 0x1.b553a40000000p-1, 0x1.0c104e0c7fbcap-29},
    {0x1.110d0c4000000p-1, 0x1.6d3876ec8c4ccp-30, 0x1.b11d040000000p-1, 0x1.62a4c623baac4p-29},
    {0x1.17c8e60000000p-1, -0x1.a2249fd94351ep-30, 0x1.accb528000000p-1, -0x1.09621a9c1255dp-29},
    {0x1.1e73434000000p-1, -0x1.c9a8b3dbab80bp-29, 0x1.a85ed44000000p-1, -0x1.183fa5cc83f39p-30},
    {0x1.250bb94000000p-1, -0x1.0ee8898570bf7p-30, 0x1.a3d7d04000000p-1, -0x1.5a8462b46dd76p-30},
    {0x1.2b91dec000000p-1, -0x1.77bde27e8dc77p-29, 0x1.9f368ec000000p-1, 0x1.912f84b8b7fcfp-29},
    {0x1.32054b0000000p-1, 0x1.48bc4f7dad082p-29, 0x1.9a7b5a4000000p-1, -0x1.2b35d746e981ap-30},
    {0x1.3865974000000p-1, 0x1.58a0ab778292bp-31, 0x1.95a67e0000000p-1, 0x1.963f97a0812efp-34},
    {0x1.3eb25d4000000p-1, -0x1.26558c1be570ep-30, 0x1.90b8478000000p-1, 0x1.376bdb780a77bp-31},
    {0x1.44eb380000000p-1, 0x1.cf386ab04a4f8p-29, 0x1.8bb105c000000p-1, -0x1.a236ff9e707f0p-29},
    {0x1.4b0fc48000000p-1, -0x1.55489efef25fbp-29, 0x1.869108c000000p-1, 0x1.77a6c62671ffcp-29},
    {0x1.511f9fc000000p-1, 0x1.7b351ba8fc5e8p-29, 0x1.8158a30000000p-1, 0x1.916d5ce21746fp-29},
    {0x1.571a698000000p-1, -0x1.92a64cf1bde26p-29, 0x1.7c08280000000p-1, -0x1.ec356238e7adbp-30},
    {0x1.5cffc18000000p-1, -0x1.4070f29a4d324p-29, 0x1.769fec8000000p-1, -0x1.aadee11827d5dp-29},
    {0x1.62cf498000000p-1, 0x1.21ac7884899ebp-29, 0x1.7120470000000p-1, -0x1.62261ebda4f5bp-31},
    {0x1.6888a50000000p-1, -0x1.ecb4d15adf4dep-29, 0x1.6b898fc000000p-1, -0x1.6104a2dd4a70fp-29},
    {0x1.6e2b77c000000p-1, 0x1.02f78378c6b3dp-31, 0x1.65dc1fc000000p-1, 0x1.eb8cb9f341f26p-29},
}};

// x = quadrant * pi/2 + hi + lo with |hi| a little over pi/4 at most and above kSmallRemainder, or
// false where the reduction is not accurate enough for the short evaluation.
bool reduce_quickly(double x, std::uint32_t& quadrant, Wide& remainder) noexcept {
  if (std::fabs(x) <= 0x1.921fb54442d18p-1) {
    quadrant = 0;
    remainder = {x, 0.0};
    return true;
  }
  if (!(std::fabs(x) < kShortReduction)) {
    return false;
  }
  // Adding 1.5 x 2^52 rounds to the nearest integer.
  const double k = (x * kTwoOverPi + 0x1.8p52) - 0x1.8p52;
  // Both products are exact, and so is the first difference.
  const Wide r = two_sum(x - k * kHalfPi1, -(k * kHalfPi2));
  remainder = {r.hi, r.lo - k * kHalfPi3Rounded};
  quadrant = static_cast<std::uint32_t>(static_cast<std::int64_t>(k) & 3);
  return std::fabs(r.hi) > kSmallRemainder;
}

// sin and cos of r = hi + lo, |hi| <= pi/4 + 2^-20: r = a + d with a = k/64 from the table and
// |d| <= 1/128, sin r = sin a cos d + cos a sin d and cos r = cos a cos d - sin a sin d. d is split
// into d1, a multiple of 2^-30, and d2, so that the products of the heads with d1 are exact; the
// rest of each sum is below 2^-6 of the result, and the series of sin d - d and cos d - 1 to d^7
// and d^8 miss by less than 2^-70 of it, so only the final rounding is far from exact.
SineCosine sine_cosine_near_zero(Wide r) noexcept {
  const double k = (r.hi * 64.0 + 0x1.8p52) - 0x1.8p52;
  const auto index = static_cast<std::size_t>(static_cast<std::int32_t>(k) - kLeastSixtyFourth);
  const SineCosineOfSixtyFourth& at = kSinesOfSixtyFourths[index];
  const double sa = at.sin;
  const double sa_rest = at.sin_rest;
  const double ca = at.cos;
  const double ca_rest = at.cos_rest;
  const double d = r.hi - k * 0x1p-6;  // exact
  const double d1 = (d + 0x1.8p22) - 0x1.8p22;
  const double d2 = d - d1;
  const double z = d * d;
  // sin(d + lo) - d and cos(d + lo) - 1.
  const double sine_rest = r.lo + d * (z * (-1.0 / 6.0 + z * (1.0 / 120.0 + z * (-1.0 / 5040.0))));
  const double cosine_rest =
      z * (-0.5 + z * (1.0 / 24.0 + z * (-1.0 / 720.0 + z * (1.0 / 40320.0)))) - d * r.lo;
  const double sa_full = sa + sa_rest;
  const double ca_full = ca + ca_rest;
  // |sin a| >= |cos a d1| and cos a >= |sin a d1|, as fast_two_sum needs.
  const Wide sin_sum = fast_two_sum(sa, ca * d1);
  const Wide cos_sum = fast_two_sum(ca, -(sa * d1));
  const double sin_lo = sin_sum.lo + (sa_rest + (ca * d2 + ca_rest * d) +
                                      (ca_full * sine_rest + sa_full * cosine_rest));
  const double cos_lo = cos_sum.lo + (ca_rest - (sa * d2 + sa_rest * d) +
                                      (ca_full * cosine_rest - sa_full * sine_rest));
  return {sin_sum.hi + sin_lo, cos_sum.hi + cos_lo};
}

// ---- arc tangent ----

// Ratios from this on take their arc tangent from the table; below it, from the series alone.
constexpr double kLeastTabledRatio = 0x1p-8;
// A ratio's bits above these are those of the nearest c = (1 + j/32) 2^e.
constexpr unsigned kTableStepBit = 47U;

// atan(c) for c = (1 + j/32) 2^e, e = -8..-1 and j = 0..31, then for c = 1: to 2^-106 of the
// value. The entry of c lies (bits(c) - bits(2^-8)) / 2^47 entries in.
constexpr std::array<Wide, 257> kArcTangentsOfTabledRatios{{
    {0x1.ffff5555bbbb7p-9, 0x1.4bb12afb6b6d5p-64},
    {0x1.07ffa26a3bb71p-8, 0x1.7c15ea5b8e2ap-62},
    {0x1.0fff99a59aa95p-8, 0x1.ea39555c7fd88p-63},
    {0x1.17ff9058facecp-8, 0x1.afd9328719208p-64},
    {0x1.1fff86805c434p-8, 0x1.8c585ac20896ap-62},
    {0x1.27ff7c17bf247p-8, -0x1.007c28a7b29eep-62},
    {0x1.2fff711b23917p-8, -0x1.27e451ac29b9ep-63},
    {0x1.37ff658689ab4p-8, 0x1.d693c9718da3ep-64},
    {0x1.3fff5955f194ap-8, 0x1.bcd375021c2e9p-62},
    {0x1.47ff4c855b723p-8, -0x1.0a0e396738f27p-65},
    {0x1.4fff3f10c76a5p-8, -0x1.163fdcd579a57p-63},
    {0x1.57ff30f435a56p-8, 0x1.4c1b5b803a8bp-66},
    {0x1.5fff222ba64dcp-8, -0x1.60a3e6b1c889ap-63},
    {0x1.67ff12b3198fcp-8, -0x1.3674ce9c6e38ep-64},
    {0x1.6fff02868f99dp-8, -0x1.da15831db291cp-65},
    {0x1.77fef1a2089c7p-8, 0x1.09638eab0df65p-62},
    {0x1.7ffee00184ca6p-8, -0x1.0296dc7ae6aafp-62},
    {0x1.87fecda104587p-8, -0x1.e80fbc6633018p-62},
    {0x1.8ffeba7c877dcp-8, -0x1.363967bb71e5ap-62},
    {0x1.97fea6900e73cp-8, 0x1.f3f77e87cf318p-64},
    {0x1.9ffe91d799764p-8, 0x1.29007e867f516p-63},
    {0x1.a7fe7c4f28c36p-8, 0x1.6ba0324603ff1p-62},
    {0x1.affe65f2bc9bcp-8, 0x1.55a3fc5618e73p-62},
    {0x1.b7fe4ebe55427p-8, 0x1.9d4c8b203faf5p-62},
    {0x1.bffe36adf2fd1p-8, 0x1.8457afbc14405p-62},
    {0x1.c7fe1dbd9613dp-8, 0x1.42fd99942d376p-62},
    {0x1.cffe03e93ed18p-8, 0x1.07697c538ddbep-62},
    {0x1.d7fde92ced83ap-8, -0x1.5a56b405e8c7dp-67},
    {0x1.dffdcd84a27a6p-8, -0x1.b69f253092f7bp-63},
    {0x1.e7fdb0ec5e08bp-8, 0x1.4532cd1c15f2fp-63},
    {0x1.effd936020847p-8, -0x1.90cdc046e72cap-62},
    {0x1.f7fd74dbea462p-8, 0x1.7dc7b78f2e573p-62},
    {0x1.fffd555bbba97p-8, 0x1.68062351fbbe6p-63},
    {0x1.07fe89abbb68ep-7, -0x1.1a2c414931294p-62},
    {0x1.0ffe6699aa8acp-7, 0x1.0723aac855c9fp-62},
    {0x1.17fe4167acdf4p-7, 0x1.09856100fc809p-61},
    {0x1.1ffe1a05c424cp-7, -0x1.b6f8dbd462ee8p-66},
    {0x1.27fdf063f233dp-7, -0x1.c6f738ae3cdb6p-63},
    {0x1.2ffdc47239p-7, 0x1.82e6daebee9aap-61},
    {0x1.37fd96209a98cp-7, -0x1.43ed3bf9171e5p-61},
    {0x1.3ffd655f1929cp-7, -0x1.46ce6d900e33ap-62},
    {0x1.47fd321db6fc2p-7, -0x1.520634583968bp-61},
    {0x1.4ffcfc4c7676ep-7, -0x1.e17d8c78c63fbp-62},
    {0x1.57fcc3db5a1fcp-7, 0x1.e300cab7a5f3fp-61},
    {0x1.5ffc88ba649c2p-7, -0x1.07345db4ddd84p-62},
    {0x1.67fc4ad998b16p-7, -0x1.e93aed8a7a3c6p-62},
    {0x1.6ffc0a28f946p-7, -0x1.781a3983358b4p-61},
    {0x1.77fbc69889623p-7, -0x1.63e49a2858026p-61},
    {0x1.7ffb80184c30ap-7, -0x1.725017508234bp-61},
    {0x1.87fb369844ff3p-7, 0x1.308cef744e884p-64},
    {0x1.8ffaea08773fdp-7, -0x1.995906fcee579p-63},
    {0x1.97fa9a58e6891p-7, -0x1.23f03e2f8e55dp-62},
    {0x1.9ffa47799697p-7, 0x1.7be8bb4072f83p-63},
    {0x1.a7f9f15a8b4bfp-7, 0x1.428cb9c0d60cep-61},
    {0x1.aff997ebc8b13p-7, -0x1.1415a22b7f059p-61},
    {0x1.b7f93b1d52f7ap-7, 0x1.a332714482cdfp-66},
    {0x1.bff8dadf2e78cp-7, 0x1.178f991594501p-61},
    {0x1.c7f877215fb74p-7, 0x1.b9459cb182cc6p-65},
    {0x1.cff80fd3eb5fbp-7, 0x1.4ce2f5903e036p-62},
    {0x1.d7f7a4e6d6497p-7, -0x1.82642f088336ap-63},
    {0x1.dff7364a25774p-7, -0x1.b940c1f135f22p-62},
    {0x1.e7f6c3edde182p-7, -0x1.a09fe1857570cp-61},
    {0x1.eff64dc20587fp-7, 0x1.69aa8eaa781c8p-61},
    {0x1.f7f5d3b6a1507p-7, 0x1.19915f9aac131p-61},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff5p-61},
    {0x1.07fa26dbb46dbp-6, -0x1.d69b7cc286f51p-60},
    {0x1.0ff99a9aa60d7p-6, 0x1.4b1fb39d277d8p-60},
    {0x1.17f905dacabecp-6, -0x1.ad1e891a14cf4p-60},
    {0x1.1ff8685c3e636p-6, 0x1.854fbb35044b1p-61},
    {0x1.27f7c1df1e80cp-6, 0x1.b74a33a1b2e9ap-61},
    {0x1.2ff712238a4b8p-6, 0x1.48af56cebe552p-63},
    {0x1.37f658e9a2b38p-6, 0x1.d89d66c47fca2p-60},
    {0x1.3ff595f18a7p-6, -0x1.213eac36cfb2cp-60},
    {0x1.47f4c8fb660b2p-6, 0x1.e62270f7c2d07p-60},
    {0x1.4ff3f1c75bee7p-6, -0x1.efe787f0f433p-61},
    {0x1.57f31015946e3p-6, -0x1.66101c3b5ddd9p-61},
    {0x1.5ff223a639d5cp-6, -0x1.8c28f18245749p-65},
    {0x1.67f12c3978735p-6, 0x1.7d37126c8ab1ep-60},
    {0x1.6ff0298f7ea3fp-6, -0x1.82860f0066622p-60},
    {0x1.77ef1b687cdf3p-6, -0x1.d2f413c7eb9ep-60},
    {0x1.7fee0184a5c36p-6, -0x1.43189fc0a354bp-60},
    {0x1.87ecdba42e215p-6, -0x1.2d373627008afp-61},
    {0x1.8feba9874d084p-6, -0x1.b48432e1be204p-60},
    {0x1.97ea6aee3bd1ap-6, 0x1.e6e294c2ad53dp-60},
    {0x1.9fe91f99362d6p-6, -0x1.8c64a0fd5dbe3p-60},
    {0x1.a7e7c7487a2d3p-6, -0x1.1e641e313f225p-60},
    {0x1.afe661bc4850fp-6, 0x1.95245904a67c3p-60},
    {0x1.b7e4eeb4e3927p-6, 0x1.b4ceb31f0ccb6p-61},
    {0x1.bfe36df291712p-6, -0x1.e1bec7756100ep-61},
    {0x1.c7e1df3599fe1p-6, -0x1.7f46672e87c88p-60},
    {0x1.cfe0423e47e7dp-6, 0x1.fb36157fafe79p-61},
    {0x1.d7de96cce8867p-6, -0x1.cf6a84a7669fp-61},
    {0x1.dfdcdca1cbe7p-6, -0x1.ca157c8222a15p-61},
    {0x1.e7db137d44d7cp-6, -0x1.57f2444070467p-62},
    {0x1.efd93b1fa8f3ep-6, -0x1.eba41beedf844p-60},
    {0x1.f7d7534950af3p-6, 0x1.3fc3d93c947a1p-62},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.07e89e3abee7ep-5, -0x1.487ba8ef8f523p-62},
    {0x1.0fe66da9b94eep-5, -0x1.164e77d4eb175p-60},
    {0x1.17e41b2bdeb61p-5, -0x1.ec808e694186p-61},
    {0x1.1fe1a5c2ec497p-5, 0x1.886091e8fc4cbp-59},
    {0x1.27df0c70b94dfp-5, 0x1.edc1fc47f3298p-60},
    {0x1.2fdc4e3737dddp-5, -0x1.1e5e438d0ba04p-59},
    {0x1.37d96a1875a5p-5, 0x1.14630cae354c7p-59},
    {0x1.3fd65f169c9d9p-5, 0x1.7230a716461b5p-61},
    {0x1.47d32c33f3cb4p-5, 0x1.a00db0726717dp-59},
    {0x1.4fcfd072dff79p-5, 0x1.6d85bec38d078p-59},
    {0x1.57cc4ad5e46d1p-5, 0x1.af5b692e5208cp-59},
    {0x1.5fc89a5fa3b2dp-5, 0x1.2bb73bf4e7f99p-59},
    {0x1.67c4be12e0476p-5, 0x1.edbefc2789435p-61},
    {0x1.6fc0b4f27d5bbp-5, 0x1.119ab07e9c009p-62},
    {0x1.77bc7e017f8dbp-5, -0x1.1b2746d8fa6a3p-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.87b382ba71414p-5, 0x1.438cb47badbd9p-60},
    {0x1.8faebc6b17abap-5, 0x1.adf473cc8d797p-59},
    {0x1.97a9c4589278dp-5, -0x1.3a5d9acededc3p-59},
    {0x1.9fa49986984dfp-5, 0x1.322907af0abc2p-59},
    {0x1.a79f3af90597cp-5, 0x1.fc19bde1816d2p-61},
    {0x1.af99a7b3dd42fp-5, 0x1.a756ffaab786ep-59},
    {0x1.b793debb4975p-5, 0x1.aad654cd739d1p-61},
    {0x1.bf8ddf139c444p-5, -0x1.89fe34b2a7fa8p-59},
    {0x1.c787a7c1506fdp-5, 0x1.993ff6d7d0532p-64},
    {0x1.cf8137c90a177p-5, 0x1.e0567596f063fp-59},
    {0x1.d77a8e2f9772cp-5, -0x1.f361e817d1ba4p-62},
    {0x1.df73a9f9f1882p-5, -0x1.251b5c410bcb4p-62},
    {0x1.e76c8a2d3ce3cp-5, -0x1.dd1a3cdadc8b8p-59},
    {0x1.ef652dceca4dcp-5, -0x1.4eb116f8ea623p-61},
    {0x1.f75d93e417809p-5, 0x1.91c5384f38a8dp-59},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.07a2a58a0c16fp-4, 0x1.286a0aa8fbfd2p-58},
    {0x1.0f99ea71d52a7p-4, -0x1.2069feec3624fp-61},
    {0x1.1790a88aca931p-4, 0x1.c57fd08281008p-58},
    {0x1.1f86dbf082d59p-4, -0x1.095dc7732ef81p-59},
    {0x1.277c80c02ec4dp-4, 0x1.869be03c4d7fp-58},
    {0x1.2f719318a4a9ap-4, 0x1.3fd1779b9801fp-63},
    {0x1.37660f1a6b5d8p-4, 0x1.00c2bea115efp-58},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.474d34a4bbb9dp-4, -0x1.0d3965910af34p-62},
    {0x1.4f3fd677292fbp-4, 0x1.008d36264979ep-59},
    {0x1.5731d286c4ecbp-4, -0x1.e6e754b5c9fdp-59},
    {0x1.5f2324fd2d7b2p-4, 0x1.8a8da4401318ep-58},
    {0x1.6713ca05f38b3p-4, 0x1.8844be8e0089bp-61},
    {0x1.6f03bdcea4b0dp-4, -0x1.3f00e512fa17dp-60},
    {0x1.76f2fc86d613dp-4, -0x1.0517b6267cdb9p-59},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.86cf4b8e73cbfp-4, -0x1.dcdd915cf736bp-58},
    {0x1.8ebc54478fb28p-4, 0x1.732880cad24ccp-59},
    {0x1.96a898c39fefbp-4, -0x1.1cfa6eef407cep-58},
    {0x1.9e94153cfdcf1p-4, 0x1.a332e1d69c47ep-58},
    {0x1.a67ec5f04910ap-4, 0x1.9eda51bd12082p-58},
    {0x1.ae68a71c722b8p-4, 0x1.c014e6910b9dbp-59},
    {0x1.b651b502c480ap-4, -0x1.c46fc87331bap-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.c621480f15a6ap-4, -0x1.cfccaa3f6687p-60},
    {0x1.ce07c5c3cca32p-4, 0x1.138e6425918a7p-59},
    {0x1.d5ed6150311dcp-4, 0x1.eb3fd6855286cp-59},
    {0x1.ddd21701eba6ep-4, 0x1.94effcd76fe58p-58},
    {0x1.e5b5e3293b7cfp-4, 0x1.d4aae80ff2fd5p-59},
    {0x1.ed98c2190043bp-4, -0x1.3a598592c7b13p-61},
    {0x1.f57ab026c3a9p-4, -0x1.c26c3afc8b17ap-59},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.068d584212b3ep-3, -0x1.9e2d283019bfdp-57},
    {0x1.0e6adccf40882p-3, -0x1.d71a31bb98d0dp-57},
    {0x1.164654106085p-3, 0x1.6bcee8ae7ea92p-57},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.25f6e171a535cp-3, 0x1.7c6d7bde1a31p-57},
    {0x1.2dcbdb2fba1ffp-3, 0x1.8f28705561534p-58},
    {0x1.359e8edeb99a4p-3, -0x1.a5fd74e4604c6p-57},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.453cec6092a9ep-3, 0x1.1f653b3a5a78bp-57},
    {0x1.4d087a9da4f17p-3, 0x1.1f323f1adf158p-57},
    {0x1.54d18ba11570ap-3, 0x1.18282f2884073p-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.645bfffb3aa74p-3, -0x1.f536b677c2cb4p-60},
    {0x1.6c1d4898933d9p-3, -0x1.2954a7603c427p-58},
    {0x1.73dbde8a7d202p-3, -0x1.5ad0f6d4a665dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.8350be398ebc8p-3, -0x1.5a91332b9c90dp-58},
    {0x1.8b06ee2879c29p-3, -0x1.118cd30308c4fp-57},
    {0x1.92ba37d050272p-3, -0x1.0d3ded0ff4764p-57},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.a217e601081a6p-3, -0x1.0def8a60af374p-57},
    {0x1.a9c231b403279p-3, 0x1.0e8bbe89cca85p-57},
    {0x1.b1696574d780cp-3, -0x1.85ab8fc15a673p-58},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.c0ae54d768467p-3, -0x1.04cdbf55f26dcp-57},
    {0x1.c84bf8a742e6ep-3, -0x1.95bdd0682ea26p-58},
    {0x1.cfe654e1d5395p-3, 0x1.47b9a3f71eafbp-57},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.df110864c9d9ep-3, -0x1.5818b53bf4781p-60},
    {0x1.e6a148e96ec4dp-3, 0x1.866b22029f765p-57},
    {0x1.ee2e1451d980dp-3, -0x1.9a7708c46ba91p-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.025fa510665b6p-2, -0x1.672df6832fa48p-56},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.1151a362431cap-2, -0x1.4dc8dc9077b9fp-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.2025567e47c96p-2, -0x1.1832328f4290ep-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.2ed987a823cfep-2, 0x1.b91258ea012cap-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.3d6d129271134p-2, 0x1.137ca41cc958ap-56},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.4bdee586890e7p-2, -0x1.e4dc77c22a757p-57},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.5a2e0175e0f4ep-2, 0x1.13b7a8f82e457p-56},
    {0x1.614840309cfe2p-2, -0x1.a725715711fp-56},
    {0x1.685979f5fa6fep-2, -0x1.257814d1ada9cp-59},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7660752817502p-2, -0x1.dd11791cc76p-59},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.84422b8df95d7p-2, 0x1.d76a0299b41b6p-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.91fde7cd0c662p-2, 0x1.1074188054b53p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.9f93066168002p-2, -0x1.c827047c9439ap-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.ad00f5422058bp-2, 0x1.fc4c33891d2e8p-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca504p-56},
    {0x1.ba473378624a5p-2, 0x1.519a1b46e4affp-56},
    {0x1.c0db4c94ec9fp-2, -0x1.cc1ce70934c34p-56},
    {0x1.c76550aad71f9p-2, -0x1.74b8bff7043e4p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.d45aec9ec862bp-2, 0x1.89421163ef92dp-57},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30dp-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644fp-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a95p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a08980374p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
}};

// atan(s / l) for z = s / l from 2^-100 to below 2^-8 and 2^-500 <= l <= 2^500: z as the rounded
// quotient q and its exact remainder over l, then the series to z^7, whose remainder is below 2^-64
// of z.
Wide arc_tangent_of_small_ratio(double s, double l, double q) noexcept {
  const Wide product = two_product(q, l);
  // s - product.hi is exact, the two being within a unit of each other, and so is the remainder.
  const double q_rest = ((s - product.hi) - product.lo) / l;
  const double u = q * q;
  const double tail = q * u * (-1.0 / 3.0 + u * (1.0 / 5.0 + u * (-1.0 / 7.0)));
  return fast_two_sum(q, q_rest + tail);
}

// atan(s / l) for z = s / l from 2^-8 to 1 and 2^-500 <= l <= 2^500: c, z rounded to the nearest
// tabled ratio, lies within 2^-6 z of it, and atan z = atan c + atan t with t = (s - c l) /
// (l + c s). c has 6 bits and the halves of l 26 each, so c l is exact as c l_hi + c l_lo, and so
// is s - c l_hi, the two being within a factor of two. t then carries four roundings of its own,
// which at |t| <= 2^-6 z come to less than a tenth of a unit of the result; the series to t^9
// misses by less than 2^-66 of it.
Wide arc_tangent_of_tabled_ratio(double s, double l, double z) noexcept {
  constexpr std::uint64_t kHalfStep = std::uint64_t{1} << (kTableStepBit - 1U);
  constexpr std::uint64_t kBelowStep = (std::uint64_t{1} << kTableStepBit) - 1U;
  const std::uint64_t c_bits = (bits_as<std::uint64_t>(z) + kHalfStep) & ~kBelowStep;
  const auto index = static_cast<std::size_t>(
      (c_bits - bits_as<std::uint64_t>(kLeastTabledRatio)) >> kTableStepBit);
  const double c = bits_as<double>(c_bits);
  const Wide halves = split(l);
  const double t = ((s - c * halves.hi) - c * halves.lo) / (l + c * s);
  const double u = t * t;
  const double tail = t * u * (-1.0 / 3.0 + u * (1.0 / 5.0 + u * (-1.0 / 7.0 + u * (1.0 / 9.0))));
  const Wide& at = kArcTangentsOfTabledRatios[index];
  return fast_two_sum(at.hi, at.lo + (t + tail));
}

// atan(s / l) for 2^-100 l <= s <= l and 2^-500 <= l <= 2^500, where no part underflows.
Wide arc_tangent_of_ratio(double s, double l) noexcept {
  const double z = s / l;
  return z < kLeastTabledRatio ? arc_tangent_of_small_ratio(s, l, z)
                               : arc_tangent_of_tabled_ratio(s, l, z);
}

// The angle of (x, y) for 0 < x, y, in (0, pi/2).
Wide first_quadrant_angle(double y, double x) noexcept {
  if (y <= x) {
    return arc_tangent_of_ratio(y, x);
  }
  return add(kHalfPi, negate(arc_tangent_of_ratio(x, y)));
}

// ---- arc sine and arc cosine ----

// (asin(r) - r) / r^3 as a polynomial in z = r^2, for 0 <= z <= 1/4: a Chebyshev fit of degree 12,
// within 2^-55.8 of the function, which lies between 1/6 and 0.19.
constexpr std::array<double, 13> kArcSineTail{
    0x1.5555555555556p-3, 0x1.3333333332ecap-4, 0x1.6db6db6e31f13p-5, 0x1.f1c71c1db0623p-6,
    0x1.6e8bb1c8209a2p-6, 0x1.1c4d35cf95421p-6, 0x1.c9cf07674736ap-7, 0x1.782651caa6547p-7,
    0x1.52420b04b37bep-7, 0x1.65a9c4dfcf8b2p-8, 0x1.1d189408314eep-6, -0x1.e6aaa8a0a04ccp-7,
    0x1.d72b2bc8155f8p-6};

// asin(r) / r - 1 for r = sqrt(z), 0 <= z <= 1/4: at most 0.048, so its rounding errors stay far
// below a unit of the result. In pairs of terms by powers of z, whose products do not wait on each
// other as Horner's chain would.
double arc_sine_tail(double z) noexcept {
  const std::array<double, 13>& c = kArcSineTail;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double low = (c[0] + c[1] * z) + z2 * (c[2] + c[3] * z);
  const double middle = (c[4] + c[5] * z) + z2 * (c[6] + c[7] * z);
  const double high = ((c[8] + c[9] * z) + z2 * (c[10] + c[11] * z)) + z4 * c[12];
  return z * (low + z4 * (middle + z4 * high));
}

// 2 asin(sqrt(z)) for 0 <= z <= 1/4, as hi + lo. The rounded root s misses the root by c, which
// the exact square of s gives to about 2^-100 of s, and asin(s + c) = (s + c) (1 + tail).
Wide twice_arc_sine_of_root(double z) noexcept {
  const double s = std::sqrt(z);
  if (s == 0.0) {
    return {0.0, 0.0};
  }
  const Wide square = two_product(s, s);
  const double c = ((z - square.hi) - square.lo) / (2.0 * s);
  const double tail = arc_sine_tail(z);
  return {2.0 * s, 2.0 * (c + (s * tail + c * tail))};
}

// a - b.hi - b.lo for |a| >= |b.hi|, rounded once.
double difference(Wide a, Wide b) noexcept {
  const Wide d = fast_two_sum(a.hi, -b.hi);
  return d.hi + ((d.lo + a.lo) - b.lo);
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
                                          z * (1.0 / 19.0 +
                                               z * (1.0 / 21.0 + z * (1.0 / 23.0)))))))))));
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
  const Wide v =
      multiply(natural_log(static_cast<double>(base)), {static_cast<double>(exponent), 0.0});
  if (v.hi > 100.0) {
    return std::numeric_limits<float>::infinity();
  }
  if (v.hi < -110.0) {
    return 0.0F;
  }
  // The least double that rounds to a float infinity: the largest float plus half its unit.
  const double value = exponential(v);
  return value >= 0x1.ffffffp127 ? std::numeric_limits<float>::infinity()
                                 : static_cast<float>(value);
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
  std::uint32_t quadrant = 0;
  Wide remainder{};
  SineCosine both{};
  if (reduce_quickly(x, quadrant, remainder)) {
    both = sine_cosine_near_zero(remainder);
  } else {
    const Reduced reduced = reduce(x);
    quadrant = reduced.quadrant;
    both = {sine_series(reduced.remainder), cosine_series(reduced.remainder)};
  }
  // Without branches: the quadrant of an angle is as good as random to a branch predictor.
  constexpr std::array<double, 4> kSineSigns{1.0, 1.0, -1.0, -1.0};
  constexpr std::array<double, 4> kCosineSigns{1.0, -1.0, -1.0, 1.0};
  const bool odd = (quadrant & 1U) != 0;
  const double sine = odd ? both.cos : both.sin;
  const double cosine = odd ? both.sin : both.cos;
  return {kSineSigns[quadrant] * sine, kCosineSigns[quadrant] * cosine};
}

double sin(double x) noexcept { return sincos(x).sin; }

double cos(double x) noexcept {
  // cos x rounds to 1 below kTiny, as sincos answers.
  return sincos(x).cos;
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
    turned = first_quadrant_angle(ay, ax);
  }
  if (x < 0.0) {
    turned = add(kPi, negate(turned));
  }
  return std::copysign(rounded(turned), y);
}

// Below 1/2, the series on x^2; above, asin x = pi/2 - 2 asin(sqrt((1 - x) / 2)), whose root is
// at most 1/2 and whose argument is exact.
double asin(double x) noexcept {
  const double a = std::fabs(x);
  if (!(a <= 1.0)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // Below this, asin x rounds to x.
  if (a < 0x1p-26) {
    return x;
  }
  if (a <= 0.5) {
    return std::copysign(a + a * arc_sine_tail(a * a), x);
  }
  return std::copysign(difference(kHalfPi, twice_arc_sine_of_root((1.0 - a) * 0.5)), x);
}

double acos(double x) noexcept {
  const double a = std::fabs(x);
  if (!(a <= 1.0)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (a <= 0.5) {
    return difference(kHalfPi, {x, x * arc_sine_tail(x * x)});
  }
  const Wide twice = twice_arc_sine_of_root((1.0 - a) * 0.5);
  return x > 0.0 ? rounded(twice) : difference(kPi, twice);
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
