// The SSSE3 variants: byte shuffles between canvas pixels and RGB bytes, four pixels per step.

#include <cstddef>
#include <cstdint>

#include "kernels.hpp"

namespace tarnic::detail {

#if TARNIC_X86_64_KERNELS
// One byte shuffle turns four little-endian pixels into their twelve RGB bytes. Each 16-byte
// store runs 4 bytes past them, which the next store overwrites; the loop stops while the
// remaining pixels still own more than 16 bytes of `out`.
TARNIC_SSSE3 void rgb_ssse3(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  const __m128i rgb_order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  std::size_t i = 0;
  for (; i + 6 <= count; i += 4, out += 12) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(four, rgb_order));
  }
  pixels_to_rgb_portable(pixels + i, count - i, out);
}
#endif

#if TARNIC_X86_KERNELS
// Four pixels a step from 16-byte loads, of which 12 bytes are used: the loop stops while 16
// bytes are left, the portable loop takes the rest.
TARNIC_SSSE3 void rgb8_to_pixels_ssse3(const std::uint8_t* rgb, std::size_t count,
                                       Rgb* out) noexcept {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  std::size_t i = 0;
  for (; 3 * i + 16 <= 3 * count; i += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + 3 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(bytes, order));
  }
  rgb_to_pixels_portable(rgb + 3 * i, count - i, out + i);
}
#endif

}  // namespace tarnic::detail
