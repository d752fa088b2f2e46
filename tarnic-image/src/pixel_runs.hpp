#pragma once

// Comparisons of canvas pixels by colour alone: the top byte of an `Rgb` means nothing, so two
// pixels are the same colour when their low 24 bits are.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tarnic/canvas.hpp"

namespace tarnic::detail {

inline constexpr Rgb kColourBits = 0xFFFFFF;

/// Whether two pixels have the same colour.
constexpr bool same_colour(Rgb a, Rgb b) noexcept { return ((a ^ b) & kColourBits) == 0; }

// Sixteen pixels at a time where the processor compares vectors (every x86-64 does), one at a
// time elsewhere; `other` steps through the second row, or stays on one colour when its step is 0.
template <std::size_t kOtherStep>
std::size_t same_colour_count(const Rgb* a, const Rgb* other, std::size_t count) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i colour_bits = _mm_set1_epi32(static_cast<int>(kColourBits));
  const __m128i fixed = _mm_set1_epi32(static_cast<int>(other[0]));
  const auto lanes = [&](std::size_t at) noexcept {
    const __m128i mine = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i theirs =
        kOtherStep == 0 ? fixed : _mm_loadu_si128(reinterpret_cast<const __m128i*>(other + at));
    return _mm_xor_si128(mine, theirs);
  };
  for (; i + 16 <= count; i += 16) {
    const __m128i differences = _mm_or_si128(_mm_or_si128(lanes(i), lanes(i + 4)),
                                             _mm_or_si128(lanes(i + 8), lanes(i + 12)));
    const __m128i colours = _mm_and_si128(differences, colour_bits);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(colours, _mm_setzero_si128())) != 0xFFFF) break;
  }
#endif
  while (i < count && same_colour(a[i], other[i * kOtherStep])) ++i;
  return i;
}

/// How many leading pixels of `a` and `b`, both `count` long, have the same colours.
inline std::size_t same_colour_prefix(const Rgb* a, const Rgb* b, std::size_t count) noexcept {
  return same_colour_count<1>(a, b, count);
}

/// How many leading pixels of the `count` at `pixels` have the colour of `colour`.
inline std::size_t colour_run(const Rgb* pixels, std::size_t count, Rgb colour) noexcept {
  return same_colour_count<0>(pixels, &colour, count);
}

}  // namespace tarnic::detail
