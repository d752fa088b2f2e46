// The AVX-512 variants: 512-bit fills under masks, CRC-32 folding on 512-bit vectors (VPCLMULQDQ),
// Adler-32 sums with byte dot products (VNNI), both checksums in one pass, and byte permutes from
// pixels to RGB and back (VBMI).

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kernels.hpp"

namespace tarnic::detail {

#if TARNIC_X86_64_KERNELS
namespace {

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
TARNIC_WIDE_CRC __m512i wide_fold_constants(std::uint64_t high, std::uint64_t low) noexcept {
  const auto h = static_cast<long long>(high);
  const auto l = static_cast<long long>(low);
  return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}

TARNIC_WIDE_CRC __m512i fold_wide(__m512i lanes, __m512i constants,
                                         __m512i next) noexcept {
  const __m512i low = _mm512_clmulepi64_epi128(lanes, constants, 0x00);
  const __m512i high = _mm512_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm512_ternarylogic_epi64(low, high, next, 0x96);  // low ^ high ^ next
}

TARNIC_WIDE_CRC __m512i load_wide(const std::uint8_t* p) noexcept {
  return _mm512_loadu_si512(p);
}

// Lane k of four moves (3 - k) lanes on, onto the last one, and the four add up.
TARNIC_WIDE_CRC __m128i fold_into_last_lane(__m512i lanes) noexcept {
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
  TARNIC_WIDE_CRC WideCrc(std::uint32_t crc, const std::uint8_t* p) noexcept
      : x0_(_mm512_xor_si512(load_wide(p),
                             _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))))),
        x1_(load_wide(p + 64)),
        x2_(load_wide(p + 128)),
        x3_(load_wide(p + 192)),
        by4_(wide_fold_constants(kFoldWide4High, kFoldWide4Low)) {}

  TARNIC_WIDE_CRC void step(const std::uint8_t* p) noexcept {
    x0_ = fold_wide(x0_, by4_, load_wide(p));
    x1_ = fold_wide(x1_, by4_, load_wide(p + 64));
    x2_ = fold_wide(x2_, by4_, load_wide(p + 128));
    x3_ = fold_wide(x3_, by4_, load_wide(p + 192));
  }

  // The register after the steps and the n < 256 bytes at p.
  TARNIC_WIDE_CRC std::uint32_t finish(const std::uint8_t* p, std::size_t n) noexcept {
    const __m512i by1 = wide_fold_constants(kFoldWide1High, kFoldWide1Low);
    __m512i x = fold_wide(fold_wide(fold_wide(x0_, by1, x1_), by1, x2_), by1, x3_);
    for (; n >= 64; n -= 64, p += 64) x = fold_wide(x, by1, load_wide(p));
    const __m128i lane = fold_into_last_lane(x);
    // g++ 12 leaves the upper halves of the registers set here, and plain SSE code that runs
    // while they are set, the CRC of a later short piece for one, runs at half speed on some
    // processors.
    _mm256_zeroupper();
    return crc_finish_lane(lane, p, n);
  }

 private:
  __m512i x0_, x1_, x2_, x3_;
  __m512i by4_;
};

// The sums of the lanes, once per run. Through memory because g++ 12 takes the undefined upper
// halves inside the lane-extracting intrinsics for uninitialised values.
TARNIC_WIDE_ADLER std::uint64_t sum_wide_lanes32(__m512i lanes) noexcept {
  alignas(64) std::uint32_t lane[16];
  _mm512_store_si512(lane, lanes);
  std::uint64_t sum = 0;
  for (const std::uint32_t value : lane) sum += value;
  return sum;
}

TARNIC_WIDE_ADLER std::uint64_t sum_wide_lanes64(__m512i lanes) noexcept {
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

  TARNIC_WIDE_ADLER WideAdler() noexcept
      : byte_sum_(_mm512_setzero_si512()),
        earlier_sums_(byte_sum_),
        weighted0_(byte_sum_),
        weighted1_(byte_sum_),
        weighted2_(byte_sum_),
        weighted3_(byte_sum_) {}

  TARNIC_WIDE_ADLER void step(const std::uint8_t* p) noexcept {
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
  TARNIC_WIDE_ADLER AdlerSums close(AdlerSums sums, std::size_t steps) const noexcept {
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

// Byte 3k + c of the result is byte 4k + 2 - c of the pixels: sixteen pixels' 48 bytes.
TARNIC_VBMI __m512i rgb_of_sixteen(__m512i pixels) noexcept {
  const __m512i rgb_order = _mm512_set_epi8(
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // unused
      60, 61, 62, 56, 57, 58, 52, 53, 54, 48, 49, 50, 44, 45, 46, 40, 41, 42,  // pixels 15-10
      36, 37, 38, 32, 33, 34, 28, 29, 30, 24, 25, 26, 20, 21, 22,              // pixels 9-5
      16, 17, 18, 12, 13, 14, 8, 9, 10, 4, 5, 6, 0, 1, 2);                     // pixels 4-0
  // The masked form, because g++ 12 warns about the undefined start of the plain one.
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, rgb_order, pixels);
}

}  // namespace

// A row of up to one cache line's worth of pixels is one masked store, which writes only the
// row's own pixels, except the one- and two-pixel rows of columns, for which plain stores are
// faster; longer rows are 64-byte stores as in fill_rows_body, one per cache line.
TARNIC_AVX512F void fill_rows_avx512(Rgb* first, std::size_t pitch, std::size_t rows,
                                     std::size_t run, Rgb color) noexcept {
  constexpr std::size_t kBlock = 16;
  const __m512i block = _mm512_set1_epi32(static_cast<int>(color));
  if (run <= 2) {
    for (std::size_t row = 0; row < rows; ++row) {
      for (std::size_t i = 0; i < run; ++i) first[row * pitch + i] = color;
    }
    return;
  }
  if (run <= kBlock) {
    const auto mask = static_cast<__mmask16>((std::uint32_t{1} << run) - 1);
    for (std::size_t row = 0; row < rows; ++row) {
      _mm512_mask_storeu_epi32(first + row * pitch, mask, block);
    }
    return;
  }
  for (std::size_t row = 0; row < rows; ++row) {
    Rgb* const at = first + row * pitch;
    _mm512_storeu_si512(at, block);
    _mm512_storeu_si512(at + run - kBlock, block);
    const std::size_t misaligned = reinterpret_cast<std::uintptr_t>(at) / sizeof(Rgb) % kBlock;
    for (std::size_t i = kBlock - misaligned; i + kBlock <= run; i += kBlock) {
      _mm512_store_si512(at + i, block);
    }
  }
}

TARNIC_WIDE_CRC std::uint32_t crc_register_avx512(std::uint32_t crc, const std::uint8_t* p,
                                                         std::size_t n) noexcept {
  if (n < WideCrc::kStep) return crc_register_clmul(crc, p, n);
  WideCrc folding(crc, p);
  const std::size_t steps = n / WideCrc::kStep;
  for (std::size_t i = 1; i < steps; ++i) folding.step(p + i * WideCrc::kStep);
  return folding.finish(p + steps * WideCrc::kStep, n % WideCrc::kStep);
}

// A buffer that comes from memory rather than the caches is summed at the memory's speed only with
// whole-line loads, each line asked for 16 steps ahead of its use: with loads across two lines and
// the hardware's prefetching alone the sums took 1.4 times as long. Asking for lines past the end
// is harmless, as a prefetch never faults.
TARNIC_WIDE_ADLER void prefetch_step(const std::uint8_t* p) noexcept {
  constexpr std::size_t kAhead = 16 * WideAdler::kStep;
  for (std::size_t line = 0; line < WideAdler::kStep; line += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(p + kAhead + line), _MM_HINT_T0);
  }
}

TARNIC_WIDE_ADLER AdlerSums adler_avx512(AdlerSums sums, const std::uint8_t* p,
                                                std::size_t n) noexcept {
  const std::size_t to_line = (64 - reinterpret_cast<std::uintptr_t>(p) % 64) % 64;
  const std::size_t head = std::min(n, to_line);
  sums = adler_avx2(sums, p, head);
  p += head;
  n -= head;
  while (n >= WideAdler::kStep) {
    const std::size_t steps = std::min(n / WideAdler::kStep, WideAdler::kMostSteps);
    WideAdler summing;
    for (std::size_t i = 0; i < steps; ++i) {
      prefetch_step(p + i * WideAdler::kStep);
      summing.step(p + i * WideAdler::kStep);
    }
    sums = summing.close(sums, steps);
    p += steps * WideAdler::kStep;
    n -= steps * WideAdler::kStep;
  }
  return adler_avx2(sums, p, n);
}

// Both sums over the same bytes in one pass: each 256-byte step is loaded once, and the carry-less
// multiplications of the CRC and the dot products of the Adler-32 run side by side.
TARNIC_WIDE_CRC_AND_ADLER CrcAndAdler crc_and_adler_avx512(std::uint32_t crc, AdlerSums sums,
                                                           const std::uint8_t* p,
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

// Each full 64-byte store runs 16 bytes past its 48 while at least 22 pixels remain; the last
// pixels are read and written under masks, so nothing outside them is touched.
TARNIC_VBMI void rgb_vbmi(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  std::size_t i = 0;
  for (; i + 22 <= count; i += 16, out += 48) {
    _mm512_storeu_si512(out, rgb_of_sixteen(_mm512_loadu_si512(pixels + i)));
  }
  for (; i < count; i += 16, out += 48) {
    const std::size_t left = std::min<std::size_t>(count - i, 16);
    const auto pixel_mask = static_cast<__mmask16>((1u << left) - 1);
    const __mmask64 byte_mask = (std::uint64_t{1} << (3 * left)) - 1;
    const __m512i sixteen = _mm512_maskz_loadu_epi32(pixel_mask, pixels + i);
    _mm512_mask_storeu_epi8(out, byte_mask, rgb_of_sixteen(sixteen));
  }
}

// Byte 4k + c of sixteen pixels is byte 3k + 2 - c of their 48 RGB bytes, and byte 4k + 3 is 0.
TARNIC_VBMI __m512i pixels_of_sixteen(__m512i rgb) noexcept {
  const __m512i pixel_order = _mm512_set_epi8(
      0, 45, 46, 47, 0, 42, 43, 44, 0, 39, 40, 41, 0, 36, 37, 38,  // pixels 15-12
      0, 33, 34, 35, 0, 30, 31, 32, 0, 27, 28, 29, 0, 24, 25, 26,  // pixels 11-8
      0, 21, 22, 23, 0, 18, 19, 20, 0, 15, 16, 17, 0, 12, 13, 14,  // pixels 7-4
      0, 9, 10, 11, 0, 6, 7, 8, 0, 3, 4, 5, 0, 0, 1, 2);          // pixels 3-0
  constexpr __mmask64 kColourBytes = 0x7777'7777'7777'7777;
  return _mm512_maskz_permutexvar_epi8(kColourBytes, pixel_order, rgb);
}

// Each full 64-byte load reads 16 bytes past its 48 while at least 22 pixels remain; the last
// pixels are read and written under masks, so nothing outside them is touched.
TARNIC_VBMI void rgb8_to_pixels_vbmi(const std::uint8_t* rgb, std::size_t count,
                                     Rgb* out) noexcept {
  std::size_t i = 0;
  for (; i + 22 <= count; i += 16, rgb += 48) {
    _mm512_storeu_si512(out + i, pixels_of_sixteen(_mm512_loadu_si512(rgb)));
  }
  for (; i < count; i += 16, rgb += 48) {
    const std::size_t left = std::min<std::size_t>(count - i, 16);
    const auto pixel_mask = static_cast<__mmask16>((1u << left) - 1);
    const __mmask64 byte_mask = (std::uint64_t{1} << (3 * left)) - 1;
    const __m512i bytes = _mm512_maskz_loadu_epi8(byte_mask, rgb);
    _mm512_mask_storeu_epi32(out + i, pixel_mask, pixels_of_sixteen(bytes));
  }
}
#endif

}  // namespace tarnic::detail
