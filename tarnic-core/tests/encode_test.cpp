// The one-buffer encoder against a literal encoder that builds every part of the file in its own
// list (raw data, zlib stream, chunks, the CRC's copy) with the bit-serial and per-byte checksums.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "reference_checksums.hpp"
#include "support/png_decode.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::random_bytes;
using test::read_bytes;
using test::rgb_bytes;

// PNG stores its numbers with the most significant byte first: 0x01020304 becomes 01 02 03 04.
void append_be32(Bytes& out, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
void append_chunk(Bytes& out, std::string_view type, const Bytes& data) {
  append_be32(out, static_cast<std::uint32_t>(data.size()));
  Bytes checked(type.begin(), type.end());
  checked.insert(checked.end(), data.begin(), data.end());
  out.insert(out.end(), checked.begin(), checked.end());
  append_be32(out, test::reference_crc32(0, checked));
}

// Reads 3 x width x height bytes from `rgb` without checking its size, so callers must pass
// exactly that many. One pixel gives 72 bytes: signature 8, IHDR 25, IDAT 27 and IEND 12.
Bytes literal_png(std::uint32_t width, std::uint32_t height, const Bytes& rgb) {
  Bytes raw;
  for (std::size_t row = 0; row < height; ++row) {
    // Every row starts with its filter type; 0 leaves the bytes as they are.
    raw.push_back(0);
    for (std::size_t i = 0; i < 3 * std::size_t{width}; ++i)
      raw.push_back(rgb[row * 3 * width + i]);
  }
  Bytes stream = {0x78, 0x01};
  // A stored block's length field has 16 bits, so 65535 bytes is the most it holds. Raw data of
  // 65536 bytes takes a second block of one byte.
  for (std::size_t offset = 0; offset < raw.size(); offset += 65535) {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
    // The lowest bit marks the last block, and the zero bits above it mean stored without
    // compression.
    stream.push_back(offset + length == raw.size() ? 1 : 0);
    // The length and its complement go low byte first, unlike PNG's own numbers: a length of 1 is
    // written 01 00 FE FF.
    for (const std::size_t field : {length, length ^ 0xFFFF}) {
      stream.push_back(static_cast<std::uint8_t>(field));
      stream.push_back(static_cast<std::uint8_t>(field >> 8));
    }
    stream.insert(stream.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                  raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
  }
  // Adler-32 covers the raw data without the block headers, and is written high byte first again.
  append_be32(stream, test::reference_adler32(1, raw));
  Bytes header;
  append_be32(header, width);
  append_be32(header, height);
  // Eight bits per sample, colour type 2 (RGB), then the standard compression and filter methods
  // and no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Bytes file = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  append_chunk(file, "IHDR", header);
  append_chunk(file, "IDAT", stream);
  append_chunk(file, "IEND", {});
  return file;
}

struct Size {
  const char* name;
  std::uint32_t width;
  std::uint32_t height;
};

void PrintTo(const Size& size, std::ostream* os) { *os << size.name; }

// Raw data is height x (1 + 3 x width) bytes: rows of 85 and 4369 bytes fill the first stored block
// exactly, rows of 4, 16384 and 65536 bytes run one byte past it.
const Size kSizes[] = {
    {"one_pixel", 1, 1},
    {"odd_small", 7, 5},
    {"raw_65535_in_short_rows", 28, 771},
    {"raw_65535_in_long_rows", 1456, 15},
    {"raw_65536_in_one_pixel_rows", 1, 16384},
    {"raw_65536_in_long_rows", 5461, 4},
    {"raw_65536_in_one_row", 21845, 1},
    {"row_across_three_blocks", 50000, 2},
    {"audio_and_video_scenes", 1024, 640},
    {"combined_scene", 1536, 960},
};

// Test names may hold only letters, digits and underscores, so the names in the table must keep to
// these.
std::string size_name(const ::testing::TestParamInfo<Size>& info) { return info.param.name; }

class EncodeSize : public ::testing::TestWithParam<Size> {};

TEST_P(EncodeSize, RgbBytesGiveTheLiteralEncodersFile) {
  const Size& size = GetParam();
  const Bytes rgb = random_bytes(std::size_t{size.width} * size.height * 3, size.width);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both files.
  EXPECT_TRUE(detail::encode_png(size.width, size.height, rgb) ==
              literal_png(size.width, size.height, rgb));
}

// Pixels with their top byte set too, which the file must not show.
Canvas random_canvas(std::uint32_t width, std::uint32_t height) {
  Canvas canvas(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  // Seeded by the height alone, so a size gets the same pixels on every run.
  std::mt19937 generator(height);
  std::vector<Rgb> pixels(std::size_t{width} * height);
  for (Rgb& pixel : pixels) pixel = static_cast<Rgb>(generator());
  canvas.draw_image(0, 0, canvas.width(), canvas.height(), pixels);
  return canvas;
}

TEST_P(EncodeSize, CanvasGivesTheFileOfItsRgbBytes) {
  const Size& size = GetParam();
  const Canvas canvas = random_canvas(size.width, size.height);
  EXPECT_TRUE(detail::encode_png(canvas) ==
              literal_png(size.width, size.height, rgb_bytes(canvas)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EncodeSize, ::testing::ValuesIn(kSizes), size_name);

// A frame loop encodes each file over the last: a longer or a shorter one must leave no trace.
TEST(EncodePng, CanvasEncodedIntoAUsedVectorGivesTheSameFile) {
  const Canvas small = random_canvas(3, 2);
  const Canvas large = random_canvas(70, 40);
  Bytes file;
  // The order covers an empty vector, growing, shrinking, the same size again and growing once
  // more.
  for (const Canvas* canvas : {&small, &large, &small, &small, &large}) {
    encode_png_into(*canvas, file);
    EXPECT_TRUE(file == detail::encode_png(*canvas)) << canvas->width();
  }
}

// The refusals are a zero width, 11 bytes where 2 x 2 pixels need 12, and an image whose raw data,
// 10000 x 300001 bytes, would exceed the 2^31 - 1 a PNG chunk may hold.
TEST(EncodePng, RefusedImagesEncodeToNothing) {
  EXPECT_TRUE(detail::encode_png(0, 1, Bytes(3, 0)).empty());
  EXPECT_TRUE(detail::encode_png(2, 2, Bytes(11, 0)).empty());
  EXPECT_TRUE(detail::encode_png(100000, 10000, {}).empty());
}

class CanvasFile : public ::testing::Test {
 protected:
  // Must stay declared before `dir_`, which is initialised from it.
  test::ScratchDir scratch_{"tarnic-encode"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(CanvasFile, WritesTheFileOfItsRgbBytesCreatingParents) {
  const Canvas canvas = random_canvas(300, 200);
  const fs::path file = dir_ / "a" / "b" / "canvas.png";
  const Status status = write_png(file.string(), canvas);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(read_bytes(file) == literal_png(300, 200, rgb_bytes(canvas)));
}

TEST_F(CanvasFile, UnwritableFileAnswersTheWriteErrorNamingThePath) {
  const fs::path file = dir_ / "taken.png";
  // A directory in the file's place stops the save even for root, whom permission bits would not
  // hold back.
  fs::create_directory(file);
  const Status status = write_png(file.string(), Canvas(2, 2));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(),
            "cannot write screenshot " + file.string() + ": Is a directory (os error 21)");
}

}  // namespace
}  // namespace tarnic
