#include "tarnic/internal/elementary.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// Each function reduces its argument exactly or in double-double arithmetic, evaluates a short
// series on the reduced argument and rounds once at the end. The sine and cosine keep the sum that
// precedes that rounding within 2^-60 of its value, so they err by little more than half a unit in
// the last place; the arc sine and cosine carry only their leading terms in double-double, and err
// by at most about 0.6 of a unit. The build forbids contracting a multiply and an add, which keeps
// every operation's rounding the same on every processor.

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
            u * (-1.0 / 7.0 +
                 u * (1.0 / 9.0 + u * (-1.0 / 11.0 + u * (1.0 / 13.0 + u * (-1.0 / 15.0)))))));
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
    turned = first_quadrant_angle({ay, 0.0}, {ax, 0.0});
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
