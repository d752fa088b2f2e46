#pragma once

// The comparisons behind compare_images, diff_picture and side_by_side, with the channel
// tolerance of GoldenOptions: a pixel differs when one of its channels differs by more.

#include <cstdint>

#include "tarnic/testing.hpp"

namespace tarnic::testing::detail {

ImageDiff compare_images(const Image& expected, const Image& actual, std::int32_t tolerance);
Image diff_picture(const Image& expected, const Image& actual, std::int32_t tolerance);
Image side_by_side(const Image& expected, const Image& actual, std::int32_t tolerance);
Image labelled_side_by_side(const Image& expected, const Image& actual, std::int32_t tolerance);

}  // namespace tarnic::testing::detail
