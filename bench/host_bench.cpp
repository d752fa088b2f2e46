// SceneHost on the combined scene: a click and a drag step on a slider, each with the repaint of
// its damage, beside a full paint of the scene. An interactive host needs the event step well
// within a frame; the full paint is what it would cost without the damage.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/host.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

struct Slider {
  std::int32_t x;
  std::int32_t top;     ///< a point near the top of its track
  std::int32_t bottom;  ///< a point near the bottom
};

Slider find_eq_slider(const SceneHost& host) {
  for (const auto& widget : host.scene()) {
    if (widget->type_name() != std::string_view("Mp3EqSlider")) continue;
    const Rect r = widget->bounds();
    return {r.x + r.width / 2, r.y + 30, r.y + r.height - 30};
  }
  return {0, 0, 0};
}

void report_damage(benchmark::State& state, std::int64_t pixels) {
  state.counters["damaged_px"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

std::int64_t damaged_pixels(const SceneHost& host) {
  std::int64_t pixels = 0;
  for (const Rect& r : host.damage()) pixels += std::int64_t{r.width} * r.height;
  return pixels;
}

// A click alternately near the top and the bottom of the EQ slider's track, so that every click
// moves the gain, and the repaint of what it damaged.
void BM_HostClickSliderAndRepaint(benchmark::State& state) {
  SceneHost host(build_combined_scene(), kCombinedWidth, kCombinedHeight, kBackground);
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  host.paint(canvas);
  const Slider slider = find_eq_slider(host);
  bool high = false;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    high = !high;
    const std::int32_t y = high ? slider.top : slider.bottom;
    host.press(slider.x, y, 1);
    host.release(slider.x, y, 1);
    pixels += damaged_pixels(host);
    host.repaint_damage(canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  report_damage(state, pixels);
}
BENCHMARK(BM_HostClickSliderAndRepaint)->Unit(benchmark::kMicrosecond);

// One motion of a drag that holds the slider, alternating between the two ends of its track.
void BM_HostDragSliderAndRepaint(benchmark::State& state) {
  SceneHost host(build_combined_scene(), kCombinedWidth, kCombinedHeight, kBackground);
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  host.paint(canvas);
  const Slider slider = find_eq_slider(host);
  host.press(slider.x, slider.top, 1);
  host.repaint_damage(canvas);
  bool high = true;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    high = !high;
    host.motion(slider.x, high ? slider.top : slider.bottom);
    pixels += damaged_pixels(host);
    host.repaint_damage(canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  report_damage(state, pixels);
}
BENCHMARK(BM_HostDragSliderAndRepaint)->Unit(benchmark::kMicrosecond);

// What the event would cost with a full repaint instead: the clear and every widget.
void BM_HostFullPaint(benchmark::State& state) {
  const SceneHost host(build_combined_scene(), kCombinedWidth, kCombinedHeight, kBackground);
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  for (auto _ : state) {
    host.paint(canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  report_damage(state, state.iterations() * std::int64_t{kCombinedWidth} * kCombinedHeight);
}
BENCHMARK(BM_HostFullPaint)->Unit(benchmark::kMicrosecond);

// A wall of 100000 small sliders on a 4000 x 2500 canvas, one motion of a drag that holds one of
// them and a motion over the wall without a button, neither with a repaint: what routing and
// damage cost per event as the scene grows, where the goal is a cost that grows with the widgets
// an event touches, not with the scene.
constexpr std::int32_t kWallColumns = 400;
constexpr std::int32_t kWallRows = 250;
constexpr std::int32_t kWallCell = 10;

SceneHost wall_host() {
  Scene scene;
  scene.reserve(std::size_t{kWallColumns} * kWallRows);
  for (std::int32_t row = 0; row < kWallRows; ++row) {
    for (std::int32_t column = 0; column < kWallColumns; ++column) {
      scene.push_back(std::make_unique<Mp3EqSlider>(column * kWallCell, row * kWallCell,
                                                    kWallCell, kWallCell));
    }
  }
  return SceneHost(std::move(scene), kWallColumns * kWallCell, kWallRows * kWallCell, kBackground);
}

void BM_HostWallDragMotion(benchmark::State& state) {
  SceneHost host = wall_host();
  host.press(5, 2, 1);
  bool high = true;
  for (auto _ : state) {
    high = !high;
    benchmark::DoNotOptimize(host.motion(5, high ? 2 : 8));
    host.take_damage();
  }
}
BENCHMARK(BM_HostWallDragMotion)->Unit(benchmark::kMicrosecond);

void BM_HostWallHoverMotion(benchmark::State& state) {
  SceneHost host = wall_host();
  std::int32_t x = 0;
  for (auto _ : state) {
    x = (x + 7) % (kWallColumns * kWallCell);
    benchmark::DoNotOptimize(host.motion(x, 1234));
    host.take_damage();
  }
}
BENCHMARK(BM_HostWallHoverMotion)->Unit(benchmark::kMicrosecond);

// The same motion after each call of scene(), which may have changed any widget, so that the
// event first indexes the wall again: what a host pays that reaches the widgets between events.
void BM_HostWallMotionAfterSceneAccess(benchmark::State& state) {
  SceneHost host = wall_host();
  std::int32_t x = 0;
  for (auto _ : state) {
    x = (x + 7) % (kWallColumns * kWallCell);
    benchmark::DoNotOptimize(host.scene().data());
    benchmark::DoNotOptimize(host.motion(x, 1234));
    host.take_damage();
  }
}
BENCHMARK(BM_HostWallMotionAfterSceneAccess)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnic::bench
