// Rules every widget of the tile, transport, volume, dial and badge set shares: visibility,
// the enabled flag, and which press and release sequences count as a click or trigger a toggle.
// A widget's look is read from its painter calls, so one table covers every widget.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording.hpp"
#include "tarnic/video.hpp"

namespace {

using tarnic::Widget;
using tarnic::WidgetRole;
using tarnic::test::painted;
using tarnic::test::WidgetType;
using tarnic::test::widget_type;

// One row of the parameter list: how to build the widget, and whether its look flips on release.
struct Subject {
  WidgetType type;
  bool toggles;  // whether a completed release changes the look
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const Subject& subject, std::ostream* os) { *os << subject.type.name; }

const std::vector<Subject>& subjects() {
  // The slider and the dial are the two whose painter calls stay the same on release, hence their
  // false.
  static const std::vector<Subject> all = {
      {widget_type<tarnic::VidVideoTile>("VidVideoTile", WidgetRole::Tile), true},
      {widget_type<tarnic::VidTransportBar>("VidTransportBar", WidgetRole::Button), true},
      {widget_type<tarnic::VidVolumeSlider>("VidVolumeSlider", WidgetRole::Slider), false},
      {widget_type<tarnic::VidSpeedDial>("VidSpeedDial", WidgetRole::Slider), false},
      {widget_type<tarnic::VidTimestampBadge>("VidTimestampBadge", WidgetRole::Tile), true},
      {widget_type<tarnic::VidMotionBadge>("VidMotionBadge", WidgetRole::Tile), true},
  };
  return all;
}

// Inside every subject; on the transport bar it lies in the play/pause zone.
constexpr std::int32_t in_x = 60;
constexpr std::int32_t in_y = 60;
// Left of and above the fixture's rectangle, which starts at (10, 20).
constexpr std::int32_t out_x = 5;
constexpr std::int32_t out_y = 5;

class VideoSharedRules : public testing::TestWithParam<Subject> {
 protected:
  // GoogleTest builds a new fixture for each test and parameter, so every test starts with an
  // untouched widget. The parameter is already set when members are initialised, which is what
  // makes `GetParam` usable here.
  std::unique_ptr<Widget> widget = GetParam().type.make(10, 20, 238, 100);
};

TEST_P(VideoSharedRules, NamesItselfAfterItsTypeAndAnswersItsRole) {
  tarnic::test::expect_identity(*widget, GetParam().type);
}

TEST_P(VideoSharedRules, RefusesCsvDataNamingItsType) {
  tarnic::test::expect_refuses_csv(*widget, GetParam().type, "1,2\n");
}

TEST_P(VideoSharedRules, HiddenWidgetMakesNoPainterCall) {
  widget->set_visible(false);
  EXPECT_TRUE(painted(*widget).empty());
}

TEST_P(VideoSharedRules, DisabledWidgetRefusesAPressAndKeepsItsState) {
  widget->set_enabled(false);
  // Recorded after disabling, so the final comparison covers the refused presses alone.
  const std::vector<std::string> before = painted(*widget);
  for (const std::int32_t button : {1, 3, 4, 5}) {
    EXPECT_FALSE(widget->on_button_press(in_x, in_y, button));
    EXPECT_FALSE(widget->on_button_release(in_x, in_y, button));
  }
  EXPECT_FALSE(widget->is_focused());
  EXPECT_FALSE(widget->is_pressed());
  EXPECT_EQ(widget->click_count(), 0u);
  EXPECT_EQ(painted(*widget), before);
}

TEST_P(VideoSharedRules, ReleaseWithNoPressAnswersFalseAndChangesNothing) {
  const std::vector<std::string> before = painted(*widget);
  EXPECT_FALSE(widget->on_button_release(in_x, in_y, 1));
  EXPECT_EQ(widget->click_count(), 0u);
  EXPECT_EQ(painted(*widget), before);
}

TEST_P(VideoSharedRules, PressInsideReleaseOutsideOnlyClearsPressed) {
  ASSERT_TRUE(widget->on_button_press(in_x, in_y, 1));
  EXPECT_TRUE(widget->is_pressed());
  // Recorded after the press, which may change the look by itself, for example by giving focus.
  // Comparing with this state isolates the effect of the release.
  const std::vector<std::string> pressed = painted(*widget);
  EXPECT_TRUE(widget->on_button_release(out_x, out_y, 1));
  EXPECT_FALSE(widget->is_pressed());
  EXPECT_TRUE(widget->is_focused());
  EXPECT_EQ(widget->click_count(), 0u);
  // Holds for the toggling widgets too: leaving the rectangle before the release cancels the
  // toggle.
  EXPECT_EQ(painted(*widget), pressed);
}

TEST_P(VideoSharedRules, NonPrimaryPressSetsNoPressedSoItsReleaseDoesNothing) {
  ASSERT_TRUE(widget->on_button_press(in_x, in_y, 3));
  EXPECT_FALSE(widget->is_pressed());
  const std::vector<std::string> pressed = painted(*widget);
  // Neither the matching button nor the primary one completes anything, because no primary press
  // is pending.
  EXPECT_FALSE(widget->on_button_release(in_x, in_y, 3));
  EXPECT_FALSE(widget->on_button_release(in_x, in_y, 1));
  EXPECT_EQ(widget->click_count(), 0u);
  EXPECT_EQ(painted(*widget), pressed);
}

TEST_P(VideoSharedRules, ReleaseActionNeedsAPrimaryPressButAnyReleasedButton) {
  ASSERT_TRUE(widget->on_button_press(in_x, in_y, 1));
  const std::vector<std::string> pressed = painted(*widget);
  EXPECT_TRUE(widget->on_button_release(in_x, in_y, 3));
  // The action and the click count follow different rules: releasing button 3 runs the toggle but
  // adds no click.
  EXPECT_EQ(widget->click_count(), 0u);
  // Checks both directions: a toggling widget must look different, and the slider and dial must
  // look the same.
  EXPECT_EQ(painted(*widget) != pressed, GetParam().toggles);
}

TEST_P(VideoSharedRules, TwoCompletedClicksCountTwiceAndToggleBack) {
  // An extra press with no release brings the widget into its pressed and focused look before the
  // snapshot. The loop then presses again and releases twice, so two clicks are counted and the
  // two toggles cancel out.
  ASSERT_TRUE(widget->on_button_press(in_x, in_y, 1));
  const std::vector<std::string> pressed = painted(*widget);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(widget->on_button_press(in_x, in_y, 1));
    EXPECT_TRUE(widget->on_button_release(in_x, in_y, 1));
  }
  EXPECT_EQ(widget->click_count(), 2u);
  EXPECT_EQ(painted(*widget), pressed);
}

TEST_P(VideoSharedRules, ExtremeRectanglesAndPointersStayDefined) {
  constexpr std::int32_t lo = INT32_MIN;
  constexpr std::int32_t hi = INT32_MAX;
  const tarnic::Rect rects[] = {{hi, hi, hi, hi}, {lo, lo, lo, lo}, {lo, 0, hi, -1}, {0, 0, 0, 0}};
  // The widget is kept across the rectangles, so a state left by one is carried into the next.
  // Handler answers are ignored; each rectangle, even 0 by 0, must still give painter calls.
  for (const tarnic::Rect& r : rects) {
    widget->set_bounds(r.x, r.y, r.width, r.height);
    EXPECT_FALSE(painted(*widget).empty());
    for (const std::int32_t px : {lo, hi, r.x}) {
      widget->on_button_press(px, r.y, 1);
      // Jumps to the far end of the range, so the distance from a press at `lo` or `hi` exceeds 32
      // bits.
      widget->on_motion(px == lo ? hi : lo, px);
      widget->on_button_release(px, r.y, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TileTransportVolumeDialAndBadges, VideoSharedRules,
                         testing::ValuesIn(subjects()),
                         [](const testing::TestParamInfo<Subject>& info) {
                           // Used as the suffix of each test's name, so it must be unique and hold
                           // only letters, digits or underscores, as the type names do.
                           return std::string(info.param.type.name);
                         });

}  // namespace
