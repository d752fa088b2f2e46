/*
 * Builds two constant palettes through one helper, which stores the ten given colours in the first
 * slots and computes the remaining ones from their index. Expected values in the theme tests are
 * worked out from these numbers, so changing a colour here changes what those tests must expect.
 */
#pragma once

// The dark and the light palette the colour and theme tests derive from: ten chosen leading
// colours, the other eight a plain ramp.

#include <array>
#include <cstddef>
#include <cstdint>

#include "tarnic/tokens.hpp"

namespace tarnic::test {

inline Palette palette_of(std::array<ThemeColor, 10> leading, bool dark) {
  Palette palette;
  palette.dark = dark;
  for (std::size_t i = 0; i < leading.size(); ++i) {
    palette.colors[i] = leading[i];
  }
  // Slot 10 becomes {100, 110, 120} and slot 17 {170, 187, 204}, so no two ramp slots are alike.
  for (std::int32_t i = 10; i < 18; ++i) {
    palette.colors[static_cast<std::size_t>(i)] = {i * 10, i * 11, i * 12};
  }
  return palette;
}

// The first element names its type because a bare inner brace there would be taken for the array's
// own storage. Slots 0 and 9 hold the same colour here, so only the light palette can tell them
// apart.
inline const Palette dark_palette = palette_of({ThemeColor{17, 24, 39},
                                                {226, 232, 240},
                                                {31, 41, 55},
                                                {56, 189, 248},
                                                {51, 65, 85},
                                                {71, 85, 105},
                                                {100, 116, 139},
                                                {248, 250, 252},
                                                {60, 60, 60},
                                                {17, 24, 39}},
                                               true);
inline const Palette light_palette = palette_of({ThemeColor{248, 250, 252},
                                                 {100, 100, 100},
                                                 {226, 232, 240},
                                                 {37, 99, 235},
                                                 {30, 41, 59},
                                                 {203, 213, 225},
                                                 {120, 40, 200},
                                                 {180, 180, 180},
                                                 {15, 23, 42},
                                                 {250, 250, 250}},
                                                false);

}  // namespace tarnic::test
