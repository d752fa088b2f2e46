/*
 * Checks an album-art tile, a binaural dial and a speed knob by painting them into a list of call
 * strings and comparing the whole list, or entries picked by fixed index, with the expected text.
 * Input tests send presses, motions and releases, then read public fields or paint again. A button
 * 1 press arms a widget, motion moves an armed dial, and the release disarms it and decides
 * whether a click counts. Because entries are found by position, an added, dropped or reordered
 * painter call shifts the indices that several tests rely on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "recording.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using test::Calls;
using test::count_starting;
using test::line;
using test::painted;

// The ends of the 32-bit range serve as pointer positions, hues and sizes for which 32-bit
// arithmetic would wrap and give a visibly different result.
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// ---------------------------------------------------------------------------------------------
// Album-art tile at (10, 20), 238 x 176: art 148 px square at (55, 28), centre (129, 102).

Mp3AlbumArtTile tile() { return Mp3AlbumArtTile(10, 20, 238, 176); }

// The art side is the shorter tile side less 28, so 176 - 28 = 148, centred across the width at 10
// + (238 - 148) / 2 = 55. Band i starts at 28 + i * 148 / 8, so the tops advance by 18 and 19 in
// turn (28, 46, 65, 83). The height of 148 / 8 + 1 = 19 closes the gaps that the integer division
// would leave, with a one-row overlap at some joins.
TEST(AlbumArtTileTest, PaintsEightBandsTheDiscTheDotAndTheTitle) {
  EXPECT_EQ(painted(tile()),
            (Calls{"set_color 0x1f2937", "fill_rect 10 20 238 176",
                   "set_color 0x33415e", "draw_rect 10 20 237 175",
                   "set_color 0x184775", "fill_rect 55 28 148 19",
                   "set_color 0x1d3a8a", "fill_rect 55 46 148 19",
                   "set_color 0x21269f", "fill_rect 55 65 148 19",
                   "set_color 0x4226b4", "fill_rect 55 83 148 19",
                   "set_color 0x6f2ac9", "fill_rect 55 102 148 19",
                   "set_color 0xa139d5", "fill_rect 55 120 148 19",
                   "set_color 0xcb4ed9", "fill_rect 55 139 148 19",
                   "set_color 0xdd63cd", "fill_rect 55 157 148 19",
                   "set_color 0x111827", "fill_arc 92 65 74 74 0 23040",
                   "set_color 0xe2e8f0", "draw_arc 92 65 74 74 0 23040",
                   "set_color 0x38bdf8", "fill_arc 124 97 10 10 0 23040",
                   "set_color 0xe2e8f0", "draw_text 18 190 \"Neon Skyline\""}));
}

// Band i is coloured from hue + 14 * i. The stored hue goes into this sum unreduced: -30 and 330
// name the same angle, but reducing the hue before painting would change the expected colours of
// the -30 row.
TEST(AlbumArtTileTest, BandColoursStepFourteenDegreesFromTheHue) {
  struct Case {
    std::int32_t hue;
    Rgb bands[8];
  };
  const Case cases[] = {
      {0, {0x751818, 0x8a361d, 0x9f5c21, 0xb48a26, 0xc9bf2a, 0xbbd539, 0xa1d94e, 0x90dd63}},
      // The bands run on through 360 into the red sector again.
      {350, {0x751828, 0x8a241d, 0x9f4721, 0xb47226, 0xc9a42a, 0xd5d539, 0xb9d94e, 0xa4dd63}},
      // A negative hue keeps its sign in the sector remainder, so the second channel dips to 0.
      {-30, {0x751800, 0x8a1d00, 0x9f211d, 0xb44226, 0xc96f2a, 0xd5a139, 0xd9cb4e, 0xcddd63}},
      {int_max, {0x187523, 0x1d8a43, 0x219f6b, 0x26b49a, 0x2ac2c9, 0x39a8d5, 0x4e91d9, 0x6381dd}},
  };
  for (const Case& c : cases) {
    Mp3AlbumArtTile art = tile();
    art.hue = c.hue;
    const Calls calls = painted(art);
    // The 28 calls are four for panel and frame, two for each of the eight bands, and eight for
    // the disc, its outline, the dot and the title. Asserting the size first keeps the indices
    // below in range; band i has its colour call at 4 + 2 * i and its fill right after it.
    ASSERT_EQ(calls.size(), 28U);
    for (std::size_t i = 0; i < 8; ++i) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "set_color 0x%06x", c.bands[i]);
      EXPECT_EQ(calls[4 + 2 * i], expected) << c.hue << " band " << i;
    }
  }
}

TEST(AlbumArtTileTest, SmallTilesDropTheBandsAndThenTheDisc) {
  struct Case {
    std::int32_t w, h;
    std::int64_t bands, arcs;  // fill_rect calls beyond the panel; fill_arc calls
  };
  // With g as the shorter side less 28, the bands need g of at least 1 and the disc has radius g /
  // 4 in integers: g = 3 gives 0 and no disc, g = 4 gives 1. The centre dot is painted at any
  // size, so an arc count of 1 means the dot alone.
  const Case cases[] = {
      {28, 176, 0, 1},       // art size 0: panel, dot and title only
      {176, -5, 0, 1},
      {int_min, 176, 8, 2},  // the art size wraps to a positive 32-bit value
      {29, 29, 8, 1},        // art size 1: bands, but a disc of radius 0 is left out
      {31, 100, 8, 1},
      {32, 32, 8, 2},        // art size 4: disc of radius 1
  };
  for (const Case& c : cases) {
    const Calls calls = painted(Mp3AlbumArtTile(0, 0, c.w, c.h));
    // The panel fill is itself left out when a side is below 1, so it may be subtracted only when
    // it was painted; 176 x -5 has no fill_rect call at all.
    const std::int64_t panel_fills = c.w >= 1 && c.h >= 1 ? 1 : 0;
    EXPECT_EQ(count_starting(calls, "fill_rect") - panel_fills, c.bands) << c.w << "x" << c.h;
    EXPECT_EQ(count_starting(calls, "fill_arc"), c.arcs) << c.w << "x" << c.h;
    EXPECT_EQ(calls.back(), "draw_text 8 " + std::to_string(c.h - 6) + " \"Neon Skyline\"");
  }
  // The centre dot still sits at the centre of the empty art: left + g/2, top + g/2.
  // With g = -7 that is (14 - 3, 8 - 3): the halving truncates toward zero.
  EXPECT_EQ(painted(Mp3AlbumArtTile(0, 0, 21, 21))[5], "fill_arc 6 0 10 10 0 23040");
}

TEST(AlbumArtTileTest, TwelveCompletedClicksBringTheHueBack) {
  Mp3AlbumArtTile art = tile();
  for (std::int32_t click = 1; click <= 12; ++click) {
    ASSERT_TRUE(art.on_button_press(100, 100, 1));
    EXPECT_TRUE(art.on_button_release(100, 100, 1));
    // The hue is stored already reduced after each click: the fifth one reaches 210 + 150 = 360
    // and must read back as 0.
    EXPECT_EQ(art.hue, (210 + 30 * click) % 360) << click;
  }
  EXPECT_EQ(art.hue, 210);
  EXPECT_EQ(art.click_count(), 12U);
}

// The release answers true whenever button 1 had armed the tile, even outside, where the hue and
// the count stay as they are. An x of 300 is outside because the tile ends at 10 + 238 = 248.
TEST(AlbumArtTileTest, ReleaseRulesDecideTheHueAndTheClick) {
  struct Case {
    std::int32_t press_button, release_x, release_button;
    bool answer;
    std::int32_t hue;
    std::uint32_t clicks;
  };
  const Case cases[] = {
      {1, 100, 1, true, 240, 1},
      {1, 300, 1, true, 210, 0},   // released outside: only `pressed` is cleared
      {1, 100, 3, true, 240, 0},   // any release button turns the hue; only button 1 counts
      {3, 100, 1, false, 210, 0},  // a press with another button arms nothing
      {4, 100, 4, false, 210, 0},
  };
  for (const Case& c : cases) {
    Mp3AlbumArtTile art = tile();
    // The press is accepted for buttons that arm nothing too, so its result does not tell whether
    // the release will be answered.
    ASSERT_TRUE(art.on_button_press(100, 100, c.press_button));
    EXPECT_EQ(art.on_button_release(c.release_x, 100, c.release_button), c.answer);
    EXPECT_FALSE(art.common.pressed);
    EXPECT_EQ(art.hue, c.hue) << c.press_button << " " << c.release_x << " " << c.release_button;
    EXPECT_EQ(art.clicks, c.clicks);
  }
}

// The sum must not wrap in 32 bits: int_max is 127 modulo 360, so the click gives 127 + 30 = 157,
// while a wrapped sum would end at 261. Negative results are lifted into the turn, as -50 + 30 =
// -20 becomes 340.
TEST(AlbumArtTileTest, ClickWrapsAnyHueIntoAFullTurn) {
  struct Case {
    std::int32_t hue, next;
  };
  const Case cases[] = {{330, 0}, {350, 20}, {-50, 340}, {int_max, 157}, {int_min, 262}};
  for (const Case& c : cases) {
    Mp3AlbumArtTile art = tile();
    art.hue = c.hue;
    ASSERT_TRUE(art.on_button_press(100, 100, 1));
    ASSERT_TRUE(art.on_button_release(100, 100, 1));
    EXPECT_EQ(art.hue, c.next) << c.hue;
  }
}

// ---------------------------------------------------------------------------------------------
// Binaural dial at (10, 20), 238 x 176: centre (129, 112), pointer radius 58.

Mp3BinauralDial binaural() { return Mp3BinauralDial(10, 20, 238, 176); }

// The dial radius is half the shorter side less 24, 88 - 24 = 64, and the centre lies 4 below the
// middle of the widget, 20 + 88 + 4 = 112. The pointer stops 6 short of the rim.
TEST(BinauralDialTest, PaintsDialPointerPivotAndBothTexts) {
  EXPECT_EQ(painted(binaural()),
            (Calls{"set_color 0x1f2937", "fill_rect 10 20 238 176",
                   "set_color 0x33415e", "draw_rect 10 20 237 175",
                   "set_color 0x94a3b8", "draw_text 16 34 \"BINAURAL\"",
                   "set_color 0x111827", "fill_arc 65 48 128 128 0 23040",
                   "set_color 0x475569", "draw_arc 65 48 128 128 0 23040",
                   "set_color 0x38bdf8", "draw_line 129 112 151 59",
                   "set_color 0x38bdf8", "fill_arc 124 107 10 10 0 23040",
                   "set_color 0xe2e8f0", "draw_text 20 178 \"L 200 R 210 Hz\"",
                   "set_color 0x94a3b8", "draw_text 20 191 \"beat 10.0 Hz\""}));
}

// The range of 0 to 40 Hz spreads over 270 degrees, from -135 (up and left) through 0 (right) to
// 135 (down and left), with y growing downwards. A beat of 10 gives -67.5 degrees, so the offsets
// are 58 * cos = 22.2 and 58 * sin = -53.6, cut toward zero to 22 and -53.
TEST(BinauralDialTest, PointerSweepsClockwiseWithTheBeat) {
  struct Case {
    double beat;
    std::int32_t dx, dy;
  };
  const Case cases[] = {
      {0.0, -41, -41}, {10.0, 22, -53}, {20.0, 58, 0}, {40.0, -41, 41},
      {80.0, 41, 40},  // the pointer shows the stored value even outside the range
  };
  for (const Case& c : cases) {
    Mp3BinauralDial dial = binaural();
    dial.beat_hz = c.beat;
    EXPECT_EQ(painted(dial)[11], line(129, 112, 129 + c.dx, 112 + c.dy)) << c.beat;
  }
}

// The right ear gets carrier plus beat, added before rounding: 1000 + 2.25 = 1002.25 prints as
// 1002. With a carrier of 200.5 the two tones are the ties 200.5 and 210.5, which print as 200 and
// 210.
TEST(BinauralDialTest, TextsRoundToEvenAndShowBothEars) {
  struct Case {
    double carrier, beat;
    std::string tones, beat_text;
  };
  const Case cases[] = {
      {200.0, 10.0, "L 200 R 210 Hz", "beat 10.0 Hz"},
      {40.0, 0.0, "L 40 R 40 Hz", "beat 0.0 Hz"},
      {200.5, 10.0, "L 200 R 210 Hz", "beat 10.0 Hz"},  // both halves go to the even side
      {1000.0, 2.25, "L 1000 R 1002 Hz", "beat 2.2 Hz"},
      {100.0, 39.95, "L 100 R 140 Hz", "beat 40.0 Hz"},
  };
  for (const Case& c : cases) {
    Mp3BinauralDial dial = binaural();
    dial.carrier_hz = c.carrier;
    dial.beat_hz = c.beat;
    const Calls calls = painted(dial);
    EXPECT_EQ(calls[15], "draw_text 20 178 \"" + c.tones + "\"");
    EXPECT_EQ(calls[17], "draw_text 20 191 \"" + c.beat_text + "\"");
  }
}

// Button 4 adds 10 Hz and button 5 takes 10 off, limited to 40 to 1000. A step that the limit
// swallows is still answered with true.
TEST(BinauralDialTest, WheelMovesTheCarrierWithinItsRange) {
  struct Case {
    double carrier;
    std::int32_t button;
    double result;
  };
  const Case cases[] = {
      {200.0, 4, 210.0}, {200.0, 5, 190.0}, {40.0, 5, 40.0},
      {45.0, 5, 40.0},   {995.0, 4, 1000.0}, {1000.0, 4, 1000.0},
  };
  for (const Case& c : cases) {
    Mp3BinauralDial dial = binaural();
    dial.carrier_hz = c.carrier;
    // The x of 20 is deliberate: mapped like an ordinary press it would set the beat to 10 / 238 *
    // 40, about 1.7 Hz, so the beat check below shows that wheel buttons skip that mapping.
    EXPECT_TRUE(dial.on_button_press(20, 100, c.button));
    EXPECT_EQ(dial.carrier_hz, c.result) << c.carrier << " " << c.button;
    EXPECT_EQ(dial.beat_hz, 10.0);
    EXPECT_FALSE(dial.common.pressed);
  }
  Mp3BinauralDial dial = binaural();
  dial.carrier_hz = 40.0;
  ASSERT_TRUE(dial.on_button_press(20, 100, 5));
  EXPECT_EQ(painted(dial)[15], "draw_text 20 178 \"L 40 R 50 Hz\"");
}

// The beat is (px - 10) / 238 * 40. The right edge at x 248 still counts as inside, which is what
// lets a press reach the full 40 Hz.
TEST(BinauralDialTest, PressMapsTheWholeWidthOntoTheBeat) {
  struct Case {
    std::int32_t px, button;
    double beat;
  };
  const Case cases[] = {
      {10, 1, 0.0}, {248, 1, 40.0}, {129, 3, 20.0}, {69, 2, 59.0 / 238 * 40},
  };
  for (const Case& c : cases) {
    Mp3BinauralDial dial = binaural();
    EXPECT_TRUE(dial.on_button_press(c.px, 100, c.button));
    EXPECT_DOUBLE_EQ(dial.beat_hz, c.beat) << c.px;
    EXPECT_EQ(dial.carrier_hz, 200.0);
  }
}

TEST(BinauralDialTest, DragFollowsThePointerOutsideAndIsLimited) {
  Mp3BinauralDial dial = binaural();
  EXPECT_FALSE(dial.on_motion(248, 100));  // not pressed
  EXPECT_EQ(dial.beat_hz, 10.0);
  ASSERT_TRUE(dial.on_button_press(129, 100, 1));
  struct Step {
    std::int32_t px;
    double beat;
  };
  // The pointer offset is exact, so a drag to the far end of the canvas does not wrap around.
  const Step steps[] = {{int_max, 40.0}, {-500, 0.0}, {int_min, 0.0}, {129, 20.0}};
  // Only x matters, so a y of 900 far below the dial changes nothing. In 32 bits int_min - 10
  // would wrap to a large positive offset and give 40 instead of 0.
  for (const Step& step : steps) {
    EXPECT_TRUE(dial.on_motion(step.px, 900)) << step.px;
    EXPECT_EQ(dial.beat_hz, step.beat) << step.px;
  }
  // Ending the drag outside is answered with true but is no click. The release does not map its
  // own position either: -500 would give 0, yet the beat keeps the 20 of the last motion.
  EXPECT_TRUE(dial.on_button_release(-500, 900, 1));
  EXPECT_EQ(dial.clicks, 0U);
  EXPECT_FALSE(dial.on_motion(-500, 100));
  EXPECT_EQ(dial.beat_hz, 20.0);
}

// The radius is (shorter side - 48) / 2 in integers, so 49 gives 0 and 50 gives 1. Without fill
// and outline, the usual 18 calls drop by four to 14.
TEST(BinauralDialTest, DialSmallerThanFiftyDrawsNoDisc) {
  const Calls small = painted(Mp3BinauralDial(0, 0, 49, 120));
  EXPECT_EQ(count_starting(small, "draw_arc"), 0);
  EXPECT_EQ(count_starting(small, "fill_arc"), 1);  // the pivot
  EXPECT_EQ(small.size(), 14U);
  const Calls fifty = painted(Mp3BinauralDial(0, 0, 50, 120));
  EXPECT_EQ(fifty[7], "fill_arc 24 63 2 2 0 23040");
}

// ---------------------------------------------------------------------------------------------
// Speed knob at (10, 20), 238 x 176: centre (129, 110), g = 88.

Mp3SpeedKnob speed_knob() { return Mp3SpeedKnob(10, 20, 238, 176); }

// The seven ticks stand 45 degrees apart and take entries 10 to 23 of the 30 calls. That puts the
// pointer at index 25 and the speed text at 29, where the next test looks for them.
TEST(SpeedKnobTest, PaintsDialTicksPointerPivotAndSpeed) {
  EXPECT_EQ(painted(speed_knob()),
            (Calls{"set_color 0x1f2937", "fill_rect 10 20 238 176",
                   "set_color 0x33415e", "draw_rect 10 20 237 175",
                   "set_color 0x94a3b8", "draw_text 16 34 \"SPEED\"",
                   "set_color 0x111827", "fill_arc 65 46 128 128 0 23040",
                   "set_color 0x475569", "draw_arc 65 46 128 128 0 23040",
                   "set_color 0x64748b", "draw_line 86 67 81 62",
                   "set_color 0x64748b", "draw_line 129 49 129 43",
                   "set_color 0x64748b", "draw_line 172 67 177 62",
                   "set_color 0x64748b", "draw_line 190 110 196 110",
                   "set_color 0x64748b", "draw_line 172 153 177 158",
                   "set_color 0x64748b", "draw_line 129 171 129 177",
                   // -2.354 rad, a little short of the pointer's end, rounds one pixel inwards
                   "set_color 0x64748b", "draw_line 86 153 82 158",
                   "set_color 0x38bdf8", "draw_line 129 110 187 110",
                   "set_color 0x38bdf8", "fill_arc 124 105 10 10 0 23040",
                   "set_color 0xe2e8f0", "draw_text 113 190 \"1.25x\""}));
}

// Speeds of 0.5 to 2.0 cover the same 270 degrees as the dial above: 1.0 is a third of the way,
// -135 + 90 = -45 degrees, hence the offset (41, -41).
TEST(SpeedKnobTest, PointerAndTextFollowTheSpeed) {
  struct Case {
    double speed;
    std::int32_t dx, dy;
    std::string text;
  };
  const Case cases[] = {
      {0.5, -41, -41, "0.50x"}, {1.0, 41, -41, "1.00x"},  {1.25, 58, 0, "1.25x"},
      {2.0, -41, 41, "2.00x"},  {1.125, 53, -22, "1.12x"},  // a tie goes to the even digit
  };
  for (const Case& c : cases) {
    Mp3SpeedKnob knob = speed_knob();
    knob.speed = c.speed;
    const Calls calls = painted(knob);
    EXPECT_EQ(calls[25], line(129, 110, 129 + c.dx, 110 + c.dy)) << c.speed;
    EXPECT_EQ(calls[29], "draw_text 113 190 \"" + c.text + "\"");
  }
}

// A press maps x linearly, so the middle at 129 gives 0.5 + 1.5 / 2 = 1.25. The wheel moves by
// 0.05 and the sum is then limited: 1.98 + 0.05 = 2.03 becomes 2.0.
TEST(SpeedKnobTest, PressesSetTheSpeedWithinTheRange) {
  struct Case {
    double speed;
    std::int32_t px, button;
    double result;
  };
  const Case cases[] = {
      {1.25, 10, 1, 0.5},  {1.25, 129, 1, 1.25}, {1.25, 248, 3, 2.0}, {1.98, 129, 4, 2.0},
      {1.25, 129, 4, 1.3}, {0.52, 129, 5, 0.5},  {1.25, 129, 5, 1.2},
  };
  for (const Case& c : cases) {
    Mp3SpeedKnob knob = speed_knob();
    knob.speed = c.speed;
    EXPECT_TRUE(knob.on_button_press(c.px, 100, c.button));
    EXPECT_DOUBLE_EQ(knob.speed, c.result) << c.speed << " " << c.px << " " << c.button;
    // Button 3 sets the speed like button 1 but does not arm the knob, so no drag can follow it.
    EXPECT_EQ(knob.common.pressed, c.button == 1);
  }
}

TEST(SpeedKnobTest, DragFollowsThePointerOutsideAndIsLimited) {
  Mp3SpeedKnob knob = speed_knob();
  EXPECT_FALSE(knob.on_motion(10, 100));
  EXPECT_EQ(knob.speed, 1.25);
  ASSERT_TRUE(knob.on_button_press(129, 100, 1));
  struct Step {
    std::int32_t px;
    double speed;
  };
  // The pointer offset is exact, so a drag to the far end of the canvas does not wrap around.
  const Step steps[] = {{-5000, 0.5}, {5000, 2.0}, {int_min, 0.5}, {int_max, 2.0}};
  for (const Step& step : steps) {
    EXPECT_TRUE(knob.on_motion(step.px, -7)) << step.px;
    EXPECT_EQ(knob.speed, step.speed) << step.px;
  }
  // This release lands inside, so it counts as a click even though the pointer was dragged far
  // away in between.
  EXPECT_TRUE(knob.on_button_release(129, 100, 1));
  EXPECT_EQ(knob.clicks, 1U);
  EXPECT_FALSE(knob.on_motion(10, 100));
}

// The radius 40 / 2 - 24 is negative, which drops the disc and its outline, four of the 30 calls.
// Ticks and pointer have no such size check.
TEST(SpeedKnobTest, KnobSmallerThanFiftyStillDrawsTicks) {
  const Calls small = painted(Mp3SpeedKnob(0, 0, 40, 40));
  EXPECT_EQ(count_starting(small, "draw_arc"), 0);
  EXPECT_EQ(count_starting(small, "draw_line"), 8);  // seven ticks and the pointer
  EXPECT_EQ(small.size(), 26U);
}

}  // namespace
}  // namespace tarnic
