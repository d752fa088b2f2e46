// The canvas's pixels as the RGB bytes of PNG rows, with the widest vectors the processor has.

#include "tarnic/internal/rgb_rows.hpp"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#define TARNIC_RGB_X86 1
#else
#define TARNIC_RGB_X86 0
#endif

namespace tarnic::detail {
namespace {

// Bits 16-23, 8-15 and 0-7 of each pixel, in that order.
void rgb_portable(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  for (std::size_t i = 0; i < count; ++i, out += 3) {
    const Rgb pixel = pixels[i];
    out[0] = static_cast<std::uint8_t>(pixel >> 16);
    out[1] = static_cast<std::uint8_t>(pixel >> 8);
    out[2] = static_cast<std::uint8_t>(pixel);
  }
}

#if TARNIC_RGB_X86

// One byte shuffle turns four little-endian pixels into their twelve RGB bytes. Each 16-byte
// store runs 4 bytes past them, which the next store overwrites; the loop stops while the
// remaining pixels still own more than 16 bytes of `out`.
__attribute__((target("ssse3"))) void rgb_ssse3(const Rgb* pixels, std::size_t count,
                                                std::uint8_t* out) noexcept {
  const __m128i rgb_order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  std::size_t i = 0;
  for (; i + 6 <= count; i += 4, out += 12) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(four, rgb_order));
  }
  rgb_portable(pixels + i, count - i, out);
}

// The same shuffle in both 16-byte halves, then a permute of 4-byte words that closes the gap
// between the halves' twelve bytes. Each 32-byte store runs 8 bytes past its 24, so the loop runs
// while the remaining pixels own all 32.
__attribute__((target("avx2"))) void rgb_avx2(const Rgb* pixels, std::size_t count,
                                              std::uint8_t* out) noexcept {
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

#define TARNIC_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte 3k + c of the result is byte 4k + 2 - c of the pixels: sixteen pixels' 48 bytes.
TARNIC_VBMI_TARGET __m512i rgb_of_sixteen(__m512i pixels) noexcept {
  const __m512i rgb_order = _mm512_set_epi8(
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // unused
      60, 61, 62, 56, 57, 58, 52, 53, 54, 48, 49, 50, 44, 45, 46, 40, 41, 42,  // pixels 15-10
      36, 37, 38, 32, 33, 34, 28, 29, 30, 24, 25, 26, 20, 21, 22,              // pixels 9-5
      16, 17, 18, 12, 13, 14, 8, 9, 10, 4, 5, 6, 0, 1, 2);                     // pixels 4-0
  // The masked form, because g++ 12 warns about the undefined start of the plain one.
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, rgb_order, pixels);
}

// Each full 64-byte store runs 16 bytes past its 48 while at least 22 pixels remain; the last
// pixels are read and written under masks, so nothing outside them is touched.
TARNIC_VBMI_TARGET void rgb_vbmi(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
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

#endif  // TARNIC_RGB_X86

using RgbConversion = void (*)(const Rgb*, std::size_t, std::uint8_t*) noexcept;

RgbConversion fastest_rgb_conversion() noexcept {
#if TARNIC_RGB_X86
  if (has_pixels_to_rgb_vbmi()) return rgb_vbmi;
  if (has_pixels_to_rgb_avx2()) return rgb_avx2;
  if (has_pixels_to_rgb_ssse3()) return rgb_ssse3;
#endif
  return rgb_portable;
}

}  // namespace

// __builtin_cpu_supports also asks whether the system saves the registers a feature needs.
bool has_pixels_to_rgb_ssse3() noexcept {
#if TARNIC_RGB_X86
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
  return supported;
#else
  return false;
#endif
}

bool has_pixels_to_rgb_avx2() noexcept {
#if TARNIC_RGB_X86
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return supported;
#else
  return false;
#endif
}

bool has_pixels_to_rgb_vbmi() noexcept {
#if TARNIC_RGB_X86
  static const bool supported =
      (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") &&
                                 __builtin_cpu_supports("avx512bw") &&
                                 __builtin_cpu_supports("avx512vbmi"));
  return supported;
#else
  return false;
#endif
}

void pixels_to_rgb_portable(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  rgb_portable(pixels, count, out);
}

void pixels_to_rgb_ssse3(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_RGB_X86
  if (has_pixels_to_rgb_ssse3()) return rgb_ssse3(pixels, count, out);
#endif
  rgb_portable(pixels, count, out);
}

void pixels_to_rgb_avx2(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_RGB_X86
  if (has_pixels_to_rgb_avx2()) return rgb_avx2(pixels, count, out);
#endif
  rgb_portable(pixels, count, out);
}

void pixels_to_rgb_vbmi(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_RGB_X86
  if (has_pixels_to_rgb_vbmi()) return rgb_vbmi(pixels, count, out);
#endif
  rgb_portable(pixels, count, out);
}

// A static keeps the choice, made once, safe to make from any thread.
void pixels_to_rgb(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  static const RgbConversion fastest = fastest_rgb_conversion();
  fastest(pixels, count, out);
}

}  // namespace tarnic::detail
