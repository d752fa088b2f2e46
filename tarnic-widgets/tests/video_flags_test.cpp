// Identity, hidden and disabled states of the playlist row, seek bar, chapter marker, grid cell,
// theme swatch and layout switcher.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "recording.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using test::painted;
using test::WidgetType;
using test::widget_type;

// Every test below loops over this table and builds a new widget for each row, so no state passes
// from one type or test to another.
const WidgetType cases[] = {
    widget_type<VidPlaylistRow>("VidPlaylistRow", WidgetRole::ListRow),
    widget_type<VidSeekBar>("VidSeekBar", WidgetRole::Slider),
    widget_type<VidChapterMarker>("VidChapterMarker", WidgetRole::Tile),
    widget_type<VidGridCell>("VidGridCell", WidgetRole::Tile),
    widget_type<VidThemeSwatch>("VidThemeSwatch", WidgetRole::Tile),
    widget_type<VidLayoutSwitcher>("VidLayoutSwitcher", WidgetRole::Button),
};

TEST(VideoWidgetFlagsTest, HiddenWidgetsPaintNothingAndRefusePresses) {
  for (const WidgetType& c : cases) {
    const auto widget = c.make(10, 20, 238, 176);
    // The press at (100, 100) lies inside the 238 by 176 rectangle at (10, 20), so a refusal comes
    // from the flag and not from a miss.
    widget->core_mut().visible = false;
    EXPECT_TRUE(painted(*widget).empty()) << c.name;
    EXPECT_FALSE(widget->on_button_press(100, 100, 1)) << c.name;
    EXPECT_FALSE(widget->core().focused) << c.name;
  }
}

TEST(VideoWidgetFlagsTest, DisabledWidgetsRefuseAClickAndKeepTheirLook) {
  for (const WidgetType& c : cases) {
    const auto widget = c.make(10, 20, 238, 176);
    widget->core_mut().enabled = false;
    // Taken after the flag is cleared, so the comparison at the end covers only what the refused
    // click might change.
    const auto before = painted(*widget);
    EXPECT_FALSE(widget->on_button_press(200, 100, 1)) << c.name;
    EXPECT_FALSE(widget->on_button_release(200, 100, 1)) << c.name;
    EXPECT_FALSE(widget->core().focused) << c.name;
    EXPECT_FALSE(widget->core().pressed) << c.name;
    EXPECT_EQ(widget->click_count(), 0u) << c.name;
    EXPECT_EQ(painted(*widget), before) << c.name;
  }
}

TEST(VideoWidgetFlagsTest, IdentityAnswersTheTypeNameAndRoleAndRefusesCsvData) {
  for (const WidgetType& c : cases) {
    const auto widget = c.make(10, 20, 238, 176);
    test::expect_identity(*widget, c);
    test::expect_refuses_csv(*widget, c, "0.5,0.7\n");
  }
}

TEST(VideoWidgetFlagsTest, OnlyAPrimaryPressAndReleaseBothInsideCountAClick) {
  for (const WidgetType& c : cases) {
    const auto widget = c.make(10, 20, 238, 176);
    EXPECT_FALSE(widget->on_button_release(100, 100, 1)) << c.name;  // no press before it
    // Button 3 is accepted as a press, yet it does not arm a click: the primary release that
    // follows answers false.
    ASSERT_TRUE(widget->on_button_press(100, 100, 3)) << c.name;
    EXPECT_FALSE(widget->on_button_release(100, 100, 1)) << c.name;
    ASSERT_TRUE(widget->on_button_press(100, 100, 1)) << c.name;
    // x = 5 is left of the rectangle's edge at 10. The release still answers true because a
    // primary press was pending, but no click is counted.
    EXPECT_TRUE(widget->on_button_release(5, 100, 1)) << c.name;
    EXPECT_EQ(widget->click_count(), 0u) << c.name;
    ASSERT_TRUE(widget->on_button_press(100, 100, 1)) << c.name;
    EXPECT_TRUE(widget->on_button_release(100, 100, 1)) << c.name;
    EXPECT_EQ(widget->click_count(), 1u) << c.name;
    EXPECT_TRUE(widget->core().focused) << c.name;
  }
}

TEST(VideoWidgetFlagsTest, ExtremeRectanglesPointersAndKeysStayDefined) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  // Several of these make x + width exceed 32 bits, such as hi + hi; others have negative or zero
  // sizes.
  const Rect rects[] = {{hi, hi, hi, hi}, {lo, lo, lo, lo}, {lo, lo, hi, hi}, {lo, 0, hi, -1},
                        {hi, 0, lo, 1},   {0, 0, 0, 0}};
  for (const WidgetType& c : cases) {
    const auto widget = c.make(10, 20, 238, 176);
    // One widget goes through all the rectangles, so the state left by one round of input reaches
    // the next. The handlers' answers are ignored; the check is that the calls return and painting
    // still records something.
    for (const Rect& r : rects) {
      widget->set_bounds(r.x, r.y, r.width, r.height);
      EXPECT_FALSE(painted(*widget).empty()) << c.name;
      for (const std::int32_t px : {lo, hi, -2, r.x}) {
        widget->on_button_press(px, -2, 1);
        widget->on_button_press(px, r.y, 4);
        // Moves to the opposite extreme from a press at `lo` or `hi`, a distance that does not fit
        // in 32 bits.
        widget->on_motion(px == lo ? hi : lo, px);
        widget->on_button_release(px, r.y, 1);
        widget->on_key(Key{KeyTag::Left});
        widget->on_key(Key{KeyTag::Right});
      }
    }
  }
}

}  // namespace
}  // namespace tarnic
