#pragma once

// Comparisons of canvas pixels by colour alone: the top byte of an `Rgb` means nothing, so two
// pixels are the same colour when their low 24 bits are.

#include <cstddef>
#include <cstdint>

#include "tarnic/canvas.hpp"

namespace tarnic::detail {

inline constexpr Rgb kColourBits = 0xFFFFFF;

/// Whether two pixels have the same colour.
constexpr bool same_colour(Rgb a, Rgb b) noexcept { return ((a ^ b) & kColourBits) == 0; }

/// How many leading pixels of `a` and `b`, both `count` long, have the same colours.
inline std::size_t same_colour_prefix(const Rgb* a, const Rgb* b, std::size_t count) noexcept {
  // Blocks of 16 without an early exit inside, so that the compiler compares them as vectors.
  constexpr std::size_t kBlock = 16;
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    Rgb differences = 0;
    for (std::size_t k = 0; k < kBlock; ++k) differences |= a[i + k] ^ b[i + k];
    if ((differences & kColourBits) != 0) break;
  }
  while (i < count && same_colour(a[i], b[i])) ++i;
  return i;
}

/// How many leading pixels of the `count` at `pixels` have the colour of `colour`.
inline std::size_t colour_run(const Rgb* pixels, std::size_t count, Rgb colour) noexcept {
  constexpr std::size_t kBlock = 16;
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    Rgb differences = 0;
    for (std::size_t k = 0; k < kBlock; ++k) differences |= pixels[i + k] ^ colour;
    if ((differences & kColourBits) != 0) break;
  }
  while (i < count && same_colour(pixels[i], colour)) ++i;
  return i;
}

}  // namespace tarnic::detail
