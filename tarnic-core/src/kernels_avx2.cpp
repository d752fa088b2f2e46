// The AVX2 variants: 256-bit fills, Adler-32 sums and pixel shuffles.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kernels.hpp"

namespace tarnic::detail {

#if TARNIC_X86_64_KERNELS
namespace {

TARNIC_AVX2 std::uint32_t sum_lanes(__m256i lanes) noexcept {
  __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
}

}  // namespace

// The blocks of fill_rows_body as single 256-bit moves.
TARNIC_AVX2 void fill_rows_avx2(Rgb* first, std::size_t pitch, std::size_t rows, std::size_t run,
                                Rgb color) noexcept {
  fill_rows_body(first, pitch, rows, run, color);
}

// Per 32-byte block: a grows by the byte sum, b by 32 times the a before the block plus the bytes
// weighted 32 down to 1. The sums of a run stay in 32-bit lanes; the reduction is once per run.
TARNIC_AVX2 AdlerSums adler_avx2(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept {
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

// The SSSE3 shuffle in both 16-byte halves, then a permute of 4-byte words that closes the gap
// between the halves' twelve bytes. Each 32-byte store runs 8 bytes past its 24, so the loop runs
// while the remaining pixels own all 32.
TARNIC_AVX2 void rgb_avx2(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  const __m256i rgb_order =
      _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4,
                       10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i close_gap = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  std::size_t i = 0;
  for (; i + 11 <= count; i += 8, out += 24) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
    const __m256i halves = _mm256_shuffle_epi8(eight, rgb_order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(halves, close_gap));
  }
  rgb_ssse3(pixels + i, count - i, out);
}
#endif

}  // namespace tarnic::detail
