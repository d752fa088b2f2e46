/*
 * Checks the helpers that widgets share for pointer handling and drawing. The first tests drive a
 * small widget core through handle_press and handle_release, where the pressed flag set by the
 * first decides what the second answers and counts. The others run a drawing helper against a
 * recording painter and compare the calls as text, which shows both the coordinates and whether a
 * colour was set for a shape that draws nothing. Extreme coordinates are included because the
 * helpers wrap at 32 bits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// Covers x 10 to 110 and y 20 to 60 with both ends counted as hits, which the press cases rely on.
WidgetCore probe() { return WidgetCore("Mp3TransportButton", 10, 20, 100, 40); }

TEST(HandlePressTest, AcceptsOnlyEnabledVisibleHits) {
  struct Case {
    const char* label;
    bool visible, enabled;
    std::int32_t px, py, button;
    bool accepted, pressed;
  };
  // Any button that hits a visible, enabled widget is accepted and gives it focus, but just button
  // 1 sets pressed. The far corner (110, 60) is 10 + 100 and 20 + 40 and still counts; y = 61 is
  // the first row outside.
  const Case cases[] = {
      {"primary inside", true, true, 50, 30, 1, true, true},
      {"wheel inside", true, true, 50, 30, 4, true, false},
      {"secondary on the far corner", true, true, 110, 60, 3, true, false},
      {"primary outside", true, true, 9, 30, 1, false, false},
      {"wheel outside", true, true, 50, 61, 4, false, false},
      {"hidden", false, true, 50, 30, 1, false, false},
      {"disabled", true, false, 50, 30, 1, false, false},
  };
  for (const Case& c : cases) {
    WidgetCore core = probe();
    core.visible = c.visible;
    core.enabled = c.enabled;
    EXPECT_EQ(handle_press(core, c.px, c.py, c.button), c.accepted) << c.label;
    EXPECT_EQ(core.focused, c.accepted) << c.label;
    EXPECT_EQ(core.pressed, c.pressed) << c.label;
  }
}

// A press that misses leaves the focus as it was, so moving focus away from a widget is up to the
// caller.
TEST(HandlePressTest, NeverClearsFocus) {
  WidgetCore core = probe();
  core.focused = true;
  EXPECT_FALSE(handle_press(core, 0, 0, 1));
  EXPECT_TRUE(core.focused);
}

TEST(HandleReleaseTest, CountsOnlyCompletedPrimaryClicksAndAlwaysClearsPressed) {
  struct Case {
    const char* label;
    std::int32_t press_button;
    std::int32_t px, py, release_button;
    bool answer;
    std::uint32_t clicks;
  };
  // The answer tells whether a primary press was pending, not whether a click was counted. A click
  // also needs button 1 released inside, so a release at x = 200 answers true and counts nothing.
  const Case cases[] = {
      {"primary click", 1, 50, 30, 1, true, 1},
      {"primary released outside", 1, 200, 30, 1, true, 0},
      {"primary press, wheel release", 1, 50, 30, 4, true, 0},
      {"wheel press, primary release", 4, 50, 30, 1, false, 0},
      {"wheel press and release", 4, 50, 30, 4, false, 0},
      {"no press", 0, 50, 30, 1, false, 0},
  };
  for (const Case& c : cases) {
    WidgetCore core = probe();
    // 0 stands for no press at all, which leaves the core untouched before the release.
    if (c.press_button != 0) {
      ASSERT_TRUE(handle_press(core, 50, 30, c.press_button)) << c.label;
    }
    std::uint32_t clicks = 0;
    EXPECT_EQ(handle_release(core, clicks, c.px, c.py, c.release_button), c.answer) << c.label;
    EXPECT_EQ(clicks, c.clicks) << c.label;
    EXPECT_FALSE(core.pressed) << c.label;
  }
}

TEST(HandleReleaseTest, WidgetHiddenWhilePressedCountsNoClick) {
  WidgetCore core = probe();
  ASSERT_TRUE(handle_press(core, 50, 30, 1));
  // Hiding the widget between press and release shows that the release tests for a hit again: the
  // pending press is still answered, but no click results.
  core.visible = false;
  std::uint32_t clicks = 0;
  EXPECT_TRUE(handle_release(core, clicks, 50, 30, 1));
  EXPECT_EQ(clicks, 0U);
}

TEST(HandleReleaseTest, ClickCounterWrapsAtTwoToTheThirtyTwo) {
  WidgetCore core = probe();
  ASSERT_TRUE(handle_press(core, 50, 30, 1));
  std::uint32_t clicks = std::numeric_limits<std::uint32_t>::max();
  EXPECT_TRUE(handle_release(core, clicks, 50, 30, 1));
  EXPECT_EQ(clicks, 0U);
}

// Gives each drawing its own recorder, so the returned list holds the calls of that drawing alone.
std::vector<std::string> record(const std::function<void(Painter&)>& draw) {
  RecordingPainter painter;
  draw(painter);
  return painter.calls();
}

std::string row(std::int32_t y, std::int32_t from, std::int32_t to) {
  return "draw_line " + std::to_string(from) + " " + std::to_string(y) + " " + std::to_string(to) +
         " " + std::to_string(y);
}

TEST(FillTriangleTest, PointingRightDrawsOneRowPerScanline) {
  // The sloping edge moves 18 columns in 10 rows, and the offset from each edge's upper end is
  // truncated. Row 11 ends at 10 + 1 = 11, and row 21 at 28 - 1 = 27, since -1.8 becomes -1. Rows
  // 10 to 30 inclusive make 21 calls after the colour.
  const auto calls = record([](Painter& p) { fill_triangle(p, 10, 10, 10, 30, 28, 20, 0xE2E8F0); });
  ASSERT_EQ(calls.size(), 1U + 21U);
  EXPECT_EQ(calls[0], "set_color 0xe2e8f0");
  EXPECT_EQ(calls[1], row(10, 10, 10));
  EXPECT_EQ(calls[2], row(11, 10, 11));
  EXPECT_EQ(calls[11], row(20, 10, 28));
  EXPECT_EQ(calls[12], row(21, 10, 27));
  EXPECT_EQ(calls[21], row(30, 10, 10));
}

// The flat edge from 10 to 30 is not drawn in full: row 10 is a single point, and the full slopes
// begin on row 11, one column in from either side.
TEST(FillTriangleTest, FlatTopCoversOnlyTheFirstVertexInItsFirstRow) {
  const auto calls = record([](Painter& p) { fill_triangle(p, 10, 10, 30, 10, 20, 20, 0xE2E8F0); });
  ASSERT_EQ(calls.size(), 1U + 11U);
  EXPECT_EQ(calls[1], row(10, 10, 10));
  EXPECT_EQ(calls[2], row(11, 11, 29));
  EXPECT_EQ(calls[11], row(20, 20, 20));
}

TEST(FillTriangleTest, VertexOrderDoesNotChangeTheRows) {
  const auto given = record([](Painter& p) { fill_triangle(p, 10, 10, 10, 30, 28, 20, 1); });
  const auto rotated = record([](Painter& p) { fill_triangle(p, 28, 20, 10, 10, 10, 30, 1); });
  EXPECT_EQ(given, rotated);
}

// With no height there is no slope to follow, so the row covers the first vertex alone and does
// not stretch to x = 10.
TEST(FillTriangleTest, ThreePointsOnOneRowMakeASingleCall) {
  const auto calls = record([](Painter& p) { fill_triangle(p, 0, 0, 5, 0, 10, 0, 0x38BDF8); });
  EXPECT_EQ(calls, (std::vector<std::string>{"set_color 0x38bdf8", "draw_line 0 0 0 0"}));
}

TEST(FillTriangleTest, ExtremeCoordinatesWrapInsteadOfOverflowing) {
  const auto calls =
      record([](Painter& p) { fill_triangle(p, int_min, 0, int_max, 1, 0, 2, 0xF8FAFC); });
  // On row 1 the long edge is halfway from int_min to 0. The difference 0 - int_min wraps back to
  // int_min, half of it is -2^30, and int_min - 2^30 wraps to 2^30 = 1073741824. Doing this in 64
  // bits would give -2^30 and change the row.
  EXPECT_EQ(calls, (std::vector<std::string>{"set_color 0xf8fafc", row(0, int_min, int_min),
                                             row(1, 1073741824, int_max), row(2, int_min, 0)}));
}

// The last row is int_max itself, so the fill has to stop there without stepping to a row after
// it, which 32 bits cannot hold.
TEST(FillTriangleTest, BottomRowAtTheIntegerLimitEndsTheFill) {
  const auto calls =
      record([](Painter& p) { fill_triangle(p, 0, int_max - 1, 4, int_max, 0, int_max, 1); });
  EXPECT_EQ(calls, (std::vector<std::string>{"set_color 0x000001", row(int_max - 1, 0, 0),
                                             row(int_max, 0, 4)}));
}

TEST(FillTriangleTest, TriangleTallerThanTheRowRangeMakesNoCall) {
  struct Case {
    const char* name;
    std::int32_t x0, y0, x1, y1, x2, y2;
  };
  // A play glyph on the centre row INT32_MAX - 3, whose lower corner cy + 11 wrapped around.
  const std::int32_t cy = int_max - 3;
  // int_max - 3 + 11 is 8 past the limit and wraps to int_min + 7, making this corner the top
  // vertex.
  const std::int32_t below = int_min + 7;
  // What matters is the distance from top to bottom row. From int_min to 0 it is 2^31, one more
  // than int_max, and already the whole shape is skipped, including its set_color.
  const Case cases[] = {
      {"glyph whose lower corner wrapped", 14, cy - 11, 14, below, 32, cy},
      {"every row of the range", 0, int_min, 0, int_max, 5, 0},
      {"one row more than the range holds", 0, int_min, 9, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto calls =
        record([&](Painter& p) { fill_triangle(p, c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, 1); });
    EXPECT_TRUE(calls.empty()) << c.name;
  }
}

TEST(DrawingHelpersTest, EmptyShapesMakeNoPainterCall) {
  // An empty shape must not even set the colour. A radius of int_min also has to be turned away
  // before it is doubled, because twice int_min wraps to 0.
  const std::function<void(Painter&)> empty_shapes[] = {
      [](Painter& p) { fill_circle(p, 50, 40, 0, 1); },
      [](Painter& p) { fill_circle(p, 50, 40, -3, 1); },
      [](Painter& p) { stroke_circle(p, 50, 40, 0, 1); },
      [](Painter& p) { stroke_circle(p, 50, 40, int_min, 1); },
      [](Painter& p) { fill_box(p, 0, 0, 0, 10, 1); },
      [](Painter& p) { fill_box(p, 0, 0, 10, -1, 1); },
      [](Painter& p) { stroke_box(p, 0, 0, 0, 10, 1); },
      [](Painter& p) { stroke_box(p, 0, 0, 10, 0, 1); },
      [](Painter& p) { paint_panel(p, WidgetCore("Panel", 5, 5, 0, 10), 1); },
  };
  for (std::size_t i = 0; i < std::size(empty_shapes); ++i) {
    EXPECT_TRUE(record(empty_shapes[i]).empty()) << "shape " << i;
  }
}

TEST(DrawingHelpersTest, EachShapeSetsItsColourThenDrawsOnce) {
  struct Case {
    std::function<void(Painter&)> draw;
    const char* shape;
  };
  // Circles become a box at (cx - r, cy - r) with sides 2 * r, in wrapping arithmetic: a radius of
  // int_max doubles to -2 and is still passed on, since the radius itself is positive. stroke_box
  // hands its sides over unreduced, unlike the frame of paint_panel.
  const Case cases[] = {
      {[](Painter& p) { fill_circle(p, 50, 40, 5, 0x123456); }, "fill_arc 45 35 10 10 0 23040"},
      {[](Painter& p) { stroke_circle(p, 50, 40, 5, 0x123456); }, "draw_arc 45 35 10 10 0 23040"},
      {[](Painter& p) { fill_circle(p, 0, 0, 1, 0x123456); }, "fill_arc -1 -1 2 2 0 23040"},
      {[](Painter& p) { fill_circle(p, int_max, 0, int_max, 0x123456); },
       "fill_arc 0 -2147483647 -2 -2 0 23040"},
      {[](Painter& p) { fill_box(p, 1, 2, 3, 4, 0x123456); }, "fill_rect 1 2 3 4"},
      {[](Painter& p) { stroke_box(p, 1, 2, 1, 1, 0x123456); }, "draw_rect 1 2 1 1"},
      {[](Painter& p) { stroke_line(p, 7, 7, 7, 7, 0x123456); }, "draw_line 7 7 7 7"},
      {[](Painter& p) { draw_label(p, 6, 14, "EQ 60Hz", 0x123456); }, "draw_text 6 14 \"EQ 60Hz\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record(c.draw), (std::vector<std::string>{"set_color 0x123456", c.shape}));
  }
}

// The frame's sides are one less than the panel's, so at 1 x 1 they are 0 and the frame is dropped
// along with its colour.
TEST(PaintPanelTest, OnePixelPanelIsFilledWithoutAFrame) {
  const auto calls = record([](Painter& p) { paint_panel(p, WidgetCore("Panel", 3, 4, 1, 1), 1); });
  EXPECT_EQ(calls, (std::vector<std::string>{"set_color 0x1f2937", "fill_rect 3 4 1 1"}));
}

// The fill is skipped because the sides are negative, but int_min - 1 wraps to 2147483647, a
// positive side, so the frame is drawn.
TEST(PaintPanelTest, SidesOfInt32MinWrapToAFrameWithoutAFill) {
  const auto calls =
      record([](Painter& p) { paint_panel(p, WidgetCore("Panel", 5, 5, int_min, int_min), 1); });
  EXPECT_EQ(calls, (std::vector<std::string>{"set_color 0x33415e",
                                             "draw_rect 5 5 2147483647 2147483647"}));
}

// Focus changes the frame colour alone; the fill and both rectangles stay the same.
TEST(PaintPanelTest, FrameUsesTheAccentOnlyWhileFocused) {
  WidgetCore core("Panel", 10, 20, 100, 40);
  const auto idle = record([&](Painter& p) { paint_panel(p, core, 0x38BDF8); });
  EXPECT_EQ(idle, (std::vector<std::string>{"set_color 0x1f2937", "fill_rect 10 20 100 40",
                                            "set_color 0x33415e", "draw_rect 10 20 99 39"}));
  core.focused = true;
  const auto focused = record([&](Painter& p) { paint_panel(p, core, 0x38BDF8); });
  EXPECT_EQ(focused, (std::vector<std::string>{"set_color 0x1f2937", "fill_rect 10 20 100 40",
                                               "set_color 0x38bdf8", "draw_rect 10 20 99 39"}));
}

}  // namespace
}  // namespace tarnic
