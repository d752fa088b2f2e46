// A host that shows the combined scene live: every frame one input event changes a widget, then
// the canvas is cleared, the scene painted and the frame encoded as a PNG over the last one. The
// time per iteration is the cost of one frame.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "clears.hpp"
#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/png.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::bench {
namespace {

// Indices into the combined scene, as orbitrace numbers its widgets less one.
constexpr std::size_t kEqSlider = 4;
constexpr std::size_t kCrossfader = 13;
constexpr std::size_t kPlayButton = 18;
constexpr std::size_t kVolumeSlider = 21;

// The events of a frame: drags of two sliders, key steps of another, clicks of a button.
void apply_input(const Scene& scene, std::int64_t frame) {
  const auto step = static_cast<std::int32_t>(frame % 200);
  switch (frame % 6) {
    case 0: scene[kVolumeSlider]->on_button_press(280 + step, 810, 1); break;
    case 1: scene[kVolumeSlider]->on_motion(300 + step, 810); break;
    case 2: scene[kVolumeSlider]->on_button_release(300 + step, 810, 1); break;
    case 3: scene[kEqSlider]->on_key(Key{frame % 12 < 6 ? KeyTag::Up : KeyTag::Down}); break;
    case 4: scene[kCrossfader]->on_button_press(270 + step, 588, 1); break;
    default:
      scene[kCrossfader]->on_button_release(270 + step, 588, 1);
      scene[kPlayButton]->on_button_press(1393, 584, 1);
      scene[kPlayButton]->on_button_release(1393, 584, 1);
      break;
  }
}

void BM_Frames(benchmark::State& state) {
  const Scene scene = build_combined_scene();
  Canvas canvas(kCombinedWidth, kCombinedHeight, kBackground);
  std::vector<std::uint8_t> file;
  encode_png_into(canvas, file);
  std::int64_t frame = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    apply_input(scene, frame++);
    canvas.clear(kBackground);
    paint_scene(scene, canvas);
    encode_png_into(canvas, file);
    benchmark::DoNotOptimize(file.data());
  }
  count_clears(state, start);
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_Frames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnic::bench
