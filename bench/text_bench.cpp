// The combined scene painted through a TextPainter beside the canvas alone: with warm caches the
// texts, fitted into their widgets, should cost at most 0.6 of a plain paint again (1.6x), and
// the first paint of a new typeface, which rasterises and shapes everything, at most 5 ms. The
// same paint without the widgets' rectangles, whose texts are drawn at once and unfitted, shows
// what fitting costs; loading the font and shaping without the cache are measured on their own.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

// Shaping without the text cache: a text longer than the cached ones is shaped anew each time.
// Plain Latin is what nearly every widget draws; the mixed text needs reordering and two scripts.
std::string repeated_to_cached_limit(std::string_view words) {
  std::string text;
  while (text.size() <= Typeface::kMostCachedBytes) text += words;
  return text;
}

void BM_ShapeUncachedLatin(benchmark::State& state) {
  const Typeface typeface = load_or_skip(state);
  const std::string text = repeated_to_cached_limit("Track 07 - Night Drive (4:12) ");
  for (auto _ : state) benchmark::DoNotOptimize(typeface.advance(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ShapeUncachedLatin)->Unit(benchmark::kMicrosecond);

void BM_ShapeUncachedMixed(benchmark::State& state) {
  const Typeface typeface = load_or_skip(state);
  const std::string text = repeated_to_cached_limit(
      "Track 07 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 4:12 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 ");
  for (auto _ : state) benchmark::DoNotOptimize(typeface.advance(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ShapeUncachedMixed)->Unit(benchmark::kMicrosecond);

// A host that draws a new timecode every frame: each one is shaped and cached once.
void BM_ShapeNewTimecode(benchmark::State& state) {
  const Typeface typeface = load_or_skip(state);
  std::uint32_t frame = 0;
  char text[16];
  for (auto _ : state) {
    const std::uint32_t seconds = frame++ % 360000;
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    benchmark::DoNotOptimize(typeface.advance(text));
  }
}
BENCHMARK(BM_ShapeNewTimecode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnic::bench
