// Rules every widget of the tile, transport, volume, dial and badge set shares: visibility,
// the enabled flag, and which press and release sequences count as a click or trigger a toggle.
// A widget's look is read from its painter calls, so one table covers every widget.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnic/video.hpp"

namespace {

using tarnic::Widget;
using tarnic::WidgetRole;

struct Subject {
  const char* name;
  tarnic::WidgetRole role;
  std::function<std::unique_ptr<Widget>()> make;
  bool toggles;  // whether a completed release changes the look
};

void PrintTo(const Subject& subject, std::ostream* os) { *os << subject.name; }

template <typename T>
std::function<std::unique_ptr<Widget>()> maker() {
  return [] { return std::make_unique<T>(10, 20, 238, 100); };
}

const std::vector<Subject>& subjects() {
  static const std::vector<Subject> all = {
      {"VidVideoTile", WidgetRole::Tile, maker<tarnic::VidVideoTile>(), true},
      {"VidTransportBar", WidgetRole::Button, maker<tarnic::VidTransportBar>(), true},
      {"VidVolumeSlider", WidgetRole::Slider, maker<tarnic::VidVolumeSlider>(), false},
      {"VidSpeedDial", WidgetRole::Slider, maker<tarnic::VidSpeedDial>(), false},
      {"VidTimestampBadge", WidgetRole::Tile, maker<tarnic::VidTimestampBadge>(), true},
      {"VidMotionBadge", WidgetRole::Tile, maker<tarnic::VidMotionBadge>(), true},
  };
  return all;
}

// Inside every subject; on the transport bar it lies in the play/pause zone.
constexpr std::int32_t in_x = 60;
constexpr std::int32_t in_y = 60;
constexpr std::int32_t out_x = 5;
constexpr std::int32_t out_y = 5;

std::vector<std::string> look(const Widget& widget) {
  tarnic::RecordingPainter painter;
  tarnic::PaintContext context;
  widget.paint(painter, context);
  return painter.calls();
}

class VideoSharedRules : public testing::TestWithParam<Subject> {
 protected:
  std::unique_ptr<Widget> widget = GetParam().make();
};

TEST_P(VideoSharedRules, NamesItselfAfterItsTypeAndAnswersItsRole) {
  EXPECT_EQ(widget->type_name(), GetParam().name);
  EXPECT_EQ(widget->class_name(), GetParam().name);
  EXPECT_EQ(widget->core().name, GetParam().name);
  EXPECT_EQ(widget->role(), GetParam().role);
}

TEST_P(VideoSharedRules, RefusesCsvDataNamingItsType) {
  const tarnic::Status status = widget->load_csv("1,2\n");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), std::string(GetParam().name) +
                                " plots no data series, so CSV data cannot be loaded into it");
}

TEST_P(VideoSharedRules, HiddenWidgetMakesNoPainterCall) {
  widget->set_visible(false);
  EXPECT_TRUE(look(*widget).empty());
}

TEST_P(VideoSharedRules, DisabledWidgetRefusesAPressAndKeepsItsState) {
  widget->set_enabled(false);
  const std::vector<std::string> before = look(*widget);
  for (const std::int32_t button : {1, 3, 4, 5}) {
    EXPECT_FALSE(widget->on_button_press(in_x, in_y, button));
    EXPECT_FALSE(widget->on_button_release(in_x, in_y, button));
  }
  EXPECT_FALSE(widget->is_focused());
  EXPECT_FALSE(widget->is_pressed());
  EXPECT_EQ(widget->click_count(), 0u);
  EXPECT_EQ(look(*widget), before);
}

TEST_P(VideoSharedRules, ReleaseWithNoPressAnswersFalseAndChangesNothing) {
  const std::vector<std::string> before = look(*widget);
  EXPECT_FALSE(widget->on_button_release(in_x, in_y, 1));
  EXPECT_EQ(widget->click_count(), 0u);
  EXPECT_EQ(look(*widget), before);
}

TEST_P(VideoSharedRules, PressInsideReleaseOutsideOnlyClearsPressed) {
  ASSERT_TRUE(widget->on_button_press(in_x, in_y, 1));
  EXPECT_TRUE(widget->is_pressed());
  const std::vector<std::string> pressed = look(*widget);
  EXPECT_TRUE(widget->on_button_release(out_x, out_y, 1));
  EXPECT_FALSE(widget->is_pressed());
  EXPECT_TRUE(widget->is_focused());
  EXPECT_EQ(widget->click_count(), 0u);
  EXPECT_EQ(look(*widget), pressed);
}

TEST_P(VideoSharedRules, NonPrimaryPressSetsNoPressedSoItsReleaseDoesNothing) {
  ASSERT_TRUE(widget->on_button_press(in_x, in_y, 3));
  EXPECT_FALSE(widget->is_pressed());
  const std::vector<std::string> pressed = look(*widget);
  EXPECT_FALSE(widget->on_button_release(in_x, in_y, 3));
  EXPECT_FALSE(widget->on_button_release(in_x, in_y, 1));
  EXPECT_EQ(widget->click_count(), 0u);
  EXPECT_EQ(look(*widget), pressed);
}

TEST_P(VideoSharedRules, ReleaseActionNeedsAPrimaryPressButAnyReleasedButton) {
  ASSERT_TRUE(widget->on_button_press(in_x, in_y, 1));
  const std::vector<std::string> pressed = look(*widget);
  EXPECT_TRUE(widget->on_button_release(in_x, in_y, 3));
  EXPECT_EQ(widget->click_count(), 0u);
  EXPECT_EQ(look(*widget) != pressed, GetParam().toggles);
}

TEST_P(VideoSharedRules, TwoCompletedClicksCountTwiceAndToggleBack) {
  ASSERT_TRUE(widget->on_button_press(in_x, in_y, 1));
  const std::vector<std::string> pressed = look(*widget);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(widget->on_button_press(in_x, in_y, 1));
    EXPECT_TRUE(widget->on_button_release(in_x, in_y, 1));
  }
  EXPECT_EQ(widget->click_count(), 2u);
  EXPECT_EQ(look(*widget), pressed);
}

TEST_P(VideoSharedRules, ExtremeRectanglesAndPointersStayDefined) {
  constexpr std::int32_t lo = INT32_MIN;
  constexpr std::int32_t hi = INT32_MAX;
  const tarnic::Rect rects[] = {{hi, hi, hi, hi}, {lo, lo, lo, lo}, {lo, 0, hi, -1}, {0, 0, 0, 0}};
  for (const tarnic::Rect& r : rects) {
    widget->set_bounds(r.x, r.y, r.width, r.height);
    EXPECT_FALSE(look(*widget).empty());
    for (const std::int32_t px : {lo, hi, r.x}) {
      widget->on_button_press(px, r.y, 1);
      widget->on_motion(px == lo ? hi : lo, px);
      widget->on_button_release(px, r.y, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TileTransportVolumeDialAndBadges, VideoSharedRules,
                         testing::ValuesIn(subjects()),
                         [](const testing::TestParamInfo<Subject>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
