// The combined scene painted through a TextPainter beside the canvas alone: with warm caches the
// texts, fitted into their widgets, should cost at most 0.6 of a plain paint again (1.6x), and
// the first paint of a new typeface, which rasterises and shapes everything, at most 5 ms. The
// same paint without the widgets' rectangles, whose texts are drawn at once and unfitted, shows
// what fitting costs; loading the font is measured on its own.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/text.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

Typeface load_or_skip(benchmark::State& state) {
  Typeface typeface;
  const Status status = Typeface::load_default(kDefaultPixelSize, typeface);
  if (!status.ok()) state.SkipWithError(status.error().c_str());
  return typeface;
}

void BM_CombinedPaintPlain(benchmark::State& state) {
  const Scene scene = build_combined_scene();
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  for (auto _ : state) {
    canvas.clear(kBackground);
    paint_scene(scene, canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
}
BENCHMARK(BM_CombinedPaintPlain)->Unit(benchmark::kMicrosecond);

void BM_CombinedPaintWithTextWarm(benchmark::State& state) {
  const Typeface typeface = load_or_skip(state);
  const Scene scene = build_combined_scene();
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  TextPainter painter(canvas, typeface);
  paint_scene(scene, painter);  // fills the caches
  for (auto _ : state) {
    canvas.clear(kBackground);
    paint_scene(scene, painter);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
}
BENCHMARK(BM_CombinedPaintWithTextWarm)->Unit(benchmark::kMicrosecond);

void BM_CombinedPaintWithTextUnfitted(benchmark::State& state) {
  const Typeface typeface = load_or_skip(state);
  const Scene scene = build_combined_scene();
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  TextPainter painter(canvas, typeface);
  PaintContext context;
  for (const auto& widget : scene) widget->paint(painter, context);  // fills the caches
  for (auto _ : state) {
    canvas.clear(kBackground);
    for (const auto& widget : scene) widget->paint(painter, context);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
}
BENCHMARK(BM_CombinedPaintWithTextUnfitted)->Unit(benchmark::kMicrosecond);

// Each iteration paints with a typeface loaded just before, outside the timing.
void BM_CombinedFirstPaintWithText(benchmark::State& state) {
  const Scene scene = build_combined_scene();
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  for (auto _ : state) {
    state.PauseTiming();
    const Typeface typeface = load_or_skip(state);
    canvas.clear(kBackground);
    state.ResumeTiming();
    TextPainter painter(canvas, typeface);
    paint_scene(scene, painter);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
}
BENCHMARK(BM_CombinedFirstPaintWithText)->Unit(benchmark::kMicrosecond);

void BM_LoadDefaultTypeface(benchmark::State& state) {
  for (auto _ : state) {
    Typeface typeface = load_or_skip(state);
    benchmark::DoNotOptimize(typeface);
  }
}
BENCHMARK(BM_LoadDefaultTypeface)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnic::bench
