/*
 * Compares the painter calls of the timestamp strip and the motion badge, in order, with literal
 * lists kept as shared constants. Each test builds its own badge at a fixed place, may click it or
 * set a field, then records it with `painted`. Clicks act on the same object, so one test can
 * follow a look as it switches and comes back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording.hpp"
#include "tarnic/video.hpp"

namespace {

using tarnic::test::click;
using tarnic::test::count_starting;
using tarnic::test::painted;
using tarnic::VidMotionBadge;
using tarnic::VidTimestampBadge;

// The outline is given one pixel less each way than the fill, 237 by 47 for a 238 by 48 strip.
const std::vector<std::string> timestamp_strip = {
    "set_color 0x111827", "fill_rect 10 20 238 48",
    "set_color 0x33415e", "draw_rect 10 20 237 47",
};
// These four calls are the ones that go missing once `recording` is false.
const std::vector<std::string> timestamp_rec = {
    "set_color 0xff4d4d", "fill_arc 21 37 14 14 0 23040",
    "set_color 0xff4d4d", "draw_text 42 48 \"REC\"",
};
// The same coordinates hold with and without the REC group, so hiding it must not shift the texts.
const std::vector<std::string> timestamp_texts = {
    "set_color 0xf1f5f9", "draw_text 82 48 \"00:12:34\"",
    "set_color 0x94a3b8", "draw_text 186 48 \"2026-12-15\"",
};

// Appends the groups in argument order; since vectors compare element by element, that order is
// part of what the tests check.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(VideoTimestampBadge, RecordingStripAt238By48ShowsDotRecTimeAndDate) {
  EXPECT_EQ(painted(VidTimestampBadge(10, 20, 238, 48)),
            joined({timestamp_strip, timestamp_rec, timestamp_texts}));
}

TEST(VideoTimestampBadge, ClickHidesDotAndRecButKeepsTimeAndDate) {
  VidTimestampBadge badge(10, 20, 238, 48);
  click(badge, 100, 40);
  EXPECT_FALSE(badge.recording);
  EXPECT_EQ(painted(badge), joined({timestamp_strip, timestamp_texts}));
  click(badge, 100, 40);
  EXPECT_TRUE(badge.recording);
  EXPECT_EQ(badge.clicks, 2u);
}

TEST(VideoTimestampBadge, TimeTextIsTheClockOfSeconds) {
  VidTimestampBadge badge(10, 20, 238, 48);
  badge.seconds = 360000;
  // Index 9 follows four strip calls, four REC calls and the colour of the time text; 360000 /
  // 3600 gives 100 hours.
  EXPECT_EQ(painted(badge)[9], "draw_text 82 48 \"100:00:00\"");
}

TEST(VideoTimestampBadge, FocusDoesNotChangeTheFrameAndTinyStripsDropIt) {
  VidTimestampBadge badge(10, 20, 238, 48);
  badge.common.focused = true;
  EXPECT_EQ(painted(badge)[2], "set_color 0x33415e");
  const std::vector<std::string> tiny = painted(VidTimestampBadge(10, 20, 1, 1));
  EXPECT_EQ(tiny[0], "set_color 0x111827");
  // With the frame pair skipped, the dot's colour moves up to index 2.
  EXPECT_EQ(tiny[2], "set_color 0xff4d4d");
}

// The second outline sits one pixel inside the first, so 237 by 59 becomes 235 by 57.
const std::vector<std::string> quiet_look = {
    "set_color 0x1f2937", "fill_rect 10 20 238 60",
    "set_color 0xfbbf24", "draw_rect 10 20 237 59",
    "set_color 0xfbbf24", "draw_rect 11 21 235 57",
    "set_color 0xfbbf24", "draw_text 22 48 \"MOTION\"",
    "set_color 0x94a3b8", "draw_text 22 63 \"no detection running\"",
};
const std::vector<std::string> alarm_look = {
    "set_color 0xf87171", "fill_rect 10 20 238 60",
    "set_color 0x111827", "draw_text 22 48 \"MOTION DETECTED\"",
    "set_color 0x111827", "draw_text 22 63 \"zone 2 - doorway\"",
};

TEST(VideoMotionBadge, EachClickSwitchesBetweenTheQuietAndTheAlarmLook) {
  VidMotionBadge badge(10, 20, 238, 60);
  EXPECT_EQ(painted(badge), quiet_look);
  click(badge, 30, 50);
  EXPECT_EQ(painted(badge), alarm_look);
  click(badge, 30, 50);
  EXPECT_EQ(painted(badge), quiet_look);
}

TEST(VideoMotionBadge, QuietFrameNeedsFourPixelsAndFocusChangesNoLook) {
  struct Case {
    std::int32_t size;
    std::size_t frames;
  };
  // The outlines are size - 1 and size - 3 wide: 4 gives 3 and 1, so both are drawn; 3 gives 2 and
  // 0, so one; 1 gives none.
  const Case cases[] = {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    VidMotionBadge badge(10, 20, c.size, 60);
    badge.common.focused = true;
    const std::vector<std::string> calls = painted(badge);
    EXPECT_EQ(count_starting(calls, "draw_rect"), static_cast<std::ptrdiff_t>(c.frames));
    EXPECT_EQ(calls.back(), "draw_text 22 63 \"no detection running\"");
  }
}

}  // namespace
