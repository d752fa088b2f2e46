/*
 * Checks the transport strip: the frame it paints, and the pointer releases and keys that toggle
 * playing or muted. An expected frame is painted onto a RecordingPainter call by call and the two
 * lists are compared whole, so order and repeated colours count. One helper paints the part that
 * does not depend on muted, and the tests add the rings or the cross after it. A new bar is
 * playing and not muted, which the toggle tables build on.
 */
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
using tarnic::VidTransportBar;

constexpr std::int32_t x = 100;
constexpr std::int32_t y = 50;
constexpr std::int32_t w = 238;
constexpr std::int32_t h = 48;
constexpr std::int32_t cy = y + h / 2;
constexpr std::int32_t right = x + w;

/// Steps 1 to 8 of the strip, which do not depend on `muted`; the play control as given.
void expect_strip_and_controls(RecordingPainter& p, bool playing) {
  p.set_color(0x21262D);
  p.fill_rect(x, y, w, h);
  p.set_color(0x33415E);
  p.draw_rect(x, y, w - 1, h - 1);
  // While playing, the control is the two pause bars, otherwise the triangle; both start at x +
  // 14.
  if (playing) {
    p.set_color(0x38BDF8);
    p.fill_rect(x + 14, cy - 11, 6, 22);
    p.set_color(0x38BDF8);
    p.fill_rect(x + 24, cy - 11, 6, 22);
  } else {
    // The library's own fill_triangle makes the expected rows, so these tests pin the corners and
    // colour, not how a triangle is split into rows.
    tarnic::fill_triangle(p, x + 14, cy - 11, x + 14, cy + 11, x + 32, cy, 0x38BDF8);
  }
  tarnic::fill_triangle(p, x + 52, cy - 9, x + 52, cy + 9, x + 40, cy, 0xF1F5F9);
  p.set_color(0xF1F5F9);
  p.fill_rect(x + 36, cy - 9, 4, 18);
  tarnic::fill_triangle(p, x + 64, cy - 9, x + 64, cy + 9, x + 76, cy, 0xF1F5F9);
  p.set_color(0xF1F5F9);
  p.fill_rect(x + 78, cy - 9, 4, 18);
  p.set_color(0xF87171);
  p.fill_rect(x + 92, cy - 8, 14, 14);
  p.set_color(0x94A3B8);
  p.draw_text(x + 114, cy + 4, "12:34/48:10");
  // The two triangles share the edge from (right - 44, cy - 4) to (right - 34, cy + 10) and
  // together fill one trapezoid.
  tarnic::fill_triangle(p, right - 44, cy - 4, right - 44, cy + 4, right - 34, cy + 10, 0xF1F5F9);
  tarnic::fill_triangle(p, right - 44, cy - 4, right - 34, cy - 10, right - 34, cy + 10, 0xF1F5F9);
}

TEST(VideoTransportBar, PlayingUnmutedBarShowsPauseBarsAndTwoSoundRings) {
  RecordingPainter expected;
  expect_strip_and_controls(expected, true);
  expected.set_color(0x38BDF8);
  // Both rings are centred at (right - 32, cy): 39 - 7 = 32 here and 44 - 12 = 32 for the outer
  // one.
  expected.draw_arc(right - 39, cy - 7, 14, 14, 0, 23040);
  expected.set_color(0x38BDF8);
  expected.draw_arc(right - 44, cy - 12, 24, 24, 0, 23040);
  EXPECT_EQ(painted(VidTransportBar(x, y, w, h)), expected.calls());
}

TEST(VideoTransportBar, PausedMutedBarShowsPlayTriangleAndRedCross) {
  VidTransportBar bar(x, y, w, h);
  bar.playing = false;
  bar.muted = true;
  RecordingPainter expected;
  expect_strip_and_controls(expected, false);
  expected.set_color(0xF87171);
  expected.draw_line(right - 30, cy - 8, right - 16, cy + 8);
  expected.set_color(0xF87171);
  expected.draw_line(right - 16, cy - 8, right - 30, cy + 8);
  EXPECT_EQ(painted(bar), expected.calls());
}

TEST(VideoTransportBar, FocusDoesNotChangeTheFrame) {
  VidTransportBar bar(x, y, w, h);
  const std::vector<std::string> unfocused = painted(bar);
  bar.common.focused = true;
  EXPECT_EQ(painted(bar), unfocused);
}

TEST(VideoTransportBar, ReleaseInTheRightmostSixtyPixelsTogglesMutedElsewherePlaying) {
  struct Case {
    std::int32_t release_x;
    bool playing;
    bool muted;
  };
  // The press is at x + 10 in each row, so the release point alone decides. right - 60 is x + 178
  // and still toggles playing; muted starts one pixel later. x + w counts as inside, while at x +
  // w + 1 the release is handled but toggles nothing.
  const Case cases[] = {
      {x, false, false},       {x + 178, false, false}, {x + 179, true, true},
      {x + w, true, true},     {x + w + 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release_x - x);
    VidTransportBar bar(x, y, w, h);
    ASSERT_TRUE(bar.on_button_press(x + 10, cy, 1));
    EXPECT_TRUE(bar.on_button_release(c.release_x, cy, 1));
    EXPECT_EQ(bar.playing, c.playing);
    EXPECT_EQ(bar.muted, c.muted);
  }
}

TEST(VideoTransportBar, LowerCaseMAndSpaceAreTheOnlyHandledKeys) {
  struct Case {
    Key key;
    bool handled;
    bool playing;
    bool muted;
  };
  // The tag must match as well as the payload: 'm' under Left or under tag 99 does nothing.
  const Case cases[] = {
      {{KeyTag::Char, 'm'}, true, true, true},    {{KeyTag::Char, ' '}, true, false, false},
      {{KeyTag::Char, 'M'}, false, true, false},  {{KeyTag::Char, 'p'}, false, true, false},
      {{KeyTag::Left, 'm'}, false, true, false},  {{KeyTag::Right, ' '}, false, true, false},
      {{static_cast<KeyTag>(99), 'm'}, false, true, false},
  };
  for (const Case& c : cases) {
    // Tag and payload are packed into one number for the trace, so tag 99 with 'm' (109) shows as
    // 99109.
    SCOPED_TRACE(static_cast<std::uint32_t>(c.key.tag) * 1000 + c.key.payload);
    VidTransportBar bar(x, y, w, h);
    EXPECT_EQ(bar.on_key(c.key), c.handled);
    EXPECT_EQ(bar.playing, c.playing);
    EXPECT_EQ(bar.muted, c.muted);
  }
}

TEST(VideoTransportBar, KeysToggleBackAndForth) {
  VidTransportBar bar(x, y, w, h);
  EXPECT_TRUE(bar.on_key({KeyTag::Char, 'm'}));
  EXPECT_TRUE(bar.on_key({KeyTag::Char, 'm'}));
  EXPECT_FALSE(bar.muted);
}

}  // namespace
