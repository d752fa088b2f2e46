/*
 * Checks the spectrum bars, the crossfader and the playlist row through recorded painter calls and
 * through the public state that input leaves behind. The three treat a press differently: the
 * spectrum sets one bar at once, the crossfader sets its position and keeps following a drag, and
 * the row waits for the release before it toggles. Expected calls are picked by index, so the
 * order of drawing is part of what is tested. The coordinates follow from the geometry noted above
 * each factory function.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "recording.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using test::Calls;
using test::fill_rect;
using test::painted;

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

// ---------------------------------------------------------------------------------------------
// Spectrum bars at (0, 0), 238 x 176: pitch 13, bars 10 wide from x 8, plot height 144, base 166.

Mp3SpectrumBars spectrum() { return Mp3SpectrumBars(0, 0, 238, 176); }

TEST(SpectrumLevelTest, InitialBarsAreTheDocumentedLevels) {
  const std::array<double, 16> levels{
      0.9784406537157322,  0.6039133599951341,  0.09189722072705131, 0.5085433867355208,
      0.8188000462782007,  0.314868285921353,   0.10927171236826975, 0.5585301511193365,
      0.579814117194642,   0.12890497146342325, 0.16988871553863236, 0.49881685592426644,
      0.33422795366581426, 0.0476598744088991,  0.20346948723939215, 0.3497490110887304};
  // The vectors are compared exactly, so even reordered arithmetic that changes the last bit of a
  // level fails here.
  EXPECT_EQ(spectrum().bars, std::vector<double>(levels.begin(), levels.end()));
}

TEST(SpectrumLevelTest, FewerThanTwoBarsAreUnweightedAndLevelsStayAboveTheFloor) {
  // With a count of 0 or 1 there is no distance between a first and a last bar to weight by, and
  // the level must still come out as a plain number.
  EXPECT_EQ(spectrum_level(0, 0, 0.0), 0.55);
  EXPECT_EQ(spectrum_level(0, 1, 0.0), 0.55);
  EXPECT_EQ(spectrum_level(10, 2, 0.0), 0.02);  // past the last bar the weight turns negative
}

TEST(SpectrumBarsTest, PaintsEachBarWithItsCapLine) {
  const Calls calls = painted(spectrum());
  // Each of the 16 bars takes four calls: its colour, its rectangle, the cap colour and the cap.
  // Bar i therefore starts at index 6 + 4 * i.
  ASSERT_EQ(calls.size(), 6U + 16U * 4U);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 6),
            (Calls{"set_color 0x1f2937", "fill_rect 0 0 238 176", "set_color 0x33415e",
                   "draw_rect 0 0 237 175", "set_color 0x94a3b8", "draw_text 6 14 \"SPECTRUM\""}));
  // Bar 0 at 0.978: red, 140 px high, its cap 4 px above its top.
  EXPECT_EQ(Calls(calls.begin() + 6, calls.begin() + 10),
            (Calls{"set_color 0xf87171", fill_rect(8, 26, 10, 140), "set_color 0xf8fafc",
                   fill_rect(8, 22, 10, 2)}));
  EXPECT_EQ(calls[10], "set_color 0xfbbf24");            // bar 1 at 0.604
  // 0.604 * 144 is 86.96, cut to 86, and one pitch of 13 px moves the bar from x 8 to x 21.
  EXPECT_EQ(calls[11], fill_rect(21, 166 - 86, 10, 86));
  EXPECT_EQ(calls[14], "set_color 0x38bdf8");            // bar 2 at 0.092
  // The last call is the cap of bar 15: 0.3497 * 144 is cut to 50, and the cap is 4 px above that.
  EXPECT_EQ(calls.back(), fill_rect(8 + 15 * 13, 166 - 50 - 4, 10, 2));
}

TEST(SpectrumBarsTest, LevelsAreLimitedAndColouredByZone) {
  struct Case {
    double level;
    Calls bar;
  };
  const std::string cap_colour = "set_color 0xf8fafc";
  // A level of exactly 0.6 is still blue and exactly 0.85 still amber, so a zone starts above its
  // limit. With a height of 0 px the bar and its colour call are left out, but the cap stays, 4 px
  // above the base at y 162. A level of 3.0 is drawn as 1.0, the full 144 px.
  const Case cases[] = {
      {0.0, {cap_colour, fill_rect(8, 162, 10, 2)}},
      {-0.5, {cap_colour, fill_rect(8, 162, 10, 2)}},
      {0.006, {cap_colour, fill_rect(8, 162, 10, 2)}},  // under a pixel
      {0.6, {"set_color 0x38bdf8", fill_rect(8, 80, 10, 86), cap_colour, fill_rect(8, 76, 10, 2)}},
      {0.7, {"set_color 0xfbbf24", fill_rect(8, 66, 10, 100), cap_colour, fill_rect(8, 62, 10, 2)}},
      {0.85, {"set_color 0xfbbf24", fill_rect(8, 44, 10, 122), cap_colour, fill_rect(8, 40, 10, 2)}},
      {3.0, {"set_color 0xf87171", fill_rect(8, 22, 10, 144), cap_colour, fill_rect(8, 18, 10, 2)}},
  };
  for (const Case& c : cases) {
    Mp3SpectrumBars bars = spectrum();
    bars.bars = {c.level};
    // The pitch is the width less 16, divided by the number of bars. At the full width a single
    // bar would be 222 px apart from the next and far wider than the 10 px expected above.
    bars.common.w = 16 + 13;  // keeps the 13 px pitch for a single bar
    const Calls calls = painted(bars);
    EXPECT_EQ(Calls(calls.begin() + 6, calls.end()), c.bar) << c.level;
  }
}

TEST(SpectrumBarsTest, EightyBarsTouchAtTheMinimumWidth) {
  Mp3SpectrumBars bars = spectrum();
  // 222 / 80 is cut to a pitch of 2 px. The usual gap of 3 px no longer fits, so the bar width is
  // held at 2 px, equal to the pitch, and the bars touch without overlapping.
  bars.bars.assign(80, 0.5);
  const Calls calls = painted(bars);
  ASSERT_EQ(calls.size(), 6U + 80U * 4U);
  EXPECT_EQ(calls[7], fill_rect(8, 94, 2, 72));
  EXPECT_EQ(calls[11], fill_rect(10, 94, 2, 72));
  EXPECT_EQ(calls[6 + 79 * 4 + 1], fill_rect(8 + 79 * 2, 94, 2, 72));
}

TEST(SpectrumBarsTest, EmptyListDrawsOnlyPanelAndCaptionAndIgnoresPresses) {
  Mp3SpectrumBars bars = spectrum();
  bars.bars.clear();
  EXPECT_EQ(painted(bars).size(), 6U);
  // The press is still accepted and sets pressed, because it landed inside the widget. There is
  // just no bar for it to set, and neither painting nor the press may divide by the count of 0.
  EXPECT_TRUE(bars.on_button_press(100, 100, 1));
  EXPECT_TRUE(bars.bars.empty());
  EXPECT_TRUE(bars.common.pressed);
}

TEST(SpectrumBarsTest, PressSetsTheBarUnderThePointer) {
  struct Case {
    std::int32_t px, py, button;
    std::size_t bar;
    double level;
  };
  // These cases fit a bar index taken from the pointer's share of the 222 px inner width, not from
  // the 13 px paint pitch: x 74 gives 66 * 16 / 222 = 4.76, so bar 4, and x 125 gives 8.43, so bar
  // 8. Positions beyond either end take the nearest bar. The level is the height above y 166 over
  // 144, limited to 0 and 1.
  const Case cases[] = {
      {0, 22, 1, 0, 1.0},      // left of the first bar
      {237, 94, 1, 15, 0.5},   // right of the last bar
      {74, 166, 4, 4, 0.0},    // a wheel step sets a bar too
      {22, 175, 3, 1, 0.0},    // below the base
      {125, 0, 5, 8, 1.0},     // above the plot
  };
  for (const Case& c : cases) {
    Mp3SpectrumBars bars = spectrum();
    // Comparing the whole list shows that the press changed one bar and left the other fifteen
    // alone.
    std::vector<double> expected = bars.bars;
    expected[c.bar] = c.level;
    EXPECT_TRUE(bars.on_button_press(c.px, c.py, c.button)) << c.px;
    EXPECT_EQ(bars.bars, expected) << c.px;
  }
}

TEST(SpectrumBarsTest, DragAndKeysChangeNoBar) {
  Mp3SpectrumBars bars = spectrum();
  ASSERT_TRUE(bars.on_button_press(8, 22, 1));
  const std::vector<double> after_press = bars.bars;
  // Refused although button 1 is down: the bars take a value from the press alone, and the release
  // still completes a click.
  EXPECT_FALSE(bars.on_motion(100, 100));
  EXPECT_FALSE(bars.on_key(Key{KeyTag::Up}));
  EXPECT_EQ(bars.bars, after_press);
  EXPECT_TRUE(bars.on_button_release(8, 22, 1));
  EXPECT_EQ(bars.clicks, 1U);
}

// ---------------------------------------------------------------------------------------------
// Crossfader at (0, 0), 238 x 60: centre line y 30, track 206 px from x 16.

Mp3Crossfader crossfader() { return Mp3Crossfader(0, 0, 238, 60); }

TEST(CrossfaderTest, PaintsTrackKnobLettersAndGains) {
  EXPECT_EQ(painted(crossfader()),
            (Calls{"set_color 0x1f2937", "fill_rect 0 0 238 60",
                   "set_color 0x33415e", "draw_rect 0 0 237 59",
                   "set_color 0x94a3b8", "draw_text 6 14 \"CROSSFADER\"",
                   "set_color 0x33415e", "fill_rect 16 36 206 4",
                   "set_color 0x38bdf8", "fill_rect 86 24 14 28",
                   "set_color 0xe2e8f0", "draw_rect 86 24 14 28",
                   "set_color 0x38bdf8", "draw_text 8 68 \"A\"",
                   "set_color 0xfb7185", "draw_text 222 68 \"B\"",
                   "set_color 0x94a3b8", "draw_text 91 54 \"0.83 / 0.56\""}));
}

TEST(CrossfaderTest, KnobFollowsTheRawPositionAndGainsTheLimitedOne) {
  struct Case {
    double position;
    std::int32_t knob_x;
    std::string gains;
  };
  // The knob's left edge is 16 + trunc((position + 1) / 2 * 206) - 7, so -0.25 gives 16 + 77 - 7 =
  // 86. The knob uses the stored position even beyond the ends, and 3.0 lands at 421, outside the
  // widget. The gains first limit it to -1 and 1 and then follow a cosine and a sine, so the
  // middle gives 0.71 on both sides.
  const Case cases[] = {
      {-1.0, 9, "1.00 / 0.00"},  {1.0, 238 - 23, "0.00 / 1.00"}, {-0.25, 86, "0.83 / 0.56"},
      {0.0, 112, "0.71 / 0.71"}, {3.0, 421, "0.00 / 1.00"},      {-3.0, -197, "1.00 / 0.00"},
  };
  for (const Case& c : cases) {
    Mp3Crossfader fader = crossfader();
    fader.position = c.position;
    const Calls calls = painted(fader);
    // Nine drawings of two calls each: index 9 is the knob and 17 the text with the gains.
    ASSERT_EQ(calls.size(), 18U) << c.position;
    EXPECT_EQ(calls[9], fill_rect(c.knob_x, 24, 14, 28)) << c.position;
    EXPECT_EQ(calls[17], "draw_text 91 54 \"" + c.gains + "\"") << c.position;
  }
}

TEST(CrossfaderTest, NarrowCrossfaderDrawsNoTrack) {
  // The margins of 16 px on each side use up the whole width, so the track and its colour call are
  // missing and the knob moves from index 9 to 7.
  const Calls calls = painted(Mp3Crossfader(0, 0, 32, 60));
  ASSERT_EQ(calls.size(), 16U);
  EXPECT_EQ(calls[7], fill_rect(9, 24, 14, 28));
}

TEST(CrossfaderTest, PressMapsTheTrackOntoThePosition) {
  struct Case {
    std::int32_t px, button;
    double position;
  };
  // The position is (x - 16) / 206 * 2 - 1: x 119 is 103 px along, half of the track, which gives
  // 0. Any of these buttons sets it, the wheel included, and presses in the margins are limited to
  // the ends.
  const Case cases[] = {{16, 1, -1.0}, {0, 1, -1.0}, {119, 4, 0.0}, {222, 3, 1.0}, {237, 5, 1.0}};
  for (const Case& c : cases) {
    Mp3Crossfader fader = crossfader();
    EXPECT_TRUE(fader.on_button_press(c.px, 30, c.button)) << c.px;
    EXPECT_EQ(fader.position, c.position) << c.px;
  }
}

TEST(CrossfaderTest, DragFollowsThePointerOutsideUntilTheRelease) {
  Mp3Crossfader fader = crossfader();
  // Without a press a motion is refused, so moving the pointer across the fader does not change
  // it.
  EXPECT_FALSE(fader.on_motion(16, 30));
  ASSERT_TRUE(fader.on_button_press(119, 30, 1));
  struct Step {
    std::int32_t px;
    double position;
  };
  // The offset must be exact: int_min - 16 in 32 bits would wrap to a positive number and throw
  // the fader to 1.0. The y of -40 used below shows that the drag ignores the height.
  const Step steps[] = {{119, 0.0}, {int_min, -1.0}, {int_max, 1.0}, {900, 1.0}};
  for (const Step& step : steps) {
    EXPECT_TRUE(fader.on_motion(step.px, -40)) << step.px;
    EXPECT_EQ(fader.position, step.position) << step.px;
  }
  EXPECT_TRUE(fader.on_button_release(900, -40, 1));
  EXPECT_EQ(fader.clicks, 0U);
  EXPECT_FALSE(fader.on_motion(16, 30));
  EXPECT_EQ(fader.position, 1.0);
}

TEST(CrossfaderTest, ThirteenRightKeysEndExactlyAtB) {
  Mp3Crossfader fader = crossfader();
  for (int i = 1; i <= 12; ++i) ASSERT_TRUE(fader.on_key(Key{KeyTag::Right}));
  // Twelve steps must stop short of the end, so it is the thirteenth that arrives there, limited
  // to exactly 1.0.
  EXPECT_LT(fader.position, 1.0);
  EXPECT_TRUE(fader.on_key(Key{KeyTag::Right}));
  EXPECT_EQ(fader.position, 1.0);
  EXPECT_FALSE(fader.on_key(Key{KeyTag::Up}));
  EXPECT_FALSE(fader.on_key(Key{KeyTag::Down}));
  EXPECT_EQ(fader.position, 1.0);
  // More steps than the way back needs, so the limit at -1.0 is tested as well.
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(fader.on_key(Key{KeyTag::Left}));
  EXPECT_EQ(fader.position, -1.0);
}

// ---------------------------------------------------------------------------------------------
// Playlist row at (10, 20), 300 x 40: centre line y 40, text baseline y 44.

Mp3PlaylistRow playlist_row() { return Mp3PlaylistRow(10, 20, 300, 40); }

TEST(PlaylistRowTest, SelectedPlayingRowShowsTheLevelBars) {
  // The playing mark is two bars, 14 and 8 px high, both centred on y 40. The time starts 42 px
  // before the right edge, at 310 - 42 = 268.
  EXPECT_EQ(painted(playlist_row()),
            (Calls{"set_color 0x273449", "fill_rect 10 20 300 40",
                   "set_color 0x38bdf8", "draw_rect 10 20 299 39",
                   "set_color 0x94a3b8", "draw_text 20 44 \"03\"",
                   "set_color 0x38bdf8", "fill_rect 48 33 4 14",
                   "set_color 0x38bdf8", "fill_rect 55 36 4 8",
                   "set_color 0xf1f5f9", "draw_text 68 38 \"Midnight Drive\"",
                   "set_color 0x94a3b8", "draw_text 68 53 \"MP3_JR Ensemble\"",
                   "set_color 0x94a3b8", "draw_text 268 44 \"3:42\""}));
}

TEST(PlaylistRowTest, IdleRowShowsThePlayTriangleAndIgnoresFocus) {
  Mp3PlaylistRow row = playlist_row();
  row.playing = false;
  row.selected = false;
  // The border must stay the plain 0x33415e of an unselected row, since focus plays no part in how
  // the row is painted.
  row.common.focused = true;
  const Calls calls = painted(row);
  // Six calls for background, border and number, one colour call for the triangle, its 15 lines,
  // then six for the three groups of text and colour that follow.
  ASSERT_EQ(calls.size(), 6U + 1U + 15U + 6U);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 4),
            (Calls{"set_color 0x1f2937", "fill_rect 10 20 300 40", "set_color 0x33415e",
                   "draw_rect 10 20 299 39"}));
  EXPECT_EQ(calls[6], "set_color 0x38bdf8");
  EXPECT_EQ(calls[7], "draw_line 48 33 48 33");
  // The triangle is drawn as horizontal lines from y 33 to y 47, one per call. The first and last
  // are single points, and the middle one, seven calls later, reaches 12 px to the right.
  EXPECT_EQ(calls[14], "draw_line 48 40 60 40");
  EXPECT_EQ(calls[21], "draw_line 48 47 48 47");
  EXPECT_EQ(calls[22], "set_color 0xf1f5f9");
}

TEST(PlaylistRowTest, TrackNumberIsPaddedToTwoCharacters) {
  struct Case {
    std::int32_t number;
    const char* text;
  };
  // The padding counts characters, not digits: -3 already has two and gets no zero. Longer numbers
  // are not cut, and int_min has to be written without being negated, since its positive value
  // does not fit in 32 bits.
  const Case cases[] = {{7, "07"},   {0, "00"},  {12, "12"},
                        {123, "123"}, {-3, "-3"}, {int_min, "-2147483648"}};
  for (const Case& c : cases) {
    Mp3PlaylistRow row = playlist_row();
    row.track_number = c.number;
    EXPECT_EQ(painted(row)[5], std::string("draw_text 20 44 \"") + c.text + "\"");
  }
}

TEST(PlaylistRowTest, TinyRowsSkipBackgroundAndBorder) {
  // With no width the background and the border are skipped along with their colours, so the first
  // call recorded is the colour of the track number.
  EXPECT_EQ(painted(Mp3PlaylistRow(0, 0, 0, 40))[0], "set_color 0x94a3b8");
  // One pixel is enough for the background, but the border is drawn one pixel smaller than the row
  // and would have no size.
  const Calls one_pixel = painted(Mp3PlaylistRow(0, 0, 1, 1));
  EXPECT_EQ(Calls(one_pixel.begin(), one_pixel.begin() + 3),
            (Calls{"set_color 0x273449", "fill_rect 0 0 1 1", "set_color 0x94a3b8"}));
}

TEST(PlaylistRowTest, PlaylistRowTogglesPlayingOnCompletedClick) {
  Mp3PlaylistRow row = playlist_row();
  row.selected = false;
  for (int click = 1; click <= 2; ++click) {
    EXPECT_TRUE(row.on_button_press(100, 40, 1));
    EXPECT_TRUE(row.on_button_release(100, 40, 1));
    // The row starts out playing, so the first click stops it and the second starts it again.
    // Selecting is not a toggle: both clicks leave the row selected.
    EXPECT_EQ(row.playing, click == 2) << click;
    EXPECT_TRUE(row.selected) << click;
  }
  EXPECT_EQ(row.click_count(), 2U);
}

TEST(PlaylistRowTest, ReleaseOutsideOnlyClearsPressed) {
  Mp3PlaylistRow row = playlist_row();
  row.selected = false;
  ASSERT_TRUE(row.on_button_press(100, 40, 1));
  // The release answers true because it ends a press, but at x 400, beyond the right edge at 310,
  // it must not toggle or select.
  EXPECT_TRUE(row.on_button_release(400, 40, 1));
  EXPECT_FALSE(row.common.pressed);
  EXPECT_TRUE(row.playing);
  EXPECT_FALSE(row.selected);
  EXPECT_EQ(row.clicks, 0U);
}

TEST(PlaylistRowTest, OnlyAPrimaryPressArmsTheRelease) {
  struct Case {
    const char* label;
    std::int32_t press_button, release_button;
    bool answer, playing;
    std::uint32_t clicks;
  };
  // A release acts only if button 1 was pressed before it, so the first two cases change nothing.
  // In the third the row is armed and toggles on a release of button 3 too, but the click counter
  // counts only releases of button 1.
  const Case cases[] = {
      {"wheel press and release", 4, 4, false, true, 0},
      {"secondary press, primary release", 3, 1, false, true, 0},
      {"primary press, secondary release", 1, 3, true, false, 0},
  };
  for (const Case& c : cases) {
    Mp3PlaylistRow row = playlist_row();
    row.selected = false;
    EXPECT_TRUE(row.on_button_press(100, 40, c.press_button)) << c.label;
    EXPECT_EQ(row.on_button_release(100, 40, c.release_button), c.answer) << c.label;
    EXPECT_EQ(row.playing, c.playing) << c.label;
    // Selection goes with the toggle, so the expected answer serves for both.
    EXPECT_EQ(row.selected, c.answer) << c.label;
    EXPECT_EQ(row.clicks, c.clicks) << c.label;
  }
}

TEST(PlaylistRowTest, PressOutsideIsRefusedAndHasNoMotionOrKeys) {
  Mp3PlaylistRow row = playlist_row();
  EXPECT_FALSE(row.on_button_press(0, 0, 1));
  EXPECT_FALSE(row.common.focused);
  // The refused press did not arm the row, so this release has nothing to end.
  EXPECT_FALSE(row.on_button_release(0, 0, 1));
  EXPECT_FALSE(row.on_motion(100, 40));
  EXPECT_FALSE(row.on_key(Key{KeyTag::Down}));
}

}  // namespace
}  // namespace tarnic
