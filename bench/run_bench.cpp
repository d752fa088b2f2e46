// The whole of one orbisnap run short of the file write: scene build, paint, RGB conversion and
// encoding of the combined scene.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

void BM_CombinedRun(benchmark::State& state) {
  for (auto _ : state) {
    const Scene scene = build_combined_scene();
    const Canvas canvas = render_scene(scene, kCombinedWidth, kCombinedHeight);
    benchmark::DoNotOptimize(detail::encode_png(canvas).data());
  }
  state.SetItemsProcessed(state.iterations() * kCombinedWidth * kCombinedHeight);
}
BENCHMARK(BM_CombinedRun);

}  // namespace
}  // namespace tarnic::bench
