// Playlist row, seek bar and chapter marker: geometry, thin and narrow shapes, pointer and keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "recording.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using test::Calls;
using test::lines_only;
using test::painted;
using test::without_lines;

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// --- VidPlaylistRow ---------------------------------------------------------------------------

TEST(VidPlaylistRowTest, PaintsTheSelectedAndTheThinIdleRow) {
  struct Case {
    const char* label;
    std::int32_t h;
    bool selected;
    Calls calls;  // without the triangle rows
  };
  // The thumbnail's sky is h - 16 high from y + 8, so 16 leaves nothing and 17 one row. The ground
  // strip is 12 high at any of these sizes and starts at y + h - 20; for h = 16 that is 16, above
  // the row's own top at 20. The texts are placed from h / 2, rounded down, so heights 16 and 17
  // share their positions.
  const Case cases[] = {
      {"238 x 60 selected",
       60,
       true,
       {"set_color 0x273449", "fill_rect 10 20 238 60", "set_color 0x38bdf8",
        "draw_rect 10 20 237 59", "set_color 0x38bdf8", "fill_rect 10 20 4 60",
        "set_color 0x24507e", "fill_rect 22 28 64 44", "set_color 0x975a16",
        "fill_rect 22 60 64 12", "set_color 0x38bdf8", "set_color 0xf1f5f9",
        R"(draw_text 98 48 "Harbour dusk")", "set_color 0x94a3b8",
        R"(draw_text 98 63 "1080p - H.264")", "set_color 0x94a3b8", R"(draw_text 200 54 "48:10")"}},
      {"16 high idle: no thumbnail sky, the ground strip stays",
       16,
       false,
       {"set_color 0x1f2937", "fill_rect 10 20 238 16", "set_color 0x33415e",
        "draw_rect 10 20 237 15", "set_color 0x975a16", "fill_rect 22 16 64 12",
        "set_color 0x38bdf8", "set_color 0xf1f5f9", R"(draw_text 98 26 "Harbour dusk")",
        "set_color 0x94a3b8", R"(draw_text 98 41 "1080p - H.264")", "set_color 0x94a3b8",
        R"(draw_text 200 32 "48:10")"}},
      {"17 high idle: a one-row sky",
       17,
       false,
       {"set_color 0x1f2937", "fill_rect 10 20 238 17", "set_color 0x33415e",
        "draw_rect 10 20 237 16", "set_color 0x24507e", "fill_rect 22 28 64 1",
        "set_color 0x975a16", "fill_rect 22 17 64 12", "set_color 0x38bdf8",
        "set_color 0xf1f5f9", R"(draw_text 98 26 "Harbour dusk")", "set_color 0x94a3b8",
        R"(draw_text 98 41 "1080p - H.264")", "set_color 0x94a3b8", R"(draw_text 200 32 "48:10")"}},
  };
  for (const Case& c : cases) {
    VidPlaylistRow row(10, 20, 238, c.h);
    row.selected = c.selected;
    // The filter takes out the triangle's rows but not its colour call, so each expected list has
    // a set_color 0x38bdf8 directly followed by another set_color.
    EXPECT_EQ(without_lines(painted(row)), c.calls) << c.label;
  }
}

TEST(VidPlaylistRowTest, PlayGlyphPointsRightFromTheThumbnailCentre) {
  // Seventeen rows run from y = 42 to 58 around the row's middle at 50, and the longest, at index
  // 8, reaches the tip. The thumbnail's centre is at 22 + 32 = 54, so the glyph starts 6 px left
  // of it and ends 8 px right of it.
  const Calls lines = lines_only(painted(VidPlaylistRow(10, 20, 238, 60)));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines.front(), "draw_line 48 42 48 42");
  EXPECT_EQ(lines[8], "draw_line 48 50 62 50");
  EXPECT_EQ(lines.back(), "draw_line 48 58 48 58");
}

TEST(VidPlaylistRowTest, TogglesSelectionOnlyOnACompletedClick) {
  VidPlaylistRow row(10, 20, 238, 60);
  // A new row is selected, so the first completed click clears the selection.
  EXPECT_TRUE(row.on_button_press(50, 40, 1));
  EXPECT_TRUE(row.on_button_release(60, 45, 1));
  EXPECT_FALSE(row.selected);
  EXPECT_EQ(row.clicks, 1u);

  EXPECT_TRUE(row.on_button_press(50, 40, 1));
  // The release is still handled, because it ends a held press, but it neither toggles nor counts.
  EXPECT_TRUE(row.on_button_release(300, 45, 1));  // released outside
  EXPECT_FALSE(row.selected);

  EXPECT_TRUE(row.on_button_press(50, 40, 3));  // sets no `pressed`
  // With no press held there is nothing for the release to finish, so it reports false.
  EXPECT_FALSE(row.on_button_release(50, 40, 3));
  EXPECT_FALSE(row.selected);

  EXPECT_TRUE(row.on_button_press(50, 40, 1));
  EXPECT_TRUE(row.on_button_release(50, 40, 2));  // any button completes the toggle
  EXPECT_TRUE(row.selected);
  // The counter stays at 1: a release with button 2 finishes the toggle but is not counted as a
  // click.
  EXPECT_EQ(row.clicks, 1u);
}

// --- VidSeekBar -------------------------------------------------------------------------------

Calls seek_bar_calls(std::int32_t x, std::int32_t w, const Calls& track, const std::string& thumb) {
  // Builds the whole frame of a bar at y = 20 with height 100 around the two parts that the cases
  // vary, the track and the thumb. The rest follows from x and w alone; the right-hand time, for
  // example, starts at x + w - 62.
  Calls calls = {"set_color 0x1f2937",
                 "fill_rect " + std::to_string(x) + " 20 " + std::to_string(w) + " 100",
                 "set_color 0x33415e",
                 "draw_rect " + std::to_string(x) + " 20 " + std::to_string(w - 1) + " 99",
                 "set_color 0x94a3b8",
                 "draw_text " + std::to_string(x + 6) + R"( 34 "SEEK")"};
  // The track and its posts go in before the thumb, which is therefore painted over them.
  calls.insert(calls.end(), track.begin(), track.end());
  calls.insert(calls.end(), {"set_color 0x38bdf8", thumb, "set_color 0xf1f5f9",
                             "draw_text " + std::to_string(x + 10) + R"( 112 "00:12:34")",
                             "set_color 0x94a3b8",
                             "draw_text " + std::to_string(x + w - 62) + R"( 112 "00:48:10")"});
  return calls;
}

TEST(VidSeekBarTest, PaintsTrackPartsPostsAndThumb) {
  struct Case {
    const char* label;
    std::int32_t w;
    double position, buffered;
    std::vector<double> markers;
    Calls track;  // track, buffered and played parts, then the posts
    std::string thumb;
  };
  // The track starts at x + 10 and is w - 20 = 218 long. Lengths are rounded down: 0.58 * 218 =
  // 126.4 gives 126 and 0.26 * 218 = 56.7 gives 56. The thumb is 18 wide and centred on the played
  // end, 20 + 56 - 9 = 67. Posts are held within the track but the position is not: 1.5 * 218 =
  // 327 puts the thumb at 338.
  const Case cases[] = {
      {"238 wide with the initial values",
       238,
       0.26,
       0.58,
       {0.0, 0.25, 0.5, 0.78},
       {"set_color 0x33415e", "fill_rect 20 75 218 6", "set_color 0x8b949e",
        "fill_rect 20 75 126 6", "set_color 0x38bdf8", "fill_rect 20 75 56 6",
        "set_color 0xf8fafc", "fill_rect 20 69 2 18", "set_color 0xf8fafc",
        "fill_rect 74 69 2 18", "set_color 0xf8fafc", "fill_rect 129 69 2 18",
        "set_color 0xf8fafc", "fill_rect 190 69 2 18"},
       "fill_arc 67 69 18 18 0 23040"},
      {"posts outside [0, 1] stand at the ends; nothing played or buffered",
       238,
       0.0,
       0.0,
       {1.3, -0.2},
       {"set_color 0x33415e", "fill_rect 20 75 218 6", "set_color 0xf8fafc",
        "fill_rect 238 69 2 18", "set_color 0xf8fafc", "fill_rect 20 69 2 18"},
       "fill_arc 11 69 18 18 0 23040"},
      {"a position set past the end is drawn unclamped",
       238,
       1.5,
       1.0,
       {},
       {"set_color 0x33415e", "fill_rect 20 75 218 6", "set_color 0x8b949e",
        "fill_rect 20 75 218 6", "set_color 0x38bdf8", "fill_rect 20 75 327 6"},
       "fill_arc 338 69 18 18 0 23040"},
      {"20 wide: no track, the posts stand at its start",
       20,
       0.26,
       0.58,
       {0.5},
       {"set_color 0xf8fafc", "fill_rect 20 69 2 18"},
       "fill_arc 11 69 18 18 0 23040"},
  };
  for (const Case& c : cases) {
    VidSeekBar bar(10, 20, c.w, 100);
    bar.position = c.position;
    bar.buffered = c.buffered;
    bar.markers = c.markers;
    EXPECT_EQ(painted(bar), seek_bar_calls(10, c.w, c.track, c.thumb)) << c.label;
  }
}

TEST(VidSeekBarTest, PressSeeksToThePointerWithAnyButtonAndPullsTheBufferedEnd) {
  struct Case {
    const char* label;
    std::int32_t px, button;
    double position, buffered;
    bool pressed;
  };
  // The position is (px - x - 10) / (w - 20), held to 0..1: x + 5 gives -5 and so 0, x + 235 gives
  // 225 / 218 and so 1. The buffered end moves only when the position passes it; 110 / 218 is
  // about 0.50 and leaves 0.58 alone. The wheel buttons seek to the pointer like the others
  // instead of stepping.
  const Case cases[] = {
      {"before the buffered end", 10 + 120, 1, 110.0 / 218, 0.58, true},
      {"past the buffered end", 10 + 200, 1, 190.0 / 218, 190.0 / 218, true},
      {"left of the track", 10 + 5, 1, 0.0, 0.58, true},
      {"right of the track", 10 + 235, 1, 1.0, 1.0, true},
      {"wheel up", 10 + 200, 4, 190.0 / 218, 190.0 / 218, false},
      {"wheel down", 10 + 120, 5, 110.0 / 218, 0.58, false},
      {"secondary button", 10 + 120, 3, 110.0 / 218, 0.58, false},
  };
  for (const Case& c : cases) {
    VidSeekBar bar(10, 20, 238, 100);
    EXPECT_TRUE(bar.on_button_press(c.px, 50, c.button)) << c.label;
    EXPECT_DOUBLE_EQ(bar.position, c.position) << c.label;
    EXPECT_DOUBLE_EQ(bar.buffered, c.buffered) << c.label;
    // Seeking works with each of these buttons, but button 1 alone sets pressed, which a later
    // drag depends on.
    EXPECT_EQ(bar.common.pressed, c.pressed) << c.label;
  }
}

TEST(VidSeekBarTest, DragFollowsThePointerOnlyWhilePressed) {
  VidSeekBar bar(10, 20, 238, 100);
  // Motion without a held press is refused and leaves the initial position.
  EXPECT_FALSE(bar.on_motion(200, 50));
  EXPECT_DOUBLE_EQ(bar.position, 0.26);

  ASSERT_TRUE(bar.on_button_press(130, 50, 1));
  // The pointer is far below the bar here; the drag uses its x alone.
  EXPECT_TRUE(bar.on_motion(210, 500));
  EXPECT_DOUBLE_EQ(bar.position, 190.0 / 218);
  EXPECT_DOUBLE_EQ(bar.buffered, 190.0 / 218);
  EXPECT_TRUE(bar.on_motion(-1000, 50));  // outside the bar it keeps following
  EXPECT_DOUBLE_EQ(bar.position, 0.0);
  // The buffered end keeps the furthest point reached and does not follow the position back.
  EXPECT_DOUBLE_EQ(bar.buffered, 190.0 / 218);

  EXPECT_TRUE(bar.on_button_release(-1000, 50, 1));
  EXPECT_FALSE(bar.on_motion(210, 50));
  EXPECT_DOUBLE_EQ(bar.position, 0.0);
}

TEST(VidSeekBarTest, ArrowKeysStepByTwoHundredthsWithinTheBounds) {
  struct Case {
    const char* label;
    KeyTag key;
    double position, buffered;
    bool handled;
    double new_position, new_buffered;
  };
  // A step is 0.02 with the result held to 0..1. The buffered end is raised to the position if it
  // lies behind and is held to at most 1, so even a left key turns a buffered 1.5 into 1.0 while
  // the position goes from 0.5 to 0.48.
  const Case cases[] = {
      {"right at 0.99 ends at 1", KeyTag::Right, 0.99, 0.99, true, 1.0, 1.0},
      {"left at 0.01 ends at 0", KeyTag::Left, 0.01, 0.58, true, 0.0, 0.58},
      {"right drags the buffered end", KeyTag::Right, 0.5, 0.5, true, 0.52, 0.52},
      {"a buffered end past 1 comes back to 1", KeyTag::Left, 0.5, 1.5, true, 0.48, 1.0},
      {"up is not handled", KeyTag::Up, 0.5, 0.5, false, 0.5, 0.5},
      {"a character is not handled", KeyTag::Char, 0.5, 0.5, false, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    VidSeekBar bar(10, 20, 238, 100);
    bar.position = c.position;
    bar.buffered = c.buffered;
    // The payload is the same in all the cases: the arrows act whatever it holds, and with the
    // Char tag it moves nothing.
    EXPECT_EQ(bar.on_key(Key{c.key, 'l'}), c.handled) << c.label;
    EXPECT_DOUBLE_EQ(bar.position, c.new_position) << c.label;
    EXPECT_DOUBLE_EQ(bar.buffered, c.new_buffered) << c.label;
  }
}

TEST(VidSeekBarTest, NarrowAndExtremeBarsSeekWithoutOverflow) {
  // The track starts at x + 10 = 20, so a press at 19 gives -1, held to 0, and one at 21 gives
  // exactly 1.
  VidSeekBar narrow(10, 20, 21, 100);  // span(1) is 1: a press lands on one end or the other
  ASSERT_TRUE(narrow.on_button_press(19, 50, 1));
  EXPECT_DOUBLE_EQ(narrow.position, 0.0);
  ASSERT_TRUE(narrow.on_button_press(21, 50, 1));
  EXPECT_DOUBLE_EQ(narrow.position, 1.0);

  // The track starts at int_min + 10 and is int_max - 20 = 2147483627 long. A pointer at -2 lies
  // 2147483636 past that start, more than the length, so the position is held to 1.
  VidSeekBar wide(int_min, int_min, int_max, int_max);
  ASSERT_TRUE(wide.on_button_press(-2, -2, 1));  // the bar ends at -1
  EXPECT_DOUBLE_EQ(wide.position, 1.0);
  EXPECT_FALSE(painted(wide).empty());

  // Non-finite fractions saturate (or give 0 for NaN) instead of overflowing.
  VidSeekBar odd(10, 20, 238, 100);
  odd.position = std::numeric_limits<double>::infinity();
  odd.buffered = std::numeric_limits<double>::quiet_NaN();
  odd.markers = {std::numeric_limits<double>::quiet_NaN()};
  const Calls calls = painted(odd);
  // The NaN buffered part has length 0 and is skipped, which puts the played part at index 9,
  // where the buffered one would otherwise stand.
  EXPECT_EQ(calls.at(9), "fill_rect 20 75 2147483647 6");
  EXPECT_EQ(calls.at(11), "fill_rect 20 69 2 18");
  // 20 + 2147483647 - 9 passes the 32-bit limit and wraps to this negative x.
  EXPECT_EQ(calls.at(13), "fill_arc -2147483638 69 18 18 0 23040");
}

// --- VidChapterMarker ------------------------------------------------------------------------

TEST(VidChapterMarkerTest, PaintsBarPostFlagAndTexts) {
  const Calls calls = painted(VidChapterMarker(10, 20, 238, 176));
  // The bar is w - 24 = 214 long from x + 12, and its filled third is 214 / 3 = 71. The post
  // stands at 22 + 71 = 93 and runs from 118 to 166, level with the bar's lower edge at 162 + 4.
  // The colour call right after the post belongs to the flag, whose rows are filtered out.
  const Calls expected = {"set_color 0x1f2937",
                          "fill_rect 10 20 238 176",
                          "set_color 0x33415e",
                          "draw_rect 10 20 237 175",
                          "set_color 0x94a3b8",
                          R"(draw_text 16 34 "CHAPTER")",
                          "set_color 0x33415e",
                          "fill_rect 22 162 214 4",
                          "set_color 0xfbbf24",
                          "fill_rect 22 162 71 4",
                          "set_color 0xfbbf24",
                          "fill_rect 93 118 3 48",
                          "set_color 0xfbbf24",
                          "set_color 0xf1f5f9",
                          R"(draw_text 22 62 "Chapter 2 - The crossing")",
                          "set_color 0x94a3b8",
                          R"(draw_text 22 80 "00:12:34")"};
  EXPECT_EQ(without_lines(calls), expected);
  // The flag starts at the post's right side, 93 + 3 = 96, and its middle row, at index 8, reaches
  // 21 px further to the tip.
  const Calls flag = lines_only(calls);
  ASSERT_EQ(flag.size(), 17u);
  EXPECT_EQ(flag.front(), "draw_line 96 118 96 118");
  EXPECT_EQ(flag[8], "draw_line 96 126 117 126");
  EXPECT_EQ(flag.back(), "draw_line 96 134 96 134");
}

TEST(VidChapterMarkerTest, NarrowMarkersDropTheBarAndMoveThePostWithTheThird) {
  struct Case {
    std::int32_t w;
    Calls bar;  // the calls between the caption and the flag
  };
  // The bar is w - 24 long and its third is cut toward zero: 27 gives 3 and 1, 26 gives 2 and 0,
  // 24 gives 0 and 0. A part with no length is left out, but the post is still painted at 22 plus
  // the third, so a negative third moves it left of the bar's start.
  const Case cases[] = {
      {27, {"set_color 0x33415e", "fill_rect 22 162 3 4", "set_color 0xfbbf24",
            "fill_rect 22 162 1 4", "set_color 0xfbbf24", "fill_rect 23 118 3 48"}},
      {26, {"set_color 0x33415e", "fill_rect 22 162 2 4", "set_color 0xfbbf24",
            "fill_rect 22 118 3 48"}},
      {24, {"set_color 0xfbbf24", "fill_rect 22 118 3 48"}},
      {0, {"set_color 0xfbbf24", "fill_rect 14 118 3 48"}},  // seg = -24 / 3 = -8
  };
  for (const Case& c : cases) {
    Calls calls = without_lines(painted(VidChapterMarker(10, 20, c.w, 176)));
    const auto caption = std::find(calls.begin(), calls.end(), R"(draw_text 16 34 "CHAPTER")");
    ASSERT_NE(caption, calls.end()) << c.w;
    // Five calls follow the post: the flag's colour, then a colour and a text twice. Dropping
    // them, and everything up to the caption, leaves the calls that change with the width.
    const Calls bar(caption + 1, calls.end() - 5);
    EXPECT_EQ(bar, c.bar) << "w = " << c.w;
  }
}

TEST(VidChapterMarkerTest, EachCompletedClickAdvancesTheChapterWrappingAtTheLimit) {
  struct Case {
    std::int32_t chapter;
    int clicks;
    std::int32_t result;
    const char* heading;
  };
  // The second row adds 1 to the largest 32-bit value and expects the smallest, in the field as
  // well as in the painted heading.
  const Case cases[] = {
      {2, 3, 5, R"(draw_text 22 62 "Chapter 5 - The crossing")"},
      {int_max, 1, int_min, R"(draw_text 22 62 "Chapter -2147483648 - The crossing")"},
  };
  for (const Case& c : cases) {
    VidChapterMarker marker(10, 20, 238, 176);
    marker.chapter = c.chapter;
    for (int i = 0; i < c.clicks; ++i) {
      ASSERT_TRUE(marker.on_button_press(100, 100, 1));
      ASSERT_TRUE(marker.on_button_release(100, 100, 1));
    }
    EXPECT_EQ(marker.chapter, c.result) << c.chapter;
    EXPECT_EQ(marker.clicks, static_cast<std::uint32_t>(c.clicks)) << c.chapter;
    // Six pairs of colour and shape or text, the flag's colour and the heading's own colour come
    // first, which puts the heading at index 14.
    EXPECT_EQ(without_lines(painted(marker)).at(14), c.heading) << c.chapter;

    ASSERT_TRUE(marker.on_button_press(100, 100, 1));
    ASSERT_TRUE(marker.on_button_release(500, 100, 1));  // released outside: no new chapter
    EXPECT_EQ(marker.chapter, c.result) << c.chapter;
  }
}

}  // namespace
}  // namespace tarnic
