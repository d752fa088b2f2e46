// Grid cell, theme swatch and layout switcher: geometry, small shapes, clicks, presses and keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "recording.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using test::Calls;
using test::click;
using test::count_starting;
using test::has;
using test::painted;

// Stands in the theme test for the largest index a swatch can hold, where adding 1 in 32 bits
// would overflow.
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

// --- VidGridCell ------------------------------------------------------------------------------

TEST(VidGridCellTest, PaintsBandsPanelBorderLabelDotAndTime) {
  // The first twelve calls are six bands over the cell inset by 3 pixels on each side, 232 x 170.
  // Band i starts at 23 + i * 170 / 6 rounded down, so starts lie 28 or 29 rows apart. Each band
  // is 29 high, so neighbours meet or overlap by one row and leave no gap. The order counts too,
  // since later calls paint over earlier ones: the panel covers the bands, then three nested
  // frames follow, each moved in by 1 and 2 smaller (237, 235, 233).
  const Calls expected = {
      "set_color 0x14202e", "fill_rect 13 23 232 29", "set_color 0x1b2f42",
      "fill_rect 13 51 232 29", "set_color 0x23405a", "fill_rect 13 79 232 29",
      "set_color 0x1b2f42", "fill_rect 13 108 232 29", "set_color 0x14202e",
      "fill_rect 13 136 232 29", "set_color 0x0d1620", "fill_rect 13 164 232 29",
      "set_color 0x0a0f16", "fill_rect 107 54 44 126", "set_color 0x475569",
      "draw_rect 107 54 44 125", "set_color 0x38bdf8", "draw_rect 10 20 237 175",
      "set_color 0x38bdf8", "draw_rect 11 21 235 173", "set_color 0x38bdf8",
      "draw_rect 12 22 233 171", "set_color 0xc81e1e", "fill_rect 18 28 52 18",
      "set_color 0xf1f5f9", R"(draw_text 23 41 "CAM 1")", "set_color 0xff4d4d",
      "fill_arc 224 31 12 12 0 23040", "set_color 0x94a3b8", R"(draw_text 20 186 "00:12:34")"};
  EXPECT_EQ(painted(VidGridCell(10, 20, 238, 176)), expected);
}

TEST(VidGridCellTest, LowCellsLoseTheCentrePanelAndNarrowOnesTheBands) {
  struct Case {
    std::int32_t w, h;
    bool panel_fill, panel_outline, bands;
  };
  // The sizes sit on both sides of each limit. The panel fill is h - 50 high and its outline h -
  // 51, so h = 51 leaves a fill of 1 row and an outline of 0, which is dropped. The bands vanish
  // at w = 6, where the inset width w - 6 reaches 0. They survive down to h = 1, which fits a band
  // height of (h - 6) / 6 + 1 with truncating division: -5 / 6 + 1 is 1, while h = 0 gives -6 / 6
  // + 1 = 0.
  const Case cases[] = {
      {238, 52, true, true, true},   {238, 51, true, false, true}, {238, 50, false, false, true},
      {238, 1, false, false, true},  {238, 0, false, false, false}, {7, 176, true, true, true},
      {6, 176, true, true, false},
  };
  for (const Case& c : cases) {
    VidGridCell cell(10, 20, c.w, c.h);
    const Calls calls = painted(cell);
    // The panel stays 44 wide however narrow the cell is, centred by w / 2 - 22. A cell 7 wide
    // puts it at 10 + 3 - 22 = -9, well outside the cell.
    const std::string left = std::to_string(10 + c.w / 2 - 22);
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    EXPECT_EQ(has(calls, "fill_rect " + left + " 54 44 " + std::to_string(c.h - 50)),
              c.panel_fill);
    EXPECT_EQ(has(calls, "draw_rect " + left + " 54 44 " + std::to_string(c.h - 51)),
              c.panel_outline);
    // In the full call list this colour belongs to the sixth band alone, so finding it is enough
    // to tell that the bands were painted.
    EXPECT_EQ(has(calls, "set_color 0x0d1620"), c.bands);
    EXPECT_TRUE(has(calls, R"(draw_text 23 41 "CAM 1")"));
  }
}

// The cell starts out selected, so the first click clears the flag and the second sets it again.
// The idle colour must appear three times, once for each nested border frame; a smaller count
// would mean that part of the border kept the accent.
TEST(VidGridCellTest, ACompletedClickTogglesTheSelectionBorder) {
  VidGridCell cell(10, 20, 238, 176);
  cell.camera = 12;
  click(cell, 100, 100);
  EXPECT_FALSE(cell.selected);
  const Calls calls = painted(cell);
  EXPECT_TRUE(has(calls, R"(draw_text 23 41 "CAM 12")"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "set_color 0x33415e"), 3);
  click(cell, 100, 100);
  EXPECT_TRUE(cell.selected);
  EXPECT_EQ(cell.clicks, 2u);
}

// --- VidThemeSwatch ---------------------------------------------------------------------------

TEST(VidThemeSwatchTest, PaintsThePresetSquareDotNameAndNumber) {
  struct Case {
    const char* label;
    std::int32_t w, h;
    Calls calls;
  };
  // All four rows fit one square side, s = min(w - 90, h - 64): 238 x 176 gives min(148, 112) =
  // 112. The square starts at (24, 50), the dot is centred at (24 + s / 2, 44 + s / 2) and the
  // texts start at 38 + s, here 150. With s at 0 or below, the square, its strip and its outline
  // are dropped, but the dot and texts still follow s. The outline is s - 1 wide, so at s = 1 it
  // is dropped while the fill remains.
  const Case cases[] = {
      {"238 x 176 at index 1",
       238,
       176,
       {"set_color 0x1f2937", "fill_rect 10 20 238 176", "set_color 0x33415e",
        "draw_rect 10 20 237 175", "set_color 0x94a3b8", R"(draw_text 16 34 "THEME")",
        "set_color 0x111827", "fill_rect 24 50 112 112", "set_color 0xbd93f9",
        "fill_rect 24 150 112 12", "set_color 0xbd93f9", "fill_arc 68 88 24 24 0 23040",
        "set_color 0xbd93f9", "draw_rect 24 50 111 111", "set_color 0xf1f5f9",
        R"(draw_text 150 74 "Dracula")", "set_color 0x94a3b8", R"(draw_text 150 92 "2/20")"}},
      {"s = 0: only the dot, name and number",
       238,
       64,
       {"set_color 0x1f2937", "fill_rect 10 20 238 64", "set_color 0x33415e",
        "draw_rect 10 20 237 63", "set_color 0x94a3b8", R"(draw_text 16 34 "THEME")",
        "set_color 0xbd93f9", "fill_arc 12 32 24 24 0 23040", "set_color 0xf1f5f9",
        R"(draw_text 38 74 "Dracula")", "set_color 0x94a3b8", R"(draw_text 38 92 "2/20")"}},
      {"s = -10 from the width: the dot and texts move left",
       80,
       176,
       {"set_color 0x1f2937", "fill_rect 10 20 80 176", "set_color 0x33415e",
        "draw_rect 10 20 79 175", "set_color 0x94a3b8", R"(draw_text 16 34 "THEME")",
        "set_color 0xbd93f9", "fill_arc 7 27 24 24 0 23040", "set_color 0xf1f5f9",
        R"(draw_text 28 74 "Dracula")", "set_color 0x94a3b8", R"(draw_text 28 92 "2/20")"}},
      {"s = 1: the square without an outline",
       238,
       65,
       {"set_color 0x1f2937", "fill_rect 10 20 238 65", "set_color 0x33415e",
        "draw_rect 10 20 237 64", "set_color 0x94a3b8", R"(draw_text 16 34 "THEME")",
        "set_color 0x111827", "fill_rect 24 50 1 1", "set_color 0xbd93f9",
        "fill_rect 24 39 1 12", "set_color 0xbd93f9", "fill_arc 12 32 24 24 0 23040",
        "set_color 0xf1f5f9", R"(draw_text 39 74 "Dracula")", "set_color 0x94a3b8",
        R"(draw_text 39 92 "2/20")"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(painted(VidThemeSwatch(10, 20, c.w, c.h)), c.calls) << c.label;
  }
}

// Focus and selection are set to opposite values, so a swatch that mixed up the two flags would
// swap the colours and fail both checks.
TEST(VidThemeSwatchTest, FocusAndSelectionColourTheFrames) {
  VidThemeSwatch swatch(10, 20, 238, 176);
  swatch.common.focused = true;
  swatch.selected = false;
  const Calls calls = painted(swatch);
  EXPECT_EQ(calls.at(2), "set_color 0xbd93f9");  // panel frame in the preset colour
  EXPECT_EQ(calls.at(12), "set_color 0x33415e");  // square outline idle
  EXPECT_EQ(calls.at(13), "draw_rect 24 50 111 111");
}

// Starting at 19 tests the step from the last preset back to 0. Twenty more clicks then make one
// whole round and end at 0 again, while the click count runs on to 21.
TEST(VidThemeSwatchTest, ClicksStepThroughTheTwentyPresetsAndSelect) {
  VidThemeSwatch swatch(10, 20, 238, 176);
  swatch.theme_index = 19;
  swatch.selected = false;
  click(swatch, 100, 100);
  EXPECT_EQ(swatch.theme_index, 0);
  EXPECT_TRUE(swatch.selected);
  const Calls calls = painted(swatch);
  EXPECT_TRUE(has(calls, R"(draw_text 150 74 "Midnight")"));
  EXPECT_TRUE(has(calls, R"(draw_text 150 92 "1/20")"));

  for (int i = 0; i < 20; ++i) click(swatch, 100, 100);
  EXPECT_EQ(swatch.theme_index, 0);
  EXPECT_EQ(swatch.clicks, 21u);
}

TEST(VidThemeSwatchTest, OutOfRangeIndicesReadAndStepByTheirRemainder) {
  struct Case {
    std::int32_t index;
    const char* name;
    const char* number;
    std::int32_t next;
  };
  // The name uses the index reduced to 0..19, but the number shows index + 1 unreduced, hence
  // "-20/20" for -21. For the largest index that sum is 2147483648, which needs more than 32 bits.
  const Case cases[] = {
      {-1, "Ember", "0/20", 0},
      {-21, "Ember", "-20/20", 0},
      {-5, "Ocean", "-4/20", 16},  // -4 is negative, so its remainder needs 20 added
      {20, "Midnight", "21/20", 1},
      {int_max, "Solarized", "2147483648/20", 8},  // 2^31 - 1 is 7 modulo 20
  };
  for (const Case& c : cases) {
    VidThemeSwatch swatch(10, 20, 238, 176);
    swatch.theme_index = c.index;
    const Calls calls = painted(swatch);
    SCOPED_TRACE(c.index);
    // Positions 15 and 17 hold the name and number texts because at 238 x 176 no shape is empty
    // and none of the calls before them is skipped.
    EXPECT_EQ(calls.at(15), std::string("draw_text 150 74 \"") + c.name + "\"");
    EXPECT_EQ(calls.at(17), std::string("draw_text 150 92 \"") + c.number + "\"");
    click(swatch, 100, 100);
    EXPECT_EQ(swatch.theme_index, c.next);
  }
}

// --- VidLayoutSwitcher ------------------------------------------------------------------------

TEST(VidLayoutSwitcherTest, Paints238WideMiniaturesWithTheChosenOneInTheAccent) {
  // The numbers fit a miniature side of (238 - 40) / 4 = 49 with a gap of 4, so miniatures start
  // 53 apart at 22, 75, 128 and 181. The side is divided by the column count, giving cells 49, 24,
  // 16 and 12 wide, each painted 3 smaller. The cell height is 49 / 2 = 24 for every choice, so
  // choice 1 fills just the upper half of its square.
  const Calls expected = {
      "set_color 0x1f2937", "fill_rect 10 20 238 176", "set_color 0x33415e",
      "draw_rect 10 20 237 175", "set_color 0x94a3b8", R"(draw_text 16 34 "LAYOUT")",
      // choice 1
      "set_color 0x64748b", "fill_rect 22 54 46 21", "set_color 0x94a3b8",
      R"(draw_text 42 184 "1")",
      // choice 4
      "set_color 0x38bdf8", "fill_rect 75 54 21 21", "set_color 0x38bdf8",
      "fill_rect 99 54 21 21", "set_color 0x38bdf8", "fill_rect 75 78 21 21",
      "set_color 0x38bdf8", "fill_rect 99 78 21 21", "set_color 0xf1f5f9",
      R"(draw_text 95 184 "4")",
      // choice 6
      "set_color 0x64748b", "fill_rect 128 54 13 21", "set_color 0x64748b",
      "fill_rect 144 54 13 21", "set_color 0x64748b", "fill_rect 160 54 13 21",
      "set_color 0x64748b", "fill_rect 128 78 13 21", "set_color 0x64748b",
      "fill_rect 144 78 13 21", "set_color 0x64748b", "fill_rect 160 78 13 21",
      "set_color 0x94a3b8", R"(draw_text 148 184 "6")",
      // choice 8
      "set_color 0x64748b", "fill_rect 181 54 9 21", "set_color 0x64748b",
      "fill_rect 193 54 9 21", "set_color 0x64748b", "fill_rect 205 54 9 21",
      "set_color 0x64748b", "fill_rect 217 54 9 21", "set_color 0x64748b",
      "fill_rect 181 78 9 21", "set_color 0x64748b", "fill_rect 193 78 9 21",
      "set_color 0x64748b", "fill_rect 205 78 9 21", "set_color 0x64748b",
      "fill_rect 217 78 9 21", "set_color 0x94a3b8", R"(draw_text 201 184 "8")"};
  EXPECT_EQ(painted(VidLayoutSwitcher(10, 20, 238, 176)), expected);
}

// The cell height is half the miniature side, so it can rule out choice 1 too. At 72 the side is 8
// and the height 4, which still paints 1 row; at 71 the side is 7 and the height 3, so nothing is
// left for any choice.
TEST(VidLayoutSwitcherTest, NarrowSwitchersDropMiniaturesWhoseCellsGetTooSmall) {
  struct Case {
    std::int32_t w;
    long cells;
  };
  // 72 wide: cells of 8 and 4 px for choices 1 and 4, 2 px (too small) for 6 and 8.
  const Case cases[] = {{238, 19}, {72, 5}, {71, 0}, {22, 0}, {0, 0}};
  for (const Case& c : cases) {
    const Calls calls = painted(VidLayoutSwitcher(10, 20, c.w, 176));
    // The switcher's own background is a fill_rect as well, painted when the width is positive,
    // and must be taken off the count of cells.
    const long panel = c.w > 0 ? 1 : 0;
    EXPECT_EQ(count_starting(calls, "fill_rect") - panel, c.cells) << "w = " << c.w;
    // The caption and the four choice numbers are painted even when no miniature fits.
    EXPECT_EQ(count_starting(calls, "draw_text"), 5) << "w = " << c.w;
  }
}

TEST(VidLayoutSwitcherTest, PressSelectsTheMiniatureUnderThePointer) {
  struct Case {
    const char* label;
    std::int32_t w, dx, button;
    std::int32_t layout;
  };
  // The results fit a stride of (w - 40) / 4 + 4 and an index of (dx - 12) / stride, both
  // truncating, clamped to 0..3. At 238 the stride is 53: dx 5 gives -7 / 53 = 0 and dx 230 gives
  // 218 / 53 = 4, clamped to 3. Widths 21 to 24 give stride 0, which cannot be divided by and
  // selects the first. Width 20 gives -1, so dx 5 yields 7, clamped to the last.
  const Case cases[] = {
      {"left margin truncates to the first", 238, 5, 1, 1},
      {"second miniature", 238, 100, 1, 4},
      {"past the last clamps to it", 238, 230, 1, 8},
      {"wheel buttons select too", 238, 130, 5, 6},
      {"stride 0 at width 21", 21, 20, 1, 1},
      {"stride 0 at width 22", 22, 5, 1, 1},
      {"stride 0 at width 24", 24, 24, 1, 1},
      {"stride -1 at width 20", 20, 5, 1, 8},
      {"stride 1 at width 25", 25, 13, 1, 4},
  };
  for (const Case& c : cases) {
    VidLayoutSwitcher switcher(10, 20, c.w, 176);
    // 0 is none of the four choices, so the expected layout can come from nothing but the press.
    switcher.layout = 0;
    EXPECT_TRUE(switcher.on_button_press(10 + c.dx, 100, c.button)) << c.label;
    EXPECT_EQ(switcher.layout, c.layout) << c.label;
  }
}

TEST(VidLayoutSwitcherTest, ArrowKeysStepRoundTheChoices) {
  struct Case {
    std::int32_t layout;
    KeyTag key;
    bool handled;
    std::int32_t result;
  };
  // The choices run 1, 4, 6, 8 and wrap at both ends. A layout outside the list, such as 5, steps
  // as if it were the first choice: Right goes to 4 and Left wraps to 8. Other keys are reported
  // as unhandled and leave the layout alone.
  const Case cases[] = {
      {8, KeyTag::Right, true, 1}, {1, KeyTag::Left, true, 8},  {5, KeyTag::Right, true, 4},
      {5, KeyTag::Left, true, 8},  {4, KeyTag::Right, true, 6}, {6, KeyTag::Left, true, 4},
      {4, KeyTag::Up, false, 4},   {4, KeyTag::Char, false, 4},
  };
  for (const Case& c : cases) {
    VidLayoutSwitcher switcher(10, 20, 238, 176);
    switcher.layout = c.layout;
    EXPECT_EQ(switcher.on_key(Key{c.key, ' '}), c.handled) << c.layout;
    EXPECT_EQ(switcher.layout, c.result) << c.layout;
  }
}

}  // namespace
}  // namespace tarnic
