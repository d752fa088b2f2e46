// Frames of the combined scene painted in bands on several threads, clear included, beside the
// plain paint on one thread and beside a floor: the same pool with no widgets, whose threads only
// clear their bands. Pin the threads to as many cores as the largest count, e.g.
//   taskset -c 3-10 build/tarnic-bench --benchmark_filter='Frame|CanvasClear'

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "clears.hpp"
#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/host.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

void report(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  count_clears(state, start);
  state.counters["clear_us"] = clear_seconds() * 1e6;
}

// SceneHost::paint: the clear and every widget on the calling thread.
void BM_PlainFrame(benchmark::State& state) {
  const SceneHost host(build_combined_scene(), kCombinedWidth, kCombinedHeight, kBackground);
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  host.paint(canvas);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    host.paint(canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  report(state, start);
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);

void paint_frames(benchmark::State& state, Scene scene) {
  const SceneHost host(std::move(scene), kCombinedWidth, kCombinedHeight, kBackground);
  ParallelPainter painter(static_cast<std::uint32_t>(state.range(0)));
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  painter.paint(host, canvas);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    painter.paint(host, canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  report(state, start);
  state.counters["threads"] = painter.threads();
}

// A kept painter: its threads wait between frames.
void BM_ParallelFrame(benchmark::State& state) { paint_frames(state, build_combined_scene()); }
BENCHMARK(BM_ParallelFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The floor: the same threads and bands with no widget, so each only clears its band.
void BM_ParallelFrameFloorClearOnly(benchmark::State& state) { paint_frames(state, Scene{}); }
BENCHMARK(BM_ParallelFrameFloorClearOnly)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// paint_parallel: the threads started and ended for every frame.
void BM_PaintParallelStartingThreads(benchmark::State& state) {
  const SceneHost host(build_combined_scene(), kCombinedWidth, kCombinedHeight, kBackground);
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    paint_parallel(host, canvas, static_cast<std::uint32_t>(state.range(0)));
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  report(state, start);
}
BENCHMARK(BM_PaintParallelStartingThreads)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnic::bench
