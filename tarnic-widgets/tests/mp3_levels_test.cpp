/*
 * Checks the EQ slider, the VU meter and the waveform, both in how their values turn into painter
 * calls and in how input turns into values. The painting tests store a value in a public field,
 * record the calls and pick single ones out by index, so they depend on the fixed order of
 * drawing. The input tests go the other way and read the field after a press, drag, wheel step or
 * key. The expected numbers rest on the geometry noted above each factory function, so a changed
 * position or size there means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "recording.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

using test::Calls;
using test::fill_rect;
using test::painted;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// ---------------------------------------------------------------------------------------------
// EQ slider at (10, 20), 40 x 176: centre x 30, track 42..174 (132 px), zero mark at y 108.

Mp3EqSlider eq_slider() { return Mp3EqSlider(10, 20, 40, 176); }

// Each drawing is a colour call followed by the call that draws, in the order panel, border,
// caption, track, zero mark, fill bar, knob, knob outline, gain text and "1k". The tests below
// pick calls by their place in this list, so a call added or moved here shifts their indices.
TEST(EqSliderTest, PaintsTrackZeroMarkFillBarKnobAndTexts) {
  EXPECT_EQ(painted(eq_slider()),
            (Calls{"set_color 0x1f2937", "fill_rect 10 20 40 176",
                   "set_color 0x33415e", "draw_rect 10 20 39 175",
                   "set_color 0x94a3b8", "draw_text 16 34 \"EQ\"",
                   "set_color 0x33415e", "fill_rect 28 42 4 132",
                   "set_color 0x64748b", "draw_line 22 108 38 108",
                   "set_color 0x38bdf8", "fill_rect 26 108 8 2",
                   "set_color 0x38bdf8", "fill_rect 16 103 28 10",
                   "set_color 0xe2e8f0", "draw_rect 16 103 27 10",
                   "set_color 0xe2e8f0", "draw_text 20 190 \"+0\"",
                   "set_color 0x94a3b8", "draw_text 22 178 \"1k\""}));
}

TEST(EqSliderTest, KnobFillBarAndGainTextFollowTheGain) {
  struct Case {
    double gain;
    std::string fill_bar;  // from the zero mark to the knob, at least 2 px
    std::int32_t knob_y;
    std::string text;
  };
  // The 132 px track covers 24 dB, so one decibel is 5.5 px, and the knob sits at 174 -
  // trunc((gain + 12) * 5.5). A gain of 2.5 gives 79.75, cut to 79, hence y 95; -3.5 gives 46.75,
  // hence y 128. The bar spans the distance between the knob and 108, starting at whichever is
  // higher. NaN falls to the bottom end of the track.
  const Case cases[] = {
      {0.0, fill_rect(26, 108, 8, 2), 108, "+0"},
      {4.0, fill_rect(26, 86, 8, 22), 86, "+4"},
      {-12.0, fill_rect(26, 108, 8, 66), 174, "-12"},
      {12.0, fill_rect(26, 42, 8, 66), 42, "+12"},
      {2.5, fill_rect(26, 95, 8, 13), 95, "+2"},   // 2.5 rounds to the even 2
      {-3.5, fill_rect(26, 108, 8, 20), 128, "-4"},
      {0.2, fill_rect(26, 107, 8, 2), 107, "+0"},  // 1 px from the mark still draws 2
      {-0.4, fill_rect(26, 108, 8, 3), 111, "-0"},
      {-0.0, fill_rect(26, 108, 8, 2), 108, "+0"},
      {30.0, fill_rect(26, 42, 8, 66), 42, "+30"},  // geometry limited, text as stored
      {nan, fill_rect(26, 108, 8, 66), 174, "NaN"},
  };
  for (const Case& c : cases) {
    Mp3EqSlider slider = eq_slider();
    slider.gain_db = c.gain;
    const Calls calls = painted(slider);
    // Ten drawings make 20 calls; the assertion stops the test before the indices below could run
    // past the end. Index 11 is the fill bar, 13 the knob and 17 the gain text.
    ASSERT_EQ(calls.size(), 20U) << c.gain;
    EXPECT_EQ(calls[11], c.fill_bar) << c.gain;
    EXPECT_EQ(calls[13], fill_rect(16, c.knob_y - 5, 28, 10)) << c.gain;
    EXPECT_EQ(calls[17], "draw_text 20 190 \"" + c.text + "\"") << c.gain;
  }
}

TEST(EqSliderTest, ShortAndNarrowSlidersSkipTrackKnobAndOutline) {
  // The margins above and below the track take 44 px, so this height leaves no track. The knob is
  // the width less 12, here 1 px, and its outline, one pixel narrower, would have no width and is
  // left out.
  EXPECT_EQ(painted(Mp3EqSlider(0, 0, 13, 44)),
            (Calls{"set_color 0x1f2937", "fill_rect 0 0 13 44",
                   "set_color 0x33415e", "draw_rect 0 0 12 43",
                   "set_color 0x94a3b8", "draw_text 6 14 \"EQ\"",
                   "set_color 0x64748b", "draw_line -2 22 14 22",
                   "set_color 0x38bdf8", "fill_rect 2 22 8 2",
                   "set_color 0x38bdf8", "fill_rect 6 17 1 10",
                   "set_color 0xe2e8f0", "draw_text -4 38 \"+0\"",
                   "set_color 0x94a3b8", "draw_text -2 26 \"1k\""}));
  // At width 12 the knob has no width either. Its left edge would be at x 6, while the track and
  // the fill bar start at 4 and 2, so the prefix with 6 can match only the knob.
  const Calls narrow = painted(Mp3EqSlider(0, 0, 12, 176));
  for (const std::string& call : narrow) {
    // rfind with position 0 tests for a prefix: it returns 0 only if the call starts with that
    // text.
    EXPECT_NE(call.rfind("draw_rect 6 ", 0), 0U) << call;
    EXPECT_NE(call.rfind("fill_rect 6 ", 0), 0U) << call;
  }
}

TEST(EqSliderTest, SetGainDbLimitsToTwelveDecibels) {
  struct Case {
    double db, stored;
  };
  // Unlike the painting cases, where 30.0 was stored directly and shown as "+30", the setter
  // limits the stored value itself.
  const Case cases[] = {{5.5, 5.5}, {30.0, 12.0}, {-12.5, -12.0}, {12.0, 12.0}};
  for (const Case& c : cases) {
    Mp3EqSlider slider = eq_slider();
    slider.set_gain_db(c.db);
    EXPECT_EQ(slider.gain_db, c.stored) << c.db;
  }
}

TEST(EqSliderTest, PressSetsTheGainFromThePointerHeight) {
  struct Case {
    std::int32_t py, button;
    double gain;
  };
  // The height is measured down from the track top at 42: y 75 is 33 of 132 px, a quarter of the
  // way, so the gain is 12 - 0.25 * 24 = 6. Heights beyond the track, such as 20 and 196, take the
  // gain of the nearer end.
  const Case cases[] = {
      {42, 1, 12.0}, {108, 1, 0.0}, {174, 1, -12.0}, {196, 1, -12.0},
      {20, 1, 12.0}, {75, 3, 6.0},  {141, 2, -6.0},
  };
  for (const Case& c : cases) {
    Mp3EqSlider slider = eq_slider();
    EXPECT_TRUE(slider.on_button_press(30, c.py, c.button)) << c.py;
    EXPECT_DOUBLE_EQ(slider.gain_db, c.gain) << c.py;
    // Buttons 2 and 3 set the gain as well, but only button 1 starts a drag.
    EXPECT_EQ(slider.common.pressed, c.button == 1) << c.py;
  }
}

TEST(EqSliderTest, WheelStepsAreClampedAndDoNotPress) {
  Mp3EqSlider slider = eq_slider();
  // Half a step below the limit, so a full step of 1 dB would reach 12.5 and has to be cut to 12.
  slider.gain_db = 11.5;
  EXPECT_TRUE(slider.on_button_press(30, 100, 4));
  EXPECT_EQ(slider.gain_db, 12.0);
  EXPECT_TRUE(slider.on_button_press(30, 100, 4));
  EXPECT_EQ(slider.gain_db, 12.0);
  EXPECT_FALSE(slider.common.pressed);
  EXPECT_TRUE(slider.common.focused);
  // The step down starts from the limited 12.0, so the part cut off by the earlier steps is not
  // remembered.
  EXPECT_TRUE(slider.on_button_press(30, 100, 5));
  EXPECT_EQ(slider.gain_db, 11.0);
  slider.gain_db = -11.5;
  EXPECT_TRUE(slider.on_button_press(30, 100, 5));
  EXPECT_EQ(slider.gain_db, -12.0);
}

TEST(EqSliderTest, DragFollowsThePointerOutsideUntilTheRelease) {
  Mp3EqSlider slider = eq_slider();
  EXPECT_FALSE(slider.on_motion(30, 42));  // not pressed yet
  EXPECT_EQ(slider.gain_db, 0.0);
  ASSERT_TRUE(slider.on_button_press(30, 108, 1));
  struct Step {
    std::int32_t py;
    double gain;
  };
  // The pointer offset is exact, so a drag to the far end of the canvas does not wrap around.
  const Step steps[] = {{42, 12.0}, {900, -12.0}, {int_min, 12.0}, {int_max, -12.0}};
  // In 32 bits, int_min - 42 would wrap to a large positive offset and give -12 instead of 12. The
  // x of 500 lies outside the slider and has no effect.
  for (const Step& step : steps) {
    EXPECT_TRUE(slider.on_motion(500, step.py)) << step.py;
    EXPECT_EQ(slider.gain_db, step.gain) << step.py;
  }
  // The release is still accepted out here because the slider is pressed, but it does not count as
  // a click.
  EXPECT_TRUE(slider.on_button_release(500, 900, 1));
  EXPECT_FALSE(slider.common.pressed);
  EXPECT_EQ(slider.clicks, 0U);
  EXPECT_FALSE(slider.on_motion(30, 42));
  EXPECT_EQ(slider.gain_db, -12.0);
}

TEST(EqSliderTest, CompletedClickCounts) {
  Mp3EqSlider slider = eq_slider();
  ASSERT_TRUE(slider.on_button_press(30, 108, 1));
  EXPECT_TRUE(slider.on_button_release(30, 108, 1));
  EXPECT_EQ(slider.click_count(), 1U);
  // The first release cleared pressed, so a second one has nothing to complete and is refused.
  EXPECT_FALSE(slider.on_button_release(30, 108, 1));
}

TEST(EqSliderTest, SliderNoTallerThanTheMarginsMapsThroughSpanOne) {
  struct Case {
    std::int32_t py;
    double gain;
  };
  const Case cases[] = {{22, 12.0}, {23, -12.0}, {21, 12.0}};
  for (const Case& c : cases) {
    // A height of 44 leaves a track of 0 px, and the divisor is raised to 1 so that the press
    // never divides by zero. The track top is at 22: an offset of 0 gives 12 dB, an offset of 1 is
    // already the far end, and 21 is limited to the top.
    Mp3EqSlider slider(0, 0, 40, 44);
    ASSERT_TRUE(slider.on_button_press(20, c.py, 1));
    EXPECT_EQ(slider.gain_db, c.gain) << c.py;
  }
}

TEST(EqSliderTest, UpAndDownKeysStepByOneDecibelWithinTheRange) {
  Mp3EqSlider slider = eq_slider();
  slider.gain_db = 11.25;
  EXPECT_TRUE(slider.on_key(Key{KeyTag::Up}));
  EXPECT_EQ(slider.gain_db, 12.0);
  EXPECT_TRUE(slider.on_key(Key{KeyTag::Down}));
  EXPECT_EQ(slider.gain_db, 11.0);
  slider.gain_db = -11.75;
  EXPECT_TRUE(slider.on_key(Key{KeyTag::Down}));
  EXPECT_EQ(slider.gain_db, -12.0);
  // The keys for the other axis and a typed character must be refused and leave the gain alone.
  for (const KeyTag other : {KeyTag::Left, KeyTag::Right, KeyTag::Char}) {
    EXPECT_FALSE(slider.on_key(Key{other, 'u'}));
  }
  EXPECT_EQ(slider.gain_db, -12.0);
}

// ---------------------------------------------------------------------------------------------
// VU meter at (10, 20), 60 x 176: meter height 144, base y 186, segments 6 px high on an 8 px pitch.

Mp3VuMeter vu_meter() { return Mp3VuMeter(10, 20, 60, 176); }

TEST(VuMeterTest, LightsTwelveSegmentsAtTheInitialLevel) {
  Calls expected{"set_color 0x1f2937", "fill_rect 10 20 60 176", "set_color 0x33415e",
                 "draw_rect 10 20 59 175", "set_color 0x94a3b8", "draw_text 16 34 \"VU\""};
  // Segments are counted from the base upwards and painted in that order. Each has its own colour
  // call, even if the colour is the same as before. Segment 1 has its top at 186 - 8 = 178 and
  // segment 18 at 186 - 144 = 42.
  for (std::int32_t i = 1; i <= 18; ++i) {
    const char* colour = i <= 10 ? "set_color 0x34d399" : i <= 12 ? "set_color 0xfbbf24"
                                                                   : "set_color 0x273449";
    expected.push_back(colour);
    expected.push_back(fill_rect(20, 186 - 8 * i, 40, 6));
  }
  expected.push_back("set_color 0xf8fafc");
  expected.push_back(fill_rect(16, 60, 48, 2));  // peak 0.88: trunc(126.72) above the base
  EXPECT_EQ(painted(vu_meter()), expected);
}

TEST(VuMeterTest, SegmentColoursFollowTheLevel) {
  const std::string green = "set_color 0x34d399", amber = "set_color 0xfbbf24",
                    red = "set_color 0xf87171", unlit = "set_color 0x273449";
  // Full scale and NaN must both light all 18 segments, which shows the three zones: green up to
  // 10, amber from 11 to 15, red from 16.
  const double levels[] = {1.0, 0.0, nan};
  for (const double level : levels) {
    Mp3VuMeter meter = vu_meter();
    meter.level = level;
    const Calls calls = painted(meter);
    ASSERT_EQ(calls.size(), 6U + 36U + 2U);
    for (std::int32_t i = 1; i <= 18; ++i) {
      // The panel, border and caption take calls 0 to 5, so segment 1 has its colour at index 6
      // and its rectangle at 7.
      const std::string& colour = calls[static_cast<std::size_t>(4 + 2 * i)];
      if (level == 0.0) {
        EXPECT_EQ(colour, unlit) << i;
      } else {  // full scale, and NaN, which is below no segment
        EXPECT_EQ(colour, i >= 16 ? red : i >= 11 ? amber : green) << level << " " << i;
      }
    }
  }
}

TEST(VuMeterTest, SmallMetersUseSliversAndSkipWhatDoesNotFit) {
  const Calls short_meter = painted(Mp3VuMeter(0, 0, 30, 100));  // pitch 3: 2 px segments
  ASSERT_EQ(short_meter.size(), 6U + 36U + 2U);
  EXPECT_EQ(short_meter[7], fill_rect(10, 90 - 3, 10, 2));
  // The top segment is at 18 * 68 / 18 = 68 px above the base. Each offset is scaled from the full
  // height and then cut; adding up the rounded pitch of 3 px would reach only 54.
  EXPECT_EQ(short_meter[41], fill_rect(10, 90 - 68, 10, 2));

  // Segments are the width less 20, here 0 px, so they are skipped together with their colour
  // calls. The peak line is the width less 12 and still has 8 px, at trunc(0.88 * 68) = 59 above
  // the base.
  const Calls no_segments = painted(Mp3VuMeter(0, 0, 20, 100));
  EXPECT_EQ(Calls(no_segments.begin() + 6, no_segments.end()),
            (Calls{"set_color 0xf8fafc", fill_rect(6, 90 - 59, 8, 2)}));

  // At width 12 the peak line has no width left either, so just the panel, border and caption
  // remain.
  EXPECT_EQ(painted(Mp3VuMeter(0, 0, 12, 100)).size(), 6U);
}

TEST(VuMeterTest, AnyPressSetsTheLevelAndRaisesThePeak) {
  struct Case {
    std::int32_t py, button;
    double level, peak;
  };
  // The level is the height above the base over 144: y 114 gives 72 / 144 = 0.5. The wheel buttons
  // 4 and 5 set it from the pointer too, instead of stepping as on the EQ slider. The 0.875 from y
  // 60 stays just under the initial peak of 0.88, so the peak does not move.
  const Case cases[] = {
      {42, 1, 1.0, 1.0},     {114, 1, 0.5, 0.88}, {186, 4, 0.0, 0.88},
      {196, 5, 0.0, 0.88},   {30, 3, 1.0, 1.0},   {60, 4, 1.0 - 18.0 / 144, 0.88},
  };
  for (const Case& c : cases) {
    Mp3VuMeter meter = vu_meter();
    EXPECT_TRUE(meter.on_button_press(40, c.py, c.button)) << c.py;
    EXPECT_DOUBLE_EQ(meter.level, c.level) << c.py;
    EXPECT_DOUBLE_EQ(meter.peak, c.peak) << c.py;
  }
}

// A press always computes a number for the level (its divisor is at least 1), so a NaN can only
// be in the peak, which is public: the larger of the two ignores it.
TEST(VuMeterTest, PressRaisesAnyPeakThatIsNotANumberOrLower) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double peak_before;
    std::int32_t py;
    double level, peak;
  };
  // The last two rows check that a higher peak survives, infinity included; a press raises the
  // peak but does not lower it.
  const Case cases[] = {
      {nan, 114, 0.5, 0.5}, {-nan, 186, 0.0, 0.0}, {-inf, 114, 0.5, 0.5},
      {0.25, 114, 0.5, 0.5}, {0.75, 114, 0.5, 0.75}, {inf, 42, 1.0, inf},
  };
  for (const Case& c : cases) {
    Mp3VuMeter meter = vu_meter();
    meter.peak = c.peak_before;
    EXPECT_TRUE(meter.on_button_press(40, c.py, 1)) << c.peak_before;
    EXPECT_EQ(meter.level, c.level) << c.peak_before;
    EXPECT_EQ(meter.peak, c.peak) << c.peak_before;
  }
}

TEST(VuMeterTest, DragAndKeysDoNotMoveTheLevel) {
  Mp3VuMeter meter = vu_meter();
  ASSERT_TRUE(meter.on_button_press(40, 114, 1));
  // Refused even though the meter is pressed: a press sets the level once and starts no drag. The
  // release below still completes the click.
  EXPECT_FALSE(meter.on_motion(40, 42));
  EXPECT_FALSE(meter.on_key(Key{KeyTag::Up}));
  EXPECT_EQ(meter.level, 0.5);
  EXPECT_TRUE(meter.on_button_release(40, 114, 1));
  EXPECT_EQ(meter.clicks, 1U);
}

// ---------------------------------------------------------------------------------------------
// Waveform at (10, 20), 48 x 64: 32 columns from x 18, plot height 32, mid line y 58.

Mp3Waveform waveform() { return Mp3Waveform(10, 20, 48, 64); }

TEST(WaveformTest, StartsWithTheTestSignalNarrowedToFloat) {
  const Mp3Waveform wave = waveform();
  ASSERT_EQ(wave.samples.size(), 256U);
  // The hexadecimal literals give the float bits exactly, so these comparisons allow no rounding
  // difference in the signal or in its narrowing.
  EXPECT_EQ(wave.samples[0], 0.0F);
  EXPECT_EQ(wave.samples[1], 0x1.395e26p-2F);
  EXPECT_EQ(wave.samples[100], 0x1.60df76p-2F);
  EXPECT_EQ(wave.samples[255], 0x1.38aa9cp-2F);
}

TEST(WaveformTest, ColumnsSampleTheListAndColourUpToThePlayhead) {
  Mp3Waveform wave = waveform();
  // Four samples over 32 columns give each sample eight columns, since column c reads sample c * 4
  // / 32, cut to a whole number.
  wave.samples = {0.5F, -0.25F, 0.0F, 1.0F};  // columns 0-7, 8-15, 16-23, 24-31
  const Calls calls = painted(wave);
  ASSERT_EQ(calls.size(), 6U + 64U + 2U);
  struct Column {
    std::size_t c;
    std::string colour, rect;
  };
  // A column is the size of its sample times 32 px, centred on y 58, and the sign is ignored: 0.5
  // gives 16 px from y 50, and -0.25 gives 8 px from y 54.
  const Column columns[] = {
      {0, "set_color 0x38bdf8", fill_rect(18, 50, 1, 16)},
      {8, "set_color 0x38bdf8", fill_rect(26, 54, 1, 8)},
      {12, "set_color 0x38bdf8", fill_rect(30, 54, 1, 8)},  // 12/32 <= 0.38
      {13, "set_color 0x33415e", fill_rect(31, 54, 1, 8)},
      {16, "set_color 0x33415e", fill_rect(34, 58, 1, 1)},  // silence stays 1 px
      {31, "set_color 0x33415e", fill_rect(49, 42, 1, 32)},
  };
  for (const Column& column : columns) {
    // Column c has its colour at 6 + 2 * c and its rectangle right after it; the playhead line
    // takes the last two calls.
    EXPECT_EQ(calls[6 + 2 * column.c], column.colour) << column.c;
    EXPECT_EQ(calls[7 + 2 * column.c], column.rect) << column.c;
  }
  EXPECT_EQ(calls[70], "set_color 0xf8fafc");
  EXPECT_EQ(calls[71], fill_rect(30, 42, 2, 32));  // 18 + trunc(0.38 * 32)
}

TEST(WaveformTest, EmptySampleListDrawsAFlatLine) {
  Mp3Waveform wave = waveform();
  // With no samples there is nothing to index, so each column has to be drawn as silence, 1 px
  // high.
  wave.samples.clear();
  wave.playhead = 1.0;
  const Calls calls = painted(wave);
  ASSERT_EQ(calls.size(), 6U + 64U + 2U);
  for (std::size_t c = 0; c < 32; ++c) {
    EXPECT_EQ(calls[7 + 2 * c], fill_rect(18 + static_cast<std::int32_t>(c), 58, 1, 1));
  }
  // At 1.0 the line starts at 18 + 32 = 50, one pixel past the last column at 49.
  EXPECT_EQ(calls[71], fill_rect(50, 42, 2, 32));
}

TEST(WaveformTest, SmallWaveformsSkipColumnsOrThePlayheadLine) {
  // The side margins take 16 px, so no column fits here, but the playhead line does not depend on
  // the width and is still drawn.
  EXPECT_EQ(painted(Mp3Waveform(0, 0, 16, 64)),
            (Calls{"set_color 0x1f2937", "fill_rect 0 0 16 64", "set_color 0x33415e",
                   "draw_rect 0 0 15 63", "set_color 0x94a3b8", "draw_text 6 14 \"WAVEFORM\"",
                   "set_color 0xf8fafc", "fill_rect 8 22 2 32"}));
  // The reverse case: a height of 32 leaves a plot of 0 px, so the playhead line is dropped while
  // the 32 columns keep their minimum of 1 px.
  const Calls flat = painted(Mp3Waveform(0, 0, 48, 32));
  ASSERT_EQ(flat.size(), 6U + 64U);
  EXPECT_EQ(flat.back(), fill_rect(39, 22, 1, 1));  // no height to scale by
}

TEST(WaveformTest, PressMapsTheInnerWidthOntoThePlayhead) {
  struct Case {
    std::int32_t px, button;
    double playhead;
  };
  // The playhead is (x - 18) / 32, limited to 0 and 1: x 34 gives 16 / 32 = 0.5, and x 10, inside
  // the widget but left of the columns, gives 0.
  const Case cases[] = {{18, 1, 0.0}, {10, 1, 0.0}, {34, 4, 0.5}, {50, 1, 1.0}, {58, 3, 1.0}};
  for (const Case& c : cases) {
    Mp3Waveform wave = waveform();
    EXPECT_TRUE(wave.on_button_press(c.px, 40, c.button)) << c.px;
    EXPECT_EQ(wave.playhead, c.playhead) << c.px;
  }
}

TEST(WaveformTest, DragFollowsThePointerOutsideUntilTheRelease) {
  Mp3Waveform wave = waveform();
  EXPECT_FALSE(wave.on_motion(34, 40));
  EXPECT_EQ(wave.playhead, 0.38);
  ASSERT_TRUE(wave.on_button_press(18, 40, 1));
  struct Step {
    std::int32_t px;
    double playhead;
  };
  // As on the EQ slider, the offset must not wrap: int_min - 18 in 32 bits would turn positive and
  // send the playhead to 1.0 instead of 0.0.
  const Step steps[] = {{34, 0.5}, {int_max, 1.0}, {int_min, 0.0}, {-500, 0.0}};
  for (const Step& step : steps) {
    EXPECT_TRUE(wave.on_motion(step.px, 400)) << step.px;
    EXPECT_EQ(wave.playhead, step.playhead) << step.px;
  }
  EXPECT_TRUE(wave.on_button_release(-500, 400, 1));
  EXPECT_FALSE(wave.common.pressed);
  EXPECT_EQ(wave.clicks, 0U);
  EXPECT_FALSE(wave.on_motion(50, 40));
  // The motion after the release is refused and the playhead stays where the drag left it.
  EXPECT_EQ(wave.playhead, 0.0);
  EXPECT_FALSE(wave.on_key(Key{KeyTag::Right}));
}

}  // namespace
}  // namespace tarnic
