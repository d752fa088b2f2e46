// Frames painted in bands on several threads: the pixels, padding included, and the drawing state
// a plain `SceneHost::paint` leaves, for the built-in scenes and for random lists of every kind of
// call, on canvases of a row and of fewer rows than threads, at several thread counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tarnic/host.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kThreadCounts[] = {1, 2, 3, 4, 8, 13, 200};

/// A frame's pixels and the drawing state a paint leaves.
struct Frame {
  std::vector<Rgb> pixels;
  Rgb color;
  std::int32_t line_width;
  std::optional<Font> font;
  std::optional<PaintArea> area;
  friend bool operator==(const Frame&, const Frame&) = default;
};

/// A canvas left as an earlier frame might leave it: a clip, a font, a colour, stray pixels.
Canvas used_canvas(std::int32_t width, std::int32_t height) {
  Canvas canvas(width, height, 0x445566);
  canvas.set_color(0x778899);
  canvas.set_line_width(9);
  canvas.set_font(Font{1, 2, 5});
  canvas.set_clip(1, 1, 2, 2);
  return canvas;
}

Frame frame_of(const Canvas& canvas) {
  return {{canvas.pixels().begin(), canvas.pixels().end()}, canvas.color(), canvas.line_width(),
          canvas.font(), canvas.paint_area()};
}

Frame plain_paint(const SceneHost& host, std::int32_t width, std::int32_t height) {
  Canvas canvas = used_canvas(width, height);
  host.paint(canvas);
  return frame_of(canvas);
}

/// Each thread count paints two frames in a row with one painter, the second over the first.
void expect_bands_paint_as_plain(const SceneHost& host, std::int32_t width, std::int32_t height) {
  const Frame plain = plain_paint(host, width, height);
  for (const std::uint32_t threads : kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads on " + std::to_string(width) + " x " +
                 std::to_string(height));
    ParallelPainter painter(threads);
    EXPECT_GE(painter.threads(), 1u);
    EXPECT_LE(painter.threads(), std::min(threads, ParallelPainter::kMostThreads));
    Canvas canvas = used_canvas(width, height);
    for (int round = 0; round < 2; ++round) {
      painter.paint(host, canvas);
      EXPECT_TRUE(frame_of(canvas) == plain) << "frame " << round;
    }
  }
}

SceneHost host_of(SceneFile scene) {
  SceneHost host(std::move(scene.widgets), scene.width, scene.height, scene.background);
  apply_events(scene.events, host);
  return host;
}

TEST(ParallelPaint, BuiltInScenesPaintAsAPlainPaint) {
  for (const std::string_view name : builtin_scene_names()) {
    SCOPED_TRACE(std::string(name));
    const SceneHost host = host_of(*builtin_scene(name));
    expect_bands_paint_as_plain(host, host.width(), host.height());
  }
}

// One row, fewer rows than threads, a single pixel, a narrow tall canvas.
TEST(ParallelPaint, TheCombinedSceneOnCanvasesOfFewRowsPaintsAsAPlainPaint) {
  const SceneHost host = host_of(*builtin_scene("combined"));
  const std::int32_t shapes[][2] = {{1536, 1}, {700, 3}, {1, 1}, {33, 960}, {640, 577}};
  for (const auto [width, height] : shapes) expect_bands_paint_as_plain(host, width, height);
}

/// A widget of a type of the test's own at the canvas's origin, which takes no input: what the
/// tests' widgets share but their paint.
class TestWidget : public Widget {
 public:
  TestWidget(std::string_view name, std::int32_t width, std::int32_t height)
      : common(name, 0, 0, width, height), name_(name) {}

  std::string_view type_name() const override { return name_; }
  WidgetRole role() const override { return WidgetRole::Tile; }
  std::string_view class_name() const override { return name_; }
  const WidgetCore& core() const override { return common; }
  WidgetCore& core_mut() override { return common; }
  std::uint32_t click_count() const override { return 0; }
  bool on_button_press(std::int32_t, std::int32_t, std::int32_t) override { return false; }
  bool on_button_release(std::int32_t, std::int32_t, std::int32_t) override { return false; }

  WidgetCore common;

 private:
  std::string_view name_;
};

/// A widget that makes a random list of every kind of call, at coordinates near the canvas and at
/// the 32-bit limits, with images whose source ends with the call, and calls placed by what the
/// painter answers.
class RandomCalls final : public TestWidget {
 public:
  RandomCalls(std::uint32_t seed, std::int32_t width, std::int32_t height)
      : TestWidget("RandomCalls", width, height), seed_(seed) {}

  void paint(Painter& painter, PaintContext&) const override {
    std::mt19937 random(seed_);
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
      return static_cast<std::int32_t>(
          std::uniform_int_distribution<std::int64_t>(low, high)(random));
    };
    const auto word = [&] { return static_cast<std::uint32_t>(random()); };
    const std::int32_t w = common.w;
    const std::int32_t h = common.h;
    const auto coordinate = [&](std::int32_t size) {
      switch (uniform(0, 9)) {
        case 0: return kMin;
        case 1: return kMax;
        default: return uniform(-size / 2 - 4, size + size / 2 + 4);
      }
    };
    const auto moved = [](std::int32_t from, std::int32_t by) {
      return static_cast<std::int32_t>(
          std::clamp<std::int64_t>(std::int64_t{from} + by, kMin, kMax));
    };
    const auto extent = [&](std::int32_t size) {
      return uniform(0, 9) == 0 ? kMax : uniform(-5, size + 4);
    };
    for (int call = uniform(20, 160); call > 0; --call) {
      const std::int32_t x = coordinate(w);
      const std::int32_t y = coordinate(h);
      const std::int32_t a = extent(w);
      const std::int32_t b = extent(h);
      const std::int32_t angle1 = uniform(-30000, 30000);
      const std::int32_t angle2 = uniform(0, 2) == 0 ? 23040 : uniform(-30000, 60000);
      switch (uniform(0, 11)) {
        case 0: painter.set_color(word()); break;
        case 1: painter.set_line_width(uniform(-2, 9)); break;
        case 2:
          painter.set_font(Font{word(), word(), static_cast<std::uint32_t>(uniform(0, 12))});
          break;
        case 3: painter.fill_rect(x, y, a, b); break;
        case 4: painter.draw_rect(x, y, a, b); break;
        case 5: painter.fill_arc(x, y, a, b, angle1, angle2); break;
        case 6: painter.draw_arc(x, y, uniform(-w, w), uniform(-h, h), angle1, angle2); break;
        case 7: painter.draw_line(x, y, coordinate(w), coordinate(h)); break;
        case 8: painter.draw_text(x, y, "text"); break;
        case 9: {
          std::vector<Rgb> source(static_cast<std::size_t>(uniform(0, 40)));
          for (Rgb& pixel : source) pixel = word();
          painter.draw_image(x, y, uniform(-1, 9), uniform(-1, 7), source);
          break;
        }
        case 10: {
          const std::optional<PaintArea> area = painter.paint_area();
          const std::int32_t across = painter.text_width("abc");
          if (area)
            painter.fill_rect(static_cast<std::int32_t>(area->right) - across, y, across, 2);
          break;
        }
        default:
          painter.draw_line(x, y, moved(x, uniform(-3, 3)), moved(y, uniform(-40, 40)));
          break;
      }
    }
  }


 private:
  std::uint32_t seed_;
};

TEST(ParallelPaint, RandomCallListsPaintAsAPlainPaint) {
  const std::int32_t shapes[][2] = {{64, 40}, {37, 29}, {120, 1}, {9, 3}, {48, 200}};
  std::uint32_t seed = 1;
  for (const auto [width, height] : shapes) {
    for (int scene = 0; scene < 6; ++scene) {
      Scene widgets;
      for (int widget = 0; widget < 4; ++widget) {
        widgets.push_back(std::make_unique<RandomCalls>(seed++, width, height));
      }
      const SceneHost host(std::move(widgets), width, height, 0x102030);
      SCOPED_TRACE("seeds up to " + std::to_string(seed - 1));
      expect_bands_paint_as_plain(host, width, height);
      if (testing::Test::HasFailure()) return;
    }
  }
}

/// A widget whose paint throws in the bands that start below `row`: not on a whole canvas.
class ThrowsBelow final : public TestWidget {
 public:
  explicit ThrowsBelow(std::int64_t row) : TestWidget("ThrowsBelow", 8, 8), row_(row) {}

  void paint(Painter& painter, PaintContext&) const override {
    const std::optional<PaintArea> area = painter.paint_area();
    if (area && area->top > row_) throw std::runtime_error("band below " + std::to_string(row_));
    painter.fill_rect(0, 0, 8, 8);
  }


 private:
  std::int64_t row_;
};

// A throw in some bands, the caller's last one among them, reaches the caller once every band
// has stopped, and the painter paints the next frame.
TEST(ParallelPaint, AThrowingPaintReachesTheCallerAndThePainterGoesOn) {
  const SceneHost mp3 = host_of(*builtin_scene("mp3"));
  const Frame plain = plain_paint(mp3, mp3.width(), mp3.height());
  for (const std::int64_t row : {std::int64_t{0}, std::int64_t{mp3.height() / 2}}) {
    Scene widgets;
    widgets.push_back(std::make_unique<ThrowsBelow>(row));
    const SceneHost throwing(std::move(widgets), mp3.width(), mp3.height(), 0);
    ParallelPainter painter(4);
    Canvas canvas = used_canvas(mp3.width(), mp3.height());
    for (int round = 0; round < 3; ++round) {
      EXPECT_THROW(painter.paint(throwing, canvas), std::runtime_error) << "below " << row;
      painter.paint(mp3, canvas);
      EXPECT_TRUE(frame_of(canvas) == plain) << "below " << row << ", round " << round;
    }
  }
}

TEST(ParallelPaint, PaintParallelPaintsOneFrameAsAPlainPaint) {
  const SceneHost host = host_of(*builtin_scene("mp3"));
  const Frame plain = plain_paint(host, host.width(), host.height());
  for (const std::uint32_t threads : {0u, 1u, 5u}) {
    Canvas canvas = used_canvas(host.width(), host.height());
    paint_parallel(host, canvas, threads);
    EXPECT_TRUE(frame_of(canvas) == plain) << threads << " threads";
  }
}

TEST(ParallelPaint, ThreadCountsAreLimited) {
  EXPECT_EQ(ParallelPainter(1).threads(), 1u);
  EXPECT_GE(ParallelPainter(0).threads(), 1u);
  EXPECT_LE(ParallelPainter(kMax).threads(), ParallelPainter::kMostThreads);
}

}  // namespace
}  // namespace tarnic
