/*
 * Tests the state every widget shares, the default operations built on it, and hit testing.
 * ProbeWidget supplies only what the interface requires, so calls on it exercise the defaults,
 * which read and write its one WidgetCore. Hit tests go through WidgetCore::contains, whose answer
 * depends on the process-wide theme: without one a widget is a rectangle that includes its far
 * edges, with one it has rounded corners and excludes them. The themed fixture therefore sets an
 * override before each test and clears it afterwards, and the plain tests rely on no theme being
 * active.
 */
#include "tarnic/widget.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tarnic/tokens.hpp"

namespace tarnic {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

/// The smallest widget: only the required operations, every default kept.
class ProbeWidget final : public Widget {
 public:
  ProbeWidget() : common("ProbeWidget", 10, 20, 100, 40) {}

  std::string_view type_name() const override { return "ProbeWidget"; }
  WidgetRole role() const override { return WidgetRole::Tile; }
  std::string_view class_name() const override { return "ProbeWidget"; }
  const WidgetCore& core() const override { return common; }
  // Gives tests direct access to the fields, which lets them set up a state that set_range would
  // refuse.
  WidgetCore& core_mut() override { return common; }
  std::uint32_t click_count() const override { return 0; }
  void paint(Painter&, PaintContext&) const override {}
  bool on_button_press(std::int32_t, std::int32_t, std::int32_t) override { return false; }
  bool on_button_release(std::int32_t, std::int32_t, std::int32_t) override { return false; }

  // Both core accessors return this object, so a change made through one is seen through the
  // other.
  WidgetCore common;
};

TEST(WidgetCoreTest, EmptyConstructionHoldsTheDocumentedDefaults) {
  const WidgetCore core("", 0, 0, 0, 0);
  EXPECT_TRUE(core.text.empty());
  EXPECT_TRUE(core.description.empty());
  EXPECT_TRUE(core.name.empty());
  EXPECT_EQ(core.value, 0.0);
  EXPECT_EQ(core.min, 0.0);
  EXPECT_EQ(core.max, 100.0);
  EXPECT_EQ(core.step, 1.0);
  EXPECT_TRUE(core.visible);
  EXPECT_TRUE(core.enabled);
  EXPECT_FALSE(core.focused);
  EXPECT_FALSE(core.pressed);
  EXPECT_FALSE(core.hovered);
}

// Negative sizes are kept rather than raised to zero; it is left to the hit tests to treat such a
// widget as empty.
TEST(WidgetCoreTest, StoresNameAndNegativeSizesUnchanged) {
  const WidgetCore core("Mp3VuMeter", -3, 7, -20, -1);
  EXPECT_EQ(core.name, "Mp3VuMeter");
  EXPECT_EQ(core.x, -3);
  EXPECT_EQ(core.y, 7);
  EXPECT_EQ(core.width(), -20);
  EXPECT_EQ(core.height(), -1);
}

// An inverted range answers min before the value is looked at, so 10 to 2 gives 10 for 7 and for
// NaN alike.
TEST(WidgetCoreTest, ClampValueLimitsToTheRangeOrAnswersMin) {
  struct Case {
    double min, max, v, expected;
  };
  const Case cases[] = {
      {5, 5, -100, 5}, {5, 5, 1e9, 5},  {10, 2, 7, 10},  {10, 2, nan, 10},
      {0, 100, 250, 100}, {0, 100, -3, 0}, {0, 100, 42.5, 42.5}, {0, inf, 1e300, 1e300},
  };
  for (const Case& c : cases) {
    WidgetCore core("", 0, 0, 0, 0);
    // The bounds are written directly so that only clamp_value is tested, without set_range's own
    // handling of the value.
    core.min = c.min;
    core.max = c.max;
    EXPECT_EQ(core.clamp_value(c.v), c.expected) << c.min << " " << c.max << " " << c.v;
    // Clamping only answers; the stored value keeps its default.
    EXPECT_EQ(core.value, 0.0);
  }
  WidgetCore core("", 0, 0, 0, 0);
  // In the default range of 0 to 100 NaN is neither below nor above a bound, so it comes back
  // unchanged.
  EXPECT_TRUE(std::isnan(core.clamp_value(nan)));
}

// Both setters leave the value clamped to the range in force. Narrowing to 0..1 turns 42 into 1,
// and the range 10..10 lifts the initial 0 to 10. Inverted bounds are stored as given, so min
// stays 10 and max 2 while the value becomes min.
TEST(WidgetDefaultsTest, SetValueAndSetRangeKeepTheValueInRange) {
  struct Case {
    const char* label;
    // Takes the base class, so each action calls the operations through the interface as other
    // code would.
    std::function<void(Widget&)> act;
    double value, min, max;
  };
  const Case cases[] = {
      {"above max", [](Widget& w) { w.set_value(150); }, 100, 0, 100},
      {"below min", [](Widget& w) { w.set_value(-1); }, 0, 0, 100},
      {"inside", [](Widget& w) { w.set_value(42.5); }, 42.5, 0, 100},
      {"empty range", [](Widget& w) { w.set_range(10, 10); }, 10, 10, 10},
      {"inverted range", [](Widget& w) { w.set_range(10, 2); }, 10, 10, 2},
      {"value after inverted range",
       [](Widget& w) {
         w.set_range(10, 2);
         w.set_value(5);
       },
       10, 10, 2},
      {"narrowed range",
       [](Widget& w) {
         w.set_value(42);
         w.set_range(0, 1);
       },
       1, 0, 1},
      {"widened range keeps value",
       [](Widget& w) {
         w.set_value(42);
         w.set_range(-1000, 1000);
       },
       42, -1000, 1000},
  };
  for (const Case& c : cases) {
    ProbeWidget widget;
    c.act(widget);
    EXPECT_EQ(widget.value(), c.value) << c.label;
    EXPECT_EQ(widget.min(), c.min) << c.label;
    EXPECT_EQ(widget.max(), c.max) << c.label;
  }
}

// A NaN value is stored, while a NaN bound stops the program, as the death tests below expect.
TEST(WidgetDefaultsTest, SetValueStoresNaNInsideANumericRange) {
  ProbeWidget widget;
  widget.set_value(nan);
  EXPECT_TRUE(std::isnan(widget.value()));
}

// A WebAssembly build cannot fork, so it has no death tests.
#if GTEST_HAS_DEATH_TEST
// The Windows C runtime's abort ends the process with status 3 rather than by a signal.
#if defined(_WIN32)
const auto aborted = ::testing::ExitedWithCode(3);
#else
// Only the abort signal counts, so a child that dies of another signal, such as a segmentation
// fault, fails the test.
const auto aborted = ::testing::KilledBySignal(SIGABRT);
#endif

// The messages fix how numbers are written: whole numbers have no decimal point, 1e21 is spelled
// out in digits and 0.1 stays short. The newline at the end of each text rules out further digits
// after max.
TEST(WidgetDeathTest, NaNBoundStopsTheProgramWithBothBounds) {
  struct Case {
    double min, max;
    const char* message;
  };
  const Case cases[] = {
      {nan, 1, "min > max, or either was NaN. min = NaN, max = 1\n"},
      {0.5, nan, "min > max, or either was NaN. min = 0.5, max = NaN\n"},
      {-inf, nan, "min > max, or either was NaN. min = -inf, max = NaN\n"},
      {nan, inf, "min > max, or either was NaN. min = NaN, max = inf\n"},
      {nan, 1e21, "min > max, or either was NaN. min = NaN, max = 1000000000000000000000\n"},
      {nan, 0.1, "min > max, or either was NaN. min = NaN, max = 0.1\n"},
  };
  for (const Case& c : cases) {
    // The statement runs in a child process, so the abort ends only the child and the loop goes on
    // to the next case.
    EXPECT_EXIT(
        {
          ProbeWidget widget;
          widget.set_range(c.min, c.max);
        },
        aborted, ::testing::HasSubstr(c.message));
  }
}

// The NaN is written straight into the core because set_range would already stop on it. The
// message's min of 0 is the default, and clamp_value must stop with the same text when called
// without a widget.
TEST(WidgetDeathTest, SetValueAndClampValueStopOnANaNBound) {
  const auto message = ::testing::HasSubstr("min > max, or either was NaN. min = 0, max = NaN\n");
  EXPECT_EXIT(
      {
        ProbeWidget widget;
        widget.core_mut().max = nan;
        widget.set_value(3);
      },
      aborted, message);
  EXPECT_EXIT(
      {
        WidgetCore core("", 0, 0, 0, 0);
        core.max = nan;
        (void)core.clamp_value(3);
      },
      aborted, message);
}

#endif

// A widget without data series reports an error that begins with its type name. The value is
// checked too, so that a refused load cannot have stored part of the input.
TEST(WidgetDefaultsTest, LoadCsvFailsNamingTheTypeAndChangesNothing) {
  ProbeWidget widget;
  const Status status = widget.load_csv("1,2,3\n");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "ProbeWidget plots no data series, so CSV data cannot be loaded into it");
  EXPECT_EQ(widget.value(), 0.0);
}

TEST(WidgetDefaultsTest, AccessorsReflectTheCore) {
  ProbeWidget widget;
  EXPECT_EQ(widget.bounds(), (Rect{10, 20, 100, 40}));
  EXPECT_EQ(widget.width(), 100);
  EXPECT_EQ(widget.height(), 40);
  EXPECT_EQ(widget.step(), 1.0);
  EXPECT_TRUE(widget.items().empty());
  EXPECT_FALSE(widget.is_hovered());
  EXPECT_FALSE(widget.is_pressed());

  // Zero and negative sizes pass through the setter as they are, and the step below keeps its
  // negative sign.
  widget.set_bounds(-1, -2, 0, -7);
  EXPECT_EQ(widget.bounds(), (Rect{-1, -2, 0, -7}));
  widget.set_visible(false);
  widget.set_enabled(false);
  widget.set_focused(true);
  widget.set_step(-0.25);
  EXPECT_FALSE(widget.is_visible());
  EXPECT_FALSE(widget.is_enabled());
  EXPECT_TRUE(widget.is_focused());
  EXPECT_EQ(widget.step(), -0.25);
}

TEST(WidgetDefaultsTest, SetTextAndDescriptionStoreCopies) {
  ProbeWidget widget;
  // The text is long enough to need its own memory, so a widget that kept a view of the source
  // would show the change made to its first letter.
  std::string source = "a text longer than any small-string buffer";
  widget.set_text(source);
  widget.set_description("second");
  source[0] = 'X';
  EXPECT_EQ(widget.text(), "a text longer than any small-string buffer");
  EXPECT_EQ(widget.description(), "second");
  widget.set_text("");
  EXPECT_EQ(widget.text(), "");
}

// The value starts at 30, away from both bounds, so a key or motion that moved it either way would
// show. The motion point lies inside the widget, so the refusal is not a matter of missing it.
TEST(WidgetDefaultsTest, MotionAndKeysAreNotHandledAndChangeNothing) {
  ProbeWidget widget;
  widget.set_value(30);
  EXPECT_FALSE(widget.on_motion(50, 30));
  EXPECT_FALSE(widget.on_key(Key{KeyTag::Right}));
  EXPECT_FALSE(widget.on_key(Key{KeyTag::Char, ' '}));
  EXPECT_EQ(widget.value(), 30);
  EXPECT_EQ(widget.bounds(), (Rect{10, 20, 100, 40}));
  EXPECT_FALSE(widget.is_focused());
  EXPECT_FALSE(widget.is_pressed());
}

struct HitCase {
  std::int32_t px, py;
  bool inside;
};

// Asks the core about each point under whatever theme is active, so the same helper serves the
// plain and the themed tests. A failure names the widget, its size and the point.
void expect_hits(const WidgetCore& core, std::initializer_list<HitCase> cases) {
  for (const HitCase& c : cases) {
    EXPECT_EQ(core.contains(c.px, c.py), c.inside)
        << core.name << " " << core.w << "x" << core.h << " at (" << c.px << ", " << c.py << ")";
  }
}

// Both ends count: from x = 10 with width 100 the columns 10 to 110 are inside and 111 is not.
TEST(RectangleHitTest, IncludesAllFourEdges) {
  const WidgetCore core("Mp3VuMeter", 10, 20, 100, 40);
  expect_hits(core, {{10, 20, true},
                     {110, 60, true},
                     {110, 20, true},
                     {10, 60, true},
                     {60, 40, true},
                     {9, 20, false},
                     {111, 60, false},
                     {10, 19, false},
                     {50, 61, false}});
}

// With both edges included, width 0 still leaves the column x = 10. Width -5 puts the far edge at
// 5, left of the near one, so no point can lie between them.
TEST(RectangleHitTest, ZeroWidthKeepsItsColumnAndNegativeWidthHasNone) {
  expect_hits(WidgetCore("Zero", 10, 20, 0, 40), {{10, 20, true}, {10, 60, true}, {11, 30, false}});
  expect_hits(WidgetCore("Negative", 10, 20, -5, 40), {{10, 30, false}, {7, 30, false}});
}

// The far edge is int_max + 95, which does not fit in 32 bits. Wrapped, it would turn negative and
// exclude every point here. The last point does the same to a subtraction, since the smallest
// integer minus x does not fit either.
TEST(RectangleHitTest, FarEdgeBeyondTheIntegerLimitDoesNotWrap) {
  const WidgetCore core("Edge", int_max - 5, int_max - 5, 100, 100);
  expect_hits(core, {{int_max, int_max, true},
                     {int_max - 5, int_max - 5, true},
                     {int_max - 6, int_max, false},
                     {std::numeric_limits<std::int32_t>::min(), int_max, false}});
}

TEST(RectangleHitTest, HiddenWidgetContainsNothing) {
  WidgetCore core("Mp3VuMeter", 10, 20, 100, 40);
  core.visible = false;
  expect_hits(core, {{10, 20, false}, {60, 40, false}});
}

/// Activates a theme with base size 16 and the radius tokens 10, 14, 14, 8, 6, 0 for one test.
class ThemedHitTest : public ::testing::Test {
 protected:
  // The override is seen by the whole process, so TearDown must clear it or later plain tests
  // would meet rounded corners.
  void SetUp() override { set_override_theme(theme()); }
  void TearDown() override { set_override_theme(std::nullopt); }

  // Static so that a test can also ask the theme for a radius directly, with the same tokens as
  // the active one.
  static Theme theme() {
    Theme t;
    t.base_size = 16.0F;
    t.radii = {10, 14, 14, 8, 6, 0};
    return t;
  }
};

// At widths of 120 and more, heights from 72 take 10, from 44 take 14, from 24 take 8 and smaller
// ones 6. A width of 100 lowers the choice for height 176 to 14. The result is limited to half the
// smaller side, so 10 by 10 gives 5 instead of 6, and sizes of zero or below give 0.
TEST_F(ThemedHitTest, RadiusTokenFollowsTheWidgetSize) {
  struct Case {
    std::int32_t w, h, radius;
  };
  const Case cases[] = {
      {238, 176, 10}, {64, 64, 14}, {200, 30, 8}, {200, 20, 6}, {100, 176, 14},
      {10, 10, 5},    {200, 0, 0},  {-4, 40, 0},  {0, 0, 0},
      // On each threshold of base size 16 and one pixel below it: heights 24, 44 and 72 beside
      // a width of 200, which passes the width's own threshold, and widths 120 and 119 at
      // height 176.
      {200, 24, 8},   {200, 23, 6}, {200, 44, 14}, {200, 43, 8}, {200, 72, 10}, {200, 71, 14},
      {120, 176, 10}, {119, 176, 14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theme().radius_for(c.w, c.h), c.radius) << c.w << "x" << c.h;
  }
}

// The radius is 10, so the first corner's centre is (110, 60). The point (102, 52) is 8 away on
// each axis, and 64 + 64 = 128 exceeds 10 * 10. The last column is 100 + 238 - 1 = 337; 338 is
// outside, though it would count without a theme.
TEST_F(ThemedHitTest, CornersAreRoundedAndTheFarEdgeIsOutside) {
  const WidgetCore core("Mp3AlbumArtTile", 100, 50, 238, 176);
  expect_hits(core, {{100, 50, false},
                     {110, 60, true},
                     {102, 52, false},
                     {100, 150, true},
                     {337, 225, false},
                     {337, 150, true},
                     {338, 150, false}});
}

TEST_F(ThemedHitTest, BadgesAndChipsArePills) {
  // Radius 20 leaves (x + 3, y + 3) outside; the size's own token (8) would include it.
  expect_hits(WidgetCore("VidMotionBadge", 0, 0, 200, 40), {{3, 3, false}, {20, 0, true}});
  expect_hits(WidgetCore("Mp3ThemeChip", 0, 0, 200, 40), {{3, 3, false}, {20, 0, true}});
  // The same size under another name gets radius 8, so the name decides. From the centre (8, 8),
  // (3, 3) gives 25 + 25 = 50, within 64, and (1, 1) gives 49 + 49 = 98, beyond it.
  expect_hits(WidgetCore("VidSeekBar", 0, 0, 200, 40), {{3, 3, true}, {1, 1, false}});
}

// With the far edge excluded, a zero width or height leaves no column or row, unlike the plain
// rectangle, which keeps one.
TEST_F(ThemedHitTest, ZeroSizesContainNothing) {
  expect_hits(WidgetCore("VidSeekBar", 10, 20, 0, 40), {{10, 20, false}, {10, 40, false}});
  expect_hits(WidgetCore("VidSeekBar", 10, 20, 100, 0), {{10, 20, false}, {50, 20, false}});
  expect_hits(WidgetCore("VidTimestampBadge", 10, 20, 0, 0), {{10, 20, false}});
}

// Uses the middle of the widget, which no corner radius could exclude, so only visibility can
// explain the miss.
TEST_F(ThemedHitTest, HiddenWidgetContainsNothing) {
  WidgetCore core("VidSeekBar", 0, 0, 200, 40);
  core.visible = false;
  expect_hits(core, {{100, 20, false}});
}

// On a square of side 10 a radius of 100 becomes 5. Then (0, 5) lies on the circle around (5, 5)
// and is inside, while (0, 1) gives 25 + 16 = 41, beyond 25. A radius of -5 acts like 0 and keeps
// the corner.
TEST(RoundedRectContainsTest, RadiusIsLimitedToHalfTheSmallerSide) {
  struct Case {
    std::int32_t px, py, radius;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, -5, true},  {0, 0, 0, true},   {9, 9, 0, true},   {10, 5, 0, false},
      {0, 0, 100, false}, {5, 5, 100, true}, {0, 5, 100, true}, {0, 1, 100, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rounded_rect_contains(c.px, c.py, 0, 0, 10, 10, c.radius), c.inside)
        << "(" << c.px << ", " << c.py << ") radius " << c.radius;
  }
  // A negative width contains nothing, not even the origin, whatever the radius.
  EXPECT_FALSE(rounded_rect_contains(0, 0, 0, 0, -10, 10, 0));
}

}  // namespace
}  // namespace tarnic
