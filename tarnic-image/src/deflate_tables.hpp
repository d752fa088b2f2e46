#pragma once

// The length codes of deflate (RFC 1951, 3.2.5), which both encoders here write: for length code
// i (symbol 257 + i), the shortest length it stands for and the extra bits that follow it.

#include <array>
#include <cstdint>

namespace tarnic::detail {

inline constexpr std::array<std::uint16_t, 29> kLengthBase = {
    3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr std::array<std::uint8_t, 29> kLengthExtra = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

}  // namespace tarnic::detail
