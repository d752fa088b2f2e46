/*
 * Checks the video tile's frame as recorded text lines, then the state that clicks leave behind.
 * Painting goes from back to front: bands, sun, border, play or pause glyph, bottom strip, texts;
 * several tests find a call by its place in that order. A new tile is selected and playing, and
 * tests that need another state set the field before painting or clicking. The size table shows
 * which parts drop out when their width or height falls to zero and which are painted regardless.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording.hpp"
#include "tarnic/video.hpp"

namespace {

using tarnic::test::count_starting;
using tarnic::test::has;
using tarnic::test::painted;
using tarnic::VidVideoTile;

TEST(VideoTile, PausedTileAt238By176PaintsBandsSunBorderBarsStripAndTexts) {
  VidVideoTile tile(10, 20, 238, 176);
  tile.playing = false;
  // The bands cover h - 30 = 146 rows from y + 3. Band i starts i * 146 / 8 rows down, rounded
  // down: 3 * 146 / 8 = 54 gives y = 77. Each is 146 / 8 + 1 = 19 high, so the uneven steps of 18
  // and 19 leave no gap.
  const std::vector<std::string> expected = {
      "set_color 0x1e3a5f", "fill_rect 13 23 232 19",
      "set_color 0x24507e", "fill_rect 13 41 232 19",
      "set_color 0x2b6cb0", "fill_rect 13 59 232 19",
      "set_color 0xdd6b20", "fill_rect 13 77 232 19",
      "set_color 0x975a16", "fill_rect 13 96 232 19",
      "set_color 0x2c5282", "fill_rect 13 114 232 19",
      "set_color 0x1a365d", "fill_rect 13 132 232 19",
      "set_color 0x12263f", "fill_rect 13 150 232 19",
      "set_color 0xfbd38d", "fill_arc 154 64 28 28 0 23040",
      "set_color 0x38bdf8", "draw_rect 10 20 237 175",
      "set_color 0x38bdf8", "draw_rect 11 21 235 173",
      "set_color 0x38bdf8", "draw_rect 12 22 233 171",
      "set_color 0x38bdf8", "fill_rect 22 32 5 18",
      "set_color 0x38bdf8", "fill_rect 30 32 5 18",
      "set_color 0x111827", "fill_rect 13 169 232 24",
      "set_color 0xf1f5f9", "draw_text 20 185 \"Harbour dusk\"",
      "set_color 0xf1f5f9", "draw_text 196 40 \"1080p\"",
  };
  EXPECT_EQ(painted(tile), expected);
}

TEST(VideoTile, PlayingTileDrawsTheTriangleGlyphBetweenBorderAndStrip) {
  const VidVideoTile tile(10, 20, 238, 176);
  const std::vector<std::string> calls = painted(tile);
  // A playing tile shows the triangle, a paused one the two bars. The glyph follows the innermost
  // border rectangle with one colour and 19 rows, so index 20 is already the strip's colour.
  const auto glyph = std::find(calls.begin(), calls.end(), "draw_rect 12 22 233 171") + 1;
  ASSERT_LT(glyph + 20, calls.end());
  EXPECT_EQ(*glyph, "set_color 0x38bdf8");
  // Rows y + 12 to y + 30, widest at y + 21 where the tip reaches x + 28.
  EXPECT_EQ(glyph[1], "draw_line 22 32 22 32");
  EXPECT_EQ(glyph[10], "draw_line 22 41 38 41");
  EXPECT_EQ(glyph[19], "draw_line 22 50 22 50");
  EXPECT_EQ(glyph[20], "set_color 0x111827");
}

TEST(VideoTile, UnselectedTileFramesInTheIdleBorderColour) {
  VidVideoTile tile(10, 20, 238, 176);
  tile.selected = false;
  const std::vector<std::string> calls = painted(tile);
  const auto frame = std::find(calls.begin(), calls.end(), "draw_rect 10 20 237 175");
  ASSERT_NE(frame, calls.end());
  EXPECT_EQ(frame[-1], "set_color 0x33415e");
  // The colour is set again for each of the three nested border rectangles.
  EXPECT_EQ(count_starting(calls, "set_color 0x33415e"), 3);
}

TEST(VideoTile, SmallTilesDropBandsStripAndFramesButKeepSunGlyphAndTexts) {
  struct Case {
    std::int32_t w;
    std::int32_t h;
    bool bands;
    std::ptrdiff_t frames;
    bool strip;
  };
  // Bands need both w - 6 and (h - 30) / 8 + 1 above zero: 23 rows give 0 + 1, 22 give -1 + 1. The
  // frames are w - 1, w - 3 and w - 5 wide, so w = 5 keeps two. The strip has a fixed height,
  // which is why 238 x 1 still has it.
  const Case cases[] = {
      {238, 23, true, 3, true},  {238, 22, false, 3, true}, {7, 176, true, 3, true},
      {6, 176, false, 3, false}, {5, 176, false, 2, false}, {3, 176, false, 1, false},
      {2, 176, false, 1, false}, {1, 176, false, 0, false}, {238, 1, false, 0, true},
      {0, 0, false, 0, false},   {-20, -20, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    VidVideoTile tile(10, 20, c.w, c.h);
    tile.playing = false;
    const std::vector<std::string> calls = painted(tile);
    EXPECT_EQ(count_starting(calls, "set_color 0x1e3a5f"), c.bands ? 1 : 0);
    EXPECT_EQ(count_starting(calls, "draw_rect"), c.frames);
    EXPECT_EQ(count_starting(calls, "set_color 0x111827"), c.strip ? 1 : 0);
    EXPECT_EQ(count_starting(calls, "fill_arc"), 1);
    EXPECT_EQ(count_starting(calls, "fill_rect 22 32 5 18"), 1);
    EXPECT_EQ(count_starting(calls, "draw_text"), 2);
  }
}

TEST(VideoTile, TwentyThreeRowTileHasOnePixelBandsClimbingAboveTheTop) {
  // (h - 30) is negative here, so the band offsets truncate toward zero and step upwards.
  VidVideoTile tile(10, 20, 238, 23);
  const std::vector<std::string> calls = painted(tile);
  EXPECT_EQ(calls[1], "fill_rect 13 23 232 1");
  // Index 15 is the eighth band's rectangle: 7 * -7 / 8 = -6, and 23 - 6 = 17.
  EXPECT_EQ(calls[15], "fill_rect 13 17 232 1");
}

TEST(VideoTile, ExtremeRectangleWrapsInsteadOfOverflowing) {
  VidVideoTile tile(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
  const std::vector<std::string> calls = painted(tile);
  // x + w - 52 is 4294967242, which is -54 in 32 bits; y + 20 wraps in the same way.
  EXPECT_TRUE(has(calls, "draw_text -54 -2147483629 \"1080p\""));
}

TEST(VideoTile, CompletedClickSelectsAndTogglesPlaying) {
  VidVideoTile tile(10, 20, 238, 176);
  tile.selected = false;
  ASSERT_TRUE(tile.on_button_press(100, 100, 1));
  ASSERT_TRUE(tile.on_button_release(100, 100, 1));
  EXPECT_EQ(tile.clicks, 1u);
  EXPECT_TRUE(tile.selected);
  EXPECT_FALSE(tile.playing);
  // The second click flips playing back but leaves selected true: a click sets the selection and
  // does not toggle it.
  ASSERT_TRUE(tile.on_button_press(100, 100, 1));
  ASSERT_TRUE(tile.on_button_release(100, 100, 1));
  EXPECT_EQ(tile.clicks, 2u);
  EXPECT_TRUE(tile.selected);
  EXPECT_TRUE(tile.playing);
}

}  // namespace
