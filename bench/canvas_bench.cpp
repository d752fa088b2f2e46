// Canvas primitives at the sizes the scenes use, and the paint pass of each scene.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

constexpr Rgb kInk = 0x38BDF8;

std::int64_t pixel_count(const Canvas& canvas) {
  return std::int64_t{canvas.width()} * canvas.height();
}

void report_pixels(benchmark::State& state, std::int64_t pixels) {
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels * static_cast<std::int64_t>(sizeof(Rgb)));
}

void BM_CanvasClear(benchmark::State& state) {
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  Rgb color = kBackground;
  for (auto _ : state) {
    canvas.clear(color);
    benchmark::DoNotOptimize(canvas.pixels().data());
    color ^= 1;
  }
  report_pixels(state, pixel_count(canvas));
}
BENCHMARK(BM_CanvasClear);

void BM_CanvasFillRectFullCanvas(benchmark::State& state) {
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  for (auto _ : state) {
    canvas.set_color(canvas.color() ^ 1);
    canvas.fill_rect(0, 0, kCombinedWidth, kCombinedHeight);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  report_pixels(state, pixel_count(canvas));
}
BENCHMARK(BM_CanvasFillRectFullCanvas);

// Pixels a shape sets, counted on a fresh canvas, so the rate is of pixels drawn.
template <class Draw>
std::int64_t pixels_drawn(Draw draw) {
  Canvas canvas(256, 256);
  canvas.set_color(kInk);
  draw(canvas);
  return std::count(canvas.pixels().begin(), canvas.pixels().end(), kInk);
}

template <class Draw>
void run_shape(benchmark::State& state, Draw draw) {
  Canvas canvas(256, 256);
  for (auto _ : state) {
    canvas.set_color(canvas.color() ^ 1);
    draw(canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  report_pixels(state, pixels_drawn(draw));
}

void BM_CanvasFillArcDisc128(benchmark::State& state) {
  run_shape(state, [](Canvas& canvas) { canvas.fill_arc(64, 64, 128, 128, 0, 23040); });
}
BENCHMARK(BM_CanvasFillArcDisc128);

void BM_CanvasDrawArcCircle128(benchmark::State& state) {
  run_shape(state, [](Canvas& canvas) { canvas.draw_arc(64, 64, 128, 128, 0, 23040); });
}
BENCHMARK(BM_CanvasDrawArcCircle128);

// One paint pass of every widget over the finished picture, as the driver paints once; the rate
// is of canvas pixels, comparable with a clear.
void BM_PaintScene(benchmark::State& state, SceneShape shape) {
  const Scene scene = shape.build();
  Canvas canvas = render_scene(scene, shape.width, shape.height);
  for (auto _ : state) {
    paint_scene(scene, canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  state.counters["widgets"] = static_cast<double>(scene.size());
  report_pixels(state, pixel_count(canvas));
}
BENCHMARK_CAPTURE(BM_PaintScene, mp3, SceneShape{build_mp3_scene, 1024, 640});
BENCHMARK_CAPTURE(BM_PaintScene, video, SceneShape{build_video_scene, 1024, 640});
BENCHMARK_CAPTURE(BM_PaintScene, combined,
                  SceneShape{build_combined_scene, kCombinedWidth, kCombinedHeight});

}  // namespace
}  // namespace tarnic::bench
