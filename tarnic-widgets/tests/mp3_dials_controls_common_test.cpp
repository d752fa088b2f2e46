/*
 * Runs the audio dials and controls through one table of widget kinds and checks the rules they
 * share: identity, refusal of CSV data and of two keys, hidden and disabled behaviour, the edges
 * of the hit area, and focus. Each table row can build a fresh widget for any rectangle, so the
 * tests loop over rows and work through the common interface. The last test feeds extreme
 * rectangles and pointer positions and has no expectations of its own; it is there to execute the
 * coordinate arithmetic.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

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

// The three transport rows differ by kind, which the shared factory signature has no room for, so
// the lambda holds it by value; it is called long after this function has returned. The play/pause
// button starts playing, so it is painted with its bars first.
WidgetType transport(const char* label, std::uint8_t kind) {
  return {label, "Mp3TransportButton", WidgetRole::Button,
          [kind](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
            auto button = std::make_unique<Mp3TransportButton>(x, y, w, h, kind);
            button->set_playing(kind == Mp3TransportButton::PlayPause);
            return button;
          }};
}

const WidgetType widget_types[] = {
    widget_type<Mp3AlbumArtTile>("Mp3AlbumArtTile", WidgetRole::Tile),
    widget_type<Mp3BinauralDial>("Mp3BinauralDial", WidgetRole::Slider),
    widget_type<Mp3SpeedKnob>("Mp3SpeedKnob", WidgetRole::Slider),
    widget_type<Mp3ThemeChip>("Mp3ThemeChip", WidgetRole::Tile),
    transport("previous button", Mp3TransportButton::Previous),
    transport("play/pause button", Mp3TransportButton::PlayPause),
    transport("next button", Mp3TransportButton::Next),
    widget_type<Mp3JogWheel>("Mp3JogWheel", WidgetRole::Gauge),
};

TEST(AudioDialsAndControlsTest, IdentifyThemselvesAndRefuseCsvData) {
  for (const WidgetType& t : widget_types) {
    const auto widget = t.make(10, 20, 238, 176);
    test::expect_identity(*widget, t);
    EXPECT_EQ(widget->bounds(), (Rect{10, 20, 238, 176})) << t.label;
    test::expect_refuses_csv(*widget, t, "1,2\n");
    EXPECT_FALSE(widget->on_key(Key{KeyTag::Up})) << t.label;
    EXPECT_FALSE(widget->on_key(Key{KeyTag::Left})) << t.label;
  }
}

TEST(AudioDialsAndControlsTest, HiddenWidgetMakesNoPainterCallAndTakesNoPress) {
  for (const WidgetType& t : widget_types) {
    const auto widget = t.make(10, 20, 238, 176);
    widget->core_mut().visible = false;
    EXPECT_TRUE(painted(*widget).empty()) << t.label;
    EXPECT_FALSE(widget->on_button_press(50, 40, 1)) << t.label;
  }
}

TEST(AudioDialsAndControlsTest, DisabledWidgetRefusesEveryPressAndKeepsItsState) {
  for (const WidgetType& t : widget_types) {
    const auto widget = t.make(10, 20, 238, 176);
    widget->core_mut().enabled = false;
    // Taken after disabling, so the comparison at the end shows only what the refused input
    // changed and not the switch to the disabled state.
    const auto before = painted(*widget);
    for (const std::int32_t button : {1, 3, 4, 5}) {
      EXPECT_FALSE(widget->on_button_press(50, 40, button)) << t.label << " button " << button;
    }
    EXPECT_FALSE(widget->core().focused) << t.label;
    EXPECT_FALSE(widget->core().pressed) << t.label;
    EXPECT_FALSE(widget->on_button_release(50, 40, 1)) << t.label;
    EXPECT_FALSE(widget->on_motion(60, 50)) << t.label;
    EXPECT_EQ(widget->click_count(), 0U) << t.label;
    EXPECT_EQ(painted(*widget), before) << t.label;
  }
}

// The hit area includes both ends: 9 is one pixel left of the widget, while (10 + 238, 20 + 176) =
// (248, 196) still belongs to it. The wheel press also moves the value of some of these widgets,
// so the painting is compared before that press and not after it.
TEST(AudioDialsAndControlsTest, PressOutsideIsRefusedAndAWheelPressOnlyFocuses) {
  for (const WidgetType& t : widget_types) {
    const auto widget = t.make(10, 20, 238, 176);
    const auto before = painted(*widget);
    EXPECT_FALSE(widget->on_button_press(9, 40, 1)) << t.label;
    EXPECT_FALSE(widget->core().focused) << t.label;
    EXPECT_FALSE(widget->on_button_release(9, 40, 1)) << t.label;
    EXPECT_EQ(painted(*widget), before) << t.label;
    EXPECT_TRUE(widget->on_button_press(248, 196, 4)) << t.label;  // the far corner is inside
    EXPECT_TRUE(widget->core().focused) << t.label;
    EXPECT_FALSE(widget->core().pressed) << t.label;
    EXPECT_FALSE(widget->on_button_release(248, 196, 4)) << t.label;
  }
}

struct Box {
  std::int32_t x, y, w, h;
};

// Results are discarded because whether a press lands depends on the box. Focus is set by hand so
// that the first paint runs with it even if every press is refused, and the second paint sees
// whatever state the input left behind.
void exercise(const WidgetType& t, const Box& b) {
  const auto widget = t.make(b.x, b.y, b.w, b.h);
  widget->core_mut().focused = true;
  static_cast<void>(painted(*widget));
  for (const std::int32_t button : {1, 3, 4, 5}) {
    static_cast<void>(widget->on_button_press(b.x, b.y, button));
    static_cast<void>(widget->on_motion(int_min, int_max));
    static_cast<void>(widget->on_button_release(b.x, b.y, button));
    // A second release, at the opposite corner of the range, arrives after the first has already
    // had its chance to disarm the widget.
    static_cast<void>(widget->on_button_release(int_max, int_min, button));
  }
  static_cast<void>(painted(*widget));
}

// Coordinates wrap as 32-bit values instead of overflowing (the sanitizer build checks this).
TEST(AudioDialsAndControlsTest, ExtremeRectanglesPaintAndTakeInput) {
  const Box every_widget[] = {
      {int_max, int_max, 238, 176},
      {int_min, int_min, 64, 12},
      {int_max, int_min, int_max, 80},
      {int_min, 100, -5, 0},
  };
  // A transport button fills its icon one row per call, so it is spared the boxes whose icon
  // would span some 2^30 rows (a shorter side near a 32-bit limit) or, wrapped around the top
  // and bottom edges of the coordinate range, every row there is.
  const Box without_icon[] = {
      {int_min, int_max, -5, 0},
      {int_min, int_min, int_min, int_min},
      {int_max, int_max, int_max, int_max},
  };
  for (const WidgetType& t : widget_types) {
    for (const Box& b : every_widget) exercise(t, b);
    // The comparison uses the type name, which the three transport rows share; their labels
    // differ.
    if (std::string(t.name) == "Mp3TransportButton") continue;
    for (const Box& b : without_icon) exercise(t, b);
  }
}

}  // namespace
}  // namespace tarnic
