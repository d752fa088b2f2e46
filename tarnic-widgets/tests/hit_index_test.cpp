// The host's hit index and flag holders answer as the scan of every widget did: a scene of the
// library's widgets and its twin, whose widgets are of a host's own type (asked every time), get
// the same random events, moves, hides and flags set through `scene()`, and must give the same
// answers, damage and pixels throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "reproducible/input_script.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/host.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/tokens.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

using test::scripts::Generator;

/// One of the library's widgets behind a type of the host's own, which the host cannot index.
class Unindexed final : public Widget {
 public:
  explicit Unindexed(std::unique_ptr<Widget> inner) : inner_(std::move(inner)) {}

  std::string_view type_name() const override { return inner_->type_name(); }
  WidgetRole role() const override { return inner_->role(); }
  std::string_view class_name() const override { return inner_->class_name(); }
  const WidgetCore& core() const override { return inner_->core(); }
  WidgetCore& core_mut() override { return inner_->core_mut(); }
  std::uint32_t click_count() const override { return inner_->click_count(); }
  void paint(Painter& painter, PaintContext& context) const override {
    inner_->paint(painter, context);
  }
  bool on_button_press(std::int32_t x, std::int32_t y, std::int32_t button) override {
    return inner_->on_button_press(x, y, button);
  }
  bool on_button_release(std::int32_t x, std::int32_t y, std::int32_t button) override {
    return inner_->on_button_release(x, y, button);
  }
  bool on_motion(std::int32_t x, std::int32_t y) override { return inner_->on_motion(x, y); }
  bool on_key(Key key) override { return inner_->on_key(key); }

 private:
  std::unique_ptr<Widget> inner_;
};

constexpr std::int32_t kWidth = 240;
constexpr std::int32_t kHeight = 160;
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();

/// Mostly small overlapping rectangles on the canvas, some empty, negative, huge, far beyond the
/// range the index covers, or at the 32-bit extremes.
Rect random_rect(Generator& random) {
  static constexpr std::array<std::int32_t, 8> kFar = {
      kLeast, kMost, -(1 << 20) - 1, 1 << 20, (1 << 20) - 3, -(1 << 20), 1 << 24, -7};
  if (random.chance(1, 6)) {
    return {random.pick(kFar), random.pick(kFar), random.between(-4, 40),
            random.chance(1, 2) ? random.pick(kFar) : random.between(-4, 40)};
  }
  if (random.chance(1, 10)) return {random.between(-20, 20), random.between(-20, 20), kMost, kMost};
  return {random.between(-10, kWidth), random.between(-10, kHeight), random.between(-2, 90),
          random.between(-2, 60)};
}

struct Twins {
  SceneHost indexed;
  SceneHost scanned;
};

Twins random_twins(Generator& random) {
  Scene indexed;
  Scene scanned;
  const auto types = widget_types();
  // Now and then enough widgets that shifting them all off the grid lays it again.
  const std::uint32_t count = random.chance(1, 8) ? 100 + random.below(60) : 1 + random.below(40);
  for (std::uint32_t i = 0; i < count; ++i) {
    const WidgetType& type = types[random.below(static_cast<std::uint32_t>(types.size()))];
    const std::uint8_t kind =
        type.takes_kind() ? type.kinds[random.below(static_cast<std::uint32_t>(type.kinds.size()))]
                                .code
                          : 0;
    const Rect r = random_rect(random);
    indexed.push_back(type.make(r.x, r.y, r.width, r.height, kind));
    scanned.push_back(std::make_unique<Unindexed>(type.make(r.x, r.y, r.width, r.height, kind)));
  }
  return {SceneHost(std::move(indexed), kWidth, kHeight, 0x101010),
          SceneHost(std::move(scanned), kWidth, kHeight, 0x101010)};
}

std::int32_t near_edge(Generator& random, std::int32_t low, std::int32_t size) {
  const std::int64_t edge = std::int64_t{low} + (random.chance(1, 2) ? size : 0);
  const std::int64_t at = edge + random.between(-1, 1);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(at, kLeast, kMost));
}

/// Mostly a point on or beside an edge of a widget, where an index that is off by one misses it;
/// else a point near the canvas, or now and then anywhere. The rectangles are read from the
/// scanned twin, whose `scene()` the index does not depend on.
std::pair<std::int32_t, std::int32_t> random_point(Generator& random, const SceneHost& scanned) {
  const Scene& scene = scanned.scene();
  if (random.chance(1, 2)) {
    const Rect r = scene[random.below(static_cast<std::uint32_t>(scene.size()))]->bounds();
    return {near_edge(random, r.x, r.width), near_edge(random, r.y, r.height)};
  }
  if (random.chance(1, 12)) return {random.between(kLeast, kMost), random.between(kLeast, kMost)};
  return {random.between(-30, kWidth + 30), random.between(-30, kHeight + 30)};
}

/// Every widget moved by the same offset, as a host scrolling its scene would.
void shift_all(SceneHost& host, std::int32_t dx, std::int32_t dy) {
  for (const auto& widget : host.scene()) {
    const Rect r = widget->bounds();
    widget->set_bounds(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                           std::int64_t{r.x} + dx, kLeast, kMost)),
                       static_cast<std::int32_t>(std::clamp<std::int64_t>(
                           std::int64_t{r.y} + dy, kLeast, kMost)),
                       r.width, r.height);
  }
}

/// The same change through `scene()` in both: a move, a hide or show, a flag set directly, or
/// every widget shifted.
void change_both(Generator& random, Twins& twins) {
  const std::size_t count = twins.indexed.scene().size();
  const std::size_t i = random.below(static_cast<std::uint32_t>(count));
  const std::uint32_t what = random.below(5);
  if (what == 4) {
    const std::int32_t dx = random.between(-300, 300);
    const std::int32_t dy = random.between(-200, 200);
    shift_all(twins.indexed, dx, dy);
    shift_all(twins.scanned, dx, dy);
    return;
  }
  const Rect r = random_rect(random);
  const bool on = random.chance(1, 2);
  for (SceneHost* host : {&twins.indexed, &twins.scanned}) {
    Widget& widget = *host->scene()[i];
    switch (what) {
      case 0: widget.set_bounds(r.x, r.y, r.width, r.height); break;
      case 1: widget.set_visible(on); break;
      case 2: widget.core_mut().hovered = on; break;
      default: widget.set_focused(on); break;
    }
  }
}

/// The same event to both; answers whether they answered alike.
bool same_answer(Generator& random, Twins& twins) {
  const auto [x, y] = random_point(random, twins.scanned);
  const std::int32_t button = random.chance(1, 5) ? 3 : 1;
  const Key key{random.chance(1, 2) ? KeyTag::Up : KeyTag::Right, 0};
  switch (random.below(6)) {
    case 0: return twins.indexed.press(x, y, button) == twins.scanned.press(x, y, button);
    case 1: return twins.indexed.release(x, y, button) == twins.scanned.release(x, y, button);
    case 2: return twins.indexed.key(key) == twins.scanned.key(key);
    case 3: return twins.indexed.focus_next() == twins.scanned.focus_next();
    default: return twins.indexed.motion(x, y) == twins.scanned.motion(x, y);
  }
}

bool same_pixels(const SceneHost& a, const SceneHost& b) {
  Canvas left(kWidth, kHeight);
  Canvas right(kWidth, kHeight);
  a.paint(left);
  b.paint(right);
  return std::equal(left.pixels().begin(), left.pixels().end(), right.pixels().begin(),
                    right.pixels().end());
}

// Restores no palette even when an assertion fails.
struct PaletteScope {
  explicit PaletteScope(bool themed) {
    if (themed)
      set_active_palette(std::make_shared<const Palette>(test::scripts::script_palette()));
  }
  ~PaletteScope() { set_active_palette(nullptr); }
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;
};

TEST(SceneHostIndex, RoutesDamagesAndPaintsAsTheScanOfEveryWidget) {
  for (std::uint64_t seed = 0; seed < 120; ++seed) {
    const bool themed = seed % 2 == 1;
    SCOPED_TRACE("seed " + std::to_string(seed) + (themed ? " with a palette" : ""));
    const PaletteScope palette(themed);
    Generator random(seed);
    Twins twins = random_twins(random);
    for (int step = 0; step < 300; ++step) {
      if (random.chance(1, 10)) change_both(random, twins);
      ASSERT_TRUE(same_answer(random, twins)) << "event " << step;
      ASSERT_EQ(twins.indexed.captured(), twins.scanned.captured()) << "event " << step;
      ASSERT_EQ(twins.indexed.focused(), twins.scanned.focused()) << "event " << step;
      ASSERT_EQ(twins.indexed.hovered(), twins.scanned.hovered()) << "event " << step;
      ASSERT_EQ(twins.indexed.take_damage(), twins.scanned.take_damage()) << "event " << step;
    }
    EXPECT_TRUE(same_pixels(twins.indexed, twins.scanned));
  }
}

}  // namespace
}  // namespace tarnic
