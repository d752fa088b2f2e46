// Every pixel conversion path, both ways, against the byte order that defines it, on every count
// the vector steps and their tails meet, at unaligned input and output, with guards around the
// output.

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

// One variant of a conversion, run only where the processor has its instructions.
template <typename Kernel>
struct Variant {
  const char* name;
  Kernel convert;
  bool (*available)() noexcept;
};

bool always() noexcept { return true; }

template <typename Kernel>
void PrintTo(const Variant<Kernel>& variant, std::ostream* os) {
  *os << variant.name;
}

template <typename Kernel>
std::string variant_name(const ::testing::TestParamInfo<Variant<Kernel>>& info) {
  return info.param.name;
}

template <typename Kernel>
class KernelPath : public ::testing::TestWithParam<Variant<Kernel>> {
 protected:
  void SetUp() override {
    if (!this->GetParam().available()) GTEST_SKIP() << "this processor lacks the instructions";
  }
};

using Conversion = Variant<void (*)(const Rgb*, std::size_t, std::uint8_t*) noexcept>;
using Reading = Variant<void (*)(const std::uint8_t*, std::size_t, Rgb*) noexcept>;
using RgbPath = KernelPath<decltype(Conversion::convert)>;
using RgbReadingPath = KernelPath<decltype(Reading::convert)>;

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
    ::testing::Values(Conversion{"portable", pixels_to_rgb_portable, always},
                      Conversion{"ssse3", pixels_to_rgb_ssse3, has_pixels_to_rgb_ssse3},
                      Conversion{"avx2", pixels_to_rgb_avx2, has_pixels_to_rgb_avx2},
                      Conversion{"vbmi", pixels_to_rgb_vbmi, has_pixels_to_rgb_vbmi},
                      Conversion{"dispatched", pixels_to_rgb, always}),
    variant_name<decltype(Conversion::convert)>);

constexpr Rgb kPixelGuard = 0xA5A5A5A5;

// Counts past four steps and the 16 bytes a load reads, with the bytes at every offset a row of
// 3-byte pixels can start at and the pixels at several 4-byte offsets.
TEST_P(RgbReadingPath, ReadsExactlyThePixelsOfTheRgbBytes) {
  std::mt19937 generator(7);
  std::vector<std::uint8_t> source(3 * 40 + 3);
  for (std::uint8_t& byte : source) byte = static_cast<std::uint8_t>(generator());
  for (std::size_t count = 0; count <= 40; ++count) {
    for (const std::size_t rgb_offset : {0, 1, 2}) {
      for (const std::size_t out_offset : {0, 1, 3}) {
        SCOPED_TRACE(::testing::Message() << "count " << count << ", bytes at +" << rgb_offset
                                          << ", pixels at +" << out_offset);
        const std::uint8_t* rgb = source.data() + rgb_offset;
        std::vector<Rgb> buffer(out_offset + count + 16, kPixelGuard);
        GetParam().convert(rgb, count, buffer.data() + out_offset);
        std::vector<Rgb> expected(out_offset, kPixelGuard);
        for (std::size_t i = 0; i < count; ++i) {
          expected.push_back(Rgb{rgb[3 * i]} << 16 | Rgb{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2]);
        }
        expected.resize(buffer.size(), kPixelGuard);
        ASSERT_EQ(buffer, expected);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RgbReadingPath,
    ::testing::Values(Reading{"portable", rgb_to_pixels_portable, always},
                      Reading{"ssse3", rgb_to_pixels_ssse3, has_rgb_to_pixels_ssse3},
                      Reading{"vbmi", rgb_to_pixels_vbmi, has_rgb_to_pixels_vbmi},
                      Reading{"dispatched", rgb_to_pixels, always}),
    variant_name<decltype(Reading::convert)>);

}  // namespace
}  // namespace tarnic::detail
