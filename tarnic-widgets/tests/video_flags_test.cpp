// Identity, hidden and disabled states of the playlist row, seek bar, chapter marker, grid cell,
// theme swatch and layout switcher.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "tarnic/video.hpp"
#include "video_recording.hpp"

namespace tarnic {
namespace {

using testing::painted;

struct Case {
  const char* name;
  WidgetRole role;
  std::function<std::unique_ptr<Widget>()> make;
};

template <typename W>
Case widget_case(const char* name, WidgetRole role) {
  return {name, role, [] { return std::make_unique<W>(10, 20, 238, 176); }};
}

const Case cases[] = {
    widget_case<VidPlaylistRow>("VidPlaylistRow", WidgetRole::ListRow),
    widget_case<VidSeekBar>("VidSeekBar", WidgetRole::Slider),
    widget_case<VidChapterMarker>("VidChapterMarker", WidgetRole::Tile),
    widget_case<VidGridCell>("VidGridCell", WidgetRole::Tile),
    widget_case<VidThemeSwatch>("VidThemeSwatch", WidgetRole::Tile),
    widget_case<VidLayoutSwitcher>("VidLayoutSwitcher", WidgetRole::Button),
};

TEST(VideoWidgetFlagsTest, HiddenWidgetsPaintNothingAndRefusePresses) {
  for (const Case& c : cases) {
    const auto widget = c.make();
    widget->core_mut().visible = false;
    EXPECT_TRUE(painted(*widget).empty()) << c.name;
    EXPECT_FALSE(widget->on_button_press(100, 100, 1)) << c.name;
    EXPECT_FALSE(widget->core().focused) << c.name;
  }
}

TEST(VideoWidgetFlagsTest, DisabledWidgetsRefuseAClickAndKeepTheirLook) {
  for (const Case& c : cases) {
    const auto widget = c.make();
    widget->core_mut().enabled = false;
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
  for (const Case& c : cases) {
    const auto widget = c.make();
    EXPECT_EQ(widget->type_name(), c.name);
    EXPECT_EQ(widget->class_name(), c.name);
    EXPECT_EQ(widget->core().name, c.name);
    EXPECT_EQ(widget->role(), c.role) << c.name;
    const Status status = widget->load_csv("0.5,0.7\n");
    EXPECT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(status.error(),
              std::string(c.name) + " plots no data series, so CSV data cannot be loaded into it");
  }
}

TEST(VideoWidgetFlagsTest, OnlyAPrimaryPressAndReleaseBothInsideCountAClick) {
  for (const Case& c : cases) {
    const auto widget = c.make();
    EXPECT_FALSE(widget->on_button_release(100, 100, 1)) << c.name;  // no press before it
    ASSERT_TRUE(widget->on_button_press(100, 100, 3)) << c.name;
    EXPECT_FALSE(widget->on_button_release(100, 100, 1)) << c.name;
    ASSERT_TRUE(widget->on_button_press(100, 100, 1)) << c.name;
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
  const Rect rects[] = {{hi, hi, hi, hi}, {lo, lo, lo, lo}, {lo, lo, hi, hi}, {lo, 0, hi, -1},
                        {hi, 0, lo, 1},   {0, 0, 0, 0}};
  for (const Case& c : cases) {
    const auto widget = c.make();
    for (const Rect& r : rects) {
      widget->set_bounds(r.x, r.y, r.width, r.height);
      EXPECT_FALSE(painted(*widget).empty()) << c.name;
      for (const std::int32_t px : {lo, hi, -2, r.x}) {
        widget->on_button_press(px, -2, 1);
        widget->on_button_press(px, r.y, 4);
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
