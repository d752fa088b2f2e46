/*
 * Draws on small canvases and compares the result with hand-made character pictures or, where
 * positions and sizes are swept, with a plain reference that marks pixel after pixel in a
 * `Sketch`. Many canvases come from `inked_canvas` with the ink already set, and `picture` turns
 * them into text for the comparison; tests that care about padding read the raw pixels instead.
 * State, copying, text measuring and the defaults of the `Painter` interface are tested beside the
 * drawing, and the last test takes positions and sizes to the 32-bit limits.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ink_picture.hpp"
#include "support/pixels.hpp"
#include "tarnic/canvas.hpp"

namespace tarnic {
namespace {

using test::blank;
using test::inked_canvas;
using test::kInk;
using test::packed_pixels;
using test::picture;
using test::Sketch;

// The colour a canvas has when no background is given; pixels that no call touched are expected to
// hold it still.
constexpr Rgb kFresh = 0x202020;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Every stored pixel alike, padding included (std::ranges::equal is missing in the web's libc++).
bool same_pixels(const Canvas& a, const Canvas& b) {
  const auto pa = a.pixels();
  const auto pb = b.pixels();
  // The four-iterator form also compares lengths, so canvases with unlike amounts of storage
  // differ instead of being read past the end. Width and height are not compared.
  return std::equal(pa.begin(), pa.end(), pb.begin(), pb.end());
}

TEST(CanvasTest, ConstructionClampsSizesToOneAndFillsDarkGrey) {
  struct Case {
    std::int32_t width, height, expected_width, expected_height;
  };
  const Case cases[] = {
      {0, -5, 1, 1}, {1024, 640, 1024, 640}, {3, kMin, 3, 1}, {kMin, 2, 1, 2}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const Canvas canvas(c.width, c.height);
    EXPECT_EQ(canvas.width(), c.expected_width);
    EXPECT_EQ(canvas.height(), c.expected_height);
    const std::vector<Rgb> pixels = packed_pixels(canvas);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.expected_width) *
                                 static_cast<std::size_t>(c.expected_height));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kFresh),
              static_cast<std::ptrdiff_t>(pixels.size()));
    EXPECT_EQ(canvas.color(), 0u);
    EXPECT_EQ(canvas.line_width(), 1);
    EXPECT_EQ(canvas.font(), std::nullopt);
  }
}

// (2^31 - 1)^2 pixels, whose byte count is past any address space and wraps a 32-bit size_t.
TEST(CanvasTest, ConstructionOfMorePixelsThanAVectorHoldsThrowsLengthError) {
  EXPECT_THROW(Canvas(kMax, kMax), std::length_error);
}

TEST(CanvasTest, ClearSetsEveryPixelAndKeepsTheDrawingColour) {
  Canvas canvas(5, 3);
  canvas.set_color(kInk);
  canvas.clear(0x111827);
  const std::vector<Rgb> pixels = packed_pixels(canvas);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), Rgb{0x111827}), 15);
  EXPECT_EQ(canvas.color(), kInk);
}

TEST(CanvasTest, RowsOfWidthsThatAreMultiplesOf32PixelsArePaddedByOneCacheLine) {
  const std::pair<std::int32_t, std::int32_t> strides[] = {
      {1, 1}, {31, 31}, {32, 48}, {33, 33}, {48, 48}, {64, 80}, {1024, 1040}, {1536, 1552}};
  for (const auto& [width, stride] : strides) {
    const Canvas canvas(width, 2);
    // Of the widths listed, only exact multiples of 32 grow, by 16 pixels of four bytes: 32
    // becomes 48, while 33 and 48 itself stay.
    EXPECT_EQ(canvas.stride(), stride) << width;
    EXPECT_EQ(canvas.pixels().size(), 2 * static_cast<std::size_t>(stride)) << width;
    EXPECT_EQ(canvas.row(1).data(), canvas.pixels().data() + stride) << width;
    EXPECT_EQ(canvas.row(1).size(), static_cast<std::size_t>(width)) << width;
  }
}

// Every kind of call reaching past the right edge, on rows that have padding after them.
TEST(CanvasTest, DrawingLeavesThePaddingWithTheColourOfTheLastClear) {
  const std::vector<Rgb> image(64 * 8, kInk);
  const std::function<void(Canvas&)> draws[] = {
      [](Canvas& c) { c.fill_rect(kMin / 2, kMin / 2, kMax, kMax); },
      [](Canvas& c) { c.draw_rect(-3, -3, 40, 10); },
      [](Canvas& c) { c.draw_line(-5, 1, 70, 2); },
      [](Canvas& c) { c.draw_line(31, 0, 31, 3); },
      [](Canvas& c) { c.fill_arc(-20, -20, 90, 60, 0, 23040); },
      [](Canvas& c) { c.draw_arc(20, 0, 20, 3, 0, 23040); },
      [&](Canvas& c) { c.draw_image(-7, -1, 64, 8, image); },
  };
  for (std::size_t i = 0; i < std::size(draws); ++i) {
    Canvas canvas = inked_canvas(32, 4, 3);
    // The clear gives the padding a colour unlike the ink, so that a stray write into it is seen.
    canvas.clear(0x111827);
    draws[i](canvas);
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
      // Width 32 has a stride of 48, so the padding of row y is the 16 pixels from 48 y + 32; for
      // row 1 these are pixels 80 to 95.
      const auto padding = canvas.pixels().subspan(
          static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.stride()) + 32, 16);
      EXPECT_EQ(std::count(padding.begin(), padding.end(), Rgb{0x111827}), 16)
          << "call " << i << ", row " << y;
    }
  }
}

TEST(CanvasTest, ConstructionInABackgroundIsConstructionThenClear) {
  for (const std::int32_t width : {5, 32}) {
    Canvas cleared(width, 3);
    cleared.clear(0x111827);
    const Canvas born(width, 3, 0x111827);
    EXPECT_TRUE(same_pixels(born, cleared)) << width;
    EXPECT_EQ(born.color(), 0u);
    EXPECT_EQ(born.line_width(), 1);
  }
}

TEST(CanvasTest, CopiesAreIndependentAndKeepPixelsAndState) {
  Canvas original = inked_canvas(32, 3, 2);
  original.set_font(Font{1, 2, 5});
  // Only columns 30 and 31 of rows 1 and 2 are on the canvas. That inks (31, 2), the pixel that
  // has to survive the clearing of the copy.
  original.fill_rect(30, 1, 9, 9);
  Canvas copy = original;
  EXPECT_TRUE(same_pixels(copy, original));
  EXPECT_EQ(copy.color(), kInk);
  EXPECT_EQ(copy.line_width(), 2);
  EXPECT_EQ(copy.font(), original.font());
  copy.clear(0);
  EXPECT_EQ(original.pixel(31, 2), kInk);
  // Starts at another size, so assignment has to take over the dimensions and the stride as well
  // as the pixels.
  Canvas assigned(1, 1);
  assigned = original;
  EXPECT_EQ(picture(assigned), picture(original));
  EXPECT_EQ(assigned.stride(), 48);
}

TEST(CanvasTest, SetColorStoresAllThirtyTwoBits) {
  Canvas canvas(2, 2);
  canvas.set_color(0xFF123456);
  canvas.fill_rect(0, 0, 1, 1);
  EXPECT_EQ(canvas.color(), 0xFF123456u);
  EXPECT_EQ(canvas.pixel(0, 0), 0xFF123456u);
}

TEST(CanvasTest, SetLineWidthStoresZeroAsOneAndNegativesUnchanged) {
  const std::int32_t cases[][2] = {{0, 1}, {-3, -3}, {1, 1}, {7, 7}, {kMin, kMin}, {kMax, kMax}};
  for (const auto& [width, stored] : cases) {
    Canvas canvas(1, 1);
    // The two cases differ when drawing: a frame of width 0 is drawn as one of width 1, while a
    // negative width draws no frame.
    canvas.set_line_width(width);
    EXPECT_EQ(canvas.line_width(), stored) << width;
  }
}

TEST(CanvasTest, FillRectFillsTheClippedHalfOpenRectangle) {
  struct Case {
    std::int32_t x, y, w, h;
    std::string expected;
  };
  const Case cases[] = {
      {-5, -5, 10, 10,
       "#####...\n"
       "#####...\n"
       "#####...\n"
       "#####...\n"
       "#####...\n"
       "........\n"},
      {2, 1, 3, 2,
       "........\n"
       "..###...\n"
       "..###...\n"
       "........\n"
       "........\n"
       "........\n"},
      {6, 4, 5, 5,
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "......##\n"
       "......##\n"},
      {0, 0, 0, 10, blank(8, 6)},
      {0, 0, -4, 10, blank(8, 6)},
      {0, 0, 10, -1, blank(8, 6)},
      {8, 0, 3, 3, blank(8, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
    Canvas canvas = inked_canvas(8, 6);
    // The end x + w is exclusive and the part off the canvas is cut: from -5 with a size of 10,
    // columns 0 to 4 remain. A size of zero or less, or a start at column 8, leaves the canvas
    // blank.
    canvas.fill_rect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(picture(canvas), c.expected);
  }
}

// Rows of 45 pixels start at every offset from a vector boundary, so runs of each length meet
// every alignment; a run across the whole width joins the rows into one. The portrait canvas
// shows a row limit taken from the width.
TEST(CanvasTest, FillRectSetsExactlyThePixelsOfTheRectangleAtEveryAlignmentAndLength) {
  const std::int32_t sizes[][2] = {{45, 7}, {7, 45}};
  for (const auto& [width, height] : sizes) {
    // The last pair starts one row above the canvas and ends one row below it, so with a
    // full-width run it covers all the rows.
    const std::int32_t rows[][2] = {{0, 1}, {2, 3}, {-1, height + 2}};
    for (std::int32_t x = -3; x <= width + 1; ++x) {
      for (std::int32_t w = -1; w <= width + 5; ++w) {
        for (const auto& [y, h] : rows) {
          Canvas canvas = inked_canvas(width, height);
          canvas.fill_rect(x, y, w, h);
          // The reference does no clipping of its own, so it relies on `set` passing over points
          // off the sketch. With a negative w its inner loop does not run and the sketch stays
          // blank.
          Sketch expected(width, height);
          for (std::int32_t r = y; r < y + h; ++r) {
            for (std::int32_t c = x; c < x + w; ++c) expected.set(c, r);
          }
          ASSERT_EQ(picture(canvas), expected.text())
              << width << "x" << height << ": " << x << ", " << y << ", " << w << ", " << h;
        }
      }
    }
  }
}

TEST(CanvasTest, ClearSetsEveryPixelOfCanvasesOfEverySmallSize) {
  // The widths pass 32, the one in this range whose rows are padded.
  for (std::int32_t width = 1; width <= 40; ++width) {
    for (std::int32_t height = 1; height <= 3; ++height) {
      Canvas canvas(width, height);
      canvas.clear(kInk);
      const std::vector<Rgb> pixels = packed_pixels(canvas);
      EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kInk), width * height)
          << width << " x " << height;
    }
  }
}

TEST(CanvasTest, DrawRectFramesNestedOutlinesInclusiveOfTheFarEdge) {
  struct Case {
    std::int32_t line_width, x, y, w, h;
    std::string expected;
  };
  // A frame from x to x + w takes in both ends, so w = 7 spans eight columns and a box of 0 x 0 is
  // one pixel. Line width 2 at (1, 1) with 7 x 4 draws columns 1 and 8 with rows 1 and 5, then one
  // step further in columns 2 and 7 with rows 2 and 4, which leaves columns 3 to 6 of row 3 clear.
  const Case cases[] = {
      {1, 0, 0, 10, 5,
       "###########.\n"
       "#.........#.\n"
       "#.........#.\n"
       "#.........#.\n"
       "#.........#.\n"
       "###########.\n"
       "............\n"},
      // Outline 0, then the single column x = 1 for rows 1-9; outline 2 would have 2 - 4 < 0.
      {5, 0, 0, 2, 10,
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "###.........\n"
       "............\n"},
      {2, 1, 1, 7, 4,
       "............\n"
       ".########...\n"
       ".########...\n"
       ".##....##...\n"
       ".########...\n"
       ".########...\n"
       "............\n"},
      {1, 3, 2, 0, 0,
       "............\n"
       "............\n"
       "...#........\n"
       "............\n"},
      {1, -2, -1, 5, 3,
       "...#........\n"
       "...#........\n"
       "####........\n"
       "............\n"},
      {0, 2, 1, 1, 1,
       "............\n"
       "..##........\n"
       "..##........\n"
       "............\n"},
      {-3, 0, 0, 5, 3, blank(12, 4)},
      {1, 0, 0, -1, 3, blank(12, 4)},
      {1, 0, 0, 3, -1, blank(12, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.line_width << ": " << c.x << ", " << c.y
                                    << ", " << c.w << ", " << c.h);
    // A picture line is 12 characters and a line end, so 91 characters make a canvas of 7 rows.
    // Expected pictures must therefore keep to 12 columns.
    const auto rows = static_cast<std::int32_t>(c.expected.size() / 13);
    Canvas canvas = inked_canvas(12, rows, c.line_width);
    canvas.draw_rect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(picture(canvas), c.expected);
  }
}

// One outline after another, each pixel tested against the canvas, exactly as the frame is defined.
std::string outline_by_outline(std::int32_t width, std::int32_t height, std::int32_t line_width,
                               std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  Sketch sketch(width, height);
  for (std::int64_t i = 0; i < line_width; ++i) {
    // A box with h = 5 has room for three outlines, with 5, 3 and 1 left; the fourth would have
    // -1, so a thicker line adds nothing.
    if (w - 2 * i < 0 || h - 2 * i < 0) break;
    const std::int64_t left = x + i, right = x + w - i, top = y + i, bottom = y + h - i;
    for (std::int64_t c = left; c <= right; ++c) {
      sketch.set(c, top);
      sketch.set(c, bottom);
    }
    for (std::int64_t r = top; r <= bottom; ++r) {
      sketch.set(left, r);
      sketch.set(right, r);
    }
  }
  return sketch.text();
}

// On a landscape canvas and a portrait one, so that a limit taken from the wrong side shows.
TEST(CanvasTest, DrawRectSetsTheSamePixelsAsDrawingEachOutline) {
  const std::int32_t sizes[][2] = {{6, 5}, {5, 6}};
  for (const auto& [width, height] : sizes) {
    for (std::int32_t line_width = -1; line_width <= 5; ++line_width) {
      for (std::int32_t x = -4; x <= width; ++x) {
        for (std::int32_t y = -4; y <= height; ++y) {
          // Sizes go far enough for frames whose sides lie off the canvas at both ends: on the
          // canvas 6 wide, x = -4 with w = 11 has its outer sides at -4 and 7, and only inner
          // outlines bring a side into columns 0 to 5.
          for (std::int32_t w = -1; w <= width + 5; ++w) {
            for (std::int32_t h = -1; h <= height + 5; ++h) {
              Canvas canvas = inked_canvas(width, height, line_width);
              canvas.draw_rect(x, y, w, h);
              // The reference takes the stored width, as a width of 0 is stored as 1 and has to
              // draw one outline; -1 draws none.
              ASSERT_EQ(picture(canvas),
                        outline_by_outline(width, height, canvas.line_width(), x, y, w, h))
                  << width << "x" << height << ", width " << line_width << ": " << x << ", " << y
                  << ", " << w << ", " << h;
            }
          }
        }
      }
    }
  }
}

TEST(CanvasTest, TextWidthCountsCharactersTimesTheAdvance) {
  struct Case {
    std::string_view text;
    std::optional<std::uint32_t> advance;
    std::int32_t expected;
  };
  // Without a font each character counts 8; with one, it counts the font's third word. The product
  // is held at the 32-bit maximum, so two characters of that advance measure no more than one.
  const Case cases[] = {
      {"h\xC3\xA9llo", std::nullopt, 40},  // five characters in six bytes
      {"h\xC3\xA9llo", 7, 35},
      {"", std::nullopt, 0},
      {"", 9, 0},
      {"\xE6\x97\xA5\xE6\x9C\xAC", std::nullopt, 16},  // two three-byte characters
      {"\xF0\x9F\x8E\xB5!", 10, 20},                   // a four-byte character and "!"
      {"\x80\xBF", std::nullopt, 0},                   // stray continuation bytes count nothing
      {"abc", 0, 0},
      {"a", static_cast<std::uint32_t>(kMax), kMax},
      {"ab", static_cast<std::uint32_t>(kMax), kMax},  // saturates instead of wrapping
      {"a", 0x80000000u, kMax},
      {"abc", 0xFFFFFFFFu, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" advance "
                                    << (c.advance ? static_cast<std::int64_t>(*c.advance) : -1));
    Canvas canvas(1, 1);
    if (c.advance) canvas.set_font(Font{1, 2, *c.advance});
    EXPECT_EQ(canvas.text_width(c.text), c.expected);
    EXPECT_EQ(static_cast<const Painter&>(canvas).measure_text(c.text), c.expected);
  }
}

TEST(CanvasTest, CountCharactersSkipsContinuationBytes) {
  EXPECT_EQ(count_characters(""), 0);
  EXPECT_EQ(count_characters("h\xC3\xA9llo"), 5);
  // Continuation bytes, 0x80 to 0xBF, are skipped and others counted without asking whether the
  // text is valid: here 0x7F, 0xC0 and 0xFF count, which makes 3.
  EXPECT_EQ(count_characters("\x7F\x80\xBF\xC0\xFF"), 3);
}

TEST(CanvasTest, DrawTextLeavesEveryPixelUnchanged) {
  const std::int32_t positions[][2] = {{0, 0}, {1, 2}, {-5, 3}, {kMin, kMin}, {kMax, kMax}};
  for (const auto& [x, y] : positions) {
    Canvas canvas = inked_canvas(4, 3);
    canvas.draw_text(x, y, "h\xC3\xA9llo");
    canvas.draw_text(x, y, "");
    // A canvas 4 wide has no padding, so the raw pixels are just the 4 x 3 visible ones.
    EXPECT_EQ(std::count(canvas.pixels().begin(), canvas.pixels().end(), kFresh), 12);
  }
}

TEST(CanvasTest, DrawImageCopiesTheClippedBlockAndSkipsMissingSourceElements) {
  constexpr Rgb f = kFresh;
  struct Case {
    const char* name;
    std::int32_t x, y, w, h;
    std::vector<Rgb> source;
    std::vector<Rgb> expected;  // the 3 x 2 canvas, row-major
  };
  // Source element r * w + c belongs to row r, column c of the block as it was before clipping.
  // With the left column off the canvas, a 2 x 2 block still shows elements 1 and 3, values 2 and
  // 4; with only three elements, the pixel of the fourth keeps its old colour.
  const Case cases[] = {
      {"whole block inside", 1, 0, 2, 2, {1, 2, 3, 4}, {f, 1, 2, f, 3, 4}},
      {"left column clipped", -1, 0, 2, 2, {1, 2, 3, 4}, {2, f, f, 4, f, f}},
      {"short source", 0, 0, 2, 2, {1, 2, 3}, {1, 2, f, 3, f, f}},
      {"right and bottom clipped", 2, 1, 2, 2, {1, 2, 3, 4}, {f, f, f, f, f, 1}},
      {"top row clipped", 0, -1, 3, 2, {1, 2, 3, 4, 5, 6}, {4, 5, 6, f, f, f}},
      {"source longer than the block", 0, 0, 1, 1, {7, 8, 9}, {7, f, f, f, f, f}},
      {"empty source", 0, 0, 3, 2, {}, {f, f, f, f, f, f}},
      {"zero width", 0, 0, 0, 2, {1, 2, 3, 4}, {f, f, f, f, f, f}},
      {"negative height", 0, 0, 2, -1, {1, 2, 3, 4}, {f, f, f, f, f, f}},
      {"outside", 3, 0, 2, 2, {1, 2, 3, 4}, {f, f, f, f, f, f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = inked_canvas(3, 2);
    canvas.draw_image(c.x, c.y, c.w, c.h, c.source);
    EXPECT_EQ(std::vector<Rgb>(canvas.pixels().begin(), canvas.pixels().end()), c.expected);
  }
}

TEST(CanvasTest, FontIsAbsentUntilSetThenAnswersTheStoredWords) {
  Canvas canvas(1, 1);
  EXPECT_EQ(canvas.font(), std::nullopt);
  canvas.set_font(Font{0xDEADBEEF, 42, 7});
  EXPECT_EQ(canvas.font(), (Font{0xDEADBEEF, 42, 7}));
  // A default font is still a font: it has to come back as itself and not as absent.
  canvas.set_font(Font{});
  EXPECT_EQ(canvas.font(), Font{});
}

TEST(CanvasTest, KeepsTheInterfaceDefaults) {
  Canvas canvas = inked_canvas(2, 2);
  Painter& painter = canvas;
  EXPECT_EQ(painter.extra_query(), 0u);
  EXPECT_EQ(painter.extra_lookup(), std::nullopt);
  // No font is set, so this is three characters at 8 each.
  EXPECT_EQ(painter.measure_text("abc"), 24);
  EXPECT_EQ(painter.extra_metric(), 0u);
  EXPECT_EQ(painter.extra_mode(), 2);
  EXPECT_EQ(painter.extra_flags(), 0u);
  painter.extra_hook();
  EXPECT_EQ(std::count(canvas.pixels().begin(), canvas.pixels().end(), kFresh), 4);
  EXPECT_EQ(canvas.color(), kInk);
  EXPECT_EQ(canvas.line_width(), 1);
}

TEST(CanvasTest, RectanglesAndImagesAtTheThirtyTwoBitLimitsClipExactly) {
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    std::string expected;  // on a 4 x 3 canvas
  };
  // One element for blocks of up to 2^31 - 1 on a side, so only the block's first pixel can be
  // drawn. It must outlive the cases, which hold it by reference.
  const std::vector<Rgb> one_pixel = {kInk};
  const std::string nothing = blank(4, 3);
  const std::string everything = "####\n####\n####\n";
  // A start of kMin with a size of kMax has its exclusive end at -1, off the canvas; kMin + 4 ends
  // at 3 and fills columns 0 to 2. A frame includes its far edge, but that too is then -1. From a
  // start of kMax the end is 2^32 - 2, which 32 bits cannot hold with a sign.
  const Case cases[] = {
      {"fill ending at -1", [](Canvas& c) { c.fill_rect(kMin, kMin, kMax, kMax); }, nothing},
      {"fill from -1 over everything", [](Canvas& c) { c.fill_rect(-1, -1, kMax, kMax); },
       everything},
      {"fill starting at the last coordinate",
       [](Canvas& c) { c.fill_rect(kMax, kMax, kMax, kMax); }, nothing},
      {"fill of the largest negative size", [](Canvas& c) { c.fill_rect(0, 0, kMin, kMin); },
       nothing},
      {"fill from near the most negative column",
       [](Canvas& c) { c.fill_rect(kMin + 4, 1, kMax, 1); }, "....\n###.\n....\n"},
      {"frame ending at -1", [](Canvas& c) { c.draw_rect(kMin, kMin, kMax, kMax); }, nothing},
      {"frame around the canvas", [](Canvas& c) { c.draw_rect(-1, -1, kMax, kMax); }, nothing},
      {"frame from the origin", [](Canvas& c) { c.draw_rect(0, 0, kMax, kMax); },
       "####\n#...\n#...\n"},
      {"frame starting at the last coordinate", [](Canvas& c) { c.draw_rect(kMax, kMax, 0, 0); },
       nothing},
      {"frame of the widest line on a small box",
       [](Canvas& c) {
         // The box is full after two outlines, so the greatest width adds nothing more.
         c.set_line_width(kMax);
         c.draw_rect(0, 0, 2, 2);
       },
       "###.\n###.\n###.\n"},
      {"frame of the widest line around the canvas",
       [](Canvas& c) {
         // Outline 0 lies just off the canvas at -1, outline 1 covers row 0 and column 0, and the
         // next ones fill the rest.
         c.set_line_width(kMax);
         c.draw_rect(-1, -1, kMax, kMax);
       },
       everything},
      {"frame of the widest line with its inside covering the canvas",
       [](Canvas& c) {
         // The innermost of the 2^29 outlines has its left side at -2^29 - 1 and its right side at
         // 2^29, so the whole canvas lies in the hole.
         c.set_line_width(1 << 29);
         c.draw_rect(-(1 << 30), -(1 << 30), kMax, kMax);
       },
       nothing},
      {"frame of the most negative line width",
       [](Canvas& c) {
         c.set_line_width(kMin);
         c.draw_rect(0, 0, 2, 2);
       },
       nothing},
      {"image of the largest size from a short source",
       [&](Canvas& c) { c.draw_image(0, 0, kMax, kMax, one_pixel); }, "#...\n....\n....\n"},
      {"image placed at the most negative corner",
       [&](Canvas& c) { c.draw_image(kMin, kMin, kMax, kMax, one_pixel); }, nothing},
      {"image placed at the last coordinate",
       [&](Canvas& c) { c.draw_image(kMax, kMax, kMax, kMax, one_pixel); }, nothing},
      {"image of the largest negative size",
       [&](Canvas& c) { c.draw_image(0, 0, kMin, kMin, one_pixel); }, nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = inked_canvas(4, 3);
    c.draw(canvas);
    EXPECT_EQ(picture(canvas), c.expected);
  }
}

}  // namespace
}  // namespace tarnic
