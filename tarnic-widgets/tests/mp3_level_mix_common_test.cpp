/*
 * Runs the same checks over six widget types listed in one table. A test asks the entry's factory
 * for a fresh widget, so state from one type or box never reaches the next. To see whether the
 * look has changed, the checks compare the painter calls recorded before and after the input.
 * Together they pin the rules the types share: identity, hiding, disabling, the edges of the
 * pointer area and extreme coordinates.
 */
#include <gtest/gtest.h>

#include <limits>

#include "recording.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

using test::painted;
using test::WidgetType;
using test::widget_type;

// An entry here sends its type through all the tests below, so a new type has to keep the shared
// rules.
const WidgetType widget_types[] = {
    widget_type<Mp3EqSlider>("Mp3EqSlider", WidgetRole::Slider),
    widget_type<Mp3VuMeter>("Mp3VuMeter", WidgetRole::Gauge),
    widget_type<Mp3Waveform>("Mp3Waveform", WidgetRole::Plot),
    widget_type<Mp3SpectrumBars>("Mp3SpectrumBars", WidgetRole::Plot),
    widget_type<Mp3Crossfader>("Mp3Crossfader", WidgetRole::Slider),
    widget_type<Mp3PlaylistRow>("Mp3PlaylistRow", WidgetRole::ListRow),
};

TEST(AudioLevelAndMixWidgetsTest, IdentifyThemselvesAndRefuseCsvData) {
  for (const WidgetType& t : widget_types) {
    const auto widget = t.make(10, 20, 238, 176);
    test::expect_identity(*widget, t);
    EXPECT_EQ(widget->bounds(), (Rect{10, 20, 238, 176})) << t.name;
    test::expect_refuses_csv(*widget, t, "1,2\n");
  }
}

TEST(AudioLevelAndMixWidgetsTest, HiddenWidgetMakesNoPainterCall) {
  for (const WidgetType& t : widget_types) {
    const auto widget = t.make(10, 20, 238, 176);
    widget->core_mut().visible = false;
    EXPECT_TRUE(painted(*widget).empty()) << t.name;
  }
}

TEST(AudioLevelAndMixWidgetsTest, DisabledWidgetRefusesEveryPressAndKeepsItsState) {
  for (const WidgetType& t : widget_types) {
    const auto widget = t.make(10, 20, 238, 176);
    widget->core_mut().enabled = false;
    // Recorded after disabling, so the comparison at the end shows only what the refused input
    // changed, not a different look for a disabled widget.
    const auto before = painted(*widget);
    for (const std::int32_t button : {1, 3, 4, 5}) {
      EXPECT_FALSE(widget->on_button_press(50, 40, button)) << t.name << " button " << button;
    }
    EXPECT_FALSE(widget->core().focused) << t.name;
    EXPECT_FALSE(widget->core().pressed) << t.name;
    EXPECT_FALSE(widget->on_button_release(50, 40, 1)) << t.name;
    EXPECT_EQ(widget->click_count(), 0U) << t.name;
    EXPECT_EQ(painted(*widget), before) << t.name;
  }
}

TEST(AudioLevelAndMixWidgetsTest, PressOutsideIsRefusedAndPressInsideFocuses) {
  for (const WidgetType& t : widget_types) {
    const auto widget = t.make(10, 20, 238, 176);
    const auto before = painted(*widget);
    EXPECT_FALSE(widget->on_button_press(9, 40, 1)) << t.name;
    EXPECT_FALSE(widget->core().focused) << t.name;
    EXPECT_EQ(painted(*widget), before) << t.name;
    // 10 + 238 = 248 and 20 + 176 = 196, so the right and bottom edges belong to the widget.
    // Button 4 is a wheel step, which takes the focus but must leave pressed unset.
    EXPECT_TRUE(widget->on_button_press(248, 196, 4)) << t.name;  // the far corner is inside
    EXPECT_TRUE(widget->core().focused) << t.name;
    EXPECT_FALSE(widget->core().pressed) << t.name;
  }
}

// Coordinates wrap as 32-bit values instead of overflowing (the sanitizer build checks this).
TEST(AudioLevelAndMixWidgetsTest, ExtremeRectanglesPaintAndTakeInput) {
  struct Box {
    std::int32_t x, y, w, h;
  };
  // In each box x + w leaves the 32-bit range, as int_max + 238 does, and two boxes also have
  // sizes that are negative or zero.
  const Box boxes[] = {
      {int_max, int_max, 238, 176},
      {int_min, int_min, int_min, int_min},
      {int_max, int_min, 64, int_max},
      {int_min, int_max, -5, 0},
  };
  for (const WidgetType& t : widget_types) {
    for (const Box& b : boxes) {
      const auto widget = t.make(b.x, b.y, b.w, b.h);
      widget->core_mut().focused = true;
      EXPECT_FALSE(painted(*widget).empty()) << t.name;
      for (const std::int32_t button : {1, 4, 5}) {
        // The answers are dropped because this test asks only that the input is processed and the
        // widget still paints afterwards.
        static_cast<void>(widget->on_button_press(b.x, b.y, button));
        static_cast<void>(widget->on_motion(int_min, int_max));
        static_cast<void>(widget->on_button_release(int_max, int_min, button));
      }
      EXPECT_FALSE(painted(*widget).empty()) << t.name;
    }
  }
}

}  // namespace
}  // namespace tarnic
