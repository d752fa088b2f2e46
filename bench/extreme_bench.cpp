// Canvas calls at the 32-bit limits on the combined scene's 1536 x 960 canvas. Each must cost no
// more than the canvas area it can touch, so none may take longer than one full clear: the
// "clears" counter gives its time in clears of the same canvas and must stay at or below 1.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "clears.hpp"
#include "scenes.hpp"
#include "tarnic/canvas.hpp"

namespace tarnic::bench {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kFullTurn = 23040;

void BM_ExtremeCall(benchmark::State& state, void (*draw)(Canvas&)) {
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  canvas.clear(kBackground);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    canvas.set_color(canvas.color() ^ 1);
    draw(canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
  state.counters["clears"] = seconds / static_cast<double>(state.iterations()) / clear_seconds();
}

BENCHMARK_CAPTURE(BM_ExtremeCall, clear, [](Canvas& c) { c.clear(c.color()); });
BENCHMARK_CAPTURE(BM_ExtremeCall, line_across_the_range,
                  [](Canvas& c) { c.draw_line(kMin, 5, kMax, 7); });
BENCHMARK_CAPTURE(BM_ExtremeCall, disc_around_the_canvas,
                  [](Canvas& c) { c.fill_arc(kMin / 2, kMin / 2, kMax, kMax, 0, kFullTurn); });
BENCHMARK_CAPTURE(BM_ExtremeCall, widest_steep_line, [](Canvas& c) {
  c.set_line_width(kMax);
  c.draw_line(0, kMin, 1, kMax);
});
BENCHMARK_CAPTURE(BM_ExtremeCall, widest_frame_around_the_canvas, [](Canvas& c) {
  c.set_line_width(kMax);
  c.draw_rect(kMin / 2, kMin / 2, kMax, kMax);
});

}  // namespace
}  // namespace tarnic::bench
