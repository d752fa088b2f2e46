// Every pixel conversion path against the byte order that defines it, on every count the vector
// steps and their tails meet, at unaligned pixels and output, with guards around the output.

#include "tarnic/internal/rgb_rows.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tarnic/canvas.hpp"

namespace tarnic::detail {
namespace {

using Conversion = void (*)(const Rgb*, std::size_t, std::uint8_t*) noexcept;

struct Variant {
  const char* name;
  Conversion convert;
  bool (*available)() noexcept;
};

bool always() noexcept { return true; }

void PrintTo(const Variant& variant, std::ostream* os) { *os << variant.name; }

std::string variant_name(const ::testing::TestParamInfo<Variant>& info) { return info.param.name; }

class RgbPath : public ::testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    if (!GetParam().available()) GTEST_SKIP() << "this processor lacks the instructions";
  }
};

// Random pixels with a random top byte too: only bits 0-23 may reach the output.
std::vector<Rgb> random_pixels(std::size_t count) {
  std::mt19937 generator(99);
  std::vector<Rgb> pixels(count);
  for (Rgb& pixel : pixels) pixel = static_cast<Rgb>(generator());
  return pixels;
}

constexpr std::uint8_t kGuard = 0xA5;
// Past the widest store a path makes beyond its bytes, so an overrun lands in the guard.
constexpr std::size_t kGuardBytes = 64;

// Counts up to past four of the widest steps (16 pixels, a full store needing 22), each with the
// pixels at several 4-byte offsets and the output at several byte offsets.
TEST_P(RgbPath, WritesExactlyTheRgbBytesOfEveryPixel) {
  const std::vector<Rgb> source = random_pixels(80);
  for (std::size_t count = 0; count <= 70; ++count) {
    for (const std::size_t pixel_offset : {0, 1, 3}) {
      for (const std::size_t out_offset : {0, 1, 5}) {
        SCOPED_TRACE(::testing::Message() << "count " << count << ", pixels at +" << pixel_offset
                                          << ", output at +" << out_offset);
        const Rgb* pixels = source.data() + pixel_offset;
        std::vector<std::uint8_t> buffer(out_offset + 3 * count + kGuardBytes, kGuard);
        GetParam().convert(pixels, count, buffer.data() + out_offset);
        std::vector<std::uint8_t> expected(out_offset, kGuard);
        for (std::size_t i = 0; i < count; ++i) {
          expected.push_back(static_cast<std::uint8_t>(pixels[i] >> 16));
          expected.push_back(static_cast<std::uint8_t>(pixels[i] >> 8));
          expected.push_back(static_cast<std::uint8_t>(pixels[i]));
        }
        expected.resize(buffer.size(), kGuard);
        ASSERT_EQ(buffer, expected);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RgbPath,
    ::testing::Values(Variant{"portable", pixels_to_rgb_portable, always},
                      Variant{"ssse3", pixels_to_rgb_ssse3, has_pixels_to_rgb_ssse3},
                      Variant{"avx2", pixels_to_rgb_avx2, has_pixels_to_rgb_avx2},
                      Variant{"vbmi", pixels_to_rgb_vbmi, has_pixels_to_rgb_vbmi},
                      Variant{"dispatched", pixels_to_rgb, always}),
    variant_name);

}  // namespace
}  // namespace tarnic::detail
