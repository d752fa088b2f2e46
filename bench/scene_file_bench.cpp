// Scene files: reading and writing the built-in scenes, and rendering one read from its text, the
// parts of `tarnic check` before the comparison. Each counts per scene.

#include <benchmark/benchmark.h>

#include <string>

#include "tarnic/scene.hpp"

namespace {

// Writes the built-in scene out as JSON text for the parsing benchmarks; `name` must be a built-in
// scene, since the lookup is dereferenced unchecked.
std::string scene_text(const char* name) {
  return tarnic::write_scene(*tarnic::builtin_scene(name));
}

void BM_ParseScene(benchmark::State& state, const char* name) {
  const std::string text = scene_text(name);
  for (auto _ : state) {
    // A new scene each pass, so no parse starts from an earlier result; its construction and
    // destruction are timed too.
    tarnic::SceneFile scene;
    const tarnic::Status status = tarnic::parse_scene(text, "scene.json", scene);
    benchmark::DoNotOptimize(status.ok());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_WriteScene(benchmark::State& state, const char* name) {
  // Looked up before the loop, so only the writing is timed.
  const tarnic::SceneFile scene = *tarnic::builtin_scene(name);
  for (auto _ : state) benchmark::DoNotOptimize(tarnic::write_scene(scene));
}

void BM_ParseAndRenderScene(benchmark::State& state, const char* name) {
  const std::string text = scene_text(name);
  for (auto _ : state) {
    tarnic::SceneFile scene;
    (void)tarnic::parse_scene(text, "scene.json", scene);
    // The move gives the scene up, hence the parse in every pass. The temporary canvas lives until
    // the statement ends, keeping the pixel pointer valid.
    benchmark::DoNotOptimize(tarnic::render_scene(std::move(scene)).pixels().data());
  }
}

BENCHMARK_CAPTURE(BM_ParseScene, mp3, "mp3");
BENCHMARK_CAPTURE(BM_ParseScene, combined, "combined");
BENCHMARK_CAPTURE(BM_WriteScene, mp3, "mp3");
BENCHMARK_CAPTURE(BM_WriteScene, combined, "combined");
BENCHMARK_CAPTURE(BM_ParseAndRenderScene, mp3, "mp3");
BENCHMARK_CAPTURE(BM_ParseAndRenderScene, combined, "combined");

}  // namespace
