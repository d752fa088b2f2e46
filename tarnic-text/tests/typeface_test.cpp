// Loading typefaces, measuring and drawing single texts: errors name the file, shaping kerns and
// places marks, the blending rule holds exactly, ink reaches both edges of a text's box, and
// broken, giant or ever new texts cost a bounded amount.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/text.hpp"
#include "text_support.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;

// Checks Typeface and TextPainter by what they give back: load statuses, advances in pixels, and
// the pixels of small canvases. Tests that need glyphs get their own typeface from
// TARNIC_TYPEFACE_OR_SKIP and end as skipped without it, while the load test and the forwarding
// test also run with no font installed. Where pixels are compared, the expected ones are computed
// in the test, by a second drawing or from a formula, so no stored picture is involved. The two
// file helpers serve the load test, which builds its broken fonts in a scratch directory.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Binary mode keeps the font's bytes free of newline translation. A file that cannot be opened
// gives an empty string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TypefaceLoad, RefusesBadFilesAndSizesNamingTheFile) {
  const test::ScratchDir dir("typeface_load");
  write_file(dir.path() / "garbage.ttf", std::string(4096, 'x'));
  write_file(dir.path() / "empty.ttf", "");
  const std::string font = default_font_path();
  if (!font.empty()) {
    // A real font's header with the tables it points to cut away.
    write_file(dir.path() / "truncated.ttf", read_file(font).substr(0, 600));
  }
  struct Case {
    std::string path;
    std::int32_t size;
    std::string says;
  };
  // An empty `says` is found in every message, so the truncated font only has to fail and name its
  // path. The explicit length 7 keeps the bytes behind the NUL; without it the string would end
  // after "a".
  const std::vector<Case> cases = {
      {(dir.path() / "missing.ttf").string(), 12, "cannot open the file"},
      {dir.path().string(), 12, "cannot"},
      {(dir.path() / "garbage.ttf").string(), 12, "not a font file"},
      {(dir.path() / "empty.ttf").string(), 12, "the file is empty"},
      {(dir.path() / "truncated.ttf").string(), 12, ""},
      {font, 0, "pixel size 0"},
      {font, Typeface::kMostPixelSize + 1, "pixel size 257"},
      {std::string("a\0b.ttf", 7), 12, "NUL"},
  };
  for (const Case& c : cases) {
    // Without an installed font the two size cases have an empty path and truncated.ttf was never
    // written, so these three are passed over and the others still run.
    if (c.path.empty() || (c.path.find("truncated") != std::string::npos && font.empty())) {
      continue;
    }
    SCOPED_TRACE(c.path);
    Typeface typeface;
    const Status status = Typeface::load(c.path, c.size, typeface);
    // Stops at the first load that succeeds, because the lines below read the error of a failed
    // status.
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("\"" + c.path + "\""), std::string::npos) << status.error();
    EXPECT_NE(status.error().find(c.says), std::string::npos) << status.error();
    EXPECT_TRUE(typeface.empty());
  }
}

TEST(TypefaceLoad, RefusesBadBytesInMemoryNamingThem) {
  const std::string garbage(4096, 'x');
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  struct Case {
    std::span<const std::uint8_t> bytes;
    std::int32_t size;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{}, 12, "the file is empty"},
      {bytes(garbage), 12, "not a font file"},
      {bytes(garbage), 0, "pixel size 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Typeface typeface;
    const Status status = Typeface::load_memory(c.bytes, "page.ttf", c.size, typeface);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("\"page.ttf\""), std::string::npos) << status.error();
    EXPECT_NE(status.error().find(c.says), std::string::npos) << status.error();
    EXPECT_TRUE(typeface.empty());
  }
}

// The page hands the module the font's bytes: they must draw what the file draws.
TEST(TypefaceLoad, DrawsFromBytesInMemoryAsFromTheFile) {
  TARNIC_TYPEFACE_OR_SKIP(from_file);
  const std::string file = read_file(default_font_path());
  const auto* first = reinterpret_cast<const std::uint8_t*>(file.data());
  Typeface from_memory;
  ASSERT_TRUE(Typeface::load_memory({first, file.size()}, "DejaVuSans.ttf", kDefaultPixelSize,
                                    from_memory).ok());
  EXPECT_EQ(from_memory.ascent(), from_file.ascent());
  EXPECT_EQ(from_memory.descent(), from_file.descent());
  Canvas expected(160, 24, 0x101010);
  Canvas drawn(160, 24, 0x101010);
  expected.set_color(0xF0E0D0);
  drawn.set_color(0xF0E0D0);
  from_file.draw(expected, 2, 16, "Wavy Tä 12:34");
  from_memory.draw(drawn, 2, 16, "Wavy Tä 12:34");
  EXPECT_TRUE(std::equal(expected.pixels().begin(), expected.pixels().end(),
                         drawn.pixels().begin(), drawn.pixels().end()));
}

#ifndef _WIN32
// FreeType reads driver properties from the environment where a program lets it; none may change
// a pixel, or a user's setting would make the pictures differ from the goldens and the browser's.
TEST(TypefaceLoad, DrawsAlikeWhateverFreeTypePropertiesTheEnvironmentSets) {
  TARNIC_TYPEFACE_OR_SKIP(plain);
  const auto draw = [](const Typeface& typeface) {
    Canvas canvas(200, 24, 0x101010);
    canvas.set_color(0xF0E0D0);
    typeface.draw(canvas, 2, 16, "Harbour dusk 12:34 Wavy");
    return std::vector<Rgb>(canvas.pixels().begin(), canvas.pixels().end());
  };
  const std::vector<Rgb> expected = draw(plain);
  for (const char* properties : {"autofitter:no-stem-darkening=0",
                                 "truetype:interpreter-version=35"}) {
    SCOPED_TRACE(properties);
    ASSERT_EQ(setenv("FREETYPE_PROPERTIES", properties, 1), 0);
    Typeface typeface;
    const Status loaded = Typeface::load_default(kDefaultPixelSize, typeface);
    unsetenv("FREETYPE_PROPERTIES");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(draw(typeface), expected);
  }
}
#endif

TEST(TypefaceLoad, LoadsTheDefaultFontWithItsMetrics) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  EXPECT_EQ(typeface.pixel_size(), kDefaultPixelSize);
  // A caption 14 pixels below a panel's top clears the panel's frame; stacked lines 13 apart
  // keep apart.
  EXPECT_LE(typeface.ascent(), 13);
  // The lower bounds catch metrics left at zero, which would satisfy the upper bounds alone.
  EXPECT_GE(typeface.ascent(), 9);
  EXPECT_LE(typeface.descent(), 4);
  EXPECT_GE(typeface.descent(), 2);
}

TEST(TypefaceShaping, KernsPairsAndPlacesMarksOnTheirBase) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  // Strictly less: adding up the widths of single characters would give equality and fail here.
  EXPECT_LT(typeface.advance("To"), typeface.advance("T") + typeface.advance("o"));
  EXPECT_EQ(typeface.advance("e\xCC\x81"), typeface.advance("e"));  // e + combining acute
  EXPECT_EQ(typeface.advance(""), 0);
  EXPECT_GT(typeface.advance("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"), 0);  // right to left
}

TEST(TypefaceShaping, TakesInvalidUtf8AsReplacementCharacters) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const std::string replacement = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\xFF" "b", "a" + replacement + "b"},
      {"a\xC3", "a" + replacement},           // cut before its continuation byte
      {"\x80" "b", replacement + "b"},        // a lone continuation byte
      {"\xED\xA0\x80", replacement + replacement + replacement},  // an encoded surrogate
      {"\xD7\x90\xFF" "b", "\xD7\x90" + replacement + "b"},  // between right-to-left and Latin
  };
  for (const auto& [broken, meant] : cases) {
    SCOPED_TRACE(meant);
    EXPECT_EQ(typeface.advance(broken), typeface.advance(meant));
    Canvas drawn(80, 20, 0);
    Canvas expected(80, 20, 0);
    drawn.set_color(0xFFFFFF);
    expected.set_color(0xFFFFFF);
    typeface.draw(drawn, 2, 15, broken);
    typeface.draw(expected, 2, 15, meant);
    EXPECT_TRUE(std::ranges::equal(drawn.pixels(), expected.pixels()));
  }
}

TEST(TypefaceDrawing, BlendsEachByteByTheIntegerRule) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  // White over black leaves the coverage itself in every byte: (255 a + 127) / 255 = a.
  Canvas coverage(60, 20, 0);
  coverage.set_color(0xFFFFFFFF);
  typeface.draw(coverage, 2, 15, "Ag&");
  // All four bytes differ in both values, the top one included, so a byte that is skipped or
  // swapped shows up.
  const Rgb background = 0x80336699;
  const Rgb color = 0x0AF0C01E;
  Canvas canvas(60, 20, background);
  canvas.set_color(color);
  typeface.draw(canvas, 2, 15, "Ag&");
  bool partial = false;
  for (std::int32_t y = 0; y < 20; ++y) {
    for (std::int32_t x = 0; x < 60; ++x) {
      // The low byte is enough, since white over black puts the same coverage in all four.
      const std::uint32_t a = coverage.pixel(x, y) & 0xFF;
      partial = partial || (a != 0 && a != 255);
      Rgb expected = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = (color >> shift) & 0xFF;
        const std::uint32_t p = (background >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value. For the lowest byte c = 30 and p = 153, so a =
        // 128 gives (3840 + 19431 + 127) / 255 = 91; a = 0 gives p and a = 255 gives c exactly.
        expected |= ((c * a + p * (255 - a) + 127) / 255) << shift;
      }
      ASSERT_EQ(canvas.pixel(x, y), expected) << x << ", " << y;
    }
  }
  // Without partial coverage the loop would have tested only the two ends of the rule, plain
  // background and plain color.
  EXPECT_TRUE(partial) << "the glyphs should be anti-aliased";
}

// DejaVu Sans at the default size reaches the top row of the box with a ring above a capital and
// the bottom row with its descenders, so no row of the box may be cut off.
TEST(TypefaceDrawing, InksTheTopAndBottomRowsOfTheTextsBox) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  constexpr std::int32_t kBaseline = 20;
  /// The highest and the lowest inked row of `text` drawn on the baseline.
  const auto inked_rows = [&](std::string_view text) {
    Canvas canvas(60, 40, 0);
    canvas.set_color(0xFFFFFF);
    typeface.draw(canvas, 2, kBaseline, text);
    std::pair<std::int32_t, std::int32_t> rows{canvas.height(), -1};
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
      if (std::ranges::all_of(canvas.row(y), [](Rgb p) { return p == 0; })) continue;
      rows.first = std::min(rows.first, y);
      rows.second = y;
    }
    return rows;
  };
  EXPECT_EQ(inked_rows("\xC3\x85").first, kBaseline - typeface.ascent());  // A with ring above
  EXPECT_EQ(inked_rows("gjpqy|").second, kBaseline + typeface.descent() - 1);
}

TEST(TypefaceDrawing, SetsInsideAClipExactlyThePixelsItSetsWithout) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  Canvas whole(120, 30, 0x102030);
  whole.set_color(0xF0E0D0);
  typeface.draw(whole, 5, 20, "Clipped text");
  struct Clip {
    std::int32_t x, y, w, h;
  };
  // The clips are the whole canvas, a column slice, a strip three rows high, one reaching past the
  // right and bottom edges, and an empty one that must leave the background untouched.
  for (const Clip clip : {Clip{0, 0, 120, 30}, Clip{30, 0, 17, 30}, Clip{0, 12, 120, 3},
                          Clip{60, 10, 100, 100}, Clip{0, 0, 0, 0}}) {
    Canvas clipped(120, 30, 0x102030);
    clipped.set_color(0xF0E0D0);
    clipped.set_clip(clip.x, clip.y, clip.w, clip.h);
    typeface.draw(clipped, 5, 20, "Clipped text");
    for (std::int32_t y = 0; y < 30; ++y) {
      for (std::int32_t x = 0; x < 120; ++x) {
        const bool inside =
            x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
        ASSERT_EQ(clipped.pixel(x, y), inside ? whole.pixel(x, y) : 0x102030u) << x << ", " << y;
      }
    }
  }
}

TEST(TypefaceDrawing, DrawsTextsCutByTheCanvasEdgesAndFarAwayOnesNot) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  struct Case {
    std::int32_t x, y;
    bool inked;
  };
  // The glyphs reach from the baseline up by the ascent and down by the descent, so a baseline at
  // 45 still inks the 40-row canvas while one at 60 does not. The INT32 limits would wrap back
  // into view if the box edges were computed in 32 bits.
  const Case cases[] = {{-20, 12, true},   {35, 12, true},   {10, 2, true},
                        {10, 45, true},    {41, 12, false},  {-500, 12, false},
                        {10, -10, false},  {10, 60, false},  {INT32_MIN, INT32_MIN, false},
                        {INT32_MAX, INT32_MAX, false},       {INT32_MIN, 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    Canvas canvas(40, 40, 0);
    canvas.set_color(0xFFFFFF);
    typeface.draw(canvas, c.x, c.y, "Wide text");
    const bool inked = std::ranges::any_of(canvas.pixels(), [](Rgb p) { return p != 0; });
    EXPECT_EQ(inked, c.inked);
  }
}

TEST(TypefaceDrawing, DrawsAndMeasuresGiantTextsInPieces) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  // 16 MiB of text: drawing shapes only the pieces that reach the canvas.
  std::string giant;
  // Each round adds 15 bytes, the euro sign taking three of them.
  for (int i = 0; giant.size() < (std::size_t{16} << 20); ++i) giant += "giant text \xE2\x82\xAC ";
  Canvas canvas(200, 20, 0);
  canvas.set_color(0xFFFFFF);
  typeface.draw(canvas, 0, 15, giant);
  Canvas prefix(200, 20, 0);
  prefix.set_color(0xFFFFFF);
  // 200 bytes are 13 whole rounds and "giant", so the cut splits no character, and the prefix is
  // still wider than the canvas.
  typeface.draw(prefix, 0, 15, giant.substr(0, 200));
  EXPECT_TRUE(std::ranges::equal(canvas.pixels(), prefix.pixels()));
  // A long text's width adds up its pieces.
  const std::string repeated(std::size_t{3} * Typeface::kPieceBytes, 'n');
  const std::string piece(Typeface::kPieceBytes, 'n');
  // Single-byte letters let each piece end exactly at kPieceBytes, so all three have the same
  // width.
  EXPECT_EQ(typeface.advance(repeated), 3 * typeface.advance(piece));
}

// A text over a piece long is cut between characters and before its marks' base: it shapes as
// its characters laid one after another, each as it shapes alone (these have no kerning), with
// no U+FFFD where a character or a cluster was cut in two. The glyphs decide the ink.
TEST(TypefaceDrawing, CutsLongTextsBetweenCharactersAndKeepsMarksOnTheirBase) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  struct Case {
    const char* name;
    std::string prefix;
    std::string unit;
    std::size_t count;
  };
  // Byte 1024 is the second byte of an e with acute, then the acute of an e + U+0301.
  const Case cases[] = {
      {"precomposed", "a", "\xC3\xA9", 700},
      {"combining", "ab", "e\xCC\x81", 400},
  };
  const std::uint32_t replacement =
      detail::shaped_text(typeface, "\xEF\xBF\xBD").glyphs.at(0).index;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const detail::ShapedText prefix = detail::shaped_text(typeface, c.prefix);
    const detail::ShapedText unit = detail::shaped_text(typeface, c.unit);
    std::string text = c.prefix;
    std::vector<detail::ShapedGlyph> expected = prefix.glyphs;
    std::int64_t pen = prefix.advance;
    for (std::size_t i = 0; i < c.count; ++i) {
      for (detail::ShapedGlyph g : unit.glyphs) {
        g.cluster += text.size();
        g.x += pen;
        expected.push_back(g);
      }
      text += c.unit;
      pen += unit.advance;
    }
    ASSERT_GT(text.size(), Typeface::kPieceBytes);
    ASSERT_EQ((static_cast<unsigned char>(text[Typeface::kPieceBytes]) & 0xC0), 0x80);
    const detail::ShapedText shaped = detail::shaped_text(typeface, text);
    EXPECT_TRUE(std::ranges::none_of(shaped.glyphs, [&](const detail::ShapedGlyph& g) {
      return g.index == replacement;
    }));
    EXPECT_EQ(shaped.glyphs, expected);
    EXPECT_EQ(shaped.advance, pen);
    EXPECT_EQ(typeface.advance(text), (pen + 32) / 64);
  }
}

// A host that draws a new timecode every frame: the text cache never holds more than its bound.
TEST(TypefaceDrawing, KeepsTheTextCacheWithinItsBoundForEverNewTexts) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  Canvas canvas(80, 20);
  TextPainter painter(canvas, typeface);
  std::size_t most = 0;
  for (std::uint32_t frame = 0; frame < 3 * Typeface::kMostCachedTexts; ++frame) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u.%02u", frame / 6000, frame / 100 % 60,
                  frame % 100);
    painter.draw_text(2, 15, text);
    most = std::max(most, detail::cached_text_count(typeface));
  }
  EXPECT_EQ(most, Typeface::kMostCachedTexts);
  EXPECT_EQ(detail::cached_text_count(Typeface{}), 0u);
}

TEST(TextPainter, AnswersShapedWidthsUnlessAFontSetsAnAdvance) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  Canvas canvas(10, 10);
  TextPainter painter(canvas, typeface);
  EXPECT_EQ(painter.text_width("AVa"), typeface.advance("AVa"));
  EXPECT_EQ(painter.measure_text("AVa"), typeface.advance("AVa"));
  painter.set_font(Font{1, 2, 0});
  EXPECT_EQ(painter.text_width("AVa"), typeface.advance("AVa"));
  // The third field is the advance per character: 7 gives 3 * 7 = 21, whereas the 0 above leaves
  // the shaped width in force.
  painter.set_font(Font{1, 2, 7});
  EXPECT_EQ(painter.text_width("AVa"), 21);
  EXPECT_EQ(painter.measure_text("AVa"), 21);

  Canvas plain(10, 10);
  TextPainter empty(plain, Typeface{});
  // An empty typeface falls back to 8 pixels a character, 3 * 8 = 24, and draws nothing; white
  // would stand out against the 0x202020 background.
  EXPECT_EQ(empty.text_width("AVa"), 24);
  empty.set_color(0xFFFFFF);
  empty.draw_text(0, 8, "AVa");
  EXPECT_TRUE(std::ranges::all_of(plain.pixels(), [](Rgb p) { return p == 0x202020; }));
}

TEST(TextPainter, ForwardsEveryOtherCallToItsCanvas) {
  Canvas direct(64, 48, 0x111111);
  Canvas through(64, 48, 0x111111);
  TextPainter painter(through, Typeface{});
  // Both are driven through the Painter interface with identical calls, the plain canvas serving
  // as the reference.
  for (Painter* p : {static_cast<Painter*>(&direct), static_cast<Painter*>(&painter)}) {
    p->set_color(0x3366CC);
    p->set_line_width(3);
    p->fill_rect(2, 2, 20, 10);
    p->draw_rect(30, 2, 20, 10);
    p->fill_arc(2, 20, 20, 20, 0, 9000);
    p->draw_arc(30, 20, 20, 20, 0, 23040);
    p->draw_line(0, 47, 63, 30);
    const Rgb image[] = {1, 2, 3, 4};
    p->draw_image(60, 44, 2, 2, image);
    p->set_font(Font{1, 2, 3});
  }
  EXPECT_TRUE(std::ranges::equal(direct.pixels(), through.pixels()));
  // The font and the paint area leave no trace in the pixels, so they are compared separately.
  EXPECT_EQ(painter.font(), direct.font());
  EXPECT_EQ(painter.paint_area(), direct.paint_area());
}

// One typeface shared by painters on four threads: each canvas as if drawn alone.
TEST(TextPainter, SharesATypefaceBetweenThreads) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  // The expected picture comes from a second typeface, so the shared one has drawn nothing before
  // the threads start.
  TARNIC_TYPEFACE_OR_SKIP(alone);
  const Canvas expected = test::render_with_text(test::kScenes[2], alone);
  // The vector has its final size before any thread takes a reference to an element; growing it
  // later would leave those references dangling. The 1x1 canvases are replaced by the rendered
  // ones.
  std::vector<Canvas> canvases(4, Canvas(1, 1));
  std::vector<std::thread> threads;
  for (Canvas& canvas : canvases) {
    // Each thread writes only its own canvas and captures the typeface by value.
    threads.emplace_back([&canvas, typeface] {
      canvas = test::render_with_text(test::kScenes[2], typeface);
    });
  }
  // Every thread is joined before a canvas is read, and a thread destroyed while still joinable
  // would end the program.
  for (std::thread& thread : threads) thread.join();
  for (const Canvas& canvas : canvases) {
    EXPECT_TRUE(std::ranges::equal(canvas.pixels(), expected.pixels()));
  }
}

}  // namespace
}  // namespace tarnic
