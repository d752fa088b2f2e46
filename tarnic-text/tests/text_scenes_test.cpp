// The three scenes with their texts: the same bytes every time, the committed pictures under
// docs/text/, ink only inside the texts' own boxes, and every text drawn although the widgets
// leave out calls the paint area does not need.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replay.hpp"
#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/forwarding_painter.hpp"
#include "tarnic/host.hpp"
#include "tarnic/testing.hpp"
#include "tarnic/text.hpp"
#include "text_support.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;
using test::kScenes;
using test::SceneCase;

/// A text a scene drew: its baseline origin and its bytes.
struct DrawnText {
  std::int32_t x;
  std::int32_t y;
  std::string text;
};

/// Forwards every call to a TextPainter and notes each text drawn.
class TextNotingPainter final : public ForwardingPainter {
 public:
  explicit TextNotingPainter(TextPainter& target)
      : ForwardingPainter(static_cast<Painter&>(target)) {}
  std::vector<DrawnText> texts;

  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    texts.push_back({x, y, std::string(text)});
    ForwardingPainter::draw_text(x, y, text);
  }
};

class TextScenes : public ::testing::TestWithParam<SceneCase> {};

TEST_P(TextScenes, GiveTheSameBytesTwiceAndMatchTheirPictures) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const Canvas first = test::render_with_text(GetParam(), typeface);
  // A second typeface starts with cold caches: caching must not change a pixel.
  TARNIC_TYPEFACE_OR_SKIP(fresh);
  const Canvas second = test::render_with_text(GetParam(), fresh);
  const Canvas warm = test::render_with_text(GetParam(), typeface);
  EXPECT_TRUE(std::ranges::equal(first.pixels(), second.pixels()));
  EXPECT_TRUE(std::ranges::equal(first.pixels(), warm.pixels()));
  testing::GoldenOptions options;
  options.output_dir = fs::path(TARNIC_BINARY_DIR) / "golden-actual";
  const fs::path golden = fs::path(TARNIC_SOURCE_DIR) / "docs" / "text" /
                          (std::string(GetParam().name) + "-text.png");
  const testing::GoldenResult result = testing::match_golden(first, golden, options);
  EXPECT_TRUE(result.matched) << result.message;
}

TEST_P(TextScenes, LeaveInkOnlyInsideTheBoxesOfTheirTexts) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const SceneCase& scene = GetParam();
  const Canvas plain = test::render_scene(scene.build(), scene.width, scene.height);
  Canvas canvas(scene.width, scene.height, test::kSceneBackground);
  TextPainter text_painter(canvas, typeface);
  TextNotingPainter painter(text_painter);
  test::paint_scene(scene.build(), painter);
  ASSERT_FALSE(painter.texts.empty());

  std::vector<bool> in_box(plain.pixels().size(), false);
  for (const DrawnText& t : painter.texts) {
    const std::int64_t right = std::int64_t{t.x} + typeface.advance(t.text);
    for (std::int64_t y = t.y - typeface.ascent(); y < t.y + typeface.descent(); ++y) {
      for (std::int64_t x = t.x; x < right; ++x) {
        if (x < 0 || y < 0 || x >= scene.width || y >= scene.height) continue;
        in_box[static_cast<std::size_t>(y * plain.stride() + x)] = true;
      }
    }
  }
  std::int64_t changed = 0;
  for (std::int32_t y = 0; y < scene.height; ++y) {
    for (std::int32_t x = 0; x < scene.width; ++x) {
      if (plain.pixel(x, y) == canvas.pixel(x, y)) continue;
      ++changed;
      ASSERT_TRUE(in_box[static_cast<std::size_t>(y) * plain.stride() + x])
          << "ink at (" << x << ", " << y << ") outside every text's box";
    }
  }
  // Every text leaves some ink: none is drawn off its panel or left out.
  for (const DrawnText& t : painter.texts) {
    bool inked = false;
    for (std::int32_t y = t.y - typeface.ascent(); y < t.y + typeface.descent() && !inked; ++y) {
      for (std::int32_t x = t.x; x < t.x + typeface.advance(t.text) && !inked; ++x) {
        inked = plain.pixel(x, y) != canvas.pixel(x, y);
      }
    }
    EXPECT_TRUE(inked) << "no ink for \"" << t.text << "\" at " << t.x << ", " << t.y;
  }
  EXPECT_GT(changed, 0);
}

// The widgets leave out calls outside the paint area; replaying every call a recording painter
// receives (it answers no area), each widget's between its rectangle's begin and end, must give
// the same pixels, whole and clipped.
TEST_P(TextScenes, DrawEveryTextTheirRecordedCallsDraw) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const SceneCase& scene = GetParam();
  const Scene widgets = scene.build();
  std::vector<RecordingPainter> recordings(widgets.size());
  PaintContext context;
  for (std::size_t i = 0; i < widgets.size(); ++i) widgets[i]->paint(recordings[i], context);
  struct Clip {
    std::int32_t x, y, w, h;
  };
  const Clip clips[] = {{0, 0, scene.width, scene.height},
                        {20, 60, 230, 170},
                        {0, 140, scene.width, 10},
                        {500, 0, 7, scene.height},
                        {3, 3, 1, 1}};
  for (const Clip& clip : clips) {
    SCOPED_TRACE(::testing::Message() << "clip " << clip.x << " " << clip.y << " " << clip.w
                                      << " " << clip.h);
    Canvas direct(scene.width, scene.height, test::kSceneBackground);
    direct.set_clip(clip.x, clip.y, clip.w, clip.h);
    TextPainter direct_painter(direct, typeface);
    test::paint_scene(scene.build(), direct_painter);

    Canvas replayed(scene.width, scene.height, test::kSceneBackground);
    replayed.set_clip(clip.x, clip.y, clip.w, clip.h);
    TextPainter replay_painter(replayed, typeface);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
      const WidgetCore& core = widgets[i]->core();
      replay_painter.begin_widget(core.x, core.y, core.w, core.h);
      for (const std::string& line : recordings[i].calls()) {
        ASSERT_TRUE(fuzz::replay(line, replay_painter)) << line;
      }
      replay_painter.end_widget();
    }
    EXPECT_TRUE(std::ranges::equal(direct.pixels(), replayed.pixels()));
  }
}

/// The host's scene painted whole with its texts, as a new canvas.
Canvas full_text_paint(const SceneHost& host, const Typeface& typeface) {
  Canvas canvas(host.width(), host.height(), host.background());
  TextPainter painter(canvas, typeface);
  host.paint(static_cast<Painter&>(painter));
  return canvas;
}

// The browser page repaints only what each event damaged, with its texts: a click on every
// widget and a key after it must leave the pixels of a full paint, so every text's ink lies
// within the extent the host damages for it.
TEST_P(TextScenes, RepaintTheDamageOfEventsAsAFullPaint) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const SceneCase& scene = GetParam();
  SceneHost host(scene.build(), scene.width, scene.height, test::kSceneBackground);
  Canvas canvas = full_text_paint(host, typeface);
  TextPainter painter(canvas, typeface);
  const std::size_t count = host.scene().size();
  for (std::size_t i = 0; i < count; ++i) {
    const WidgetCore& core = host.scene()[i]->core();
    SCOPED_TRACE(::testing::Message() << "widget " << i + 1 << " "
                                      << host.scene()[i]->type_name());
    const std::int32_t x = core.x + core.w / 3;
    const std::int32_t y = core.y + core.h / 2;
    host.press(x, y, 1);
    host.motion(x + core.w / 3, y);
    host.release(x + core.w / 3, y, 1);
    host.repaint_damage(canvas, painter);
    host.key(Key{KeyTag::Up});
    host.key(Key{KeyTag::Char, 'm'});
    host.repaint_damage(canvas, painter);
    ASSERT_TRUE(std::ranges::equal(canvas.pixels(), full_text_paint(host, typeface).pixels()));
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TextScenes, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnic
