#pragma once

// The steps of theme derivation, shared by the colour math and the themes and checked one by one
// by their tests.

#include <cstdint>

#include "tarnic/tokens.hpp"

namespace tarnic::detail {

/// The shades of a palette's surface colour: the theme's surface tokens and the backgrounds its
/// readable colours are checked against.
struct SurfaceShades {
  ThemeColor hover;
  ThemeColor pressed;
  ThemeColor raised;
  ThemeColor blend;
};
SurfaceShades surface_shades(const Palette& palette) noexcept;
/// The channel rounding rule: nearest, halves away from zero, saturated to int32, NaN to 0.
std::int32_t round_channel(float value) noexcept;
/// Number of themes this thread has derived through `current_theme` (for cache checks).
std::uint64_t theme_derivations_on_this_thread() noexcept;

}  // namespace tarnic::detail
