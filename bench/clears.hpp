#pragma once

// The unit the extreme benchmarks report in: the time of one full clear of the combined scene's
// canvas.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "scenes.hpp"
#include "tarnic/canvas.hpp"

namespace tarnic::bench {

using Seconds = std::chrono::duration<double>;

/// The time of one full clear of the canvas: the median of several rounds of many clears, after
/// a warm-up, measured as the benchmark loop measures.
inline double clear_seconds() {
  static const double seconds = [] {
    Canvas canvas(kCombinedWidth, kCombinedHeight);
    constexpr int kClears = 200;
    std::array<double, 7> rounds{};
    for (int warm_up = 0; warm_up < kClears; ++warm_up) canvas.clear(kBackground);
    for (double& round : rounds) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kClears; ++i) {
        canvas.clear(kBackground ^ static_cast<Rgb>(i & 1));
        benchmark::DoNotOptimize(canvas.pixels().data());
      }
      round = Seconds(std::chrono::steady_clock::now() - start).count() / kClears;
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
  }();
  return seconds;
}

/// Sets the "clears" counter: the time per iteration since `start`, in clears.
inline void count_clears(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
  state.counters["clears"] = seconds / static_cast<double>(state.iterations()) / clear_seconds();
}

}  // namespace tarnic::bench
