#pragma once

// The comparisons behind compare_images, diff_picture and side_by_side, with the channel
// tolerance of GoldenOptions: a pixel differs when one of its channels differs by more.

#include <cstdint>

#include "tarnic/testing.hpp"

namespace tarnic::testing::detail {

// The colours both side-by-side pictures share: the lines between their panels, the pixels no
// picture covers, and the bits of a pixel that carry colour.
inline constexpr Rgb kSeparator = 0xFFFFFF;
inline constexpr Rgb kUncovered = 0x000000;
inline constexpr Rgb kColourBits = 0xFFFFFF;

ImageDiff compare_images(const Image& expected, const Image& actual, std::int32_t tolerance);
Image diff_picture(const Image& expected, const Image& actual, std::int32_t tolerance);
Image side_by_side(const Image& expected, const Image& actual, std::int32_t tolerance);
Image labelled_side_by_side(const Image& expected, const Image& actual, std::int32_t tolerance);

}  // namespace tarnic::testing::detail
