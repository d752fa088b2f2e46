/*
 * Checks the theme tables, a theme chip, a transport button and a jog wheel through their recorded
 * painter calls and their public fields. Theme indices of any sign are reduced to a table
 * position, and the chip moves to the next entry on a completed click. For the chip, the button
 * and the wheel, a button 1 press arms the widget, and the release disarms it and counts a click
 * only for button 1 inside the bounds. Expected entries are read by index, so the paint order and
 * the omission of empty shapes are part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "recording.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using test::Calls;
using test::click;
using test::count_starting;
using test::line;
using test::painted;

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// ---------------------------------------------------------------------------------------------
// Theme presets.

TEST(ThemePresetsTest, IndexIsTakenModuloTwentyInBothDirections) {
  // The remainder is made non-negative before the lookup: -21 leaves -1, which becomes 19, so
  // stepping down from 0 lands on the last theme.
  struct Case {
    std::int32_t index;
    std::string_view name;
    Rgb accent;
  };
  const Case cases[] = {
      {0, "Midnight", 0x38BDF8}, {4, "Tokyo Night", 0x7AA2F7}, {15, "Ocean", 0x38BDF8},
      {19, "Ember", 0xF87171},   {-1, "Ember", 0xF87171},      {20, "Midnight", 0x38BDF8},
      {-20, "Midnight", 0x38BDF8}, {-21, "Ember", 0xF87171},   {41, "Dracula", 0xBD93F9},
      {int_max, "Solarized", 0x2AA198},  // 2^31 - 1 is 7 modulo 20
      {int_min, "Neon", 0x22D3EE},       // -2^31 is 12 modulo 20
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theme_name(c.index), c.name) << c.index;
    EXPECT_EQ(theme_accent(c.index), c.accent) << c.index;
  }
  // These reads go straight to the tables, without the index reduction, and pin entries that the
  // cases above do not reach.
  EXPECT_EQ(THEME_NAMES[9], "GitHub Dark");
  EXPECT_EQ(THEME_ACCENTS[17], 0xD97706U);
}

// ---------------------------------------------------------------------------------------------
// Theme chip at (10, 20), 238 x 48: middle line y 44.

Mp3ThemeChip chip() { return Mp3ThemeChip(10, 20, 238, 48); }

// The rows are set from the middle line: the 16-pixel swatch starts 8 above it at 36, and both
// texts have y 44 + 4 = 48. The counter starts 42 before the right edge, 10 + 238 - 42 = 206. The
// frame takes width and height less 1.
TEST(ThemeChipTest, SelectedChipShowsSwatchNameAndPosition) {
  EXPECT_EQ(painted(chip()),
            (Calls{"set_color 0x273449", "fill_rect 10 20 238 48",
                   "set_color 0x38bdf8", "draw_rect 10 20 237 47",
                   "set_color 0x38bdf8", "fill_arc 20 36 16 16 0 23040",
                   "set_color 0xf1f5f9", "draw_text 44 48 \"Midnight\"",
                   "set_color 0x94a3b8", "draw_text 206 48 \"1/20\""}));
}

// A selected chip has a lighter fill and an accent frame. Giving an unselected chip the focus must
// bring back neither colour.
TEST(ThemeChipTest, UnselectedChipIgnoresFocus) {
  Mp3ThemeChip unselected = chip();
  unselected.selected = false;
  unselected.common.focused = true;
  const Calls calls = painted(unselected);
  EXPECT_EQ(calls[0], "set_color 0x1f2937");
  EXPECT_EQ(calls[2], "set_color 0x33415e");
  // At 1 x 1 the fill remains, but the frame would be 0 x 0 and is left out. In the int_min case
  // below, the fill goes together with its colour call, so the frame is already at index 1.
  const Calls tiny = painted(Mp3ThemeChip(0, 0, 1, 1));
  EXPECT_EQ(tiny[0], "set_color 0x273449");
  EXPECT_EQ(count_starting(tiny, "draw_rect"), 0);
  // The frame width w - 1 wraps to a positive 32-bit value.
  EXPECT_EQ(painted(Mp3ThemeChip(0, 0, int_min, 48))[1], "draw_rect 0 0 2147483647 47");
}

// The counter is the raw index plus 1, added in more than 32 bits so that int_max shows
// 2147483648. A click reduces first and then steps: -45 is 15 modulo 20, so the chip stores 16,
// and from there on name and counter agree again.
TEST(ThemeChipTest, NameUsesTheReducedIndexAndTheCounterTheRawOne) {
  struct Case {
    std::int32_t index;
    std::string name, counter;
    std::int32_t next;
    Rgb next_accent;
  };
  const Case cases[] = {
      {0, "Midnight", "1/20", 1, 0xBD93F9},
      {18, "Arctic", "19/20", 19, 0xF87171},
      {19, "Ember", "20/20", 0, 0x38BDF8},
      {-1, "Ember", "0/20", 0, 0x38BDF8},
      {20, "Midnight", "21/20", 1, 0xBD93F9},
      {14, "Forest", "15/20", 15, 0x38BDF8},
      {-45, "Ocean", "-44/20", 16, 0xE5E7EB},
      {int_max, "Solarized", "2147483648/20", 8, 0x61AFEF},
      {int_min, "Neon", "-2147483647/20", 13, 0xFB923C},
  };
  for (const Case& c : cases) {
    Mp3ThemeChip theme = chip();
    // Only the index is set here and the accent field is left alone, so the accent is compared
    // after the click, which updates both.
    theme.theme_index = c.index;
    theme.selected = false;
    const Calls calls = painted(theme);
    EXPECT_EQ(calls[7], "draw_text 44 48 \"" + c.name + "\"") << c.index;
    EXPECT_EQ(calls[9], "draw_text 206 48 \"" + c.counter + "\"") << c.index;
    // The chip was deselected above, so this also shows that a completed click selects it.
    click(theme, 100, 40);
    EXPECT_EQ(theme.theme_index, c.next) << c.index;
    EXPECT_EQ(theme.accent, c.next_accent) << c.index;
    EXPECT_TRUE(theme.selected);
  }
}

TEST(ThemeChipTest, TwentyClicksCycleBackToMidnight) {
  Mp3ThemeChip theme = chip();
  click(theme, 100, 40);
  Calls calls = painted(theme);
  EXPECT_EQ(calls[4], "set_color 0xbd93f9");
  EXPECT_EQ(calls[7], "draw_text 44 48 \"Dracula\"");
  EXPECT_EQ(calls[9], "draw_text 206 48 \"2/20\"");
  // Together with the click above this makes twenty, one full round through the table.
  for (std::int32_t n = 2; n <= 20; ++n) click(theme, 100, 40);
  EXPECT_EQ(theme.theme_index, 0);
  EXPECT_EQ(theme.accent, 0x38BDF8U);
  EXPECT_EQ(theme.clicks, 20U);
  // The click count of 20 against 0 is not painted, so both chips must give the same calls.
  EXPECT_EQ(painted(theme), painted(chip()));
}

// A release is answered with true whenever button 1 armed the chip, wherever it lands. Advancing
// also needs the release inside, and counting needs button 1 on top of that.
TEST(ThemeChipTest, ReleaseRulesDecideTheAdvanceAndTheClick) {
  struct Case {
    std::int32_t press_button, release_x, release_button;
    bool answer;
    std::int32_t index;
    std::uint32_t clicks;
  };
  const Case cases[] = {
      {1, 100, 1, true, 1, 1},
      {1, 300, 1, true, 0, 0},   // outside: only `pressed` is cleared
      {1, 100, 2, true, 1, 0},   // any release button advances; only button 1 counts
      {5, 100, 1, false, 0, 0},  // a wheel press arms nothing
  };
  for (const Case& c : cases) {
    Mp3ThemeChip theme = chip();
    ASSERT_TRUE(theme.on_button_press(100, 40, c.press_button));
    EXPECT_EQ(theme.on_button_release(c.release_x, 40, c.release_button), c.answer);
    EXPECT_FALSE(theme.common.pressed);
    EXPECT_EQ(theme.theme_index, c.index) << c.press_button << " " << c.release_x;
    EXPECT_EQ(theme.clicks, c.clicks);
  }
}

// ---------------------------------------------------------------------------------------------
// Transport buttons at (100, 200).

TEST(TransportButtonTest, PreviousIconAtSixtyFour) {
  // cx 132, cy 232, r 28, q 14.
  const Calls calls =
      painted(Mp3TransportButton(100, 200, 64, 64, Mp3TransportButton::Previous));
  // Four calls for disc and outline, one icon colour, 2 * q + 1 = 29 horizontal lines for the
  // triangle, then colour and fill of the bar. The radius is half the shorter side less 4, 32 - 4
  // = 28, and q is half of that.
  ASSERT_EQ(calls.size(), 4U + 1U + 29U + 2U);
  EXPECT_EQ(calls[0], "set_color 0x1f2937");
  EXPECT_EQ(calls[1], "fill_arc 104 204 56 56 0 23040");
  EXPECT_EQ(calls[2], "set_color 0x38bdf8");
  EXPECT_EQ(calls[3], "draw_arc 104 204 56 56 0 23040");
  EXPECT_EQ(calls[4], "set_color 0xf8fafc");
  EXPECT_EQ(calls[5], line(146, 218, 146, 218));
  // The middle of the 29 rows is the longest, from the tip at 130 to the flat side at cx + q =
  // 146. The first and last rows shrink to a single point.
  EXPECT_EQ(calls[5 + 14], line(130, 232, 146, 232));  // the tip at cx - 2
  EXPECT_EQ(calls[5 + 28], line(146, 246, 146, 246));
  EXPECT_EQ(calls[34], "set_color 0xf8fafc");
  EXPECT_EQ(calls[35], "fill_rect 122 218 5 28");
}

// The triangle now starts at cx - q = 118 and the bar moves from the left of the centre to the
// right, while the number and order of calls stay the same.
TEST(TransportButtonTest, NextIconMirrorsPreviousAndOtherKindsAreNext) {
  const Calls calls = painted(Mp3TransportButton(100, 200, 64, 64, Mp3TransportButton::Next));
  ASSERT_EQ(calls.size(), 36U);
  EXPECT_EQ(calls[5], line(118, 218, 118, 218));
  EXPECT_EQ(calls[5 + 14], line(118, 232, 134, 232));  // the tip at cx + 2
  EXPECT_EQ(calls[35], "fill_rect 137 218 5 28");
  // The kind is a plain byte, so values that name no icon have to paint something; they take the
  // Next branch.
  EXPECT_EQ(painted(Mp3TransportButton(100, 200, 64, 64, 7)), calls);
  EXPECT_EQ(painted(Mp3TransportButton(100, 200, 64, 64, 255)), calls);
}

// Both icons start at cx - r/4 = 131. The bars are 2 * q = 36 high, and the triangle has 2 * q + 1
// = 37 rows, which gives 4 + 1 + 37 calls.
TEST(TransportButtonTest, PlayPauseAtEightyShowsBarsThenTheTriangle) {
  // cx 140, cy 240, r 36, q 18, r/4 9.
  Mp3TransportButton button(100, 200, 80, 80, Mp3TransportButton::PlayPause);
  button.set_playing(true);
  EXPECT_EQ(painted(button),
            (Calls{"set_color 0x1f2937", "fill_arc 104 204 72 72 0 23040",
                   "set_color 0x38bdf8", "draw_arc 104 204 72 72 0 23040",
                   "set_color 0xf8fafc", "fill_rect 131 222 5 36",
                   "set_color 0xf8fafc", "fill_rect 143 222 5 36"}));
  // The click flips the flag that set_playing wrote, so the triangle stands for paused and the
  // bars for playing.
  click(button, 140, 240);
  EXPECT_FALSE(button.playing);
  const Calls calls = painted(button);
  ASSERT_EQ(calls.size(), 4U + 1U + 37U);
  EXPECT_EQ(calls[5], line(131, 222, 131, 222));
  EXPECT_EQ(calls[5 + 18], line(131, 240, 158, 240));  // the tip at cx + q
  EXPECT_EQ(calls[5 + 36], line(131, 258, 131, 258));
  click(button, 140, 240);
  EXPECT_TRUE(button.playing);
  EXPECT_EQ(button.clicks, 2U);
}

// With r as half the shorter side less 4 and q as r / 2, both in integers, side 9 gives r = 0 and
// no disc, 10 and 11 give r = 1 and q = 0, and 12 gives r = 2 and q = 1. Bars of height 2 * q
// vanish at q = 0, but a triangle of 2 * q + 1 rows still leaves one row.
TEST(TransportButtonTest, SmallButtonsDropTheDiscBelowTenAndTheBarsBelowTwelve) {
  struct Case {
    std::int32_t w, h;
    std::uint8_t kind;
    bool playing;
    std::int64_t discs, bars, rows;
  };
  const Case cases[] = {
      {9, 9, Mp3TransportButton::PlayPause, true, 0, 0, 0},  // nothing at all
      {9, 40, Mp3TransportButton::Previous, false, 0, 0, 1},
      {10, 10, Mp3TransportButton::Next, false, 1, 0, 1},
      {11, 11, Mp3TransportButton::PlayPause, true, 1, 0, 0},
      {11, 11, Mp3TransportButton::PlayPause, false, 1, 0, 1},
      {12, 12, Mp3TransportButton::PlayPause, true, 1, 2, 0},
      {12, 12, Mp3TransportButton::Previous, false, 1, 1, 3},
      {40, 12, Mp3TransportButton::Next, false, 1, 1, 3},
  };
  for (const Case& c : cases) {
    Mp3TransportButton button(0, 0, c.w, c.h, c.kind);
    button.set_playing(c.playing);
    const Calls calls = painted(button);
    const std::string label = std::to_string(c.w) + "x" + std::to_string(c.h) + " kind " +
                              std::to_string(c.kind);
    EXPECT_EQ(count_starting(calls, "fill_arc"), c.discs) << label;
    EXPECT_EQ(count_starting(calls, "draw_arc"), c.discs) << label;
    EXPECT_EQ(count_starting(calls, "fill_rect"), c.bars) << label;
    EXPECT_EQ(count_starting(calls, "draw_line"), c.rows) << label;
    // An empty list also proves that no colour is set for shapes that are left out.
    if (c.discs + c.bars + c.rows == 0) {
      EXPECT_TRUE(calls.empty()) << label;
    }
  }
}

// The darker disc follows the armed state, so a release far outside must restore the normal colour
// although it is no click.
TEST(TransportButtonTest, DiscDarkensWhileHeld) {
  Mp3TransportButton button(100, 200, 64, 64, Mp3TransportButton::Previous);
  ASSERT_TRUE(button.on_button_press(132, 232, 1));
  EXPECT_EQ(painted(button)[0], "set_color 0x273449");
  ASSERT_TRUE(button.on_button_release(400, 400, 1));
  EXPECT_EQ(painted(button)[0], "set_color 0x1f2937");
  EXPECT_EQ(button.clicks, 0U);
}

// The button starts with playing false, so true in that column means the release toggled it.
// Previous and Next count their clicks but leave the flag alone.
TEST(TransportButtonTest, OnlyACompletedReleaseOnPlayPauseToggles) {
  struct Case {
    std::uint8_t kind;
    std::int32_t press_button, release_x, release_button;
    bool answer, playing;
    std::uint32_t clicks;
  };
  constexpr std::uint8_t play = Mp3TransportButton::PlayPause;
  const Case cases[] = {
      {play, 1, 132, 1, true, true, 1},
      {play, 3, 132, 1, false, false, 0},  // button 3 never sets `pressed`
      {play, 1, 300, 1, true, false, 0},   // released outside
      {play, 1, 132, 3, true, true, 0},    // any release button toggles; only button 1 counts
      {Mp3TransportButton::Previous, 1, 132, 1, true, false, 1},
      {Mp3TransportButton::Next, 1, 132, 1, true, false, 1},
  };
  for (const Case& c : cases) {
    Mp3TransportButton button(100, 200, 64, 64, c.kind);
    ASSERT_TRUE(button.on_button_press(132, 232, c.press_button));
    EXPECT_EQ(button.on_button_release(c.release_x, 232, c.release_button), c.answer);
    EXPECT_EQ(button.playing, c.playing) << int{c.kind} << " " << c.press_button;
    EXPECT_EQ(button.clicks, c.clicks);
  }
}

// ---------------------------------------------------------------------------------------------
// Jog wheel at (10, 20), 238 x 176: drawn centre (129, 114), g 88, rim 74, hub 24, marker 64.

Mp3JogWheel jog_wheel() { return Mp3JogWheel(10, 20, 238, 176); }

// The rim is half the shorter side less 14, 88 - 14 = 74. The 24 ticks make 48 calls after the
// first twelve, and the marker's line and dot make the last four.
TEST(JogWheelTest, PaintsPlatterHubTicksAndMarker) {
  const Calls calls = painted(jog_wheel());
  ASSERT_EQ(calls.size(), 4U + 2U + 6U + 48U + 4U);
  EXPECT_EQ(calls[4], "set_color 0x94a3b8");
  EXPECT_EQ(calls[5], "draw_text 16 34 \"JOG\"");
  EXPECT_EQ((Calls(calls.begin() + 6, calls.begin() + 12)),
            (Calls{"set_color 0x111827", "fill_arc 55 40 148 148 0 23040",
                   "set_color 0x475569", "draw_arc 55 40 148 148 0 23040",
                   "set_color 0x2a3248", "fill_arc 105 90 48 48 0 23040"}));
  // Ticks run clockwise on screen from 3 o'clock; the quarter turns fall just short of a whole
  // pixel (cos 1.5708 * 68 < 68) and truncate inwards.
  struct Tick {
    std::size_t k;
    std::string call;
  };
  const Tick ticks[] = {{0, line(197, 114, 203, 114)},
                        {1, line(194, 131, 200, 133)},
                        {6, line(129, 181, 129, 187)},
                        {12, line(62, 114, 56, 114)},
                        {18, line(129, 47, 129, 41)}};
  // Tick k has its colour at 12 + 2 * k and its line right after. Ticks are 15 degrees apart and
  // run from radius 68 to 74: for k = 1, 68 * cos = 65.7 and 68 * sin = 17.6 are cut to 65 and 17,
  // giving (194, 131).
  for (const Tick& t : ticks) {
    EXPECT_EQ(calls[12 + 2 * t.k], "set_color 0x475569") << t.k;
    EXPECT_EQ(calls[13 + 2 * t.k], t.call) << t.k;
  }
  // The marker shows the starting angle of -0.7 at radius 64: 64 * cos = 48.9 and 64 * sin = -41.2
  // are cut to 48 and -41, so its end is (177, 73). The 12-pixel dot is centred there.
  EXPECT_EQ((Calls(calls.end() - 4, calls.end())),
            (Calls{"set_color 0x38bdf8", line(129, 114, 177, 73), "set_color 0x38bdf8",
                   "fill_arc 171 67 12 12 0 23040"}));
}

// The rim side / 2 - 14 is 0 at 29 and 1 at 30. The hub is a third of the rim in integers, so it
// needs a rim of 3, reached at 34 where 17 - 14 = 3. The marker's dot is painted at any size and
// is the one fill that remains.
TEST(JogWheelTest, PlatterNeedsThirtyPixelsAndTheHubThirtyFour) {
  struct Case {
    std::int32_t side;
    std::int64_t fills, outlines;
  };
  const Case cases[] = {{29, 1, 0}, {30, 2, 1}, {33, 2, 1}, {34, 3, 1}, {-4, 1, 0}};
  for (const Case& c : cases) {
    const Calls calls = painted(Mp3JogWheel(0, 0, 200, c.side));
    EXPECT_EQ(count_starting(calls, "fill_arc"), c.fills) << c.side;
    EXPECT_EQ(count_starting(calls, "draw_arc"), c.outlines) << c.side;
    // The 24 ticks and the marker line do not depend on the platter being drawn.
    EXPECT_EQ(count_starting(calls, "draw_line"), 25) << c.side;
  }
}

// Here button 5 adds 0.15 and button 4 takes it off, the reverse of the sense on the binaural dial
// and the speed knob. Ten steps up give -0.7 + 1.5 = 0.8, and thirty down give 0.8 - 4.5 = -3.7.
TEST(JogWheelTest, WheelStepsTurnTheMarkerWithoutLimit) {
  Mp3JogWheel wheel = jog_wheel();
  for (std::int32_t step = 0; step < 10; ++step) EXPECT_TRUE(wheel.on_button_press(129, 108, 5));
  // The steps are summed one by one in floating point, so an exact comparison could fail on
  // accumulated rounding.
  EXPECT_NEAR(wheel.angle, 0.8, 1e-12);
  EXPECT_FALSE(wheel.common.pressed);
  for (std::int32_t step = 0; step < 30; ++step) EXPECT_TRUE(wheel.on_button_press(129, 108, 4));
  EXPECT_NEAR(wheel.angle, -3.7, 1e-12);  // beyond -pi, never wrapped
}

// Angles are measured from (129, 108), the middle of the widget, while the wheel is drawn 6 lower
// around (129, 114). A press on the drawn centre therefore counts as 6 below the middle and gives
// pi / 2. The y axis points down, so positive angles run clockwise.
TEST(JogWheelTest, PressPointsTheMarkerFromTheMiddleOfTheWidget) {
  constexpr double pi = std::numbers::pi;
  struct Case {
    std::int32_t px, py, button;
    double angle;
  };
  const Case cases[] = {
      {129, 108, 1, 0.0},  // atan2 of (0, 0)
      {139, 108, 3, 0.0},       {129, 118, 1, pi / 2}, {119, 108, 2, pi},
      {129, 98, 1, -pi / 2},    {139, 118, 1, pi / 4}, {129, 114, 1, pi / 2},  // the drawn centre
  };
  for (const Case& c : cases) {
    Mp3JogWheel wheel = jog_wheel();
    EXPECT_TRUE(wheel.on_button_press(c.px, c.py, c.button));
    EXPECT_DOUBLE_EQ(wheel.angle, c.angle) << c.px << " " << c.py;
  }
}

TEST(JogWheelTest, DragFollowsThePointerOutsideUntilTheRelease) {
  Mp3JogWheel wheel = jog_wheel();
  EXPECT_FALSE(wheel.on_motion(129, 200));
  EXPECT_EQ(wheel.angle, -0.7);
  ASSERT_TRUE(wheel.on_button_press(129, 108, 1));
  struct Step {
    std::int32_t px, py;
    double angle;
  };
  // The pointer offsets are exact, so a drag to the far end of the canvas does not wrap around.
  const Step steps[] = {{int_min, 108, std::numbers::pi},
                        {129, int_min, -std::numbers::pi / 2},
                        {int_max, 108, 0.0},
                        {529, 508, std::numbers::pi / 4}};
  // In 32 bits int_min - 129 would wrap to a positive offset and turn the first result from pi
  // into 0. The last step is 400 right and 400 down, which gives pi / 4.
  for (const Step& step : steps) {
    EXPECT_TRUE(wheel.on_motion(step.px, step.py)) << step.px << " " << step.py;
    EXPECT_DOUBLE_EQ(wheel.angle, step.angle) << step.px << " " << step.py;
  }
  // The release is outside, so it ends the drag without a click, and the refused motion after it
  // must leave the angle where the last step put it.
  EXPECT_TRUE(wheel.on_button_release(529, 508, 1));
  EXPECT_EQ(wheel.clicks, 0U);
  EXPECT_FALSE(wheel.on_motion(129, 200));
  EXPECT_DOUBLE_EQ(wheel.angle, std::numbers::pi / 4);
}

}  // namespace
}  // namespace tarnic
