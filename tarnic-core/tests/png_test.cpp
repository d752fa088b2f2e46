/*
 * Checks the PNG writer from the outside: tests write images into a scratch directory, then
 * compare the bytes on disk, the decoded pixels or the reported error text. Two checksum routines
 * are checked directly against fixed values, since every chunk and the compressed stream end in
 * one. The layout tests make a patterned image, write it, walk the stored blocks by hand and then
 * decode the file, so framing and pixels are judged separately. The remaining tests cover paths
 * and refused input, where both the exact message and what is left in the directory matter.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/png_decode.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/checksum.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::decode_png;
using test::Decoded;
using test::read_bytes;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A pattern without long runs, so a misplaced row or block shows in the decoded pixels.
Bytes patterned_rgb(std::uint32_t width, std::uint32_t height) {
  // The width is widened first so that the whole product is computed in size_t rather than in 32
  // bits.
  Bytes rgb(std::size_t{width} * height * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    // The i / 7 term keeps the bytes from simply repeating every 256: byte 9 is 279 + 1 = 280,
    // stored as 24.
    rgb[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
  }
  return rgb;
}

// PNG integers are big-endian. Each byte is widened before its shift, because a promoted int could
// overflow at 24 bits. The caller must ensure that four bytes exist from `at`.
std::uint32_t be32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

struct StoredBlock {
  std::uint8_t header = 0;
  std::uint32_t length = 0;
  bool nlen_complements_len = false;
};

// The stored blocks of the zlib stream in the IDAT chunk that follows signature and IHDR.
std::vector<StoredBlock> stored_blocks(std::span<const std::uint8_t> file) {
  // Signature (8), whole IHDR chunk (25), then the length and type of IDAT (8): its data starts at
  // byte 41 and its length field at 33.
  constexpr std::size_t kIdatData = 8 + 25 + 8;
  const std::uint32_t stream_size = be32(file, kIdatData - 8);
  const auto stream = file.subspan(kIdatData, stream_size);
  // The two-byte zlib header. These checks are EXPECT because ASSERT needs a function returning
  // void.
  EXPECT_EQ(stream[0], 0x78);
  EXPECT_EQ(stream[1], 0x01);
  std::vector<StoredBlock> blocks;
  std::size_t at = 2;
  // Five header bytes must remain to go on; the closing Adler-32 has only four, so it ends the
  // walk. For one black pixel the stream is 15 bytes: `at` goes from 2 to 2 + 5 + 4 = 11, and 11 +
  // 4 is not below 15.
  while (at + 4 < stream.size()) {
    const std::uint32_t len = stream[at + 1] | std::uint32_t{stream[at + 2]} << 8;
    const std::uint32_t nlen = stream[at + 3] | std::uint32_t{stream[at + 4]} << 8;
    // LEN and NLEN are little-endian, unlike the PNG fields. A length of 4 pairs with 0xFFFB, and
    // their XOR is 0xFFFF.
    blocks.push_back({stream[at], len, (len ^ nlen) == 0xFFFF});
    at += 5 + len;
  }
  EXPECT_EQ(at + 4, stream.size()) << "the Adler-32 must follow the last block exactly";
  return blocks;
}

class PngFile : public ::testing::Test {
 protected:
  // Must stay declared before `dir_`, which is initialised from it.
  test::ScratchDir scratch_{"tarnic-png"};
  const fs::path dir_ = scratch_.path();
};

TEST(PngChecksums, MatchPublishedValues) {
  struct Case {
    Bytes bytes;
    std::uint32_t crc;
    std::uint32_t adler;
  };
  Bytes cycled;
  for (int i = 0; i < 300 * 256; ++i) {
    cycled.push_back(static_cast<std::uint8_t>(i));
  }
  // Adler-32 starts at 1, hence the value for empty input. For "IEND" the low half is 1 + 73 + 69
  // + 78 + 68 = 289 = 0x0121.
  const Case cases[] = {
      {{}, 0x00000000, 0x00000001},
      {bytes_of("IEND"), 0xAE426082, 0x02D70121},
      {bytes_of("123456789"), 0xCBF43926, 0x091E01DE},
      {bytes_of("Wikipedia"), 0xADAAC02E, 0x11E60398},
      // Long runs of 0xFF push both Adler sums through many reductions.
      {Bytes(5552, 0xFF), 0x726528C1, 0xF18F9B8C},
      {Bytes(100000, 0xFF), 0x68C6CEC4, 0x149A302C},
      {cycled, 0xBB9CF916, 0x09F872BC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    EXPECT_EQ(detail::crc32(c.bytes), c.crc);
    EXPECT_EQ(detail::adler32(c.bytes), c.adler);
  }
}

TEST_F(PngFile, OneBlackPixelGivesTheSeventyTwoByteFile) {
  // The IDAT length of 15 is 2 header bytes, 5 for the block header, 4 raw bytes (a filter byte
  // and one pixel) and 4 for the Adler-32.
  const Bytes expected = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,                          // signature
      0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01,  // IHDR
      0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE,
      0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x04,  // IDAT
      0x00, 0xFB, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x65, 0x49, 0xC3, 0x60,
      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,  // IEND
  };
  const fs::path file = dir_ / "black.png";
  const Bytes black(3, 0);
  ASSERT_TRUE(write_png(file.string(), 1, 1, black).ok());
  EXPECT_EQ(read_bytes(file), expected);
}

// The file size follows from the other fields: 63 fixed bytes, 5 per block, and the raw data. For
// 1024 x 640 the raw data is 640 x 3073 = 1966720 bytes, which is 30 full blocks and 670 bytes, so
// the file has 63 + 155 + 1966720 = 1966938.
struct LayoutCase {
  // Becomes part of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::uint32_t width;
  std::uint32_t height;
  std::size_t file_size;
  std::size_t blocks;
  std::uint32_t last_block;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PngLayout : public PngFile, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PngLayout, SplitsRawDataIntoFullStoredBlocksAndOneFinalRemainder) {
  const LayoutCase& c = GetParam();
  const fs::path file = dir_ / "image.png";
  const Bytes rgb = patterned_rgb(c.width, c.height);
  ASSERT_TRUE(write_png(file.string(), c.width, c.height, rgb).ok());

  const Bytes written = read_bytes(file);
  EXPECT_EQ(written.size(), c.file_size);
  const std::vector<StoredBlock> blocks = stored_blocks(written);
  // Stops here on a mismatch, which also keeps `back()` below from running on an empty vector.
  ASSERT_EQ(blocks.size(), c.blocks);
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].header, 0x00) << "block " << i;
    EXPECT_EQ(blocks[i].length, 65535u) << "block " << i;
    EXPECT_TRUE(blocks[i].nlen_complements_len) << "block " << i;
  }
  EXPECT_EQ(blocks.back().header, 0x01);
  EXPECT_EQ(blocks.back().length, c.last_block);
  EXPECT_TRUE(blocks.back().nlen_complements_len);

  const Decoded decoded = decode_png(file);
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, c.width);
  EXPECT_EQ(decoded.height, c.height);
  // Compared as a bool so that a failure does not print the contents of both large buffers.
  EXPECT_TRUE(decoded.rgb == rgb) << "decoded pixels differ";
}

// Raw data is height x (1 + 3 x width) bytes: 1456 x 15 gives 65535, 85 x 256 gives 65536.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PngLayout,
    ::testing::Values(LayoutCase{"one_pixel", 1, 1, 72, 1, 4},
                      LayoutCase{"raw_one_full_block", 1456, 15, 65603, 1, 65535},
                      LayoutCase{"raw_one_byte_over", 85, 256, 65609, 2, 1},
                      LayoutCase{"raw_two_full_blocks", 1456, 30, 131143, 2, 65535},
                      LayoutCase{"video_scene", 1024, 640, 1966938, 31, 670},
                      LayoutCase{"combined_scene", 1536, 960, 4425043, 68, 33795}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(PngFile, IgnoresBytesBeyondTheImage) {
  const fs::path file = dir_ / "prefix.png";
  Bytes rgb = patterned_rgb(4, 3);
  // Copied before the 50 extra bytes are added, so it holds just the 4 x 3 x 3 = 36 bytes that
  // should come back.
  const Bytes image = rgb;
  rgb.insert(rgb.end(), 50, 0xAB);
  ASSERT_TRUE(write_png(file.string(), 4, 3, rgb).ok());
  const Decoded decoded = decode_png(file);
  ASSERT_EQ(decoded.error, "");
  EXPECT_TRUE(decoded.rgb == image);
}

TEST_F(PngFile, CreatesEveryMissingParentDirectory) {
  const fs::path file = dir_ / "shots" / "a" / "b.png";
  ASSERT_TRUE(write_png(file.string(), 1, 1, Bytes(3, 0)).ok());
  EXPECT_TRUE(fs::is_directory(dir_ / "shots" / "a"));
  EXPECT_EQ(fs::file_size(file), 72u);
}

TEST_F(PngFile, BareFileNameLandsInTheWorkingDirectoryAndCreatesNothingElse) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  const Status status = write_png("out.png", 1, 1, Bytes(3, 0));
  // The working directory belongs to the whole process, so it is restored before the first ASSERT,
  // which would leave the test early and strand later tests here.
  fs::current_path(previous);
  ASSERT_TRUE(status.ok()) << status.error();
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    entries.push_back(entry.path().filename());
  }
  EXPECT_EQ(entries, std::vector<fs::path>{"out.png"});
}

TEST_F(PngFile, ReplacesALongerExistingFileCompletely) {
  const fs::path file = dir_ / "old.png";
  // The temporary stream is closed at the end of this statement, so all 5000 bytes are in the file
  // before the writer opens it.
  std::ofstream(file, std::ios::binary) << std::string(5000, 'x');
  ASSERT_TRUE(write_png(file.string(), 1, 1, Bytes(3, 0)).ok());
  EXPECT_EQ(fs::file_size(file), 72u);
  EXPECT_EQ(decode_png(file).error, "");
}

TEST_F(PngFile, ParentBelowARegularFileAnswersTheErrorNamingThePath) {
  std::ofstream(dir_ / "blocker") << "x";
  const std::string path = (dir_ / "blocker" / "sub" / "x.png").string();
  const Status status = write_png(path, 1, 1, Bytes(3, 0));
  ASSERT_FALSE(status.ok());
  // Error 20 is ENOTDIR on Linux: "blocker" is a regular file, so no directory can be made below
  // it.
  EXPECT_EQ(status.error(), "cannot write screenshot " + path + ": Not a directory (os error 20)");
}

TEST_F(PngFile, UnwritableFileAnswersTheWriteErrorNamingThePath) {
  // A directory in the file's place cannot be opened for writing, even by root.
  const fs::path file = dir_ / "taken.png";
  fs::create_directory(file);
  const Status status = write_png(file.string(), 1, 1, Bytes(3, 0));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(),
            "cannot write screenshot " + file.string() + ": Is a directory (os error 21)");
}

// The report shows the whole path: a raw NUL would end it for a reader of C strings, so control
// bytes are escaped, and the backslash too, so that an escape cannot be mistaken for path text.
TEST_F(PngFile, PathWithANulByteIsRefusedWithThePathEscapedInTheReport) {
  struct Case {
    std::string name;
    std::string shown;
  };
  using namespace std::string_literals;
  // The `s` suffix keeps the bytes after a NUL, where a plain literal would be cut. In the
  // backslash case, a typed \0 is shown as \\0 and the real NUL as \0, so the two stay distinct.
  // Bytes from 0x80 up pass unchanged, even the lone 0xFF that is not valid UTF-8.
  const Case cases[] = {
      {"cut\0.png"s, "cut\\0.png"},
      {"\0"s, "\\0"},
      {"a\0\0b.png"s, "a\\0\\0b.png"},
      {"tab\tline\nreturn\r\0.png"s, "tab\\tline\\nreturn\\r\\0.png"},
      {"esc\x1b[1m\x01\x1f\x7f\0.png"s, "esc\\x1b[1m\\x01\\x1f\\x7f\\0.png"},
      {"back\\slash\\0\0.png"s, "back\\\\slash\\\\0\\0.png"},
      {"caf\xc3\xa9 \"q\" \xff\0.png"s, "caf\xc3\xa9 \"q\" \xff\\0.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Joining with an empty path adds the trailing separator; the name is then appended as plain
    // text.
    const std::string path = (dir_ / "").string() + c.name;
    const Status status = write_png(path, 1, 1, Bytes(3, 0));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "cannot write screenshot " + (dir_ / "").string() + c.shown +
                                  ": the path contains a NUL byte");
    EXPECT_EQ(status.error().find('\0'), std::string::npos);
    // A path cut at its NUL would have left a file such as "cut" here.
    EXPECT_TRUE(fs::is_empty(dir_));
  }
}

TEST_F(PngFile, RefusesImagesThatWouldGiveABrokenFileOrReadPastTheBuffer) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    std::size_t rgb_size;
    std::string error;
  };
  // The oversized cases pass no pixels yet expect the size error, so the size must be judged
  // before the buffer length. 100000 x 10000 needs 10000 x 300001 = 3000010000 raw bytes, above
  // the PNG chunk limit of 2^31 - 1.
  const Case cases[] = {
      {0, 1, 3, "cannot encode screenshot: image size 0x1 has no pixels"},
      {5, 0, 15, "cannot encode screenshot: image size 5x0 has no pixels"},
      {0, 0, 0, "cannot encode screenshot: image size 0x0 has no pixels"},
      {2, 2, 11, "cannot encode screenshot: image size 2x2 needs 12 RGB bytes, got 11"},
      {1, 1, 0, "cannot encode screenshot: image size 1x1 needs 3 RGB bytes, got 0"},
      // The image data would not fit in one chunk; the largest size would also overflow 64 bits.
      {100000, 10000, 0,
       "cannot encode screenshot: image size 100000x10000 is too large for one PNG data chunk"},
      {0xFFFFFFFF, 2, 0,
       "cannot encode screenshot: image size 4294967295x2 is too large for one PNG data chunk"},
      {0xFFFFFFFF, 0xFFFFFFFF, 0,
       "cannot encode screenshot: image size 4294967295x4294967295 is too large for one PNG data "
       "chunk"},
  };
  // "sub" does not exist, so an empty directory afterwards shows that the refusal came before
  // parent directories were created.
  const fs::path file = dir_ / "sub" / "refused.png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Status status = write_png(file.string(), c.width, c.height, Bytes(c.rgb_size, 0));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), c.error);
    EXPECT_TRUE(fs::is_empty(dir_)) << "nothing is created for a refused image";
  }
}

}  // namespace
}  // namespace tarnic
