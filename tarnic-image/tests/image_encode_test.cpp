// Every compression decodes, through libpng, to the canvas it was made from; the files are well
// formed chunk by chunk, Best picks the palette and bit depth the colours call for, and the
// scenes' files stay small.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/pixels.hpp"
#include "support/png_decode.hpp"
#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr PngCompression kCompressions[] = {PngCompression::Stored, PngCompression::Fast,
                                            PngCompression::Best, PngCompression::Smallest};

std::string compression_name(PngCompression compression) {
  switch (compression) {
    case PngCompression::Stored:
      return "Stored";
    case PngCompression::Fast:
      return "Fast";
    case PngCompression::Best:
      return "Best";
    case PngCompression::Smallest:
      return "Smallest";
  }
  return "Unknown";
}

Bytes encode(const Canvas& canvas, PngCompression compression) {
  return encode_png(canvas, PngOptions{compression});
}

// The type of a PNG chunk and what it holds.
struct Chunk {
  std::string type;
  Bytes data;
};

std::uint32_t be32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The chunks of a file, checked against zlib's CRC-32; a failed check stops the test.
std::vector<Chunk> chunks_of(const Bytes& file) {
  const Bytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<Chunk> chunks;
  if (file.size() < signature.size() ||
      !std::equal(signature.begin(), signature.end(), file.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return chunks;
  }
  for (std::size_t at = signature.size(); at < file.size();) {
    if (file.size() - at < 12 || file.size() - at - 12 < be32(&file[at])) {
      ADD_FAILURE() << "chunk at " << at << " runs past the end";
      return chunks;
    }
    const std::uint32_t length = be32(&file[at]);
    const std::uint8_t* type = &file[at + 4];
    const auto crc = static_cast<std::uint32_t>(::crc32(0, type, 4 + length));
    Chunk chunk{std::string(type, type + 4), Bytes(type + 4, type + 4 + length)};
    EXPECT_EQ(be32(type + 4 + length), crc) << "CRC of " << chunk.type << " at " << at;
    chunks.push_back(std::move(chunk));
    at += 12 + std::size_t{length};
  }
  return chunks;
}

// IHDR first, PLTE before the data when present, one or more IDAT in a row, IEND last.
void expect_well_formed(const std::vector<Chunk>& chunks) {
  std::string order;
  for (const Chunk& chunk : chunks) order += chunk.type + " ";
  const bool indexed = chunks.size() > 1 && chunks[0].data.size() == 13 && chunks[0].data[9] == 3;
  const std::string expected = indexed ? "IHDR PLTE IDAT " : "IHDR IDAT ";
  EXPECT_EQ(order.substr(0, expected.size()), expected);
  std::string rest = order.substr(std::min(order.size(), expected.size()));
  while (rest.rfind("IDAT ", 0) == 0) rest.erase(0, 5);
  EXPECT_EQ(rest, "IEND ") << order;
  EXPECT_EQ(chunks.back().data.size(), 0u);
}

// Through libpng, an independent decoder, and through the library's own reader.
void expect_decodes_to(const Bytes& file, const Canvas& canvas) {
  const test::Decoded decoded = test::decode_png(file);
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, static_cast<std::uint32_t>(canvas.width()));
  EXPECT_EQ(decoded.height, static_cast<std::uint32_t>(canvas.height()));
  EXPECT_TRUE(decoded.rgb == test::rgb_bytes(canvas));
  expect_well_formed(chunks_of(file));
  Image image;
  ASSERT_TRUE(decode_png(file, image).ok());
  std::vector<Rgb> pixels = test::packed_pixels(canvas);
  for (Rgb& pixel : pixels) pixel &= 0xFFFFFF;
  EXPECT_TRUE(image == (Image{static_cast<std::uint32_t>(canvas.width()),
                              static_cast<std::uint32_t>(canvas.height()), pixels}));
}

// ---- Random canvases ------------------------------------------------------------------------

struct RandomCanvas {
  std::int32_t width;
  std::int32_t height;
  std::size_t colours;  // fewer when the canvas has fewer pixels
};

void PrintTo(const RandomCanvas& shape, std::ostream* os) {
  *os << shape.width << "x" << shape.height << "_" << shape.colours << "_colours";
}

constexpr std::size_t kManyColours = std::size_t{1} << 20;

// Widths of 32 and 64 pad their rows; 33 x 5 and 31 x 7 are odd around that; 700 pixels of one
// colour outrun the longest copy deflate can make; one row has nothing above it, one column
// nothing to its left.
const std::int32_t kSizes[][2] = {{1, 1}, {31, 7}, {33, 5}, {32, 4},
                                  {64, 3}, {700, 3}, {45, 1}, {1, 40}};
const std::size_t kColourCounts[] = {1, 2, 3, 4, 5, 16, 17, 256, 257, kManyColours};

std::vector<RandomCanvas> random_canvases() {
  std::vector<RandomCanvas> shapes;
  for (const auto& size : kSizes) {
    for (const std::size_t colours : kColourCounts) {
      // More colours than pixels would repeat a smaller count; "many" is every pixel its own.
      const auto pixels = static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]);
      if (colours > pixels && colours != kManyColours) continue;
      shapes.push_back({size[0], size[1], colours});
    }
  }
  return shapes;
}

// Distinct colours, each with a random top byte, which the file must not show.
std::vector<Rgb> distinct_colours(std::size_t count, std::mt19937& generator) {
  std::set<Rgb> seen;
  std::vector<Rgb> colours;
  while (colours.size() < count) {
    const Rgb colour = static_cast<Rgb>(generator()) & 0xFFFFFF;
    if (seen.insert(colour).second) colours.push_back(colour);
  }
  return colours;
}

// Every colour at least once where the pixels allow it, then a mix of copies of the pixel to the
// left, copies of the pixel above and random colours, every pixel with a random top byte. The
// padding after each row holds a colour of its own, which no file may show.
Canvas random_canvas(const RandomCanvas& shape, std::uint32_t seed) {
  std::mt19937 generator(seed);
  const auto width = static_cast<std::size_t>(shape.width);
  const std::size_t count = width * static_cast<std::size_t>(shape.height);
  const std::vector<Rgb> colours = distinct_colours(std::min(shape.colours, count), generator);
  std::vector<Rgb> pixels(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t choice = generator() % 3;
    Rgb colour = colours[generator() % colours.size()];
    if (i < colours.size()) colour = colours[i];
    else if (choice == 0 && i % width > 0) colour = pixels[i - 1];
    else if (choice == 1 && i >= width) colour = pixels[i - width];
    pixels[i] = (colour & 0xFFFFFF) | (static_cast<Rgb>(generator()) << 24);
  }
  Canvas canvas(shape.width, shape.height, 0x5A0F3C);
  canvas.draw_image(0, 0, shape.width, shape.height, pixels);
  return canvas;
}

std::size_t colours_on(const Canvas& canvas) {
  std::set<Rgb> colours;
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (const Rgb pixel : canvas.row(y)) colours.insert(pixel & 0xFFFFFF);
  }
  return colours.size();
}

class RandomCanvasEncoding
    : public ::testing::TestWithParam<std::tuple<RandomCanvas, PngCompression>> {};

TEST_P(RandomCanvasEncoding, DecodesToTheCanvas) {
  const auto& [shape, compression] = GetParam();
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    const Canvas canvas = random_canvas(shape, seed);
    expect_decodes_to(encode(canvas, compression), canvas);
  }
}

// The top byte and the row padding are no part of the picture: the same colours give the same
// file however they are stored.
TEST_P(RandomCanvasEncoding, IgnoresTopBytesAndPadding) {
  const auto& [shape, compression] = GetParam();
  const Canvas canvas = random_canvas(shape, 7);
  std::vector<Rgb> plain;
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (const Rgb pixel : canvas.row(y)) plain.push_back(pixel & 0xFFFFFF);
  }
  Canvas plain_canvas(canvas.width(), canvas.height(), 0);
  plain_canvas.draw_image(0, 0, canvas.width(), canvas.height(), plain);
  EXPECT_TRUE(encode(canvas, compression) == encode(plain_canvas, compression));
}

std::string random_canvas_name(
    const ::testing::TestParamInfo<std::tuple<RandomCanvas, PngCompression>>& info) {
  const RandomCanvas& shape = std::get<0>(info.param);
  const std::string colours =
      shape.colours == kManyColours ? "many" : std::to_string(shape.colours);
  return std::to_string(shape.width) + "x" + std::to_string(shape.height) + "_" + colours +
         "_colours_" + compression_name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Shapes, RandomCanvasEncoding,
                         ::testing::Combine(::testing::ValuesIn(random_canvases()),
                                            ::testing::ValuesIn(kCompressions)),
                         random_canvas_name);

// ---- What Best writes -----------------------------------------------------------------------

struct Format {
  std::size_t colours;
  std::uint8_t colour_type;
  std::uint8_t bit_depth;
};

std::vector<std::pair<Format, PngCompression>> formats_and_compressions(
    std::span<const Format> formats) {
  std::vector<std::pair<Format, PngCompression>> cases;
  for (const Format& format : formats) {
    for (const PngCompression compression : {PngCompression::Best, PngCompression::Smallest}) {
      cases.emplace_back(format, compression);
    }
  }
  return cases;
}

// A palette for at most 256 colours, in the fewest bits that hold the indices, else RGB; Smallest
// takes the same, and is never larger.
TEST(BestEncoding, TakesThePaletteAndBitDepthTheColoursNeed) {
  const Format kFormats[] = {{1, 3, 1},  {2, 3, 1},   {3, 3, 2},   {4, 3, 2},
                             {5, 3, 4},  {16, 3, 4},  {17, 3, 8},  {256, 3, 8},
                             {257, 2, 8}, {kManyColours, 2, 8}};
  for (const auto& [format, compression] : formats_and_compressions(kFormats)) {
    SCOPED_TRACE(compression_name(compression));
    const Canvas canvas = random_canvas({61, 53, format.colours}, 11);
    const Bytes file = encode(canvas, compression);
    if (compression == PngCompression::Smallest) {
      EXPECT_LE(file.size(), encode(canvas, PngCompression::Best).size());
    }
    const std::vector<Chunk> chunks = chunks_of(file);
    ASSERT_GE(chunks.size(), 3u);
    const Bytes& header = chunks[0].data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(header[8], format.bit_depth) << format.colours << " colours";
    EXPECT_EQ(header[9], format.colour_type) << format.colours << " colours";
    if (format.colour_type == 3) {
      EXPECT_EQ(chunks[1].type, "PLTE");
      EXPECT_EQ(chunks[1].data.size(), 3 * colours_on(canvas)) << format.colours << " colours";
    }
  }
}

// The palette follows the pixels, never the addresses or the order of a hash table: the same
// canvas gives the same file in every run, on every machine.
TEST(BestEncoding, PaletteListsColoursInTheOrderTheyFirstAppear) {
  const std::vector<Rgb> pixels = {0x00FF00, 0x0000FF, 0x00FF00, 0xFF000000, 0x123456, 0x0000FF};
  Canvas canvas(3, 2);
  canvas.draw_image(0, 0, 3, 2, pixels);
  const std::vector<Chunk> chunks = chunks_of(encode(canvas, PngCompression::Best));
  ASSERT_GE(chunks.size(), 2u);
  const Bytes expected = {0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56};
  EXPECT_TRUE(chunks[1].data == expected);
}

// ---- Fast -----------------------------------------------------------------------------------

// Rows copy the row above only while it lies within deflate's 32 KiB window: 10922 RGB pixels
// and a filter byte just fit, 10923 do not.
TEST(FastEncoding, CopiesFromTheRowAboveOnlyWithinTheWindow) {
  for (const std::int32_t width : {10922, 10923}) {
    std::vector<Rgb> pixels(static_cast<std::size_t>(width) * 3);
    std::mt19937 generator(static_cast<std::uint32_t>(width));
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      pixels[x] = static_cast<Rgb>(generator());
      pixels[x + static_cast<std::size_t>(width)] = pixels[x];
      pixels[x + 2 * static_cast<std::size_t>(width)] = x % 2 == 0 ? pixels[x] : 0x808080;
    }
    Canvas canvas(width, 3);
    canvas.draw_image(0, 0, width, 3, pixels);
    SCOPED_TRACE(width);
    expect_decodes_to(encode(canvas, PngCompression::Fast), canvas);
  }
}

// Noise does not shrink under fixed codes: the stored file is smaller, and Fast keeps it.
TEST(FastEncoding, KeepsTheStoredFileForNoise) {
  const Canvas canvas = random_canvas({97, 41, kManyColours}, 5);
  EXPECT_TRUE(encode(canvas, PngCompression::Fast) == detail::encode_png(canvas));
}

// ---- The scenes -----------------------------------------------------------------------------

struct SceneCase {
  const char* name;
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
  std::size_t most_best_bytes;
  std::size_t most_fast_bytes;
  std::size_t most_smallest_bytes;
};

void PrintTo(const SceneCase& scene, std::ostream* os) { *os << scene.name; }

// Best's and Smallest's bounds are what they reach now, with a little room: a change that loses
// compression shows here. Smallest's for the combined scene is the size of the file the peer
// optimiser makes of it.
const SceneCase kScenes[] = {
    {"mp3", build_mp3_scene, 1024, 640, 8000, 36000, 5900},
    {"video", build_video_scene, 1024, 640, 5000, 30000, 3650},
    {"combined", build_combined_scene, 1536, 960, 11897, 100000, 9473},
};

class SceneEncoding : public ::testing::TestWithParam<SceneCase> {
 protected:
  static const Canvas& picture(const SceneCase& scene) {
    static std::vector<std::pair<const char*, Canvas>> rendered;
    for (const auto& [name, canvas] : rendered) {
      if (name == scene.name) return canvas;
    }
    rendered.emplace_back(scene.name, test::render_scene(scene.build(), scene.width, scene.height));
    return rendered.back().second;
  }
};

TEST_P(SceneEncoding, EveryCompressionDecodesToThePicture) {
  const Canvas& canvas = picture(GetParam());
  for (const PngCompression compression : kCompressions) {
    SCOPED_TRACE(compression_name(compression));
    expect_decodes_to(encode(canvas, compression), canvas);
  }
}

TEST_P(SceneEncoding, StoredIsTheCoresFile) {
  const Canvas& canvas = picture(GetParam());
  EXPECT_TRUE(encode(canvas, PngCompression::Stored) == detail::encode_png(canvas));
}

TEST_P(SceneEncoding, FilesAreSmall) {
  const SceneCase& scene = GetParam();
  const Canvas& canvas = picture(scene);
  EXPECT_LE(encode(canvas, PngCompression::Best).size(), scene.most_best_bytes);
  EXPECT_LE(encode(canvas, PngCompression::Fast).size(), scene.most_fast_bytes);
  const std::size_t smallest = encode(canvas, PngCompression::Smallest).size();
  EXPECT_LE(smallest, scene.most_smallest_bytes);
  EXPECT_LE(smallest, encode(canvas, PngCompression::Best).size());
}

// Nothing but the pixels decides the bytes: no timing, no state left from an earlier file.
TEST_P(SceneEncoding, BestAndSmallestAreTheSameFileEveryTime) {
  const Canvas& canvas = picture(GetParam());
  const Canvas copy = canvas;
  for (const PngCompression compression : {PngCompression::Best, PngCompression::Smallest}) {
    SCOPED_TRACE(compression_name(compression));
    EXPECT_TRUE(encode(canvas, compression) == encode(copy, compression));
  }
}

std::string scene_name(const ::testing::TestParamInfo<SceneCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneEncoding, ::testing::ValuesIn(kScenes), scene_name);

}  // namespace
}  // namespace tarnic
