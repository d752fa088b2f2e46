/*
 * Checks the PNG decoder against pictures whose pixels are known by another road. Small
 * deterministic sources are packed and written through libpng, and the pixels expected of them are
 * worked out apart from the decoder; rendered scenes, plain canvases and direct calls of the
 * libspng path serve as further references. Damaged files come from taking a good file apart into
 * chunks, changing one thing and putting it together again, with the CRCs recomputed where the
 * fault under test lies deeper. Decoding is tried into a whole image, row by row through handlers,
 * with kept buffers, and from a path on disk.
 */
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/pixels.hpp"
#include "support/png_decode.hpp"
#include "support/scene.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/image.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"
#include "tarnic/internal/checksum.hpp"
#include "tarnic/internal/image/filters.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// ---- Files of every kind, written by libpng --------------------------------------------------

struct Kind {
  int colour;  // PNG_COLOR_TYPE_*
  // Bits per sample; for an indexed picture these are the bits of a palette index, while the
  // palette's own entries stay at 8 bits per channel.
  int depth;
  bool interlaced;
  // In an indexed picture the chunk holds an alpha for each of the leading palette entries, in a
  // grey or RGB one a single colour that is fully transparent.
  bool transparency;  // a tRNS chunk
};

std::string describe(const Kind& kind) {
  return "colour type " + std::to_string(kind.colour) + ", " + std::to_string(kind.depth) +
         " bits" + (kind.interlaced ? ", interlaced" : "") + (kind.transparency ? ", tRNS" : "");
}

// GoogleTest finds this by argument-dependent lookup, so a failing parameterised test names its
// kind in words rather than as the raw bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* out) { *out << describe(kind); }

// A sample in [0, most], reaching both ends and values between them.
std::uint32_t sample(std::uint32_t x, std::uint32_t y, std::uint32_t channel, std::uint32_t most) {
  // A remainder of 0 gives the low end and 1 the high end: pixel (0, 0) of channel 0 is 0, and
  // pixel (8, 0) has 56 % 11 = 1, so it is `most`. The channel shifts the pattern by 5, so the
  // channels of one pixel seldom reach an end together.
  const std::uint32_t step = (x * 7 + y * 13 + channel * 5) % 11;
  if (step == 0) return 0;
  if (step == 1) return most;
  // The hash wraps in 32 bits on purpose and is widened before the factor 97, so that product
  // cannot overflow. The remainder by `most + 1` keeps the value in range, up to 65535 at 16 bits.
  return static_cast<std::uint32_t>((std::uint64_t{x * 2654435761u ^ (y + 1) * 40503u ^ channel} *
                                     97) % (most + 1));
}

// The picture to write: samples per pixel as libpng takes them, and the straight RGBA of each
// pixel in samples of its own range (`colour_most`, `alpha_most`).
struct Source {
  // Thirteen pixels do not fill whole bytes below 8 bits: at 1 bit a row is one full byte and five
  // bits, so the padding at a row's end is exercised. At 13 x 7 each of the seven Adam7 passes
  // still holds some pixels.
  std::uint32_t width = 13;
  std::uint32_t height = 7;
  // Rows follow one another from the top, so pixel (x, y) is element y * width + x.
  std::vector<std::vector<std::uint32_t>> samples;  // per pixel, per channel
  std::vector<png_color> palette;
  // May be shorter than the palette; the entries past its end are opaque.
  std::vector<png_byte> palette_alpha;
  png_color_16 key{};  // the tRNS colour of grey and RGB pictures
  // Empty when the picture has no transparent colour, which is how `expected_pixels` tells the two
  // cases apart.
  std::vector<std::uint32_t> key_samples;  // the same as samples
};

// An indexed picture counts one channel, the index itself. The default serves RGBA, the one colour
// type in use that the other cases leave.
int channels(int colour) {
  switch (colour) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// Depends on nothing but the kind, so separate calls with the same kind give the same picture;
// tests rely on that when they build the file and the expectation apart.
Source source_of(const Kind& kind) {
  Source source;
  const std::uint32_t most = (1u << kind.depth) - 1;
  if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
    for (std::uint32_t i = 0; i <= most; ++i) {
      // The casts keep the low byte, so the unsigned arithmetic may run past 255 or below 0: entry
      // 7 has the red 7 * 37 + 11 = 270, stored as 14, and entry 5 the green 255 - 265, stored as
      // 246.
      source.palette.push_back({static_cast<png_byte>(i * 37 + 11),
                                static_cast<png_byte>(255 - i * 53),
                                static_cast<png_byte>(i * 101)});
    }
    // Both ends, the middle and values next to the ends or between them.
    if (kind.transparency) source.palette_alpha = {0, 255, 128, 1, 254, 77};
    // A tRNS chunk may not have more entries than the palette. At 1 bit only {0, 255} remain, at 2
    // bits the first four; at 4 and 8 bits the six stay and the later entries have no alpha of
    // their own. Without transparency the list is empty and stays so.
    source.palette_alpha.resize(std::min<std::size_t>(source.palette_alpha.size(), most + 1));
  }
  for (std::uint32_t y = 0; y < source.height; ++y) {
    for (std::uint32_t x = 0; x < source.width; ++x) {
      std::vector<std::uint32_t> pixel;
      // For an indexed picture the sample is the index, and since it never exceeds `most` it
      // always has a palette entry.
      for (int c = 0; c < channels(kind.colour); ++c) pixel.push_back(sample(x, y, c, most));
      source.samples.push_back(pixel);
    }
  }
  if (kind.transparency && kind.colour != PNG_COLOR_TYPE_PALETTE) {
    // The colour of pixel (3, 0), which several other pixels are given as well.
    const std::vector<std::uint32_t> keyed = source.samples[3];
    source.key_samples = keyed;
    if (keyed.size() == 1) {
      // libpng reads the grey field of the key for greyscale pictures and the three colour fields
      // for RGB, so only the one that applies is filled.
      source.key.gray = static_cast<png_uint_16>(keyed[0]);
    } else {
      source.key.red = static_cast<png_uint_16>(keyed[0]);
      source.key.green = static_cast<png_uint_16>(keyed[1]);
      source.key.blue = static_cast<png_uint_16>(keyed[2]);
    }
    // Pixels 0, 5, 10 and so on up to 90 take the key colour, 19 of the 91, so that transparency
    // is tested in several rows and columns and not at one pixel alone.
    for (std::size_t i = 0; i < source.samples.size(); i += 5) source.samples[i] = keyed;
  }
  return source;
}

// Packs the samples of each row as the file stores them: big-endian 16-bit samples, sub-byte
// samples from the high bits down.
std::vector<Bytes> packed_rows(const Kind& kind, const Source& source) {
  std::vector<Bytes> rows;
  for (std::uint32_t y = 0; y < source.height; ++y) {
    Bytes row;
    // Both are declared per row, so that leftover bits never run into the next row: each row of a
    // PNG begins on a byte boundary.
    std::uint32_t bits = 0;
    std::uint32_t filled = 0;
    for (std::uint32_t x = 0; x < source.width; ++x) {
      for (const std::uint32_t value : source.samples[y * source.width + x]) {
        if (kind.depth == 16) {
          // A 16-bit sample is two whole bytes, high byte first, and bypasses the bit buffer.
          row.push_back(static_cast<std::uint8_t>(value >> 8));
          row.push_back(static_cast<std::uint8_t>(value));
          continue;
        }
        // Earlier samples move up and the new one takes the low bits: at 4 bits, 5 and then 10
        // become 0x5A. The remaining depths 1, 2, 4 and 8 divide 8, so `filled` meets 8 exactly
        // and no sample crosses a byte.
        bits = bits << kind.depth | value;
        filled += static_cast<std::uint32_t>(kind.depth);
        if (filled == 8) {
          row.push_back(static_cast<std::uint8_t>(bits));
          bits = filled = 0;
        }
      }
    }
    // Moves the samples of an unfinished last byte to its high end and leaves zeros below: of
    // thirteen 1-bit samples, the last five are shifted up by three.
    if (filled != 0) row.push_back(static_cast<std::uint8_t>(bits << (8 - filled)));
    rows.push_back(row);
  }
  return rows;
}

// The write callback of libpng; the I/O pointer is the vector that `libpng_file` registered, and
// each call adds to its end.
void append_to(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// The bytes go straight into memory, so there is nothing to flush. A null callback would not do,
// because libpng would then use its own flush, which takes the I/O pointer for a stdio file.
void flush_nothing(png_structp) {}

// Text that libpng stores in the file, so that the files hold an ancillary chunk too.
struct Text {
  std::string key;
  std::string value;
  // The PNG_TEXT_COMPRESSION_* value decides the chunk: none gives tEXt, zTXt a compressed one.
  int compression = PNG_TEXT_COMPRESSION_NONE;
};

// `filters` 0 leaves the choice of row filters to libpng; a mask of PNG_FILTER_* forces them.
Bytes libpng_file(const Kind& kind, const Source& source, int level = 6,
                  const std::vector<Text>& texts = {}, int filters = 0) {
  Bytes file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error callback given, libpng reports a fatal error by jumping back to this point with
  // a nonzero value. The structs are freed, the test is marked as failed, and the caller gets an
  // empty file.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write " << describe(kind);
    return {};
  }
  // Has to come before the first write, since everything libpng produces from here on goes through
  // `append_to`.
  png_set_write_fn(png, &file, append_to, flush_nothing);
  png_set_compression_level(png, level);
  if (filters != 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_IHDR(png, info, source.width, source.height, kind.depth, kind.colour,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!source.palette.empty()) {
    png_set_PLTE(png, info, source.palette.data(), static_cast<int>(source.palette.size()));
  }
  if (kind.transparency) {
    png_color_16 key = source.key;
    // One call covers both forms of tRNS: libpng writes the alphas for an indexed picture, and for
    // grey and RGB, where the list of alphas is empty, the key colour.
    png_set_tRNS(png, info, source.palette_alpha.data(),
                 static_cast<int>(source.palette_alpha.size()), &key);
  }
  std::vector<png_text> entries;
  for (const Text& text : texts) {
    png_text entry{};
    entry.compression = text.compression;
    // libpng's struct wants pointers to mutable characters. The entries borrow the strings of
    // `texts`, which outlive the call that takes them.
    entry.key = const_cast<char*>(text.key.c_str());
    entry.text = const_cast<char*>(text.value.data());
    entry.text_length = text.value.size();
    entries.push_back(entry);
  }
  if (!entries.empty()) png_set_text(png, info, entries.data(), static_cast<int>(entries.size()));
  // Writes the header, the palette, the transparency and the texts, so these chunks stand before
  // IDAT; the layout that `good_rgb_file` describes depends on it.
  png_write_info(png, info);
  std::vector<Bytes> rows = packed_rows(kind, source);
  std::vector<png_bytep> row_pointers;
  // The pointers lead into `rows`, which must stay alive and unchanged until the image is written.
  // libpng needs the whole table at once because an interlaced picture goes over the rows once per
  // pass.
  for (Bytes& row : rows) row_pointers.push_back(row.data());
  png_write_image(png, row_pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

// The nearest integer to 255 * c / c_most * a / a_most, computed in doubles: a formula apart
// from the decoder's integer one. There are no ties to break.
std::uint32_t expected_channel(std::uint32_t c, std::uint32_t c_most, std::uint32_t a,
                               std::uint32_t a_most) {
  // Scales the colour to 0..255 and weighs it by its alpha, which is composition over black. A
  // palette red of 200 under the alpha 128 is 200 * 128 / 255 = 100.4, so 100; an alpha of 0 gives
  // 0 whatever the colour.
  return static_cast<std::uint32_t>(std::lround(255.0 * c / c_most * a / a_most));
}

// Brings each kind of sample to one RGBA form, applies the key colour, and only then scales to 8
// bits, so rounding happens once per channel.
std::vector<Rgb> expected_pixels(const Kind& kind, const Source& source) {
  const std::uint32_t most = (1u << kind.depth) - 1;
  std::vector<Rgb> pixels;
  for (const std::vector<std::uint32_t>& s : source.samples) {
    std::uint32_t rgba[4] = {};
    std::uint32_t colour_most = most;
    std::uint32_t alpha_most = most;
    switch (kind.colour) {
      case PNG_COLOR_TYPE_PALETTE: {
        const png_color entry = source.palette[s[0]];
        rgba[0] = entry.red;
        rgba[1] = entry.green;
        rgba[2] = entry.blue;
        // An index beyond the tRNS entries is opaque, as is each index when the chunk is absent
        // and the list is empty.
        rgba[3] = s[0] < source.palette_alpha.size() ? source.palette_alpha[s[0]] : 255;
        // Palette entries and their alphas have 8 bits whatever the depth of the index, so the
        // ranges taken from `kind.depth` do not apply here.
        colour_most = alpha_most = 255;
        break;
      }
      case PNG_COLOR_TYPE_GRAY:
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        rgba[0] = rgba[1] = rgba[2] = s[0];
        // A second sample is the alpha of grey with alpha; plain grey counts as opaque, which is
        // `most` and not 255, because the alpha is divided by the range of the picture's own
        // samples.
        rgba[3] = s.size() == 2 ? s[1] : most;
        break;
      default:
        rgba[0] = s[0];
        rgba[1] = s[1];
        rgba[2] = s[2];
        rgba[3] = s.size() == 4 ? s[3] : most;
    }
    // The key is matched on the samples at their full depth, before they are reduced, and each
    // channel must be equal. Two 16-bit colours that reduce to the same 8-bit one are therefore
    // still told apart. The alpha of 0 turns the pixel black.
    if (!source.key_samples.empty() && s == source.key_samples) rgba[3] = 0;
    // Each channel is at most 255, so the three fields do not touch and the top byte stays 0.
    pixels.push_back(expected_channel(rgba[0], colour_most, rgba[3], alpha_most) << 16 |
                     expected_channel(rgba[1], colour_most, rgba[3], alpha_most) << 8 |
                     expected_channel(rgba[2], colour_most, rgba[3], alpha_most));
  }
  return pixels;
}

// Crosses each colour type with the depths PNG allows it, with interlacing and, where permitted,
// with tRNS: 20 kinds of grey, 8 of RGB, 16 indexed, and 4 for each of the two types with alpha,
// 52 together.
std::vector<Kind> every_kind() {
  struct Family {
    int colour;
    std::vector<int> depths;
    bool transparency_allowed;
  };
  const Family families[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
      {PNG_COLOR_TYPE_RGB, {8, 16}, true},
      {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
      {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
      {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
  };
  std::vector<Kind> kinds;
  for (const Family& family : families) {
    for (const int depth : family.depths) {
      for (const bool interlaced : {false, true}) {
        for (const bool transparency : {false, true}) {
          // The two types with an alpha channel may not carry a tRNS chunk, so these combinations
          // are left out.
          if (transparency && !family.transparency_allowed) continue;
          kinds.push_back({family.colour, depth, interlaced, transparency});
        }
      }
    }
  }
  return kinds;
}

class DecodeEveryKind : public ::testing::TestWithParam<Kind> {};

// Runs once per kind: the same source gives both the file, by way of libpng, and the pixels
// expected of it, by way of the formula in doubles.
TEST_P(DecodeEveryKind, GivesThePixelsComposedOverBlack) {
  const Kind kind = GetParam();
  const Source source = source_of(kind);
  const Bytes file = libpng_file(kind, source);
  Image image;
  const Status decoded = decode_png(file, image);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(image.width, source.width);
  EXPECT_EQ(image.height, source.height);
  const std::vector<Rgb> expected = expected_pixels(kind, source);
  // Stops the test on a size mismatch, since the loop below indexes both vectors by the same
  // count.
  ASSERT_EQ(image.pixels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Stops at the first wrong pixel and names its place, so one fault does not produce a message
    // for each pixel of the picture.
    ASSERT_EQ(image.pixels[i], expected[i])
        << "pixel (" << i % source.width << ", " << i / source.width << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(ColourTypesDepthsInterlaceAndTransparency, DecodeEveryKind,
                         ::testing::ValuesIn(every_kind()),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           // GoogleTest wants unique names made of letters, digits and
                           // underscores, which rules out the text of `describe`. Colour type 3 at
                           // 4 bits with both flags becomes Colour3Depth4Adam7Trns.
                           const Kind& k = info.param;
                           return "Colour" + std::to_string(k.colour) + "Depth" +
                                  std::to_string(k.depth) + (k.interlaced ? "Adam7" : "") +
                                  (k.transparency ? "Trns" : "");
                         });

// Each 16-bit sample reduces on its own, by rounding v * 255 / 65535: around the values where
// that and the high byte part.
TEST(DecodeSixteenBits, RoundsEachSampleToTheNearestEightBitValue) {
  const Kind kind{PNG_COLOR_TYPE_GRAY, 16, false, false};
  // The reduction is v / 257, rounded: 128 gives 0.498 and so 0, 129 gives 0.502 and so 1. Taking
  // the high byte would fail on several of these: it gives 0 for 129, 255 for 0xFF00 where 254 is
  // nearest, and 254 for 0xFF7F where 255 is.
  const std::pair<std::uint32_t, std::uint32_t> reductions[] = {
      {0, 0},       {128, 0},     {129, 1},     {0x7FFF, 127},
      {0x8000, 128}, {0xFF00, 254}, {0xFF7F, 255}, {0xFFFF, 255}};
  Source source;
  source.width = static_cast<std::uint32_t>(std::size(reductions));
  source.height = 1;
  for (const auto& [sample, grey] : reductions) source.samples.push_back({sample});
  Image image;
  ASSERT_TRUE(decode_png(libpng_file(kind, source), image).ok());
  for (std::size_t i = 0; i < std::size(reductions); ++i) {
    // The factor copies the grey value into the three channels: 127 becomes 0x7F7F7F.
    EXPECT_EQ(image.pixels[i], reductions[i].second * 0x010101u)
        << "sample " << reductions[i].first;
  }
}

// At 8 bits the indices are looked up by the library itself, at fewer bits by libspng.
TEST(DecodePalette, GivesBlackForAnIndexPastItsEnd) {
  for (const int depth : {4, 8}) {
    const Kind kind{PNG_COLOR_TYPE_PALETTE, depth, false, false};
    Source source;
    source.width = 4;
    source.height = 1;
    source.palette = {{0x12, 0x34, 0x56}, {0xFE, 0xDC, 0xBA}};
    // With two palette entries, index 2 is the first one past the end, and the last pixel has the
    // greatest index the depth can hold, 15 or 255.
    source.samples = {{0}, {1}, {2}, {(1u << depth) - 1}};
    Image image;
    const Status decoded = decode_png(libpng_file(kind, source), image);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(image.pixels, (std::vector<Rgb>{0x123456, 0xFEDCBA, 0, 0})) << depth << " bits";
  }
}

// ---- The core's stored files and the encoder's files of the scenes ------------------------

struct SceneCase {
  const char* name;
  // A function and not a scene, so that each scene is built only when its turn in the loop comes.
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

TEST(DecodeScenes, StoredAndEncodedFilesGiveTheCanvas) {
  const SceneCase scenes[] = {{"mp3", build_mp3_scene, 1024, 640},
                              {"video", build_video_scene, 1024, 640},
                              {"combined", build_combined_scene, 1536, 960}};
  for (const SceneCase& scene : scenes) {
    const Canvas canvas = test::render_scene(scene.build(), scene.width, scene.height);
    std::vector<Rgb> expected = test::packed_pixels(canvas);
    // The top byte of a canvas pixel has no meaning for its colour, whereas decoded pixels are
    // expected to have it clear.
    for (Rgb& pixel : expected) pixel &= 0xFFFFFF;
    // The first file comes from the core's own encoder, the others from the image library's
    // encoder at three levels. They must all decode to the same pixels, though their bytes differ.
    const std::pair<const char*, Bytes> files[] = {
        {"core stored", detail::encode_png(canvas)},
        {"Stored", encode_png(canvas, {PngCompression::Stored})},
        {"Fast", encode_png(canvas, {PngCompression::Fast})},
        {"Best", encode_png(canvas, {PngCompression::Best})}};
    for (const auto& [how, file] : files) {
      SCOPED_TRACE(std::string(scene.name) + ", " + how);
      Image image;
      const Status decoded = decode_png(file, image);
      ASSERT_TRUE(decoded.ok()) << decoded.error();
      EXPECT_EQ(image.width, static_cast<std::uint32_t>(scene.width));
      EXPECT_EQ(image.height, static_cast<std::uint32_t>(scene.height));
      EXPECT_TRUE(image.pixels == expected);
    }
  }
}

// ---- Damaged and hostile files -------------------------------------------------------------

std::uint32_t be32(const Bytes& bytes, std::size_t at) {
  // Each byte is widened to an unsigned 32-bit value before it is shifted; a plain byte would
  // become a signed int, which a shift by 24 could push past its range. The four bytes must lie
  // inside the vector.
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

void put_be32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A chunk without its length and CRC. `chunk_bytes` derives both from these fields, so a test can
// change type or data freely and still get a well-framed chunk.
struct TestChunk {
  std::string type;
  Bytes data;
};

// Steps over the 8-byte signature and then from length to length. It takes the lengths as they
// stand and does not compare CRCs, so its input has to be a whole, well-formed file.
std::vector<TestChunk> chunks_of(const Bytes& file) {
  std::vector<TestChunk> chunks;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = be32(file, at);
    chunks.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                      Bytes(file.begin() + at + 8, file.begin() + at + 8 + length)});
    // Twelve bytes frame the data: the length and the type before it, the CRC after it.
    at += 12 + length;
  }
  return chunks;
}

Bytes chunk_bytes(const TestChunk& chunk) {
  Bytes bytes(8);
  put_be32(bytes, 0, static_cast<std::uint32_t>(chunk.data.size()));
  std::copy(chunk.type.begin(), chunk.type.end(), bytes.begin() + 4);
  bytes.insert(bytes.end(), chunk.data.begin(), chunk.data.end());
  bytes.resize(bytes.size() + 4);
  // The CRC covers the type and the data but not the length, hence the start at byte 4 and the
  // four bytes added to the data's size.
  put_be32(bytes, bytes.size() - 4,
           detail::crc32(std::span(bytes).subspan(4, chunk.data.size() + 4)));
  return bytes;
}

// The file of these chunks, each with its right CRC.
Bytes file_of(const std::vector<TestChunk>& chunks) {
  // Keeps the order given and checks nothing, so that missing, repeated and misplaced chunks can
  // be written too.
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const TestChunk& chunk : chunks) {
    const Bytes bytes = chunk_bytes(chunk);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  return file;
}

Bytes zlib_stream(const Bytes& raw, int level = 9) {
  // `size` goes in as the room available, which is zlib's upper bound for this input, and comes
  // out as the bytes used; the vector is cut to that afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes stream(size);
  // EXPECT and not ASSERT, because ASSERT returns without a value and works only in functions that
  // return void.
  EXPECT_EQ(compress2(stream.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level),
            Z_OK);
  stream.resize(size);
  return stream;
}

TestChunk* find(std::vector<TestChunk>& chunks, std::string_view type) {
  for (TestChunk& chunk : chunks) {
    if (chunk.type == type) return &chunk;
  }
  // Records the failure but still returns a chunk, so that callers can use the result directly;
  // the list must not be empty. The pointer holds only until the vector next grows or shrinks.
  ADD_FAILURE() << "no " << type;
  return &chunks.front();
}

void remove_chunks(std::vector<TestChunk>& chunks, std::string_view type) {
  std::erase_if(chunks, [&](const TestChunk& chunk) { return chunk.type == type; });
}

void insert_before(std::vector<TestChunk>& chunks, std::string_view type, TestChunk chunk) {
  // The pointer is turned into an iterator by way of its index. The new chunk is taken by value,
  // so a caller may pass a copy of a chunk from this same list, as the second IHDR case does.
  chunks.insert(find(chunks, type) - chunks.data() + chunks.begin(), std::move(chunk));
}

// Signature, IHDR at byte 8, tEXt at byte 33 (24 bytes), IDAT at byte 57, IEND last.
Bytes good_rgb_file() {
  const Kind kind{PNG_COLOR_TYPE_RGB, 8, false, false};
  Source source = source_of(kind);
  // The tEXt data is "Title", a NUL and "decode", 12 bytes, which with the 12 of framing gives the
  // 24 that place IDAT at byte 57. Other texts would move the offsets that the damage cases name.
  return libpng_file(kind, source, 9, {{"Title", "decode"}});
}

Bytes good_indexed_file() {
  // Sixteen palette entries and no ancillary chunk: IHDR, PLTE, IDAT, IEND.
  const Kind kind{PNG_COLOR_TYPE_PALETTE, 4, false, false};
  return libpng_file(kind, source_of(kind));
}

// An IHDR with one byte changed and its CRC made right again.
Bytes with_header_byte(std::size_t at, std::uint8_t value) {
  std::vector<TestChunk> chunks = chunks_of(good_rgb_file());
  // `at` counts within the IHDR data: 8 is the bit depth, 9 the colour type, then the compression,
  // filter and interlace methods.
  chunks.front().data[at] = value;
  return file_of(chunks);
}

Bytes with_header_size(std::uint32_t width, std::uint32_t height) {
  std::vector<TestChunk> chunks = chunks_of(good_rgb_file());
  Bytes& data = chunks.front().data;
  Bytes sized(8);
  put_be32(sized, 0, width);
  put_be32(sized, 4, height);
  // Overwrites the first 8 of the 13 header bytes. The image data remains that of 13 x 7 pixels,
  // so the header is what the decoder must judge.
  std::copy(sized.begin(), sized.end(), data.begin());
  return file_of(chunks);
}

Bytes truncated(std::size_t size) {
  Bytes file = good_rgb_file();
  file.resize(size);
  return file;
}

Bytes flipped(std::size_t at) {
  Bytes file = good_rgb_file();
  // The CRCs are left as they were, unlike in the helpers that go through `file_of`. Byte 30 lies
  // in IHDR's CRC, byte 54 in that of tEXt and byte 70 in the data of IDAT.
  file[at] ^= 0x10;
  return file;
}

Bytes from_end_flipped(std::size_t from_end) {
  Bytes file = good_rgb_file();
  // Counts from 1 for the last byte. IEND takes the last 12 bytes, so 1 hits its CRC and 13 the
  // last byte of the CRC of IDAT.
  file[file.size() - from_end] ^= 0x01;
  return file;
}

// Since the changed chunks get right CRCs, decoding gets past the CRC check and has to find the
// fault itself.
Bytes with_chunks(const std::function<void(std::vector<TestChunk>&)>& change,
                  Bytes base = good_rgb_file()) {
  std::vector<TestChunk> chunks = chunks_of(base);
  change(chunks);
  return file_of(chunks);
}

// Image data whose raw rows are given here, not by libpng.
Bytes with_raw_rows(const std::function<void(Bytes&)>& change) {
  return with_chunks([&](std::vector<TestChunk>& chunks) {
    // Seven rows of a filter type and 13 pixels of 3 bytes, 40 bytes each and 280 in all. Byte 40
    // is thus the filter type of the second row.
    Bytes raw(7 * (1 + 13 * 3), 0);
    change(raw);
    find(chunks, "IDAT")->data = zlib_stream(raw);
  });
}

Bytes with_idat_length(std::uint32_t length) {
  Bytes file = good_rgb_file();
  // Byte 57 is where the length of IDAT stands; the data and its CRC are not touched.
  put_be32(file, 57, length);
  return file;
}

struct Damage {
  const char* name;
  // Called inside the loop, once the trace names the case, so that a failure while the file is
  // being made is reported under that name as well.
  std::function<Bytes()> file;
  // A part of the message, not the whole: it may leave out CRC values and sizes that depend on how
  // zlib compressed the data.
  const char* error;
};

TEST(DecodeDamagedFiles, FailWithATextNamingTheFaultAndAnEmptyImage) {
  // Measured and not written as a number, because the length of IDAT is up to zlib. Cutting 30
  // bytes removes the 12 of IEND, the CRC of IDAT and 14 bytes of its data; cutting 12 removes
  // exactly IEND.
  const std::size_t good_size = good_rgb_file().size();
  const Damage damages[] = {
      {"empty", [] { return Bytes(); }, "the file is empty"},
      {"bad signature", [] { return flipped(1); }, "not a PNG file"},
      {"text file", [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }, "not a PNG file"},
      {"cut in the signature", [] { return truncated(5); }, "truncated at byte 5, inside the sig"},
      {"cut after the signature", [] { return truncated(8); }, "no chunk after the signature"},
      {"cut in IHDR's header", [] { return truncated(12); },
       "truncated at byte 12, inside the header of the chunk at byte 8"},
      {"cut in IHDR", [] { return truncated(20); },
       "truncated: chunk IHDR at byte 8 declares 13 bytes of data, running to byte 33, but the "
       "file ends at byte 20"},
      {"cut in IDAT", [good_size] { return truncated(good_size - 30); },
       "truncated: chunk IDAT at byte 57 declares"},
      {"cut before IEND", [good_size] { return truncated(good_size - 12); },
       ": no IEND chunk"},
      {"cut in IEND's CRC", [good_size] { return truncated(good_size - 1); },
       "truncated: chunk IEND"},
      {"IHDR CRC", [] { return flipped(30); }, "bad CRC in chunk IHDR at byte 8: stored 0x"},
      {"tEXt CRC", [] { return flipped(54); }, "bad CRC in chunk tEXt at byte 33"},
      {"IDAT CRC", [] { return from_end_flipped(13); }, "bad CRC in chunk IDAT at byte 57"},
      {"IEND CRC", [] { return from_end_flipped(1); }, "bad CRC in chunk IEND"},
      {"IDAT data changed", [] { return flipped(70); }, "bad CRC in chunk IDAT at byte 57"},
      {"zlib header",
       [] { return with_chunks([](auto& c) { find(c, "IDAT")->data[0] = 0x79; }); },
       "broken zlib stream in the IDAT chunks from byte 57 to "},
      {"deflate data",
       [] { return with_chunks([](auto& c) { find(c, "IDAT")->data[5] ^= 0xFF; }); },
       "broken zlib stream"},
      {"Adler-32",
       [] { return with_chunks([](auto& c) { find(c, "IDAT")->data.back() ^= 1; }); },
       "broken zlib stream"},
      {"too few rows",
       [] {
         // Three whole rows of the seven in a complete stream with a right checksum, so the
         // missing rows are the only fault.
         return with_chunks(
             [](auto& c) { find(c, "IDAT")->data = zlib_stream(Bytes(3 * (1 + 13 * 3), 0)); });
       },
       "too little image data"},
      {"unknown filter", [] { return with_raw_rows([](Bytes& raw) { raw[40] = 5; }); },
       "unknown filter type"},
      {"huge width", [] { return with_header_size(1u << 20, 1u << 10); },
       "IHDR declares 1048576 x 1024 = 1073741824 pixels, more than the 2^28"},
      {"one pixel too many", [] { return with_header_size(1u << 14, (1u << 14) + 1); },
       "more than the 2^28 this decoder accepts"},
      {"huge size, little data", [] { return with_header_size(1u << 14, 1u << 14); },
       "bytes, too few for the 805306368 bytes of pixels IHDR declares"},
      {"width over 2^31 - 1", [] { return with_header_size(0x80000000u, 1); },
       "IHDR declares the width 2147483648, over 2^31 - 1"},
      {"zero width", [] { return with_header_size(0, 7); }, "IHDR declares a zero width"},
      {"zero height", [] { return with_header_size(13, 0); }, "IHDR declares a zero height"},
      {"RGB of 4 bits", [] { return with_header_byte(8, 4); },
       "IHDR declares the bit depth 4, which colour type 2 does not allow"},
      {"indexed of 16 bits",
       [] {
         return with_chunks([](auto& c) { c.front().data[8] = 16; }, good_indexed_file());
       },
       "the bit depth 16, which colour type 3 does not allow"},
      {"grey of 3 bits",
       [] {
         return with_chunks([](auto& c) {
           // Both bytes must change: 3 bits is to be judged for greyscale, while the base file is
           // RGB.
           c.front().data[8] = 3;
           c.front().data[9] = 0;
         });
       },
       "IHDR declares the bit depth 3"},
      {"colour type 5", [] { return with_header_byte(9, 5); },
       "IHDR declares the colour type 5, none of 0, 2, 3, 4 and 6"},
      {"compression method", [] { return with_header_byte(10, 1); }, "compression method 1"},
      {"filter method", [] { return with_header_byte(11, 1); }, "filter method 1, not 0"},
      {"interlace method", [] { return with_header_byte(12, 2); }, "interlace method 2"},
      {"short IHDR",
       [] { return with_chunks([](auto& c) { c.front().data.pop_back(); }); },
       "chunk IHDR at byte 8 holds 12 bytes, not 13"},
      {"IDAT length past the end", [] { return with_idat_length(0x00FFFFFF); },
       "truncated: chunk IDAT at byte 57 declares 16777215 bytes of data"},
      {"IDAT length over 2^31 - 1", [] { return with_idat_length(0xFFFFFFF0); },
       "chunk IDAT at byte 57 declares 4294967280 bytes of data, more than the 2^31 - 1"},
      {"invalid chunk type",
       [] { return with_chunks([](auto& c) { find(c, "tEXt")->type = "tE@t"; }); },
       "the chunk at byte 33 has the invalid type 0x74454074"},
      {"missing IHDR",
       [] { return with_chunks([](auto& c) { c.erase(c.begin()); }); },
       "the first chunk is chunk tEXt at byte 8, not IHDR"},
      {"second IHDR",
       [] { return with_chunks([](auto& c) { insert_before(c, "IDAT", c.front()); }); },
       "a second IHDR: chunk IHDR at byte 57"},
      {"missing IDAT",
       [] { return with_chunks([](auto& c) { remove_chunks(c, "IDAT"); }); },
       "no IDAT chunk: the file holds no image data"},
      {"missing PLTE",
       [] { return with_chunks([](auto& c) { remove_chunks(c, "PLTE"); }, good_indexed_file()); },
       "an indexed-colour picture without a PLTE chunk"},
      {"PLTE after IDAT",
       [] {
         return with_chunks(
             [](auto& c) {
               // A copy, because `remove_chunks` shifts the elements that the pointer from `find`
               // leads into.
               const TestChunk palette = *find(c, "PLTE");
               remove_chunks(c, "PLTE");
               insert_before(c, "IEND", palette);
             },
             good_indexed_file());
       },
       "comes after the image data"},
      {"PLTE too long for the depth",
       [] {
         // Seventeen entries make 51 bytes, one entry more than the 16, or 48 bytes, that 4-bit
         // indices can reach.
         return with_chunks([](auto& c) { find(c, "PLTE")->data.resize(17 * 3); },
                            good_indexed_file());
       },
       "holds 51 bytes, not 3 to 48 in steps of 3"},
      {"PLTE in a grey picture",
       [] {
         return with_chunks([](auto& c) {
           c.front().data[9] = 0;
           insert_before(c, "IDAT", {"PLTE", Bytes(6, 1)});
         });
       },
       "chunk PLTE at byte 57 in a greyscale picture"},
      {"unknown critical chunk",
       [] { return with_chunks([](auto& c) { insert_before(c, "IDAT", {"ABCD", {}}); }); },
       "unknown critical chunk ABCD at byte 57"},
      {"IDAT chunks apart",
       [] {
         return with_chunks([](auto& c) {
           TestChunk& data = *find(c, "IDAT");
           // The tail is copied before the first chunk is cut to 10 bytes, and `data` is not used
           // once something is inserted, since the insertion may move the elements. The tIME chunk
           // goes between the two halves.
           TestChunk rest{"IDAT", Bytes(data.data.begin() + 10, data.data.end())};
           data.data.resize(10);
           insert_before(c, "IEND", {"tIME", Bytes(7, 1)});
           insert_before(c, "IEND", rest);
         });
       },
       "is separated from the IDAT chunks before it"},
      {"IEND with data",
       [] { return with_chunks([](auto& c) { find(c, "IEND")->data = {1}; }); },
       "chunk IEND at byte"},
      {"trailing junk",
       [] {
         Bytes file = good_rgb_file();
         file.insert(file.end(), {'j', 'u', 'n', 'k'});
         return file;
       },
       "4 bytes of trailing data after chunk IEND"},
      {"decompression bomb in zTXt",
       [] {
         return with_chunks([](auto& c) {
           // The keyword, its closing NUL and the compression method 0, as a zTXt chunk begins.
           // The stream added below inflates to 40 MiB, over the limit of 32, though it is small
           // in the file.
           Bytes data = {'b', 'o', 'm', 'b', 0, 0};
           const Bytes stream = zlib_stream(Bytes(std::size_t{40} << 20, 'a'));
           data.insert(data.end(), stream.begin(), stream.end());
           insert_before(c, "IDAT", {"zTXt", data});
         });
       },
       "more than the 32 MiB this decoder grants them"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Starts out with pixels in it, so that the comparison at the end of the loop shows a failed
    // decode clears the image and does not merely leave it alone.
    Image image{2, 1, {1, 2}};
    const Status decoded = decode_png(damage.file(), image);
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().find(damage.error), std::string::npos) << decoded.error();
    EXPECT_EQ(image, Image{});
  }
}

// 8-bit palette and RGB pictures without ancillary chunks, the files this library writes, are
// inflated by libdeflate and unfiltered by the decoder itself; the rest goes through libspng.
const Kind kFastKinds[] = {{PNG_COLOR_TYPE_RGB, 8, false, false},
                           {PNG_COLOR_TYPE_PALETTE, 8, false, false}};

// The rows decode_png_rows hands out, as one picture; in `buffers` where given.
Status decode_by_rows(const Bytes& file, Image& image, PngRowBuffers* buffers = nullptr) {
  image = Image{};
  // Advanced by each call of the row handler, which so checks that rows come from 0 upward without
  // gaps or repeats.
  std::uint32_t next_row = 0;
  const PngSizeHandler size = [&](std::uint32_t width, std::uint32_t height) {
    image.width = width;
    image.height = height;
  };
  const PngRowHandler row = [&](std::uint32_t y, std::span<const Rgb> pixels) {
    EXPECT_EQ(y, next_row++);
    // The width is set by the size handler, so this also fails when a row of pixels arrives before
    // the size.
    EXPECT_EQ(pixels.size(), image.width);
    image.pixels.insert(image.pixels.end(), pixels.begin(), pixels.end());
  };
  if (buffers != nullptr) return decode_png_rows(file, size, row, *buffers);
  return decode_png_rows(file, size, row);
}

std::vector<std::tuple<Kind, int, int>> fast_kinds_masks_and_levels(std::span<const int> masks) {
  std::vector<std::tuple<Kind, int, int>> cases;
  for (const Kind& kind : kFastKinds) {
    for (const int mask : masks) {
      // Level 6 gives compressed blocks and level 0 stored ones. Six masks make 2 * 6 * 2 = 24
      // cases.
      for (const int level : {6, 0}) cases.emplace_back(kind, mask, level);
    }
  }
  return cases;
}

TEST(DecodeFastPath, UndoesEveryFilterAsLibspngDoes) {
  const int masks[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                       PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  // Level 0 writes stored blocks, whose rows the decoder reads where they lie.
  for (const auto& [kind, mask, level] : fast_kinds_masks_and_levels(masks)) {
    SCOPED_TRACE(describe(kind) + ", filter mask " + std::to_string(mask) + ", level " +
                 std::to_string(level));
    const Source source = source_of(kind);
    const Bytes one_chunk = libpng_file(kind, source, level, {}, mask);
    // The same stream cut into three IDAT chunks, which the decoder joins.
    const Bytes three_chunks = with_chunks(
        [](auto& c) {
          TestChunk& data = *find(c, "IDAT");
          // The whole stream is copied first, since the chunk it comes from is shortened on the
          // next line and the insertions may move that chunk.
          const Bytes whole = data.data;
          data.data.assign(whole.begin(), whole.begin() + 3);
          // Both pieces go directly before IEND, the earlier one first, so the stream keeps its
          // order. At level 0 the first cut, after 3 bytes, falls inside the five-byte header of
          // the first stored block.
          insert_before(c, "IEND", {"IDAT", Bytes(whole.begin() + 3, whole.begin() + 9)});
          insert_before(c, "IEND", {"IDAT", Bytes(whole.begin() + 9, whole.end())});
        },
        one_chunk);
    for (const Bytes& file : {one_chunk, three_chunks}) {
      Image fast;
      Image reference;
      Image rows;
      ASSERT_TRUE(decode_png(file, fast).ok());
      ASSERT_TRUE(detail::decode_png_with_libspng(file, reference).ok());
      ASSERT_TRUE(decode_by_rows(file, rows).ok());
      // Two checks that back each other: the expected pixels come from the source alone, and
      // libspng reads the very same file.
      EXPECT_EQ(fast.pixels, expected_pixels(kind, source));
      EXPECT_EQ(fast, reference);
      EXPECT_EQ(rows, reference);
    }
  }
}

// Wherever libdeflate does not inflate exactly the rows, libspng judges the file, so every
// fault in the image data reads as it did before the fast path.
TEST(DecodeFastPath, LeavesEveryFaultInTheImageDataToLibspng) {
  const Kind kind = kFastKinds[0];
  const Source source = source_of(kind);
  // The filter type and 39 bytes of RGB, 40 bytes per row and 280 for the picture.
  const std::size_t row_bytes = 1 + 3 * std::size_t{source.width};
  const Bytes raw_rows(row_bytes * source.height, 0);
  const auto with_stream = [&](const Bytes& stream) {
    return with_chunks([&](auto& c) { find(c, "IDAT")->data = stream; },
                       libpng_file(kind, source));
  };
  struct Case {
    std::string name;
    Bytes file;
  };
  // The first two bytes are a valid zlib header; the 0xFF after them announces a block of the
  // reserved type 3, which no inflater may accept.
  std::vector<Case> cases = {
      {"not deflate", with_stream(Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF})}};
  // Level 0 makes stored blocks, which the decoder reads where they lie.
  for (const int level : {9, 0}) {
    const auto stream = [level](const Bytes& raw) { return zlib_stream(raw, level); };
    Bytes bad_adler = stream(raw_rows);
    bad_adler.back() ^= 1;
    Bytes bad_filter = raw_rows;
    // The filter type of the fourth row, byte 120; the filters run from 0 to 4.
    bad_filter[row_bytes * 3] = 5;
    Bytes junk_after = stream(raw_rows);
    // The extra byte follows the Adler-32 but lies within IDAT, so the chunk and its CRC are in
    // order.
    junk_after.push_back(0);
    const std::string at_level = ", level " + std::to_string(level);
    const Bytes short_rows(raw_rows.begin(), raw_rows.end() - 1);
    cases.push_back({"too few rows" + at_level, with_stream(stream(short_rows))});
    cases.push_back(
        {"a byte too many" + at_level, with_stream(stream(Bytes(raw_rows.size() + 1, 0)))});
    cases.push_back({"wrong Adler-32" + at_level, with_stream(bad_adler)});
    cases.push_back({"unknown filter type" + at_level, with_stream(stream(bad_filter))});
    cases.push_back({"a byte after the stream" + at_level, with_stream(junk_after)});
  }
  for (const Case& damaged : cases) {
    SCOPED_TRACE(damaged.name);
    Image fast;
    Image reference;
    const Status fast_status = decode_png(damaged.file, fast);
    const Status reference_status = detail::decode_png_with_libspng(damaged.file, reference);
    // Success is not ruled out here: some of these files may be accepted. What counts is that both
    // ways reach the same verdict, the same text and the same image.
    EXPECT_EQ(fast_status.ok(), reference_status.ok());
    EXPECT_EQ(fast_status.error(), reference_status.error());
    EXPECT_EQ(fast, reference);
  }
}

// Rows through libspng too: an interlaced picture and one with an ancillary chunk.
TEST(DecodeRows, HandOutThePicturesDecodePngGives) {
  const Kind interlaced{PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false};
  for (const Bytes& file : {libpng_file(interlaced, source_of(interlaced)), good_rgb_file(),
                            good_indexed_file()}) {
    Image whole;
    Image rows;
    ASSERT_TRUE(decode_png(file, whole).ok());
    ASSERT_TRUE(decode_by_rows(file, rows).ok());
    EXPECT_EQ(rows, whole);
  }
  Image rows;
  // Byte 40 lies in the header of the tEXt chunk that starts at byte 33.
  const Status damaged = decode_by_rows(truncated(40), rows);
  ASSERT_FALSE(damaged.ok());
  Image whole;
  EXPECT_EQ(damaged.error(), decode_png(truncated(40), whole).error());
}

// Buffers kept from picture to picture, across sizes, colour types, the stored, inflated and
// libspng paths and a failed decode, hand out exactly what new ones do: nothing of an earlier
// picture shows through.
TEST(DecodeRows, KeptBuffersHandOutEachPictureAsNewOnesDo) {
  const Canvas large = test::render_scene(build_combined_scene(), 1536, 960);
  const Canvas small = test::render_scene(build_mp3_scene(), 1024, 640);
  const Kind interlaced{PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false};
  // Sizes and paths alternate, from large to small and back, with the failed decode in the middle,
  // so rows or state left by one file would show in the next. The first file comes again at the
  // end.
  const std::pair<const char*, Bytes> files[] = {
      {"combined, Best", encode_png(large, {PngCompression::Best})},
      {"mp3, Best", encode_png(small, {PngCompression::Best})},
      {"mp3, Fast", encode_png(small, {PngCompression::Fast})},
      {"truncated", truncated(40)},
      {"interlaced", libpng_file(interlaced, source_of(interlaced))},
      {"combined, Fast", encode_png(large, {PngCompression::Fast})},
      {"4-bit palette", good_indexed_file()},
      {"mp3, core stored", detail::encode_png(small)},
      {"combined, Best again", encode_png(large, {PngCompression::Best})}};
  // Lives outside the loop, so that each file meets the buffers as the one before left them.
  PngRowBuffers kept;
  for (const auto& [what, file] : files) {
    SCOPED_TRACE(what);
    Image fresh;
    Image reused;
    const Status first = decode_by_rows(file, fresh);
    const Status again = decode_by_rows(file, reused, &kept);
    ASSERT_EQ(again.ok(), first.ok());
    if (!first.ok()) {
      EXPECT_EQ(again.error(), first.error());
    }
    // Compared after a failure too: rows handed out before the fault was met must be the same with
    // both kinds of buffers.
    EXPECT_TRUE(reused == fresh);
  }
}

// The core's stored files have their Adler-32 taken by the decoder itself, across blocks and
// across IDAT chunks of any size; a stream that is not stored after all goes to libspng.
TEST(DecodeStoredFiles, CheckTheAdlerSumAcrossBlocksAndChunks) {
  Canvas canvas(200, 200);  // 120,200 bytes of rows: two stored blocks
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 200; ++x) {
      // The factors make neighbours differ in each direction. At the far corner the sum needs more
      // than 24 bits, hence the mask.
      canvas.set_color(static_cast<Rgb>(x * 0x010203 + y * 0x030201) & 0xFFFFFF);
      canvas.fill_rect(x, y, 1, 1);
    }
  }
  const Bytes stored = detail::encode_png(canvas);
  // The stream in IDAT chunks of `piece` bytes, changed by `change` first.
  const auto split = [&](std::size_t piece, const std::function<void(Bytes&)>& change) {
    std::vector<TestChunk> chunks = chunks_of(stored);
    // Taken as a copy before the IDAT chunks are removed, then changed, so that the new chunks get
    // CRCs that fit the changed bytes and only the stream is at fault.
    Bytes stream = find(chunks, "IDAT")->data;
    change(stream);
    remove_chunks(chunks, "IDAT");
    // IEND goes as well, because the pieces are appended at the end and it has to follow them.
    remove_chunks(chunks, "IEND");
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      const auto begin = stream.begin() + static_cast<std::ptrdiff_t>(at);
      const auto length = static_cast<std::ptrdiff_t>(std::min(piece, stream.size() - at));
      chunks.push_back({"IDAT", Bytes(begin, begin + length)});
    }
    chunks.push_back({"IEND", {}});
    return file_of(chunks);
  };
  const auto unchanged = [](Bytes&) {};
  struct Case {
    const char* name;
    Bytes file;
    const char* error;  // empty: decodes to the canvas
  };
  // The stream is 120,216 bytes: 2 of zlib header, two block headers of 5, 120,200 of rows and 4
  // of Adler-32. Cut at 100,000 it fills two chunks, which end at byte 33 + 2 * 12 + 120,216 =
  // 120,273. Byte 70,000 belongs to a row in the second block, and byte 3 to the length of the
  // first, which then no longer matches its complement.
  const Case cases[] = {
      {"as written", stored, ""},
      {"chunks of 1 byte", split(1, unchanged), ""},
      {"chunks of 7 bytes", split(7, unchanged), ""},
      {"chunks of 65536 bytes", split(65536, unchanged), ""},
      {"a changed row byte", split(100000, [](Bytes& s) { s[70000] ^= 4; }),
       "broken zlib stream in the IDAT chunks from byte 33 to 120273: Adler-32 stored 0x"},
      {"a changed Adler-32", split(100000, [](Bytes& s) { s.back() ^= 1; }),
       ": Adler-32 stored 0x"},
      {"a wrong block length", split(100000, [](Bytes& s) { s[3] ^= 1; }), "broken zlib stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    const Status decoded = decode_png(c.file, image);
    if (std::string_view(c.error).empty()) {
      ASSERT_TRUE(decoded.ok()) << decoded.error();
      EXPECT_EQ(image, (Image{200, 200, test::packed_pixels(canvas)}));
    } else {
      ASSERT_FALSE(decoded.ok());
      EXPECT_NE(decoded.error().find(c.error), std::string::npos) << decoded.error();
    }
  }
}

// Rows of every filter in stored blocks, which rows straddle, and in chunks that cut the blocks'
// headers: the rows read where they lie in the file give the canvas, as libspng does.
TEST(DecodeStoredFiles, UndoEveryFilterInRowsAcrossBlocksAndChunks) {
  Canvas canvas(200, 120);
  for (std::int32_t y = 0; y < 120; ++y) {
    for (std::int32_t x = 0; x < 200; ++x) {
      // Dividing y by 3 makes rows alike in groups of three, so the filters that look at the row
      // above meet both equal and different rows.
      canvas.set_color(static_cast<Rgb>(x * 0x010203 + (y / 3) * 0x030201) & 0xFFFFFF);
      canvas.fill_rect(x, y, 1, 1);
    }
  }
  const Bytes rgb = test::rgb_bytes(canvas);
  const Image expected{200, 120, test::packed_pixels(canvas)};
  std::vector<Bytes> raws;
  // The five filter types of PNG, each applied to the whole picture with 600 bytes per row and 3
  // per pixel; the entry added after the loop lets the filter vary from row to row.
  for (std::uint8_t type = 0; type <= 4; ++type) {
    raws.push_back(detail::filter_rows_by(rgb, 600, 3, type));
  }
  raws.push_back(detail::filter_rows(rgb, 600, 3, detail::FilterChoice::SmallestSum));
  for (std::size_t i = 0; i < raws.size(); ++i) {
    // The rows take 120 * 601 = 72,120 bytes, more than the 65,535 a stored block can hold, so
    // there are at least two blocks.
    const Bytes stream = zlib_stream(raws[i], 0);
    for (const std::size_t piece : {stream.size(), std::size_t{7}}) {
      SCOPED_TRACE(testing::Message() << "filtering " << i << ", IDAT chunks of " << piece);
      // Only the header chunk is kept of this file; its image data is replaced by the stream under
      // test.
      std::vector<TestChunk> chunks = chunks_of(detail::encode_png(canvas));
      remove_chunks(chunks, "IDAT");
      remove_chunks(chunks, "IEND");
      for (std::size_t at = 0; at < stream.size(); at += piece) {
        const auto begin = stream.begin() + static_cast<std::ptrdiff_t>(at);
        chunks.push_back({"IDAT", Bytes(begin, begin + static_cast<std::ptrdiff_t>(
                                                          std::min(piece, stream.size() - at)))});
      }
      chunks.push_back({"IEND", {}});
      const Bytes file = file_of(chunks);
      Image fast;
      Image rows;
      Image reference;
      ASSERT_TRUE(decode_png(file, fast).ok());
      ASSERT_TRUE(decode_by_rows(file, rows).ok());
      ASSERT_TRUE(detail::decode_png_with_libspng(file, reference).ok());
      EXPECT_EQ(fast, expected);
      EXPECT_EQ(rows, expected);
      EXPECT_EQ(reference, expected);
    }
  }
}

// Wherever a file is cut or one of its bytes is changed, decoding fails cleanly: the CRCs cover
// every byte past the signature, and a cut leaves a chunk or IEND incomplete.
TEST(DecodeDamagedFiles, EveryCutAndEveryChangedByteFails) {
  const Bytes good = good_rgb_file();
  // Starts at 0, so the first cut leaves an empty file, and stops before the full length, which
  // would be the good file itself.
  for (std::size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    Image image{1, 1, {1}};
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
    const Status cut_decoded = decode_png(cut, image);
    ASSERT_FALSE(cut_decoded.ok());
    EXPECT_EQ(image, Image{});
    // The lowest and the highest bit of the byte.
    for (const std::uint8_t change : {0x01, 0x80}) {
      Bytes changed = good;
      changed[at] ^= change;
      // Filled again, because the decode before left the image empty and the check below would
      // otherwise prove nothing.
      image = Image{1, 1, {1}};
      const Status decoded = decode_png(changed, image);
      ASSERT_FALSE(decoded.ok());
      EXPECT_FALSE(decoded.error().empty());
      EXPECT_EQ(image, Image{});
    }
  }
}

// Chunks that carry nothing for the pixels are checked but do not change them.
TEST(DecodeAncillaryChunks, LeaveThePixelsAlone) {
  const Kind kind{PNG_COLOR_TYPE_RGB, 8, false, false};
  const Source source = source_of(kind);
  const Bytes plain = libpng_file(kind, source);
  Image expected;
  ASSERT_TRUE(decode_png(plain, expected).ok());
  // The two texts cover the plain and the compressed chunk; the second inflates to 1 MiB, well
  // under the limit that the damaged files exceed.
  const std::vector<Text> texts_in = {
      {"Comment", std::string(100000, 'x')},
      {"Packed", std::string(1 << 20, 'y'), PNG_TEXT_COMPRESSION_zTXt}};
  const Bytes texts = libpng_file(kind, source, 6, texts_in);
  // The lower-case first letter marks the type as ancillary, so a decoder that does not know it
  // may skip it, while the critical ABCD among the damaged files must be refused.
  const Bytes unknown = with_chunks(
      [](auto& c) { insert_before(c, "IEND", {"ruSt", Bytes(5000, 7)}); }, plain);
  for (const Bytes& file : {texts, unknown}) {
    Image image;
    const Status decoded = decode_png(file, image);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(image, expected);
  }
}

// The check that a file's image data can hold its pixels lets the best deflate can do pass: a
// blank 1-bit picture at zlib's strongest level.
TEST(DecodeSizes, AcceptsTheMostCompressedImageData) {
  constexpr std::uint32_t kSide = 2048;
  Bytes header(13, 0);
  put_be32(header, 0, kSide);
  put_be32(header, 4, kSide);
  // One bit per pixel; the colour type and the three methods stay 0, which means greyscale and no
  // interlacing.
  header[8] = 1;
  // Each row is a filter type and 2048 / 8 = 256 bytes, so 526,336 zero bytes in all. Deflate
  // cannot shrink data beyond about 1032 to 1, and a blank picture comes close to that.
  const Bytes raw(std::size_t{kSide} * (1 + kSide / 8), 0);
  const Bytes file = file_of({{"IHDR", header}, {"IDAT", zlib_stream(raw)}, {"IEND", {}}});
  Image image;
  const Status decoded = decode_png(file, image);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(image.pixels, std::vector<Rgb>(std::size_t{kSide} * kSide, 0));
}

// ---- read_png ------------------------------------------------------------------------------

class ReadPng : public ::testing::Test {
 protected:
  test::ScratchDir scratch_{"tarnic-read-png"};
  // Declared after `scratch_`, since members are initialised in this order and the path is taken
  // from it.
  const fs::path dir_ = scratch_.path();

  static void write_file(const fs::path& path, const Bytes& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(ReadPng, ReadsTheFileTheEncoderWrote) {
  Canvas canvas(40, 30);
  canvas.clear(0x123456);
  canvas.set_color(0xFEDCBA);
  canvas.fill_rect(5, 6, 20, 10);
  const fs::path path = dir_ / "shot.png";
  ASSERT_TRUE(write_png(path.string(), canvas, {PngCompression::Best}).ok());
  Image image;
  const Status read = read_png(path.string(), image);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(image, (Image{40, 30, test::packed_pixels(canvas)}));
}

TEST_F(ReadPng, NamesThePathInEveryError) {
  const fs::path damaged = dir_ / "damaged.png";
  // Byte 45 lies in the data of the tEXt chunk, so the fault is found by the decoder and not while
  // the file is read.
  write_file(damaged, truncated(45));
  const std::string missing = (dir_ / "missing.png").string();
  struct Case {
    std::string path;
    std::string error;
  };
  // The cases are a missing file, a directory, a damaged picture and a path with a NUL in it. The
  // last string is built with its length of 7, as it would otherwise end at the NUL; the message
  // shows that byte as a backslash and a 0.
  const Case cases[] = {
      {missing, "cannot read picture " + missing + ": No such file or directory (os error 2)"},
      {dir_.string(), "cannot read picture " + dir_.string() + ": Is a directory (os error 21)"},
      {damaged.string(), "cannot read picture " + damaged.string() +
                             ": truncated: chunk tEXt at byte 33 declares 12 bytes"},
      {std::string("a\0b.png", 7), "cannot read picture a\\0b.png: the path contains a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Image image{1, 1, {1}};
    const Status read = read_png(c.path, image);
    ASSERT_FALSE(read.ok());
    // Compares the start only, so the path and the cause must stand first while further detail may
    // follow.
    EXPECT_TRUE(read.error().starts_with(c.error)) << read.error();
    EXPECT_EQ(image, Image{});
  }
}

TEST_F(ReadPng, ReadsFromAFifo) {
  const fs::path fifo = dir_ / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Bytes file = good_rgb_file();
  // Opening a FIFO waits for the other end, so writing has to happen on a thread of its own while
  // this one reads.
  std::thread writer([&] { write_file(fifo, file); });
  Image image;
  const Status read = read_png(fifo.string(), image);
  // Joined before the first ASSERT, which could leave the test early: destroying a thread that is
  // still joinable ends the program.
  writer.join();
  ASSERT_TRUE(read.ok()) << read.error();
  Image expected;
  ASSERT_TRUE(decode_png(file, expected).ok());
  EXPECT_EQ(image, expected);
}

}  // namespace
}  // namespace tarnic
