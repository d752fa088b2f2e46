#pragma once

// Seeded arguments for the library's elementary functions, shared by the accuracy test and the
// digest table. Half of each function's arguments are where the painting code passes them (angles
// of a few turns, ratios of pixel distances, levels in [0, 1]); the rest are drawn from every bit
// pattern the domain allows, so huge, subnormal, infinite and NaN arguments come up too.

#include <cstdint>
#include <string>
#include <string_view>

#include "tarnic/internal/elementary.hpp"

namespace tarnic::test {

// splitmix64: a fixed generator, the same sequence on every platform.
class SeededBits {
 public:
  explicit SeededBits(std::uint64_t seed) noexcept : state_(seed) {}
  std::uint64_t next() noexcept {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31U);
  }
  // Uniform in [low, high).
  double uniform(double low, double high) noexcept {
    const double unit = static_cast<double>(next() >> 11U) * 0x1p-53;
    return low + (high - low) * unit;
  }
  double any_double() noexcept { return detail::bits_as<double>(next()); }
  float any_float() noexcept { return detail::bits_as<float>(static_cast<std::uint32_t>(next())); }

 private:
  std::uint64_t state_;
};

struct Arguments {
  double x;
  double y;  // atan2's second argument
  float base;
  float exponent;
};

enum class Function { sin, cos, sincos, asin, acos, atan2, log10, pow };

struct NamedFunction {
  std::string_view name;
  Function function;
};

inline constexpr NamedFunction kElementaryFunctions[] = {
    {"sin", Function::sin},     {"cos", Function::cos},     {"sincos", Function::sincos},
    {"asin", Function::asin},   {"acos", Function::acos},   {"atan2", Function::atan2},
    {"log10", Function::log10}, {"pow", Function::pow}};

// A magnitude of any exponent, 2^-1074 to 2^max_exponent, with a random mantissa and sign.
inline double any_magnitude_up_to(SeededBits& bits, int max_exponent) {
  const std::uint64_t pattern = bits.next();
  const auto span = static_cast<std::uint64_t>(1023 + max_exponent + 1);
  const std::uint64_t exponent = (pattern >> 53U) % span;
  return detail::bits_as<double>((exponent << 52U) | (pattern & 0x800fffffffffffffULL));
}

inline Arguments arguments_for(Function function, SeededBits& bits) {
  const bool usual = (bits.next() & 1U) != 0;
  Arguments a{0.0, 0.0, 0.0F, 0.0F};
  switch (function) {
    case Function::sin:
    case Function::cos:
    case Function::sincos:
      a.x = usual ? bits.uniform(-40.0, 40.0) : bits.any_double();
      break;
    case Function::asin:
    case Function::acos:
      // Out-of-domain arguments one time in eight.
      a.x = usual ? bits.uniform(-1.0, 1.0)
                  : ((bits.next() & 7U) == 0 ? bits.any_double() : any_magnitude_up_to(bits, -1));
      break;
    case Function::atan2:
      a.y = usual ? bits.uniform(-2000.0, 2000.0) : bits.any_double();
      a.x = usual ? bits.uniform(-2000.0, 2000.0) : bits.any_double();
      break;
    case Function::log10:
      a.x = usual ? bits.uniform(0x1p-20, 1.0) : bits.any_double();
      break;
    case Function::pow:
      // Colour channels to the power 2.4, and any float to any power.
      a.base = usual ? static_cast<float>(bits.uniform(0.05, 1.0)) : bits.any_float();
      a.exponent = usual ? 2.4F : static_cast<float>(bits.uniform(-60.0, 60.0));
      if (!usual && (bits.next() & 3U) == 0) {
        a.exponent = static_cast<float>(static_cast<std::int32_t>(a.exponent));  // integers too
      }
      break;
  }
  return a;
}

// Every NaN as one pattern: the sign and payload of a NaN made from numbers vary by processor.
inline std::uint64_t bits_of(double value) {
  return value != value ? 0x7ff8000000000000ULL : detail::bits_as<std::uint64_t>(value);
}

inline std::uint64_t rotated(std::uint64_t bits) { return (bits << 32U) | (bits >> 32U); }

// The bits of the library's result; for sincos, the sine's and the cosine's.
inline std::uint64_t result_bits(Function function, const Arguments& a) {
  switch (function) {
    case Function::sin:
      return bits_of(detail::sin(a.x));
    case Function::cos:
      return bits_of(detail::cos(a.x));
    case Function::sincos: {
      const detail::SineCosine both = detail::sincos(a.x);
      return bits_of(both.sin) ^ rotated(bits_of(both.cos));
    }
    case Function::asin:
      return bits_of(detail::asin(a.x));
    case Function::acos:
      return bits_of(detail::acos(a.x));
    case Function::atan2:
      return bits_of(detail::atan2(a.y, a.x));
    case Function::log10:
      return bits_of(detail::log10(a.x));
    case Function::pow:
      return bits_of(static_cast<double>(detail::pow(a.base, a.exponent)));
  }
  return 0;
}

// Each function's arguments have a seed of their own.
inline std::uint64_t seed_for(Function function) {
  return 0x5eed0000ULL + static_cast<std::uint64_t>(function);
}

// FNV-1a over the bytes of the results' bits for `count` seeded arguments.
inline std::uint64_t results_digest(Function function, int count) {
  SeededBits bits(seed_for(function));
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t result = result_bits(function, arguments_for(function, bits));
    for (unsigned byte = 0; byte < 8; ++byte) {
      digest = (digest ^ ((result >> (8U * byte)) & 0xffU)) * 0x100000001b3ULL;
    }
  }
  return digest;
}

// The digest table's line for one function, as "sin 0123456789abcdef".
inline std::string digest_line(const NamedFunction& function, int count) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string line(function.name);
  line += ' ';
  const std::uint64_t digest = results_digest(function.function, count);
  for (int shift = 60; shift >= 0; shift -= 4) {
    line += kHex[(digest >> static_cast<unsigned>(shift)) & 0xfU];
  }
  return line;
}

// How many arguments each digest covers.
inline constexpr int kDigestArguments = 1000000;

}  // namespace tarnic::test
