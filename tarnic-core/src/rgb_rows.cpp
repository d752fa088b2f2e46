// Conversions between the canvas's pixels and the RGB bytes of PNG rows. The portable variants are
// here, the others in the kernel file of their instruction set.

#include "tarnic/internal/rgb_rows.hpp"

#include <cstddef>
#include <cstdint>

#include "kernels.hpp"

namespace tarnic::detail {

// Bits 16-23, 8-15 and 0-7 of each pixel, in that order.
void pixels_to_rgb_portable(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  // Writes exactly 3 x count bytes. A pixel 0x123456 becomes 0x12, 0x34, 0x56, and bits 24-31 are
  // lost in the casts.
  for (std::size_t i = 0; i < count; ++i, out += 3) {
    const Rgb pixel = pixels[i];
    out[0] = static_cast<std::uint8_t>(pixel >> 16);
    out[1] = static_cast<std::uint8_t>(pixel >> 8);
    out[2] = static_cast<std::uint8_t>(pixel);
  }
}

void rgb_to_pixels_portable(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    // Each byte is widened to Rgb before its shift, so no bits are lost: 0x12, 0x34, 0x56 give
    // 0x123456, with bits 24-31 zero.
    out[i] = Rgb{rgb[3 * i]} << 16 | Rgb{rgb[3 * i + 1]} << 8 | Rgb{rgb[3 * i + 2]};
  }
}

// The macro tells whether the build has the kernel and cpu_features() whether the processor can
// run it; both must hold.
bool has_pixels_to_rgb_ssse3() noexcept { return TARNIC_X86_64_KERNELS && cpu_features().ssse3; }

bool has_pixels_to_rgb_avx2() noexcept { return TARNIC_X86_64_KERNELS && cpu_features().avx2; }

// The kernel is used only where all three AVX-512 features are present.
bool has_pixels_to_rgb_vbmi() noexcept {
  const CpuFeatures& cpu = cpu_features();
  return TARNIC_X86_64_KERNELS && cpu.avx512f && cpu.avx512bw && cpu.avx512vbmi;
}

// Tests the macro for x86 in general, not the 64-bit one, and must agree with the #if in
// rgb_to_pixels_ssse3.
bool has_rgb_to_pixels_ssse3() noexcept { return TARNIC_X86_KERNELS && cpu_features().ssse3; }

bool has_rgb_to_pixels_vbmi() noexcept { return has_pixels_to_rgb_vbmi(); }

// Callable on any processor: without the kernel or the feature, the portable loop does the work.
// The #if also keeps the kernel's name out of builds that lack it. The other variants named after
// an instruction set follow the same pattern.
void pixels_to_rgb_ssse3(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_pixels_to_rgb_ssse3()) return rgb_ssse3(pixels, count, out);
#endif
  pixels_to_rgb_portable(pixels, count, out);
}

void pixels_to_rgb_avx2(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_pixels_to_rgb_avx2()) return rgb_avx2(pixels, count, out);
#endif
  pixels_to_rgb_portable(pixels, count, out);
}

void pixels_to_rgb_vbmi(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_pixels_to_rgb_vbmi()) return rgb_vbmi(pixels, count, out);
#endif
  pixels_to_rgb_portable(pixels, count, out);
}

void pixels_to_rgb(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  // Takes the implementation from the kernel table, so callers need not test processor features
  // themselves.
  chosen(kernel_table.pixels_to_rgb)(pixels, count, out);
}

void rgb_to_pixels_ssse3(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept {
#if TARNIC_X86_KERNELS
  if (has_rgb_to_pixels_ssse3()) return rgb8_to_pixels_ssse3(rgb, count, out);
#endif
  rgb_to_pixels_portable(rgb, count, out);
}

void rgb_to_pixels_vbmi(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_rgb_to_pixels_vbmi()) return rgb8_to_pixels_vbmi(rgb, count, out);
#endif
  rgb_to_pixels_portable(rgb, count, out);
}

void rgb_to_pixels(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept {
  chosen(kernel_table.rgb_to_pixels)(rgb, count, out);
}

}  // namespace tarnic::detail
