// The cheapest-parse deflater: every stream inflates, through zlib and through libdeflate, to the
// bytes it was made from, for inputs that reach its edges (nothing, one byte, one long run,
// noise, the window's and a stored block's limits, runs of every length, the scenes' rows), and a
// given input gives the same stream every time.

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "optimal_deflate.hpp"
#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/png.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes of std::mt19937, which every C++ library makes alike.
Bytes noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  Bytes bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator() & 0xFFu);
  return bytes;
}

Bytes repeated(const Bytes& piece, std::size_t times) {
  Bytes bytes;
  for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

// Runs of a few byte values, each 1 to `longest` long, as palette rows are.
Bytes runs(std::size_t size, std::uint32_t longest, std::uint32_t seed) {
  std::mt19937 generator(seed);
  Bytes bytes;
  while (bytes.size() < size) {
    const auto value = static_cast<std::uint8_t>(generator() % 4u);
    const std::size_t length = 1 + generator() % longest;
    bytes.insert(bytes.end(), std::min(length, size - bytes.size()), value);
  }
  return bytes;
}

std::uint32_t be32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The filtered rows of the scene's Smallest file: its IDAT chunks inflated.
Bytes scene_rows(Scene (*build)(), std::int32_t width, std::int32_t height) {
  const Bytes file = encode_png(test::render_scene(build(), width, height),
                                PngOptions{PngCompression::Smallest});
  Bytes stream;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = be32(&file[at]);
    if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                    file.begin() + static_cast<std::ptrdiff_t>(at) + 8) == "IDAT") {
      stream.insert(stream.end(), file.begin() + static_cast<std::ptrdiff_t>(at) + 8,
                    file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    }
    at += 12 + std::size_t{length};
  }
  Bytes rows(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 4096);
  uLongf size = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &size, stream.data(), stream.size()), Z_OK);
  rows.resize(size);
  return rows;
}

struct DeflateCase {
  const char* name;
  Bytes (*input)();
  detail::OptimalDeflateOptions options;
};

void PrintTo(const DeflateCase& c, std::ostream* os) { *os << c.name; }

const DeflateCase kCases[] = {
    {"Empty", [] { return Bytes(); }, {}},
    {"OneByte", [] { return Bytes{0x2A}; }, {}},
    {"TwoBytes", [] { return Bytes{0x00, 0x00}; }, {}},
    // In the fixed code, which such short inputs get, bytes from 144 on have 9-bit codes.
    {"HighBytes", [] { return Bytes{0x90, 0xFF, 0xC8, 0x90, 0xFF, 0xC8, 0x8F}; }, {}},
    {"EqualBytes", [] { return Bytes(100000, 0x07); }, {}},
    {"Noise", [] { return noise(100000, 1); }, {}},
    // Stored blocks hold at most 65535 bytes.
    {"NoiseOfAStoredBlock", [] { return noise(65535, 2); }, {}},
    {"NoisePastAStoredBlock", [] { return noise(65536, 3); }, {}},
    {"NoiseOfTwoStoredBlocksAndOne", [] { return noise(2 * 65535 + 1, 4); }, {}},
    // A piece repeated at the window's length can be copied; one byte longer, it cannot.
    {"RepeatsAtTheWindow", [] { return repeated(noise(32768, 5), 3); }, {}},
    {"RepeatsPastTheWindow", [] { return repeated(noise(32769, 6), 3); }, {}},
    {"RepeatsWithinTheWindow", [] { return repeated(noise(32767, 7), 3); }, {}},
    {"ShortRuns", [] { return runs(200000, 12, 8); }, {}},
    {"RunsAroundALongestMatch", [] { return runs(300000, 600, 9); }, {}},
    {"RepeatedRowsOfRuns", [] { return repeated(runs(1537, 300, 10), 60); }, {}},
    // A long input is deflated in sections of 4 MiB; noise here crosses the first one's end.
    {"PastASection",
     [] {
       Bytes bytes(std::size_t{1} << 22, 0x00);
       const Bytes piece = noise(3000, 13);
       bytes.insert(bytes.end() - 1000, piece.begin(), piece.end());
       bytes.insert(bytes.end(), 5000, 0x01);
       return bytes;
     },
     {}},
    // One pass and pieces of one byte: every piece is its own block until joined.
    {"OneBytePieces", [] { return runs(20000, 40, 11); }, {1, 1, 1, 4}},
    {"NoPassesOverTheBlocks", [] { return repeated(runs(700, 90, 12), 300); }, {2, 0, 512, 8}},
    {"MpRows", [] { return scene_rows(build_mp3_scene, 1024, 640); }, {}},
    {"VideoRows", [] { return scene_rows(build_video_scene, 1024, 640); }, {}},
    {"CombinedRows", [] { return scene_rows(build_combined_scene, 1536, 960); }, {}},
};

class OptimalDeflate : public ::testing::TestWithParam<DeflateCase> {};

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* decompressor) const noexcept {
    libdeflate_free_decompressor(decompressor);
  }
};

TEST_P(OptimalDeflate, InflatesToTheInputThroughZlibAndLibdeflate) {
  const Bytes input = GetParam().input();
  const Bytes stream = detail::optimal_zlib_stream(input, GetParam().options);
  Bytes inflated(input.size() + 1);
  uLongf size = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &size, stream.data(), stream.size()), Z_OK);
  inflated.resize(size);
  EXPECT_TRUE(inflated == input);

  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
      libdeflate_alloc_decompressor());
  ASSERT_TRUE(decompressor);
  Bytes again(input.size() + 1);
  std::size_t again_size = 0;
  ASSERT_EQ(libdeflate_zlib_decompress(decompressor.get(), stream.data(), stream.size(),
                                       again.data(), again.size(), &again_size),
            LIBDEFLATE_SUCCESS);
  again.resize(again_size);
  EXPECT_TRUE(again == input);
}

// Noise costs little more than its stored blocks; a long run almost nothing.
TEST_P(OptimalDeflate, IsNoLargerThanStoredBlocks) {
  const Bytes input = GetParam().input();
  const std::size_t stored = 2 + 5 * (input.size() / 65535 + 1) + input.size() + 4;
  EXPECT_LE(detail::optimal_zlib_stream(input, GetParam().options).size(), stored);
}

TEST_P(OptimalDeflate, GivesTheSameStreamEveryTime) {
  const Bytes input = GetParam().input();
  EXPECT_TRUE(detail::optimal_zlib_stream(input, GetParam().options) ==
              detail::optimal_zlib_stream(input, GetParam().options));
}

// The bytes themselves, pinned by size and CRC-32: a compiler, C++ library or processor under which
// any decision came out otherwise would change them.
TEST(OptimalDeflateBytes, AreTheSameOnEveryPlatform) {
  struct Pinned {
    const char* name;
    Bytes input;
    std::size_t size;
    std::uint32_t crc;
  };
  const Pinned pinned[] = {
      {"runs", runs(300000, 600, 9), 1517, 0x319EFBB5},
      {"repeated rows", repeated(runs(1537, 300, 10), 60), 389, 0x30495193},
      {"combined rows", scene_rows(build_combined_scene, 1536, 960), 9080, 0x45B30C60},
  };
  for (const Pinned& p : pinned) {
    SCOPED_TRACE(p.name);
    const Bytes stream = detail::optimal_zlib_stream(p.input);
    EXPECT_EQ(stream.size(), p.size);
    EXPECT_EQ(::crc32(0, stream.data(), static_cast<uInt>(stream.size())), p.crc);
  }
}

std::string case_name(const ::testing::TestParamInfo<DeflateCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, OptimalDeflate, ::testing::ValuesIn(kCases), case_name);

}  // namespace
}  // namespace tarnic
