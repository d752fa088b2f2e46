#pragma once

// The canvas's 4-byte pixels, 0x00RRGGBB, as the 3-byte RGB of a PNG row, and back. Every variant
// of `pixels_to_rgb` writes exactly the 3 * count bytes at `out`, bits 16-23, 8-15 and 0-7 of each
// pixel in that order, and reads only the count pixels; every variant of `rgb_to_pixels` writes
// exactly the count pixels at `out`, 0 in bits 24-31, and reads only the 3 * count bytes. The
// variants differ only in speed. Those a processor may lack are safe to call anywhere: without the
// instructions they answer through the portable path.

#include <cstddef>
#include <cstdint>

#include "tarnic/canvas.hpp"

namespace tarnic::detail {

/// The fastest conversion this processor has, chosen on the first call.
void pixels_to_rgb(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;

/// One pixel per step, in any C++ build.
void pixels_to_rgb_portable(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;
/// 16-byte byte shuffles, four pixels per step.
void pixels_to_rgb_ssse3(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;
/// Whether `pixels_to_rgb_ssse3` runs on its own instructions here.
bool has_pixels_to_rgb_ssse3() noexcept;
/// 32-byte byte shuffles and a lane permute, eight pixels per step.
void pixels_to_rgb_avx2(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;
/// Whether `pixels_to_rgb_avx2` runs on its own instructions here.
bool has_pixels_to_rgb_avx2() noexcept;
/// 64-byte byte permutes (AVX-512 VBMI), sixteen pixels per step, the last ones under a mask.
void pixels_to_rgb_vbmi(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;
/// Whether `pixels_to_rgb_vbmi` runs on its own instructions here.
bool has_pixels_to_rgb_vbmi() noexcept;

/// The fastest conversion back this processor has, chosen on the first call.
void rgb_to_pixels(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept;

/// One pixel per step, in any C++ build.
void rgb_to_pixels_portable(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept;
/// 16-byte byte shuffles, four pixels per step.
void rgb_to_pixels_ssse3(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept;
/// Whether `rgb_to_pixels_ssse3` runs on its own instructions here.
bool has_rgb_to_pixels_ssse3() noexcept;
/// 64-byte byte permutes (AVX-512 VBMI), sixteen pixels per step, the last ones under a mask.
void rgb_to_pixels_vbmi(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept;
/// Whether `rgb_to_pixels_vbmi` runs on its own instructions here.
bool has_rgb_to_pixels_vbmi() noexcept;

}  // namespace tarnic::detail
