// CRC-32 and Adler-32 computed many bytes at a time. The results are those of the bit-serial CRC
// and of Adler-32 reduced after every byte; only the order of the work differs.

#include "tarnic/internal/checksum.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>


#if defined(__x86_64__)
#include <immintrin.h>
#define TARNIC_CHECKSUM_X86 1
#else
#define TARNIC_CHECKSUM_X86 0
#endif

namespace tarnic::detail {
namespace {

constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;
constexpr std::uint32_t kAdlerModulus = 65521;
// The most bytes after which the Adler sums, starting below 65536, still fit in 32 bits:
// 255 n (n + 1) / 2 + (n + 1) 65535 < 2^32.
constexpr std::size_t kAdlerRun = 5552;

// ---- CRC-32: slicing by 16 ------------------------------------------------------------------

using CrcTable = std::array<std::uint32_t, 256>;

// Table k maps a byte to its CRC contribution when k more zero bytes follow it, so sixteen
// lookups advance the register over sixteen bytes at once.
constexpr std::array<CrcTable, 16> make_crc_tables() {
  std::array<CrcTable, 16> tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1u) != 0 ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
    tables[0][byte] = crc;
  }
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const std::uint32_t previous = tables[k - 1][byte];
      tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFFu];
    }
  }
  return tables;
}

constexpr std::array<CrcTable, 16> kCrcTables = make_crc_tables();

std::uint32_t load_le32(const std::uint8_t* p) noexcept {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint32_t lookup(std::size_t table, std::uint32_t word, int byte) noexcept {
  return kCrcTables[table][(word >> (8 * byte)) & 0xFFu];
}

// The CRC register without the inversions at start and end.
std::uint32_t crc_register_portable(std::uint32_t crc, const std::uint8_t* p,
                                    std::size_t n) noexcept {
  for (; n >= 16; n -= 16, p += 16) {
    const std::uint32_t w1 = load_le32(p + 4);
    const std::uint32_t w2 = load_le32(p + 8);
    const std::uint32_t w3 = load_le32(p + 12);
    // The lookups of the later words do not wait for the register.
    const std::uint32_t later =
        (lookup(11, w1, 0) ^ lookup(10, w1, 1) ^ lookup(9, w1, 2) ^ lookup(8, w1, 3)) ^
        (lookup(7, w2, 0) ^ lookup(6, w2, 1) ^ lookup(5, w2, 2) ^ lookup(4, w2, 3)) ^
        (lookup(3, w3, 0) ^ lookup(2, w3, 1) ^ lookup(1, w3, 2) ^ lookup(0, w3, 3));
    const std::uint32_t w0 = load_le32(p) ^ crc;
    crc = later ^
          ((lookup(15, w0, 0) ^ lookup(14, w0, 1)) ^ (lookup(13, w0, 2) ^ lookup(12, w0, 3)));
  }
  for (; n > 0; --n, ++p) crc = (crc >> 8) ^ kCrcTables[0][(crc ^ *p) & 0xFFu];
  return crc;
}

// ---- Adler-32 --------------------------------------------------------------------------------

struct AdlerSums {
  std::uint32_t a;
  std::uint32_t b;
};

struct CrcAndAdler {
  std::uint32_t crc;  // the register, without the inversions
  AdlerSums adler;
};

constexpr AdlerSums split(std::uint32_t adler) noexcept { return {adler & 0xFFFFu, adler >> 16}; }
constexpr std::uint32_t join(AdlerSums sums) noexcept { return sums.b << 16 | sums.a; }

// At most kAdlerRun bytes, then one reduction.
AdlerSums adler_run_portable(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept {
  std::uint32_t a = sums.a;
  std::uint32_t b = sums.b;
  // Eight bytes per step, so that the compiler unrolls without a test after every byte.
  for (; n >= 8; n -= 8, p += 8) {
    for (int i = 0; i < 8; ++i) {
      a += p[i];
      b += a;
    }
  }
  for (; n > 0; --n, ++p) {
    a += *p;
    b += a;
  }
  return {a % kAdlerModulus, b % kAdlerModulus};
}

AdlerSums adler_portable(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept {
  while (n > 0) {
    const std::size_t run = std::min(n, kAdlerRun);
    sums = adler_run_portable(sums, p, run);
    p += run;
    n -= run;
  }
  return sums;
}

// ---- x86 paths -------------------------------------------------------------------------------

#if TARNIC_CHECKSUM_X86

// The multiplier x^exponent for a reflected 64-bit lane: x^(exponent - 1) modulo the CRC
// polynomial, bit-reflected into the top half. It is one degree lower because the carry-less
// product of two reflected values comes out shifted by one bit.
constexpr std::uint64_t fold_constant(int exponent) {
  constexpr std::uint64_t kPolynomial = 0x104C11DB7u;
  std::uint64_t remainder = 1;
  for (int i = 1; i < exponent; ++i) {
    remainder <<= 1;
    if ((remainder >> 32) != 0) remainder ^= kPolynomial;
  }
  std::uint64_t reflected = 0;
  for (int bit = 0; bit < 32; ++bit) reflected |= ((remainder >> bit) & 1u) << (63 - bit);
  return reflected;
}

// A 16-byte lane holds 128 message bits, the earlier 64 in its low half. Moving a lane d bits
// towards the end of the message multiplies its low half by x^(d + 64) and its high half by x^d.
constexpr int kLaneBits = 128;
constexpr std::uint64_t kFold4Low = fold_constant(4 * kLaneBits + 64);
constexpr std::uint64_t kFold4High = fold_constant(4 * kLaneBits);
constexpr std::uint64_t kFold1Low = fold_constant(kLaneBits + 64);
constexpr std::uint64_t kFold1High = fold_constant(kLaneBits);

__attribute__((target("pclmul"))) __m128i fold(__m128i lane, __m128i constants,
                                               __m128i next) noexcept {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__m128i load_lane(const std::uint8_t* p) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("pclmul"))) __m128i fold_by_one_lane() noexcept {
  return _mm_set_epi64x(static_cast<long long>(kFold1High), static_cast<long long>(kFold1Low));
}

// The register after `lane`, which is congruent to the message before it, and the n bytes at p.
// The CRC register of the lane's 16 bytes from zero is the register so far.
__attribute__((target("pclmul"))) std::uint32_t finish_lane(__m128i lane, const std::uint8_t* p,
                                                            std::size_t n) noexcept {
  const __m128i by1 = fold_by_one_lane();
  for (; n >= 16; n -= 16, p += 16) lane = fold(lane, by1, load_lane(p));
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), lane);
  return crc_register_portable(crc_register_portable(0, last, sizeof last), p, n);
}

// Four lanes fold independently over 64 bytes per step, then into one.
__attribute__((target("pclmul"))) std::uint32_t crc_register_clmul(std::uint32_t crc,
                                                                   const std::uint8_t* p,
                                                                   std::size_t n) noexcept {
  if (n < 64) return crc_register_portable(crc, p, n);
  __m128i x0 = _mm_xor_si128(load_lane(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = load_lane(p + 16);
  __m128i x2 = load_lane(p + 32);
  __m128i x3 = load_lane(p + 48);
  p += 64;
  n -= 64;
  const __m128i by4 =
      _mm_set_epi64x(static_cast<long long>(kFold4High), static_cast<long long>(kFold4Low));
  for (; n >= 64; n -= 64, p += 64) {
    x0 = fold(x0, by4, load_lane(p));
    x1 = fold(x1, by4, load_lane(p + 16));
    x2 = fold(x2, by4, load_lane(p + 32));
    x3 = fold(x3, by4, load_lane(p + 48));
  }
  const __m128i by1 = fold_by_one_lane();
  return finish_lane(fold(fold(fold(x0, by1, x1), by1, x2), by1, x3), p, n);
}

#define TARNIC_WIDE_CRC_TARGET __attribute__((target("pclmul,avx512f,vpclmulqdq")))

// Moving a 64-byte vector d bits on moves each of its lanes d bits on.
constexpr int kWideBits = 4 * kLaneBits;
constexpr std::uint64_t kFoldWide4Low = fold_constant(4 * kWideBits + 64);
constexpr std::uint64_t kFoldWide4High = fold_constant(4 * kWideBits);
constexpr std::uint64_t kFoldWide1Low = fold_constant(kWideBits + 64);
constexpr std::uint64_t kFoldWide1High = fold_constant(kWideBits);
constexpr std::uint64_t kFold2Low = fold_constant(2 * kLaneBits + 64);
constexpr std::uint64_t kFold2High = fold_constant(2 * kLaneBits);
constexpr std::uint64_t kFold3Low = fold_constant(3 * kLaneBits + 64);
constexpr std::uint64_t kFold3High = fold_constant(3 * kLaneBits);

// The same multipliers in each of the four lanes.
TARNIC_WIDE_CRC_TARGET __m512i wide_fold_constants(std::uint64_t high, std::uint64_t low) noexcept {
  const auto h = static_cast<long long>(high);
  const auto l = static_cast<long long>(low);
  return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}

TARNIC_WIDE_CRC_TARGET __m512i fold_wide(__m512i lanes, __m512i constants,
                                         __m512i next) noexcept {
  const __m512i low = _mm512_clmulepi64_epi128(lanes, constants, 0x00);
  const __m512i high = _mm512_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm512_ternarylogic_epi64(low, high, next, 0x96);  // low ^ high ^ next
}

TARNIC_WIDE_CRC_TARGET __m512i load_wide(const std::uint8_t* p) noexcept {
  return _mm512_loadu_si512(p);
}

// Lane k of four moves (3 - k) lanes on, onto the last one, and the four add up.
TARNIC_WIDE_CRC_TARGET __m128i fold_into_last_lane(__m512i lanes) noexcept {
  const __m512i constants = _mm512_set_epi64(
      0, 0, static_cast<long long>(kFold1High), static_cast<long long>(kFold1Low),
      static_cast<long long>(kFold2High), static_cast<long long>(kFold2Low),
      static_cast<long long>(kFold3High), static_cast<long long>(kFold3Low));
  const __m512i moved =
      fold_wide(lanes, constants, _mm512_maskz_mov_epi64(0xC0, lanes));  // last lane as it is
  // Masked extractions, because g++ 12 warns about the undefined start of the plain ones.
  const __m256i halves = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(0xF, moved, 0),
                                          _mm512_maskz_extracti64x4_epi64(0xF, moved, 1));
  return _mm_xor_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
}

// The same folding on 512-bit vectors, each four 16-byte lanes side by side: four vectors fold
// over 256 bytes per step, then into one, whose lanes then fold into a single 16-byte lane.
class WideCrc {
 public:
  static constexpr std::size_t kStep = 256;

  // Takes the first step, from the register so far.
  TARNIC_WIDE_CRC_TARGET WideCrc(std::uint32_t crc, const std::uint8_t* p) noexcept
      : x0_(_mm512_xor_si512(load_wide(p),
                             _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))))),
        x1_(load_wide(p + 64)),
        x2_(load_wide(p + 128)),
        x3_(load_wide(p + 192)),
        by4_(wide_fold_constants(kFoldWide4High, kFoldWide4Low)) {}

  TARNIC_WIDE_CRC_TARGET void step(const std::uint8_t* p) noexcept {
    x0_ = fold_wide(x0_, by4_, load_wide(p));
    x1_ = fold_wide(x1_, by4_, load_wide(p + 64));
    x2_ = fold_wide(x2_, by4_, load_wide(p + 128));
    x3_ = fold_wide(x3_, by4_, load_wide(p + 192));
  }

  // The register after the steps and the n < 256 bytes at p.
  TARNIC_WIDE_CRC_TARGET std::uint32_t finish(const std::uint8_t* p, std::size_t n) noexcept {
    const __m512i by1 = wide_fold_constants(kFoldWide1High, kFoldWide1Low);
    __m512i x = fold_wide(fold_wide(fold_wide(x0_, by1, x1_), by1, x2_), by1, x3_);
    for (; n >= 64; n -= 64, p += 64) x = fold_wide(x, by1, load_wide(p));
    const __m128i lane = fold_into_last_lane(x);
    // g++ 12 leaves the upper halves of the registers set here, and plain SSE code that runs
    // while they are set, the CRC of a later short piece for one, runs at half speed on some
    // processors.
    _mm256_zeroupper();
    return finish_lane(lane, p, n);
  }

 private:
  __m512i x0_, x1_, x2_, x3_;
  __m512i by4_;
};

TARNIC_WIDE_CRC_TARGET std::uint32_t crc_register_avx512(std::uint32_t crc, const std::uint8_t* p,
                                                         std::size_t n) noexcept {
  if (n < WideCrc::kStep) return crc_register_clmul(crc, p, n);
  WideCrc folding(crc, p);
  const std::size_t steps = n / WideCrc::kStep;
  for (std::size_t i = 1; i < steps; ++i) folding.step(p + i * WideCrc::kStep);
  return folding.finish(p + steps * WideCrc::kStep, n % WideCrc::kStep);
}

__attribute__((target("avx2"))) std::uint32_t sum_lanes(__m256i lanes) noexcept {
  __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
}

// Per 32-byte block: a grows by the byte sum, b by 32 times the a before the block plus the bytes
// weighted 32 down to 1. The sums of a run stay in 32-bit lanes; the reduction is once per run.
__attribute__((target("avx2"))) AdlerSums adler_avx2(AdlerSums sums, const std::uint8_t* p,
                                                     std::size_t n) noexcept {
  constexpr std::size_t kBlock = 32;
  const __m256i weights =
      _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                       13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  while (n >= kBlock) {
    std::size_t blocks = std::min(n, kAdlerRun) / kBlock;
    n -= blocks * kBlock;
    std::uint64_t b = sums.b + std::uint64_t{sums.a} * blocks * kBlock;
    __m256i byte_sum = zero;
    __m256i earlier_sums = zero;
    __m256i weighted = zero;
    for (; blocks > 0; --blocks, p += kBlock) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      earlier_sums = _mm256_add_epi32(earlier_sums, byte_sum);
      byte_sum = _mm256_add_epi32(byte_sum, _mm256_sad_epu8(v, zero));
      weighted =
          _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones));
    }
    b += kBlock * std::uint64_t{sum_lanes(earlier_sums)} + sum_lanes(weighted);
    sums.a = (sums.a + sum_lanes(byte_sum)) % kAdlerModulus;
    sums.b = static_cast<std::uint32_t>(b % kAdlerModulus);
  }
  return adler_run_portable(sums, p, n);
}

#define TARNIC_WIDE_ADLER_TARGET __attribute__((target("avx2,avx512f,avx512bw,avx512vnni")))

// The sums of the lanes, once per run. Through memory because g++ 12 takes the undefined upper
// halves inside the lane-extracting intrinsics for uninitialised values.
TARNIC_WIDE_ADLER_TARGET std::uint64_t sum_wide_lanes32(__m512i lanes) noexcept {
  alignas(64) std::uint32_t lane[16];
  _mm512_store_si512(lane, lanes);
  std::uint64_t sum = 0;
  for (const std::uint32_t value : lane) sum += value;
  return sum;
}

TARNIC_WIDE_ADLER_TARGET std::uint64_t sum_wide_lanes64(__m512i lanes) noexcept {
  alignas(64) std::uint64_t lane[8];
  _mm512_store_si512(lane, lanes);
  std::uint64_t sum = 0;
  for (const std::uint64_t value : lane) sum += value;
  return sum;
}

// The AVX2 sums on 64-byte blocks, four to a step, with the weighted sums taken by dot products
// into four accumulators so that no step waits for the one before. The byte sums are kept in 64-bit
// lanes and a weighted lane grows by at most 255 (64 + 63 + 62 + 61) = 63750 per block, so a run
// can be far longer than the scalar sums allow: kMostSteps steps keep the four accumulators of a
// lane together below 2^32.
class WideAdler {
 public:
  static constexpr std::size_t kBlock = 64;
  static constexpr std::size_t kStep = 4 * kBlock;
  static constexpr std::size_t kMostSteps = 4096;

  TARNIC_WIDE_ADLER_TARGET WideAdler() noexcept
      : byte_sum_(_mm512_setzero_si512()),
        earlier_sums_(byte_sum_),
        weighted0_(byte_sum_),
        weighted1_(byte_sum_),
        weighted2_(byte_sum_),
        weighted3_(byte_sum_) {}

  TARNIC_WIDE_ADLER_TARGET void step(const std::uint8_t* p) noexcept {
    // Byte i of a block weighs 64 - i; the arguments run from the last byte to the first.
    const __m512i weights = _mm512_set_epi8(
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
        26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
        49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i v0 = _mm512_loadu_si512(p);
    const __m512i v1 = _mm512_loadu_si512(p + kBlock);
    const __m512i v2 = _mm512_loadu_si512(p + 2 * kBlock);
    const __m512i v3 = _mm512_loadu_si512(p + 3 * kBlock);
    earlier_sums_ = _mm512_add_epi64(earlier_sums_, byte_sum_);
    byte_sum_ = _mm512_add_epi64(byte_sum_, _mm512_sad_epu8(v0, zero));
    earlier_sums_ = _mm512_add_epi64(earlier_sums_, byte_sum_);
    byte_sum_ = _mm512_add_epi64(byte_sum_, _mm512_sad_epu8(v1, zero));
    earlier_sums_ = _mm512_add_epi64(earlier_sums_, byte_sum_);
    byte_sum_ = _mm512_add_epi64(byte_sum_, _mm512_sad_epu8(v2, zero));
    earlier_sums_ = _mm512_add_epi64(earlier_sums_, byte_sum_);
    byte_sum_ = _mm512_add_epi64(byte_sum_, _mm512_sad_epu8(v3, zero));
    weighted0_ = _mm512_dpbusd_epi32(weighted0_, v0, weights);
    weighted1_ = _mm512_dpbusd_epi32(weighted1_, v1, weights);
    weighted2_ = _mm512_dpbusd_epi32(weighted2_, v2, weights);
    weighted3_ = _mm512_dpbusd_epi32(weighted3_, v3, weights);
  }

  // `sums` moved on by the `steps` steps taken, reduced.
  TARNIC_WIDE_ADLER_TARGET AdlerSums close(AdlerSums sums, std::size_t steps) const noexcept {
    const __m512i weighted = _mm512_add_epi32(_mm512_add_epi32(weighted0_, weighted1_),
                                              _mm512_add_epi32(weighted2_, weighted3_));
    const std::uint64_t b = sums.b + std::uint64_t{sums.a} * steps * kStep +
                            kBlock * sum_wide_lanes64(earlier_sums_) + sum_wide_lanes32(weighted);
    return {static_cast<std::uint32_t>((sums.a + sum_wide_lanes64(byte_sum_)) % kAdlerModulus),
            static_cast<std::uint32_t>(b % kAdlerModulus)};
  }

 private:
  __m512i byte_sum_, earlier_sums_;
  __m512i weighted0_, weighted1_, weighted2_, weighted3_;
};

TARNIC_WIDE_ADLER_TARGET AdlerSums adler_avx512(AdlerSums sums, const std::uint8_t* p,
                                                std::size_t n) noexcept {
  while (n >= WideAdler::kStep) {
    const std::size_t steps = std::min(n / WideAdler::kStep, WideAdler::kMostSteps);
    WideAdler summing;
    for (std::size_t i = 0; i < steps; ++i) summing.step(p + i * WideAdler::kStep);
    sums = summing.close(sums, steps);
    p += steps * WideAdler::kStep;
    n -= steps * WideAdler::kStep;
  }
  return adler_avx2(sums, p, n);
}

// Both sums over the same bytes in one pass: each 256-byte step is loaded once, and the carry-less
// multiplications of the CRC and the dot products of the Adler-32 run side by side.
__attribute__((target("pclmul,avx2,avx512f,avx512bw,avx512vnni,vpclmulqdq"))) CrcAndAdler
crc_and_adler_avx512(std::uint32_t crc, AdlerSums sums, const std::uint8_t* p,
                     std::size_t n) noexcept {
  static_assert(WideCrc::kStep == WideAdler::kStep);
  constexpr std::size_t kStep = WideCrc::kStep;
  if (n < kStep) return {crc_register_clmul(crc, p, n), adler_avx2(sums, p, n)};
  const std::size_t steps = n / kStep;
  WideCrc folding(crc, p);
  WideAdler summing;
  summing.step(p);
  std::size_t summed = 1;
  for (std::size_t i = 1; i < steps; ++i) {
    if (summed == WideAdler::kMostSteps) {
      sums = summing.close(sums, summed);
      summing = WideAdler();
      summed = 0;
    }
    folding.step(p + i * kStep);
    summing.step(p + i * kStep);
    ++summed;
  }
  sums = summing.close(sums, summed);
  const std::uint8_t* const rest = p + steps * kStep;
  return {folding.finish(rest, n % kStep), adler_avx2(sums, rest, n % kStep)};
}

#endif  // TARNIC_CHECKSUM_X86

}  // namespace

// __builtin_cpu_supports also asks whether the system saves the registers a feature needs.
bool has_crc32_clmul() noexcept {
#if TARNIC_CHECKSUM_X86
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("pclmul"));
  return supported;
#else
  return false;
#endif
}

bool has_crc32_avx512() noexcept {
#if TARNIC_CHECKSUM_X86
  static const bool supported =
      (__builtin_cpu_init(), __builtin_cpu_supports("pclmul") &&
                                 __builtin_cpu_supports("avx512f") &&
                                 __builtin_cpu_supports("vpclmulqdq"));
  return supported;
#else
  return false;
#endif
}

bool has_adler32_avx2() noexcept {
#if TARNIC_CHECKSUM_X86
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return supported;
#else
  return false;
#endif
}

bool has_adler32_avx512() noexcept {
#if TARNIC_CHECKSUM_X86
  static const bool supported =
      (__builtin_cpu_init(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
                                 __builtin_cpu_supports("avx512bw") &&
                                 __builtin_cpu_supports("avx512vnni"));
  return supported;
#else
  return false;
#endif
}

std::uint32_t crc32_portable(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept {
  return ~crc_register_portable(~crc, bytes.data(), bytes.size());
}

std::uint32_t crc32_clmul(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_CHECKSUM_X86
  if (has_crc32_clmul()) return ~crc_register_clmul(~crc, bytes.data(), bytes.size());
#endif
  return crc32_portable(crc, bytes);
}

std::uint32_t crc32_avx512(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_CHECKSUM_X86
  if (has_crc32_avx512()) return ~crc_register_avx512(~crc, bytes.data(), bytes.size());
#endif
  return crc32_portable(crc, bytes);
}

namespace {

using CrcRegister = std::uint32_t (*)(std::uint32_t, const std::uint8_t*, std::size_t) noexcept;
using AdlerRun = AdlerSums (*)(AdlerSums, const std::uint8_t*, std::size_t) noexcept;

CrcRegister fastest_crc_register() noexcept {
#if TARNIC_CHECKSUM_X86
  if (has_crc32_avx512()) return crc_register_avx512;
  if (has_crc32_clmul()) return crc_register_clmul;
#endif
  return crc_register_portable;
}

AdlerRun fastest_adler() noexcept {
#if TARNIC_CHECKSUM_X86
  if (has_adler32_avx512()) return adler_avx512;
  if (has_adler32_avx2()) return adler_avx2;
#endif
  return adler_portable;
}

}  // namespace

// The choice is made once, by the first call; a static keeps it safe to make from any thread.
std::uint32_t crc32_update(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept {
  static const CrcRegister fastest = fastest_crc_register();
  return ~fastest(~crc, bytes.data(), bytes.size());
}

std::uint32_t adler32_portable(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept {
  return join(adler_portable(split(adler), bytes.data(), bytes.size()));
}

std::uint32_t adler32_avx2(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_CHECKSUM_X86
  if (has_adler32_avx2()) return join(adler_avx2(split(adler), bytes.data(), bytes.size()));
#endif
  return adler32_portable(adler, bytes);
}

std::uint32_t adler32_avx512(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_CHECKSUM_X86
  if (has_adler32_avx512()) return join(adler_avx512(split(adler), bytes.data(), bytes.size()));
#endif
  return adler32_portable(adler, bytes);
}

std::uint32_t adler32_update(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept {
  static const AdlerRun fastest = fastest_adler();
  return join(fastest(split(adler), bytes.data(), bytes.size()));
}

Checksums checksums_update(Checksums sums, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_CHECKSUM_X86
  static const bool fused = has_crc32_avx512() && has_adler32_avx512();
  if (fused) {
    const CrcAndAdler both =
        crc_and_adler_avx512(~sums.crc, split(sums.adler), bytes.data(), bytes.size());
    return {~both.crc, join(both.adler)};
  }
#endif
  return {crc32_update(sums.crc, bytes), adler32_update(sums.adler, bytes)};
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept { return crc32_update(0, bytes); }

std::uint32_t adler32(std::span<const std::uint8_t> bytes) noexcept {
  return adler32_update(1, bytes);
}

}  // namespace tarnic::detail
