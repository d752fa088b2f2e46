// Widgets at their worst on the combined scene's 1536 x 960 canvas: rectangles of INT32_MAX sides
// from INT32_MIN / 2, so that they cover the canvas, and lists of 4,194,304 entries. Each paint
// should cost at most 10 clears of the canvas: the "clears" counter gives its time in clears.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "clears.hpp"
#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::bench {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kLongList = std::size_t{1} << 22;

using Factory = std::function<std::unique_ptr<Widget>()>;

void BM_ExtremeWidget(benchmark::State& state, const Factory& make) {
  const std::unique_ptr<Widget> widget = make();
  Canvas canvas(kCombinedWidth, kCombinedHeight);
  canvas.clear(kBackground);
  PaintContext context;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    widget->paint(canvas, context);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  count_clears(state, start);
}

/// Every type of the registry, each kind of one that takes a kind, with INT32_MAX sides from
/// INT32_MIN / 2: its middle is near the canvas's corner.
bool register_covering_widgets() {
  for (const WidgetType& type : widget_types()) {
    const auto add = [&type](const std::string& name, std::uint8_t kind) {
      benchmark::RegisterBenchmark(("BM_ExtremeWidget/" + name).c_str(), BM_ExtremeWidget,
                                   Factory([&type, kind] {
                                     return type.make(kMin / 2, kMin / 2, kMax, kMax, kind);
                                   }));
    };
    if (!type.takes_kind()) add(std::string(type.name), 0);
    for (const WidgetKind& kind : type.kinds) {
      add(std::string(type.name) + "_" + std::string(kind.name), kind.code);
    }
  }
  return true;
}

std::unique_ptr<Widget> widest_waveform() { return std::make_unique<Mp3Waveform>(0, 0, kMax, 200); }

/// A waveform across the canvas with a sample of its own for every column, from -1 to 1.
std::unique_ptr<Mp3Waveform> waveform_with_a_sample_per_column(std::int32_t y, std::int32_t h) {
  auto wave = std::make_unique<Mp3Waveform>(-8, y, kCombinedWidth + 16, h);
  wave->samples.resize(kCombinedWidth);
  for (std::size_t i = 0; i < wave->samples.size(); ++i) {
    wave->samples[i] = static_cast<float>(i % 97) / 48.0F - 1.0F;
  }
  return wave;
}

/// Every column reaches past the canvas, so each is cut to its full height.
std::unique_ptr<Widget> tallest_waveform() { return waveform_with_a_sample_per_column(-16, kMax); }

/// Every column ends inside the canvas at its own height: one-pixel fills the canvas must take one
/// by one.
std::unique_ptr<Widget> canvas_high_waveform() {
  return waveform_with_a_sample_per_column(-22, kCombinedHeight * 2);
}

/// 2^22 bars on the scene's spectrum: more bars than columns, so every bar stands on one column
/// pair.
std::unique_ptr<Widget> stacked_bars(double (*level)(std::size_t)) {
  auto spectrum = std::make_unique<Mp3SpectrumBars>(516, 56, 238, 176);
  spectrum->bars.resize(kLongList);
  for (std::size_t i = 0; i < kLongList; ++i) spectrum->bars[i] = level(i);
  return spectrum;
}

/// The bars' own falling pattern: the last bars soon cover every row.
std::unique_ptr<Widget> stacked_pattern_bars() {
  return stacked_bars([](std::size_t i) { return spectrum_level(i, kLongList, 0.6); });
}

/// One level for every bar leaves rows no bar covers, so every bar is looked at.
std::unique_ptr<Widget> stacked_even_bars() {
  return stacked_bars([](std::size_t) { return 0.5; });
}

std::unique_ptr<Widget> covering_bars() {
  auto spectrum = std::make_unique<Mp3SpectrumBars>(kMin / 2, kMin / 2, kMax, kMax);
  spectrum->bars.assign(kLongList, 0.7);
  return spectrum;
}

/// 2^22 markers spread over every column of the scene's seek bar.
std::unique_ptr<Widget> many_markers() {
  auto bar = std::make_unique<VidSeekBar>(16, 282, 238, 100);
  bar->markers.resize(kLongList);
  for (std::size_t i = 0; i < kLongList; ++i) {
    bar->markers[i] = static_cast<double>(i % 4099) / 4099;
  }
  return bar;
}

std::unique_ptr<Widget> covering_markers() {
  auto bar = std::make_unique<VidSeekBar>(kMin / 2, kMin / 2, kMax, kMax);
  bar->markers.resize(kLongList);
  for (std::size_t i = 0; i < kLongList; ++i) bar->markers[i] = static_cast<double>(i) / kLongList;
  return bar;
}

[[maybe_unused]] const bool kCoveringRegistered = register_covering_widgets();
BENCHMARK_CAPTURE(BM_ExtremeWidget, Mp3Waveform_widest, &widest_waveform);
BENCHMARK_CAPTURE(BM_ExtremeWidget, Mp3Waveform_tallest_sample_per_column, &tallest_waveform);
BENCHMARK_CAPTURE(BM_ExtremeWidget, Mp3Waveform_canvas_high_sample_per_column,
                  &canvas_high_waveform);
BENCHMARK_CAPTURE(BM_ExtremeWidget, Mp3SpectrumBars_4M_stacked_pattern, &stacked_pattern_bars);
BENCHMARK_CAPTURE(BM_ExtremeWidget, Mp3SpectrumBars_4M_stacked_even, &stacked_even_bars);
BENCHMARK_CAPTURE(BM_ExtremeWidget, Mp3SpectrumBars_4M_covering, &covering_bars);
BENCHMARK_CAPTURE(BM_ExtremeWidget, VidSeekBar_4M_markers, &many_markers);
BENCHMARK_CAPTURE(BM_ExtremeWidget, VidSeekBar_4M_markers_covering, &covering_markers);

// Floors of the cases above that cost more than 10 clears, measured in the same run: what any
// exact painter must do at the least, with no drawing computation.

/// Reading a list of 2^22 doubles once, as any paint of 2^22 bars or markers must: a later entry
/// can change any pixel the earlier ones set. The entries' bits are combined with OR, which has no
/// chain of additions to wait for, so the loop runs at the speed memory delivers the list.
void BM_FloorReadLongList(benchmark::State& state) {
  const std::vector<double> list(kLongList, 0.5);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::uint64_t bits = 0;
    for (const double entry : list) bits |= std::bit_cast<std::uint64_t>(entry);
    benchmark::DoNotOptimize(bits);
  }
  count_clears(state, start);
}
BENCHMARK(BM_FloorReadLongList);

/// The rows [top, bottom) of column c of `canvas_high_waveform`, as its paint computes them.
std::pair<std::int32_t, std::int32_t> canvas_high_column(std::int32_t c) {
  constexpr std::int32_t kPlotHeight = kCombinedHeight * 2 - 32;
  constexpr std::int32_t kMiddle = kPlotHeight / 2;
  const double sample = static_cast<float>(c % 97) / 48.0F - 1.0F;
  const std::int32_t a = std::max(static_cast<std::int32_t>(std::abs(sample) * kPlotHeight), 1);
  const std::int32_t top = kMiddle - a / 2;
  return {std::max(top, 0), std::min(top + a, kCombinedHeight)};
}

/// The pixels of `canvas_high_waveform`'s columns stored one column after another, the order its
/// one-pixel-wide calls give (argument 0), or one row after another (argument 1), with nothing
/// else: the first is the floor of any painter that takes those calls as they come. The rows lie
/// as far apart as a canvas's rows.
void BM_FloorWaveformColumnStores(benchmark::State& state) {
  const bool by_rows = state.range(0) == 1;
  const auto width = static_cast<std::size_t>(kCombinedWidth);
  const auto height = static_cast<std::size_t>(kCombinedHeight);
  const auto stride = static_cast<std::size_t>(Canvas(kCombinedWidth, 1).stride());
  std::vector<Rgb> pixels(stride * height, kBackground);
  std::vector<std::pair<std::int32_t, std::int32_t>> columns(width);
  for (std::size_t c = 0; c < width; ++c) {
    columns[c] = canvas_high_column(static_cast<std::int32_t>(c));
  }
  Rgb color = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ++color;
    if (by_rows) {
      for (std::size_t r = 0; r < height; ++r) {
        const auto row = static_cast<std::int32_t>(r);
        for (std::size_t c = 0; c < width; ++c) {
          if (row >= columns[c].first && row < columns[c].second) pixels[r * stride + c] = color;
        }
      }
    } else {
      for (std::size_t c = 0; c < width; ++c) {
        const auto [top, bottom] = columns[c];
        for (auto r = static_cast<std::size_t>(top); r < static_cast<std::size_t>(bottom); ++r) {
          pixels[r * stride + c] = color;
        }
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  count_clears(state, start);
}
BENCHMARK(BM_FloorWaveformColumnStores)->Arg(0)->Arg(1);

}  // namespace
}  // namespace tarnic::bench
