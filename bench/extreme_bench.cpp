// Canvas calls at the 32-bit limits on the combined scene's 1536 x 960 canvas. The "clears"
// counter gives each call's time in full clears of the same canvas; every call must stay at or
// below 10.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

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
  count_clears(state, start);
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
BENCHMARK_CAPTURE(BM_ExtremeCall, widest_shallow_line, [](Canvas& c) {
  c.set_line_width(kMax);
  c.draw_line(kMin, kMax, kMax, kMin);
});
BENCHMARK_CAPTURE(BM_ExtremeCall, wide_shallow_line, [](Canvas& c) {
  c.set_line_width(100);
  c.draw_line(-10, 100, 1600, 800);
});
BENCHMARK_CAPTURE(BM_ExtremeCall, widest_frame_around_the_canvas, [](Canvas& c) {
  c.set_line_width(kMax);
  c.draw_rect(kMin / 2, kMin / 2, kMax, kMax);
});
// Sectors: each pixel's angle decides it.
BENCHMARK_CAPTURE(BM_ExtremeCall, thinnest_sector_of_the_canvas_box,
                  [](Canvas& c) { c.fill_arc(0, 0, kCombinedWidth, kCombinedHeight, 0, 1); });
BENCHMARK_CAPTURE(BM_ExtremeCall, wide_sector_of_the_canvas_box, [](Canvas& c) {
  c.fill_arc(0, 0, kCombinedWidth, kCombinedHeight, 1000, 20000);
});
BENCHMARK_CAPTURE(BM_ExtremeCall, sector_around_the_canvas,
                  [](Canvas& c) { c.fill_arc(kMin / 2, kMin / 2, kMax, kMax, 17280, 2880); });
// The centre row of this box is canvas row 480, where every angle is exactly 0.
BENCHMARK_CAPTURE(BM_ExtremeCall, half_disc_edge_along_a_canvas_row,
                  [](Canvas& c) { c.fill_arc(kMin / 2, 480 - kMax / 2, kMax, kMax, 0, 11520); });
BENCHMARK_CAPTURE(BM_ExtremeCall, tall_narrow_sector,
                  [](Canvas& c) { c.fill_arc(760, kMin / 2, 16, kMax, 0, 5760); });
// Arcs of the largest extent: 2^26 + 7 points.
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_of_many_turns_around_the_canvas,
                  [](Canvas& c) { c.draw_arc(kMin / 2, kMin / 2, kMax, kMax, 0, kMax); });
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_of_many_turns_through_the_canvas,
                  [](Canvas& c) { c.draw_arc(0, 480 - kMax / 2, kMax, kMax, 0, kMax); });
// A circle of radius 200,000 whose left end shows: about every other turn has a point there.
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_of_many_turns_through_the_canvas_from_nearby,
                  [](Canvas& c) { c.draw_arc(0, 480 - 200000, 400000, 400000, 0, kMax); });
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_of_many_turns_across_the_canvas_corner,
                  [](Canvas& c) { c.draw_arc(-1000, -1000, 2000, 2000, 0, kMax); });
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_of_the_most_negative_box_and_angles,
                  [](Canvas& c) { c.draw_arc(kMin, kMin, kMin, kMin, kMin, kMax); });
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_from_the_largest_start, [](Canvas& c) {
  c.draw_arc(0, 0, kCombinedWidth, kCombinedHeight, kMax, kFullTurn);
});
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_of_many_turns_on_the_canvas,
                  [](Canvas& c) { c.draw_arc(0, 0, kCombinedWidth, kCombinedHeight, 0, kMax); });
// The costliest arcs found between the two ways of drawing them: a circle of radius 2,100,000 whose
// top grazes the canvas along its upper edge, just too large for the pixels to be found from the
// crossings, and about four points for each crossing of the canvas box, just dense enough.
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_of_many_turns_grazing_the_canvas_top, [](Canvas& c) {
  c.draw_arc(-2100000, 2 - 4200000, 4200000, 4200000, 0, kMax);
});
BENCHMARK_CAPTURE(BM_ExtremeCall, arc_of_a_few_points_per_crossing_on_the_canvas, [](Canvas& c) {
  c.draw_arc(0, 0, kCombinedWidth, kCombinedHeight, 0,
             128 * 2 * (kCombinedWidth + kCombinedHeight + 2));
});
BENCHMARK_CAPTURE(BM_ExtremeCall, image_over_the_canvas, [](Canvas& c) {
  static const std::vector<Rgb> source(std::size_t{kCombinedWidth + 2} * (kCombinedHeight + 2));
  c.draw_image(-1, -1, kCombinedWidth + 2, kCombinedHeight + 2, source);
});
BENCHMARK_CAPTURE(BM_ExtremeCall, image_of_the_largest_box_with_a_short_source, [](Canvas& c) {
  static const std::vector<Rgb> source(std::size_t{1} << 20);
  c.draw_image(kMin / 2, kMin / 2, kMax, kMax, source);
});

}  // namespace
}  // namespace tarnic::bench
