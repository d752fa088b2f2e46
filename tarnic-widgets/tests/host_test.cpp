// SceneHost: where each event goes, and that repainting only its damage gives the pixels of a
// full paint after any sequence of events, on the built-in scenes with and without a palette.

#include "tarnic/host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reproducible/input_script.hpp"
#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/helpers.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/tokens.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

/// The identity and state of the test widgets below, which refuse every press by default.
class TestWidget : public Widget {
 public:
  // The rectangle is stored in the core and nowhere else, so the subclasses paint from `core_` and
  // `bounds()` reports the same numbers.
  explicit TestWidget(Rect r) : core_("TestWidget", r.x, r.y, r.width, r.height) {}

  std::string_view type_name() const override { return "TestWidget"; }
  WidgetRole role() const override { return WidgetRole::Button; }
  std::string_view class_name() const override { return "TestWidget"; }
  const WidgetCore& core() const override { return core_; }
  WidgetCore& core_mut() override { return core_; }
  std::uint32_t click_count() const override { return clicks_; }
  bool on_button_press(std::int32_t, std::int32_t, std::int32_t) override { return false; }
  bool on_button_release(std::int32_t, std::int32_t, std::int32_t) override { return false; }

 protected:
  WidgetCore core_;
  // Changed by a subclass that passes it to `handle_release`, as `Probe` does; for the others it
  // stays 0.
  std::uint32_t clicks_ = 0;
};

/// Writes down every event it receives, as "NAME:event ", and paints a rectangle whose colour
/// shows its focus.
class Probe final : public TestWidget {
 public:
  // `log` is borrowed, not owned: the string must outlive each probe that writes to it. With
  // `accepts` false the probe still records a press but answers false, which lets a test see a
  // refusal in the log.
  Probe(std::string* log, std::string name, Rect r, bool accepts = true)
      : TestWidget(r), log_(log), name_(std::move(name)), accepts_(accepts) {}

  void paint(Painter& painter, PaintContext&) const override {
    if (!core_.visible) return;
    // Red when focused and green otherwise, so a change of focus changes pixels and a repaint that
    // misses it can be detected.
    fill_box(painter, core_.x, core_.y, core_.w, core_.h, core_.focused ? 0xFF0000 : 0x00FF00);
  }
  bool on_button_press(std::int32_t x, std::int32_t y, std::int32_t button) override {
    note("press");
    // The note comes first, so refused presses are logged too. The short circuit keeps
    // `handle_press` from running for a probe that does not accept, which leaves its core
    // untouched by the refused press.
    return accepts_ && handle_press(core_, x, y, button);
  }
  bool on_button_release(std::int32_t x, std::int32_t y, std::int32_t button) override {
    note("release");
    return handle_release(core_, clicks_, x, y, button);
  }
  // Motion and keys are answered with true unconditionally, so a false answer from the host means
  // that no probe received the event.
  bool on_motion(std::int32_t, std::int32_t) override {
    note("motion");
    return true;
  }
  bool on_key(Key) override {
    note("key");
    return true;
  }

 private:
  void note(std::string_view event) { *log_ += name_ + ":" + std::string(event) + " "; }

  std::string* log_;
  std::string name_;
  bool accepts_;
};

// One value for each input call of `SceneHost` that these tests drive; `apply` does the mapping.
enum class Do { Press, Release, Motion, Key, Tab, BackTab };

// The coordinates matter for presses, releases and motions, and the button for presses and
// releases alone. The defaults let a case write `{Do::Tab}` or leave out button 1.
struct Step {
  Do action;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t button = 1;
};

// Drops the host's answers, since its callers compare the log, the host's state or the pixels
// instead. A `Do::Key` step holds no key of its own, so it is sent as Up.
void apply(SceneHost& host, const Step& step) {
  switch (step.action) {
    case Do::Press: host.press(step.x, step.y, step.button); break;
    case Do::Release: host.release(step.x, step.y, step.button); break;
    case Do::Motion: host.motion(step.x, step.y); break;
    case Do::Key: host.key(Key{KeyTag::Up}); break;
    case Do::Tab: host.focus_next(); break;
    case Do::BackTab: host.focus_previous(); break;
  }
}

constexpr std::optional<std::size_t> kNone = std::nullopt;

// A (0) lies under B (1), which lies under C (2), a widget that refuses every press; D (3) is
// hidden, E (4) disabled, F (5) stands alone. Tab visits A, B, C and F.
Scene probes(std::string* log) {
  // The cases below rely on these positions: (10, 10) hits A alone, (75, 75) hits A and B, (130,
  // 130) hits B and C, (110, 210) hits E, and (10, 210) lies in the hidden D. Later entries lie on
  // top, so reordering the scene changes both the routing and the expected indices.
  Scene scene;
  scene.push_back(std::make_unique<Probe>(log, "A", Rect{0, 0, 100, 100}));
  scene.push_back(std::make_unique<Probe>(log, "B", Rect{50, 50, 100, 100}));
  scene.push_back(std::make_unique<Probe>(log, "C", Rect{120, 120, 40, 40}, false));
  scene.push_back(std::make_unique<Probe>(log, "D", Rect{0, 200, 50, 50}));
  scene.push_back(std::make_unique<Probe>(log, "E", Rect{100, 200, 50, 50}));
  scene.push_back(std::make_unique<Probe>(log, "F", Rect{200, 200, 50, 50}));
  scene[3]->set_visible(false);
  scene[4]->set_enabled(false);
  return scene;
}

// Steps are applied to a new host in order; `log` is the exact text the probes must have written,
// spaces included, and the three optionals are the host's state after the last step, as indices
// into the scene.
struct RoutingCase {
  const char* name;
  std::vector<Step> steps;
  std::string log;
  std::optional<std::size_t> focused;
  std::optional<std::size_t> captured;
  std::optional<std::size_t> hovered;
};

TEST(SceneHostRouting, DeliversEachEventWhereTheDesktopConventionsSay) {
  const RoutingCase cases[] = {
      {"a press goes to the topmost widget that accepts it",
       {{Do::Press, 75, 75}},
       "B:press ",
       1,
       1,
       kNone},
      {"a refused press falls through to the widget below",
       {{Do::Press, 130, 130}},
       "C:press B:press ",
       1,
       1,
       kNone},
      {"an accepted press takes the focus from the others",
       {{Do::Press, 10, 10}, {Do::Release, 10, 10}, {Do::Press, 75, 75, 3}},
       "A:press A:release B:press ",
       1,
       kNone,
       kNone},
      {"a press nobody accepts changes nothing",
       {{Do::Press, 10, 10}, {Do::Release, 10, 10}, {Do::Press, 110, 210}, {Do::Press, 10, 210}},
       "A:press A:release E:press ",
       0,
       kNone,
       kNone},
      {"a pressed widget holds the pointer outside itself",
       {{Do::Press, 75, 75}, {Do::Motion, 500, 500}, {Do::Motion, 10, 10}},
       "B:press B:motion B:motion ",
       1,
       1,
       0},
      {"the release ends the hold, wherever it happens",
       {{Do::Press, 75, 75}, {Do::Release, 500, 5}, {Do::Motion, 10, 10}, {Do::Release, 20, 20}},
       "B:press B:release A:motion A:release ",
       1,
       kNone,
       0},
      {"a press of another button holds nothing",
       {{Do::Press, 75, 75, 2}, {Do::Motion, 10, 10}},
       "B:press A:motion ",
       1,
       kNone,
       0},
      {"hover follows the pointer and clears off every widget",
       {{Do::Motion, 10, 10}, {Do::Motion, 75, 75}, {Do::Motion, 500, 500}},
       "A:motion B:motion ",
       kNone,
       kNone,
       kNone},
      {"hover goes to the topmost widget only",
       {{Do::Motion, 10, 10}, {Do::Motion, 75, 75}},
       "A:motion B:motion ",
       kNone,
       kNone,
       1},
      {"keys without a focused widget go nowhere", {{Do::Key}}, "", kNone, kNone, kNone},
      {"keys go to the focused widget only",
       {{Do::Press, 210, 210}, {Do::Release, 210, 210}, {Do::Key}},
       "F:press F:release F:key ",
       5,
       kNone,
       kNone},
      {"Tab starts at the first focusable widget", {{Do::Tab}}, "", 0, kNone, kNone},
      {"Tab skips hidden and disabled widgets",
       {{Do::Tab}, {Do::Tab}, {Do::Tab}, {Do::Tab}},
       "",
       5,
       kNone,
       kNone},
      {"Tab wraps to the first", {{Do::Press, 210, 210}, {Do::Tab}}, "F:press ", 0, 5, kNone},
      {"Shift+Tab starts at the last focusable widget", {{Do::BackTab}}, "", 5, kNone, kNone},
      {"Shift+Tab wraps to the last and goes back",
       {{Do::Tab}, {Do::BackTab}, {Do::BackTab}, {Do::BackTab}},
       "",
       1,
       kNone,
       kNone},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    // Declared after `log`, so the host and its probes are destroyed before the string they point
    // to. A new host for each case keeps focus, hold and hover from leaking into the next.
    SceneHost host(probes(&log), 300, 300, 0);
    for (const Step& step : c.steps) apply(host, step);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(host.focused(), c.focused);
    EXPECT_EQ(host.captured(), c.captured);
    EXPECT_EQ(host.hovered(), c.hovered);
    // The host's indices are checked above; this counts the flags on the widgets themselves, which
    // would reveal a flag left set on a widget that the host has moved on from.
    std::size_t focused = 0;
    std::size_t hovered = 0;
    for (const auto& widget : host.scene()) {
      focused += widget->is_focused() ? 1 : 0;
      hovered += widget->is_hovered() ? 1 : 0;
    }
    // At most one, not exactly one, because several cases end with no widget focused or hovered.
    EXPECT_LE(focused, 1u);
    EXPECT_LE(hovered, 1u);
  }
}

// A press on a slider released over the play button beside it: the slider holds the pointer, so
// it gets the release and lets go, and the button under the pointer gets nothing and stays off.
TEST(SceneHostRouting, AReleaseOverANeighbourGoesToTheWidgetHoldingThePointer) {
  // The slider covers columns 0 to 39 and the button columns 40 to 99 in rows 0 to 59. The press
  // at (20, 100) is therefore on the slider, while (70, 30) is on the button.
  Scene scene;
  scene.push_back(std::make_unique<Mp3EqSlider>(0, 0, 40, 200));
  scene.push_back(std::make_unique<Mp3TransportButton>(40, 0, 60, 60, 1));
  SceneHost host(std::move(scene), 100, 200, 0);
  // The casts give access to members that `Widget` does not offer. A reference cast throws
  // `std::bad_cast` on the wrong type, so a reordered scene fails the test instead of reading the
  // wrong object.
  const auto& slider = dynamic_cast<const Mp3EqSlider&>(*host.scene()[0]);
  const auto& button = dynamic_cast<const Mp3TransportButton&>(*host.scene()[1]);
  // Fatal assertions here, since the rest of the test means nothing unless the slider holds the
  // pointer.
  ASSERT_TRUE(host.press(20, 100, 1));
  ASSERT_EQ(host.captured(), 0u);
  host.motion(70, 30);
  host.release(70, 30, 1);
  EXPECT_FALSE(slider.is_pressed());
  EXPECT_EQ(host.captured(), kNone);
  EXPECT_FALSE(button.is_pressed());
  EXPECT_FALSE(button.playing);
  EXPECT_EQ(button.clicks, 0u);
}

// A WebAssembly build cannot fork, so it has no death tests.
#if GTEST_HAS_DEATH_TEST
TEST(SceneHostDeathTest, ANullWidgetStopsTheProgramWhereTheSceneIsHandedOver) {
  Scene scene;
  scene.push_back(std::make_unique<Mp3EqSlider>(0, 0, 40, 200));
  scene.push_back(nullptr);
  // The statement runs in a child process, so the parent's scene is not moved from. The valid
  // slider at index 0 makes the message prove that the reported position is the null entry's, not
  // simply the first one.
  EXPECT_DEATH(SceneHost(std::move(scene), 100, 200, 0),
               "widget 1 of the scene is a null pointer");
}
#endif

TEST(SceneHostRouting, AnswersWhatTheReceivingWidgetAnswered) {
  std::string log;
  SceneHost host(probes(&log), 300, 300, 0);
  // The order of the calls matters from here on: these first four find no focused widget, no
  // widget at the point, or a disabled one, and must leave no hold or focus behind.
  EXPECT_FALSE(host.key(Key{KeyTag::Up}));
  EXPECT_FALSE(host.release(500, 500, 1));
  EXPECT_FALSE(host.motion(500, 500));
  EXPECT_FALSE(host.press(110, 210, 1));
  EXPECT_TRUE(host.press(10, 10, 1));
  // The press just before gave A the hold, so A answers for points far outside its rectangle.
  EXPECT_TRUE(host.motion(500, 500));
  EXPECT_TRUE(host.release(500, 500, 1));
  EXPECT_FALSE(host.release(10, 10, 1));  // A had not been pressed any more
  // The release ended the hold but not the focus, so the key still reaches A.
  EXPECT_TRUE(host.key(Key{KeyTag::Up}));
}

TEST(SceneHostRouting, TabWithNothingToFocusDoesNotMove) {
  std::string log;
  Scene scene = probes(&log);
  // Done before the scene is handed over, so the host starts with nothing that Tab could visit.
  // The second host covers the other way to have nothing: no widgets at all.
  for (const auto& widget : scene) widget->set_enabled(false);
  SceneHost host(std::move(scene), 300, 300, 0);
  EXPECT_FALSE(host.focus_next());
  EXPECT_FALSE(host.focus_previous());
  SceneHost empty(Scene{}, 10, 10, 0);
  EXPECT_FALSE(empty.focus_next());
  EXPECT_FALSE(empty.focus_previous());
}

TEST(SceneHostRouting, TabOnTheOnlyFocusableWidgetDoesNotMove) {
  std::string log;
  Scene scene;
  scene.push_back(std::make_unique<Probe>(&log, "A", Rect{0, 0, 10, 10}));
  SceneHost host(std::move(scene), 20, 20, 0);
  EXPECT_TRUE(host.focus_next());
  // From the only focusable widget, wrapping in either direction arrives at the same one, which
  // must be answered as no move. The first call differs because it went from no focus to index 0.
  EXPECT_FALSE(host.focus_next());
  EXPECT_FALSE(host.focus_previous());
  EXPECT_EQ(host.focused(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Damage.

bool same_pixels(const Canvas& a, const Canvas& b) {
  // Passing both end iterators makes buffers of different lengths unequal, instead of reading past
  // the shorter one.
  return std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin(), b.pixels().end());
}

// The reference picture for the damage tests: painting on a new canvas means no pixel left from an
// earlier state can hide a missed repaint.
Canvas full_paint(const SceneHost& host) {
  Canvas canvas(host.width(), host.height());
  host.paint(canvas);
  return canvas;
}

// Finds the first widget of the type. If there is none, the test is marked as failed but goes on
// with index 0, because a function that returns a value cannot use a fatal assertion.
std::size_t index_of(const Scene& scene, std::string_view type) {
  for (std::size_t i = 0; i < scene.size(); ++i) {
    if (scene[i]->type_name() == type) return i;
  }
  ADD_FAILURE() << "no " << type;
  return 0;
}

// Uses a `Rect` as a point: only x and y count and the size is 0. Halves are rounded towards zero,
// so a widget 41 wide at x = 10 gives 30.
Rect centre_of(const Widget& widget) {
  const Rect r = widget.bounds();
  return {r.x + r.width / 2, r.y + r.height / 2, 0, 0};
}

TEST(SceneHostDamage, AHoverOnlyMotionDamagesNothing) {
  SceneHost host(build_mp3_scene(), 1024, 640, test::kSceneBackground);
  const std::size_t slider = index_of(host.scene(), "Mp3EqSlider");
  const Rect at = centre_of(*host.scene()[slider]);
  host.motion(at.x, at.y);
  EXPECT_EQ(host.hovered(), slider);
  EXPECT_TRUE(host.damage().empty());
  // This point is off the canvas, so the hover is cleared. Losing the hover must cost no repaint
  // either, just as gaining it did not.
  host.motion(-5, -5);
  EXPECT_EQ(host.hovered(), kNone);
  EXPECT_TRUE(host.damage().empty());
}

TEST(SceneHostDamage, AValueChangeDamagesAboutTheWidget) {
  SceneHost host(build_mp3_scene(), 1024, 640, test::kSceneBackground);
  const std::size_t slider = index_of(host.scene(), "Mp3EqSlider");
  const Rect r = host.scene()[slider]->bounds();
  host.press(r.x + r.width / 2, r.y + 30, 1);
  host.release(r.x + r.width / 2, r.y + 30, 1);
  // Press and release are both sent before the damage is taken, so it covers the whole click.
  // Taking it also empties the host's list, which the last line checks.
  const std::vector<Rect> damage = host.take_damage();
  ASSERT_FALSE(damage.empty());
  // The slider's texts may reach a text painter's margin beyond it: 32 pixels at most.
  constexpr std::int32_t kTextReach = 32;
  for (const Rect& d : damage) {
    EXPECT_GE(d.x, r.x - kTextReach);
    EXPECT_GE(d.y, r.y - kTextReach);
    EXPECT_LE(d.x + d.width, r.x + r.width + kTextReach);
    EXPECT_LE(d.y + d.height, r.y + r.height + kTextReach);
  }
  EXPECT_TRUE(host.damage().empty());
}

// Widgets flush with the canvas's right and bottom edges change value: the repainted damage,
// which must reach the last column and row, gives the pixels of a full paint.
TEST(SceneHostDamage, ReachesTheLastColumnAndRowOfTheCanvas) {
  Scene scene;
  scene.push_back(std::make_unique<Mp3EqSlider>(60, 0, 40, 120));   // right edge at 100
  scene.push_back(std::make_unique<VidVolumeSlider>(0, 100, 60, 20));  // bottom edge at 120
  SceneHost host(std::move(scene), 100, 120, test::kSceneBackground);
  Canvas canvas = full_paint(host);
  // The first press lands on the slider at the right edge, the second on the one at the bottom:
  // (80, 10) is within columns 60 to 99, and (55, 110) within rows 100 to 119.
  const std::array<std::array<std::int32_t, 2>, 2> presses = {{{80, 10}, {55, 110}}};
  for (const auto& [x, y] : presses) {
    SCOPED_TRACE(::testing::Message() << "press at " << x << ", " << y);
    host.press(x, y, 1);
    host.release(x, y, 1);
    const std::vector<Rect> damage{host.damage().begin(), host.damage().end()};
    // Without this check the pixel comparison could pass on a press that changed nothing. It must
    // come before the repaint, which empties the damage.
    ASSERT_FALSE(damage.empty());
    host.repaint_damage(canvas);
    EXPECT_TRUE(same_pixels(canvas, full_paint(host)));
  }
}

// A slider moved by keys, then Tab away and back: every step is repainted exactly.
TEST(SceneHostDamage, RepaintedDamageEqualsAFullPaintAfterKeysAndTab) {
  SceneHost host(build_mp3_scene(), 1024, 640, test::kSceneBackground);
  Canvas canvas = full_paint(host);
  // Ties the host's own full paint to the test support's rendering of the same scene, so that
  // later comparisons against `full_paint` rest on an independent picture.
  EXPECT_TRUE(same_pixels(canvas, test::render_scene(host.scene(), 1024, 640)));
  const std::size_t slider = index_of(host.scene(), "Mp3EqSlider");
  const Rect at = centre_of(*host.scene()[slider]);
  // The click gives the slider the focus, without which the keys below would go nowhere.
  host.press(at.x, at.y, 1);
  host.release(at.x, at.y, 1);
  host.repaint_damage(canvas);
  for (const KeyTag tag : {KeyTag::Up, KeyTag::Up, KeyTag::Down}) {
    host.key(Key{tag});
    host.repaint_damage(canvas);
    EXPECT_TRUE(same_pixels(canvas, full_paint(host)));
  }
  host.focus_next();
  host.repaint_damage(canvas);
  host.focus_previous();
  // Focus returning to the slider must itself cause damage; otherwise the final comparison would
  // not exercise the way back.
  EXPECT_FALSE(host.damage().empty());
  host.repaint_damage(canvas);
  EXPECT_TRUE(host.damage().empty());
  EXPECT_TRUE(same_pixels(canvas, full_paint(host)));
}

/// Fills its rectangle in whatever colour the widget before it left, then leaves its own when
/// `leaves` is set.
class Inheritor final : public TestWidget {
 public:
  Inheritor(Rect r, std::optional<Rgb> leaves) : TestWidget(r), leaves_(leaves) {}
  void paint(Painter& painter, PaintContext&) const override {
    // No colour is set first, so the result depends on the widgets painted earlier, and a change
    // in one of those can alter this one's pixels although its own state is the same.
    painter.fill_rect(core_.x, core_.y, core_.w, core_.h);
    if (leaves_) painter.set_color(*leaves_);
  }

 private:
  std::optional<Rgb> leaves_;
};

// The probe's last colour shows its focus; the two widgets after it fill in that colour, the
// second through the first, which sets none. Focusing the probe must repaint both.
TEST(SceneHostDamage, ReachesTheWidgetsThatDrawInTheStateAChangedOneLeaves) {
  std::string log;
  Scene scene;
  scene.push_back(std::make_unique<Probe>(&log, "A", Rect{0, 0, 10, 10}));
  scene.push_back(std::make_unique<Inheritor>(Rect{20, 0, 10, 10}, std::nullopt));
  scene.push_back(std::make_unique<Inheritor>(Rect{40, 0, 10, 10}, 0x0000FF));
  scene.push_back(std::make_unique<Inheritor>(Rect{60, 0, 10, 10}, std::nullopt));
  SceneHost host(std::move(scene), 80, 20, 0x123456);
  Canvas canvas = full_paint(host);
  // Moves the focus from nothing to the probe at index 0, which turns the colour it leaves from
  // green to red.
  host.focus_next();
  const std::vector<Rect> damage(host.damage().begin(), host.damage().end());
  host.repaint_damage(canvas);
  EXPECT_TRUE(same_pixels(canvas, full_paint(host)));
  // Column 45 lies in the second inheritor, at columns 40 to 49. Red there shows that the probe's
  // colour came through the first inheritor unchanged.
  EXPECT_EQ(canvas.pixel(45, 5), 0xFF0000u);
  // The last one draws in the third's colour, which did not change.
  for (const Rect& d : damage) EXPECT_LE(d.x + d.width, 60);
}

/// A 4 x 4 mark that each key moves 10 pixels to the right.
class Mover final : public TestWidget {
 public:
  explicit Mover(Rect r) : TestWidget(r) {}
  void paint(Painter& painter, PaintContext&) const override {
    // The mark moves by `offset_` while the bounds stay put, so the area to repaint cannot be
    // worked out from a change of the rectangle.
    fill_box(painter, core_.x + offset_, core_.y, 4, 4, 0xFFFFFF);
  }
  bool on_key(Key) override {
    offset_ += 10;
    return true;
  }

 private:
  std::int32_t offset_ = 0;
};

TEST(SceneHostDamage, CoversWhereAPaintingWasAsWellAsWhereItIs) {
  Scene scene;
  scene.push_back(std::make_unique<Mover>(Rect{0, 0, 40, 4}));
  SceneHost host(std::move(scene), 40, 4, 0);
  Canvas canvas = full_paint(host);
  // Keys go to the focused widget, so the mover needs the focus before it can move.
  host.focus_next();
  host.key(Key{KeyTag::Right});
  host.repaint_damage(canvas);
  // The mark went from columns 0 to 3 to columns 10 to 13. The old place must be back to the
  // background 0; damage covering just the new place would leave a second mark here.
  EXPECT_EQ(canvas.pixel(0, 0), 0u);
  EXPECT_EQ(canvas.pixel(10, 0), 0xFFFFFFu);
  EXPECT_TRUE(same_pixels(canvas, full_paint(host)));
}

/// Draws a bar as wide as a text measures, then sets a wide font: a second paint onto the same
/// canvas must measure without it, as on a new canvas.
class FontSetter final : public TestWidget {
 public:
  FontSetter() : TestWidget(Rect{0, 0, 100, 10}) {}
  void paint(Painter& painter, PaintContext&) const override {
    painter.set_color(0xFFFFFF);
    painter.fill_rect(0, 0, painter.text_width("abc"), 10);
    // Set last, after the measuring, so within one paint it affects nothing. It can show only if
    // the painter's state survives into the next paint.
    painter.set_font(Font{1, 2, 20});
  }
};

TEST(SceneHostPaint, StartsEveryPaintWithoutTheFontTheLastOneLeft) {
  Scene scene;
  scene.push_back(std::make_unique<FontSetter>());
  SceneHost host(std::move(scene), 100, 10, 0);
  Canvas canvas(100, 10);
  host.paint(canvas);
  // Columns 23 and 24 pin the bar at exactly 24 pixels, the width of the three characters with no
  // font set. The second paint must not reach column 24.
  EXPECT_EQ(canvas.pixel(23, 5), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(24, 5), 0u);
  host.paint(canvas);
  EXPECT_EQ(canvas.pixel(24, 5), 0u);
}

// ---------------------------------------------------------------------------------------------
// The main property: after random events over the built-in scenes, half of them with a palette,
// the canvas repainted only where the damage was holds the pixels of a full paint.

using test::scripts::Generator;

// Turns random numbers into plausible input aimed at the scene's widgets. It keeps references to
// the generator and the scene, so both must outlive it, and it draws from the caller's generator,
// which makes a seed reproduce the whole run.
class EventWriter {
 public:
  EventWriter(Generator& random, const Scene& scene, std::int32_t width, std::int32_t height)
      : random_(random), scene_(scene), width_(width), height_(height) {}

  /// The next gesture's events.
  std::vector<Step> gesture() {
    // The target is usually kept from one gesture to the next, so a widget gets several in a row
    // and reaches states that a single event would not. The scene must not be empty, as `point`
    // indexes it with the target.
    if (random_.chance(1, 3)) target_ = random_.below(static_cast<std::uint32_t>(scene_.size()));
    // Button 1 fills three of the seven places, so it is drawn more often than each of the others.
    static constexpr std::array<std::int32_t, 7> kButtons = {1, 1, 1, 2, 3, 4, 5};
    switch (random_.below(8)) {
      case 0:
      case 1: {  // a click, or a wheel step
        // The point is drawn once and reused, so the release has the same position and button as
        // the press.
        const Step at = point(Do::Press, random_.pick(kButtons));
        return {at, {Do::Release, at.x, at.y, at.button}};
      }
      case 2:
      case 3: {  // a drag, which may leave the widget
        std::vector<Step> drag = {point(Do::Press, 1)};
        // Zero to three motions, each with its own point. Testing before decrementing lets a count
        // of 0 skip the loop, where a `>= 0` test on an unsigned value would never end.
        for (std::uint32_t i = random_.below(4); i-- > 0;) drag.push_back(point(Do::Motion, 0));
        drag.push_back(point(Do::Release, 1));
        return drag;
      }
      case 4: return {point(Do::Motion, 0)};
      case 5: return {point(Do::Release, random_.pick(kButtons))};  // stray
      case 6: return {random_.chance(1, 2) ? Step{Do::Tab} : Step{Do::BackTab}};
      default: return {{Do::Key}};
    }
  }

  // Kept apart from `gesture` because a `Step` has no room for a key. Tag and character are drawn
  // independently, so a character is drawn for arrow tags as well. The braces fix the order of the
  // two draws, which keeps a seed's sequence the same.
  Key key() {
    static constexpr std::array<KeyTag, 5> kTags = {KeyTag::Left, KeyTag::Right, KeyTag::Up,
                                                    KeyTag::Down, KeyTag::Char};
    static constexpr std::array<std::uint32_t, 5> kCharacters = {' ', 'm', '+', '-', '0'};
    return Key{random_.pick(kTags), random_.pick(kCharacters)};
  }

 private:
  Step point(Do action, std::int32_t button) {
    Step step{action, 0, 0, button};
    // Now and then a point anywhere on the canvas or up to 16 pixels beyond it, so that gaps,
    // other widgets and the outside are hit too.
    if (random_.chance(1, 8)) {
      step.x = random_.between(-16, width_ + 16);
      step.y = random_.between(-16, height_ + 16);
    } else {
      const Rect r = scene_[target_]->bounds();
      // Reaches 4 pixels past each side, so points just outside the widget occur as well: a widget
      // at x = 40 with width 60 gets x from 36 to 104.
      step.x = random_.between(r.x - 4, r.x + r.width + 4);
      step.y = random_.between(r.y - 4, r.y + r.height + 4);
    }
    return step;
  }

  Generator& random_;
  const Scene& scene_;
  std::int32_t width_;
  std::int32_t height_;
  std::size_t target_ = 0;
};

// Restores no palette even when an assertion fails.
struct PaletteScope {
  explicit PaletteScope(bool themed) {
    if (!themed) return;
    set_active_palette(std::make_shared<const Palette>(test::scripts::script_palette()));
  }
  ~PaletteScope() { set_active_palette(nullptr); }
  // A copy's destructor would clear the active palette while the first scope is still in use.
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;
};

// Scene and palette repeat every six seeds, so 60 seeds give each of the six combinations ten
// runs. For example, seed 4 takes scene 1 with a palette (4 / 3 = 1, odd), and seed 7 takes scene
// 1 without (7 / 3 = 2, even).
constexpr std::uint64_t kSeeds = 60;
constexpr int kGestures = 24;
// A comparison needs a full paint, so it is made at every sixth event, not at each one.
constexpr int kEventsBetweenChecks = 6;

TEST(SceneHostDamage, RepaintingTheDamageAfterEveryEventGivesTheFullPaint) {
  for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
    const auto& choice = test::scripts::kScenes[seed % 3];
    const bool themed = seed / 3 % 2 == 1;
    SCOPED_TRACE(std::string(choice.name) + (themed ? " with a palette" : "") + ", seed " +
                 std::to_string(seed));
    // Declared before the host, so the palette is active while the scene is built and is cleared
    // after the host is gone.
    const PaletteScope palette(themed);
    Generator random(seed);
    SceneHost host(choice.build(), choice.width, choice.height, test::kSceneBackground);
    Canvas canvas = full_paint(host);
    ASSERT_TRUE(same_pixels(canvas, test::render_scene(host.scene(), choice.width,
                                                       choice.height)));
    EventWriter writer(random, host.scene(), choice.width, choice.height);
    int events = 0;
    std::size_t damaged = 0;
    for (int g = 0; g < kGestures; ++g) {
      // A gesture's points are all chosen before its first event is applied, so they refer to the
      // bounds as they were when the gesture began.
      for (const Step& step : writer.gesture()) {
        // Key steps must not go through `apply`, which would turn each of them into Up.
        if (step.action == Do::Key) {
          host.key(writer.key());
        } else {
          apply(host, step);
        }
        damaged += host.damage().empty() ? 0 : 1;
        for (const Rect& d : host.damage()) {
          // Each damage rectangle must be non-empty and lie wholly on the canvas, so a host may
          // use it without clipping.
          ASSERT_TRUE(d.width > 0 && d.height > 0 && d.x >= 0 && d.y >= 0 &&
                      d.x + d.width <= choice.width && d.y + d.height <= choice.height);
        }
        // Done after every event, even those not compared: the canvas carries over, so a pixel
        // missed once stays wrong until something repaints it and can show at a later check.
        host.repaint_damage(canvas);
        if (++events % kEventsBetweenChecks == 0) {
          ASSERT_TRUE(same_pixels(canvas, full_paint(host))) << "after event " << events;
        }
      }
    }
    // The number of events need not be a multiple of six: with 40, the last check in the loop is
    // at 36, and this one covers the remaining four.
    ASSERT_TRUE(same_pixels(canvas, full_paint(host))) << "at the end";
    // Guards against a run in which nothing ever changed, where the comparisons above would pass
    // without testing any repaint.
    EXPECT_GT(damaged, 0u);
  }
}

}  // namespace
}  // namespace tarnic
