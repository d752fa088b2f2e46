/*
 * Checks how the volume slider paints a volume and how presses, the wheel, drags and the left and
 * right keys change it. Expected frames come from a helper that makes the calls on a recorder of
 * its own, given a row with the values that move with the volume. The event tests read the volume
 * back and look at pressed and focused, since a press that sets pressed is what lets later motion
 * change the volume. A new slider starts at 0.65.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording.hpp"
#include "tarnic/video.hpp"

namespace {

using tarnic::test::painted;
using tarnic::Key;
using tarnic::KeyTag;
using tarnic::RecordingPainter;
using tarnic::VidVolumeSlider;

constexpr std::int32_t x = 20;
constexpr std::int32_t y = 30;
constexpr std::int32_t w = 238;
constexpr std::int32_t h = 100;
constexpr std::int32_t cy = y + h / 2;

// Holds the parts of a frame that move with the volume. knob_left is the left edge of the knob's
// 16 px box, not its centre.
struct Look {
  double volume;
  std::optional<std::int32_t> fill;  // no fill call when the fill is empty
  std::int32_t knob_left;
  const char* percent;
  const char* level;
};

std::vector<std::string> expected_calls(const Look& look) {
  RecordingPainter p;
  p.set_color(0x1F2937);
  p.fill_rect(x, y, w, h);
  p.set_color(0x33415E);
  p.draw_rect(x, y, w - 1, h - 1);
  p.set_color(0x94A3B8);
  p.draw_text(x + 6, y + 14, "VOLUME");
  // The two triangles share the edge from (x + 10, cy + 6) to (x + 20, cy + 20) and fill one
  // trapezoid.
  tarnic::fill_triangle(p, x + 10, cy + 6, x + 10, cy + 14, x + 20, cy + 20, 0xF1F5F9);
  tarnic::fill_triangle(p, x + 10, cy + 6, x + 20, cy, x + 20, cy + 20, 0xF1F5F9);
  p.set_color(0x33415E);
  p.fill_rect(x + 34, cy + 8, 148, 4);
  // An empty fill leaves out its colour call too, so the list is two entries shorter.
  if (look.fill) {
    p.set_color(0x38BDF8);
    p.fill_rect(x + 34, cy + 8, *look.fill, 4);
  }
  p.set_color(0x38BDF8);
  p.fill_arc(look.knob_left, cy + 2, 16, 16, 0, 23040);
  p.set_color(0xF1F5F9);
  p.draw_text(x + w - 50, cy + 14, look.percent);
  p.set_color(0x94A3B8);
  p.draw_text(x + 34, y + h - 8, look.level);
  return p.calls();
}

TEST(VideoVolumeSlider, TrackFillKnobAndTextsFollowTheVolume) {
  // The track is 148 px from x + 34; the knob travels over 138 px from x + 31.
  const Look looks[] = {
      {0.0, std::nullopt, x + 31, "0%", "-60.0 dB"},
      {0.001, std::nullopt, x + 31, "0%", "-60.0 dB"},
      {0.002, std::nullopt, x + 31, "0%", "-54.0 dB"},
      {0.65, 96, x + 120, "65%", "-3.7 dB"},
      {1.0, 148, x + 169, "100%", "0.0 dB"},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.volume);
    VidVolumeSlider slider(x, y, w, h);
    slider.volume = look.volume;
    EXPECT_EQ(painted(slider), expected_calls(look));
  }
}

TEST(VideoVolumeSlider, OutOfRangeVolumeClampsOnlyTheLevelText) {
  VidVolumeSlider slider(x, y, w, h);
  slider.volume = 1.5;
  const std::vector<std::string> calls = painted(slider);
  // The percent text is third from the end, before the level's colour and text. 1.5 would be about
  // +3.5 dB, but the level stops at 0.0.
  EXPECT_EQ(calls[calls.size() - 3], "draw_text 208 94 \"150%\"");
  EXPECT_EQ(calls.back(), "draw_text 54 122 \"0.0 dB\"");
}

TEST(VideoVolumeSlider, FocusedPanelFramesInTheAccent) {
  VidVolumeSlider slider(x, y, w, h);
  // A colour of its own shows that the focused frame is taken from the accent field.
  slider.accent = 0x123456;
  slider.common.focused = true;
  const std::vector<std::string> calls = painted(slider);
  EXPECT_EQ(calls[2], "set_color 0x123456");
  EXPECT_EQ(calls[3], "draw_rect 20 30 237 99");
}

TEST(VideoVolumeSlider, PressSetsTheVolumeFromThePointerAcrossTheTrack) {
  struct Case {
    std::int32_t width;
    std::int32_t px;
    double volume;
  };
  // The volume is (px - x - 34) / (w - 90), held to 0..1: x + 71 gives 37 / 148 = 0.25. The
  // divisor is at least 1, so for w = 50 a press at x + 40 gives 6 and is held to 1.
  const Case cases[] = {
      {w, x, 0.0},           {w, x + 34, 0.0},    {w, x + 71, 0.25}, {w, x + 108, 0.5},
      {w, x + 182, 1.0},     {w, x + w, 1.0},
      // At most 91 px wide the divisor is 1: only the side of x + 34 matters.
      {91, x + 33, 0.0},     {91, x + 34, 0.0},   {91, x + 35, 1.0}, {50, x + 40, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " wide, px = x + " + std::to_string(c.px - x));
    VidVolumeSlider slider(x, y, c.width, h);
    EXPECT_TRUE(slider.on_button_press(c.px, cy, 1));
    EXPECT_DOUBLE_EQ(slider.volume, c.volume);
  }
}

TEST(VideoVolumeSlider, WheelStepsByFiveHundredthsAndClampsWithoutPressing) {
  struct Case {
    double start;
    std::int32_t button;
    int steps;
    double volume;
  };
  const Case cases[] = {
      {0.9, 4, 4, 1.0}, {0.1, 5, 3, 0.0}, {0.5, 4, 1, 0.55}, {0.5, 5, 1, 0.45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " button " + std::to_string(c.button));
    VidVolumeSlider slider(x, y, w, h);
    slider.volume = c.start;
    // x + 5 lies left of the track and would set 0 as a plain press, so 0.5 going to 0.55 shows
    // that the wheel ignores the pointer.
    for (int i = 0; i < c.steps; ++i) EXPECT_TRUE(slider.on_button_press(x + 5, cy, c.button));
    // Steps of 0.05 are not exact in binary, so the comparison allows a few units in the last
    // place.
    EXPECT_DOUBLE_EQ(slider.volume, c.volume);
    EXPECT_FALSE(slider.common.pressed);
    EXPECT_TRUE(slider.common.focused);
  }
}

TEST(VideoVolumeSlider, DragFollowsThePointerEvenOutsideUntilRelease) {
  VidVolumeSlider slider(x, y, w, h);
  ASSERT_TRUE(slider.on_button_press(x + 108, cy, 1));
  EXPECT_TRUE(slider.on_motion(x + 71, cy));
  EXPECT_DOUBLE_EQ(slider.volume, 0.25);
  EXPECT_TRUE(slider.on_motion(-5000, 9000));
  EXPECT_DOUBLE_EQ(slider.volume, 0.0);
  EXPECT_TRUE(slider.on_motion(INT32_MAX, cy));
  EXPECT_DOUBLE_EQ(slider.volume, 1.0);
  // Releasing far to the left ends the drag but leaves the volume where the last motion put it.
  EXPECT_TRUE(slider.on_button_release(INT32_MIN, cy, 1));
  EXPECT_FALSE(slider.on_motion(x + 71, cy));
  EXPECT_DOUBLE_EQ(slider.volume, 1.0);
  EXPECT_EQ(slider.clicks, 0u);
}

TEST(VideoVolumeSlider, ButtonThreeSetsTheVolumeButStartsNoDrag) {
  VidVolumeSlider slider(x, y, w, h);
  EXPECT_TRUE(slider.on_button_press(x + 71, cy, 3));
  EXPECT_DOUBLE_EQ(slider.volume, 0.25);
  // Motion is followed only while pressed is set, so the next call is refused.
  EXPECT_FALSE(slider.common.pressed);
  EXPECT_FALSE(slider.on_motion(x + 108, cy));
  EXPECT_DOUBLE_EQ(slider.volume, 0.25);
}

TEST(VideoVolumeSlider, PressOutsideChangesNothing) {
  VidVolumeSlider slider(x, y, w, h);
  EXPECT_FALSE(slider.on_button_press(x - 1, cy, 1));
  // Outside the panel even a wheel button is refused, and no focus is taken.
  EXPECT_FALSE(slider.on_button_press(x + 50, y + h + 1, 4));
  EXPECT_DOUBLE_EQ(slider.volume, 0.65);
  EXPECT_FALSE(slider.common.focused);
}

TEST(VideoVolumeSlider, LeftAndRightKeysStepAndClampOtherKeysAreIgnored) {
  struct Case {
    double start;
    Key key;
    bool handled;
    double volume;
  };
  // Steps are 0.05 and stop at the ends: 0.02 - 0.05 gives 0 and 0.98 + 0.05 gives 1.
  const Case cases[] = {
      {0.5, {KeyTag::Left}, true, 0.45},  {0.5, {KeyTag::Right}, true, 0.55},
      {0.02, {KeyTag::Left}, true, 0.0},  {0.98, {KeyTag::Right}, true, 1.0},
      {0.5, {KeyTag::Up}, false, 0.5},    {0.5, {KeyTag::Down}, false, 0.5},
      {0.5, {KeyTag::Char, '+'}, false, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.key.tag));
    VidVolumeSlider slider(x, y, w, h);
    slider.volume = c.start;
    EXPECT_EQ(slider.on_key(c.key), c.handled);
    EXPECT_DOUBLE_EQ(slider.volume, c.volume);
  }
}

}  // namespace
