/*
 * Pins down the speed dial in two ways: by recording what it paints as a list of text lines, and
 * by sending it pointer events and reading the speed back. The paint tests compare a whole list,
 * count calls or pick a line by its place from the end, so the order of the calls matters as well
 * as their arguments. Unless a row gives its own size, the dial is 238 by 176 at 10, 20.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording.hpp"
#include "tarnic/video.hpp"

namespace {

using tarnic::test::count_starting;
using tarnic::test::painted;
using tarnic::VidSpeedDial;

constexpr std::int32_t x = 10;
constexpr std::int32_t y = 20;
constexpr std::int32_t w = 238;
constexpr std::int32_t h = 176;
// r = 88, and the centre sits 4 px below the middle.
constexpr std::int32_t cx = x + 119;
constexpr std::int32_t cy = y + 92;

// Takes both ends as offsets from the dial's centre, so the tick and needle tables do not depend
// on where the widget stands.
std::string line_from_centre(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return tarnic::test::line(cx + x1, cy + y1, cx + x2, cy + y2);
}

TEST(VideoSpeedDial, DialAt238By176PaintsFaceRingsTicksNeedleHubAndText) {
  struct Tick {
    std::int32_t x1, y1, x2, y2;
  };
  // From radius 62 to 68 along the 4.7 rad sweep that starts up-left.
  const Tick ticks[] = {
      {-43, -44, -47, -48}, {-6, -61, -7, -67}, {33, -52, 36, -57}, {58, -20, 64, -22},
      {58, 20, 64, 22},     {33, 52, 36, 57},   {-6, 61, -7, 67},   {-43, 44, -47, 48},
  };
  std::vector<std::string> expected = {
      "set_color 0x1f2937", "fill_rect 10 20 238 176",
      "set_color 0x33415e", "draw_rect 10 20 237 175",
      "set_color 0x94a3b8", "draw_text 16 34 \"SPEED\"",
      "set_color 0x111827", "fill_arc 65 48 128 128 0 23040",
      "set_color 0x38bdf8", "draw_arc 65 48 128 128 0 23040",
      "set_color 0x33415e", "draw_arc 69 52 120 120 0 23040",
  };
  // Eight ticks leave seven gaps over the range from 0.25 to 2.0, which is one tick per 0.25 of
  // speed.
  for (const Tick& t : ticks) {
    expected.push_back("set_color 0x64748b");
    expected.push_back(line_from_centre(t.x1, t.y1, t.x2, t.y2));
  }
  // A new dial has speed 1.0, so its needle points along the fourth tick: 0.25 + 3 * 0.25 = 1.0.
  const std::vector<std::string> tail = {
      "set_color 0x38bdf8", line_from_centre(0, 0, 52, -18),
      "set_color 0x38bdf8", "fill_arc 124 107 10 10 0 23040",
      "set_color 0xf1f5f9", "draw_text 111 190 \"1.00x\"",
  };
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(painted(VidSpeedDial(x, y, w, h)), expected);
}

TEST(VideoSpeedDial, NeedleIsFiftySixPixelsAlongTheSpeedsAngle) {
  struct Case {
    double speed;
    std::int32_t dx, dy;
  };
  // The angle is -2.35 + 4.7 * (speed - 0.25) / 1.75 rad. For 1.0 that is about -0.336, so dx = 56
  // * 0.944 = 52.9 and dy = 56 * -0.329 = -18.4, both cut toward zero.
  const Case cases[] = {{1.0, 52, -18}, {0.25, -39, -39}, {1.25, 52, 18}, {2.0, -39, 39}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    VidSpeedDial dial(x, y, w, h);
    dial.speed = c.speed;
    const std::vector<std::string> calls = painted(dial);
    // The frame ends with colour and line for the needle, colour and arc for the hub, colour and
    // text, so the needle's line is fifth from the end.
    EXPECT_EQ(calls[calls.size() - 5], line_from_centre(0, 0, c.dx, c.dy));
  }
}

TEST(VideoSpeedDial, FaceNeedsASmallerSideAbove49AndTheInnerRingOneOfAtLeast58) {
  struct Case {
    std::int32_t w, h;
    std::ptrdiff_t fill_arcs;  // the hub, plus the face
    std::ptrdiff_t draw_arcs;  // the accent rim and the inner ring
  };
  // The radius is half the smaller side, rounded down; the face takes 24 off it and the inner ring
  // 28. A side of 49 gives 24 - 24 = 0 and no face, while 58 gives 29 - 28 = 1 and a ring.
  const Case cases[] = {
      {49, 49, 1, 0},  {50, 50, 2, 1},  {57, 57, 2, 1}, {58, 58, 2, 2},
      {238, 49, 1, 0}, {57, 176, 2, 1}, {0, 0, 1, 0},   {-100, 300, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const std::vector<std::string> calls = painted(VidSpeedDial(x, y, c.w, c.h));
    EXPECT_EQ(count_starting(calls, "fill_arc"), c.fill_arcs);
    EXPECT_EQ(count_starting(calls, "draw_arc"), c.draw_arcs);
    EXPECT_EQ(count_starting(calls, "draw_line"), 9);
    EXPECT_EQ(count_starting(calls, "draw_text"), 2);
  }
}

TEST(VideoSpeedDial, SpeedTextHasTwoDecimalsRoundedHalfToEven) {
  struct Case {
    double speed;
    const char* text;
  };
  // 1.125 and 1.375 are exact in binary, so they are true ties, and both results end in an even
  // digit.
  const Case cases[] = {{1.0, "1.00x"},   {0.25, "0.25x"}, {2.0, "2.00x"},
                        {1.125, "1.12x"}, {1.375, "1.38x"}};
  for (const Case& c : cases) {
    VidSpeedDial dial(x, y, w, h);
    dial.speed = c.speed;
    EXPECT_EQ(painted(dial).back(), "draw_text 111 190 \"" + std::string(c.text) + "\"");
  }
}

TEST(VideoSpeedDial, PressMapsThePointerLinearlyAcrossTheWidth) {
  struct Case {
    std::int32_t width;
    std::int32_t px;
    std::int32_t button;
    double speed;
  };
  // The speed is 0.25 + 1.75 * (px - x) / width, so 119 of 238 gives 1.125. A press at x + width
  // still counts as inside.
  const Case cases[] = {
      {w, x, 1, 0.25},   {w, x + w, 1, 2.0}, {w, x + 119, 1, 1.125}, {w, x + 119, 2, 1.125},
      {w, x + 119, 3, 1.125}, {1, x, 1, 0.25}, {1, x + 1, 1, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " wide, px = x + " + std::to_string(c.px - x));
    VidSpeedDial dial(x, y, c.width, h);
    EXPECT_TRUE(dial.on_button_press(c.px, cy, c.button));
    EXPECT_DOUBLE_EQ(dial.speed, c.speed);
  }
}

TEST(VideoSpeedDial, WheelStepsByAQuarterAndClampsWithoutPressing) {
  struct Case {
    double start;
    std::int32_t button;
    double speed;
  };
  const Case cases[] = {{0.3, 5, 0.25}, {1.9, 4, 2.0}, {1.0, 4, 1.25}, {1.0, 5, 0.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    VidSpeedDial dial(x, y, w, h);
    dial.speed = c.start;
    // As a plain press this pointer would give about 1.72, so the results show that the wheel
    // ignores where it is.
    EXPECT_TRUE(dial.on_button_press(x + 200, cy, c.button));
    EXPECT_DOUBLE_EQ(dial.speed, c.speed);
    EXPECT_FALSE(dial.common.pressed);
  }
}

TEST(VideoSpeedDial, DragFollowsThePointerEvenOutsideUntilRelease) {
  VidSpeedDial dial(x, y, w, h);
  ASSERT_TRUE(dial.on_button_press(x, cy, 1));
  EXPECT_TRUE(dial.on_motion(x + 119, INT32_MAX));
  EXPECT_DOUBLE_EQ(dial.speed, 1.125);
  EXPECT_TRUE(dial.on_motion(INT32_MIN, cy));
  EXPECT_DOUBLE_EQ(dial.speed, 0.25);
  // The release ends the drag without moving the speed, which stays at the value of the last
  // motion.
  EXPECT_TRUE(dial.on_button_release(x + 500, cy, 1));
  EXPECT_FALSE(dial.on_motion(x + w, cy));
  EXPECT_DOUBLE_EQ(dial.speed, 0.25);
}

TEST(VideoSpeedDial, ButtonThreeStartsNoDrag) {
  VidSpeedDial dial(x, y, w, h);
  ASSERT_TRUE(dial.on_button_press(x + w, cy, 3));
  EXPECT_FALSE(dial.on_motion(x, cy));
  EXPECT_DOUBLE_EQ(dial.speed, 2.0);
}

}  // namespace
