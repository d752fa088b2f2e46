// Each of the core's elementary functions beside the platform's on the same arguments, in the same
// run: the arguments of the sizes the painting code passes (angles of a few turns, ratios in
// [-1, 1], levels, colour channels). The time per iteration is of one call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tarnic/internal/elementary.hpp"

namespace tarnic::bench {
namespace {

// 4096 arguments in [low, high), the same in every run.
std::vector<double> arguments(double low, double high) {
  // The count must stay a power of two, because run_function wraps its index with a mask of size
  // minus one.
  std::vector<double> values(4096);
  std::uint64_t state = 1;
  for (double& value : values) {
    // The multiplication and addition wrap modulo 2^64, which unsigned arithmetic defines, so the
    // fixed seed of 1 gives one repeatable sequence.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits fit a double exactly, and scaling by 2^-53 puts them in [0, 1). The first
    // state is about 0.4232 of 2^64, so the first value for [-40, 40) is about -6.14.
    value = low + (high - low) * (static_cast<double>(state >> 11U) * 0x1p-53);
  }
  return values;
}

// The callable's type is a template parameter, so the compiler can inline the lambda, and both
// sides of a pair carry the same loop overhead.
template <typename Function>
void run_function(benchmark::State& state, const std::vector<double>& values, Function function) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(function(values[i]));
    // With 4096 values, index 4095 steps to 4096 & 4095 = 0, a wrap with no division or branch to
    // add to the timing.
    i = (i + 1) & (values.size() - 1);
  }
}

const std::vector<double>& angles() {
  // Built on the first call and then shared, so both sides of a pair see identical values. 40
  // radians is about 6.4 turns either way.
  static const std::vector<double> values = arguments(-40.0, 40.0);
  return values;
}

const std::vector<double>& ratios() {
  // Arcsine and arccosine are real only on [-1, 1].
  static const std::vector<double> values = arguments(-1.0, 1.0);
  return values;
}

const std::vector<double>& levels() {
  // The range starts above zero, where the logarithm would be infinite.
  static const std::vector<double> values = arguments(0.05, 1.0);
  return values;
}

void BM_ElementarySin(benchmark::State& state) {
  run_function(state, angles(), [](double x) { return detail::sin(x); });
}
void BM_PlatformSin(benchmark::State& state) {
  run_function(state, angles(), [](double x) { return std::sin(x); });
}
void BM_ElementarySincos(benchmark::State& state) {
  run_function(state, angles(), [](double x) {
    const detail::SineCosine both = detail::sincos(x);
    // The sum makes both results needed, so neither can be dropped.
    return both.sin + both.cos;
  });
}
void BM_PlatformSincos(benchmark::State& state) {
  run_function(state, angles(), [](double x) { return std::sin(x) + std::cos(x); });
}
void BM_ElementaryAsin(benchmark::State& state) {
  run_function(state, ratios(), [](double x) { return detail::asin(x); });
}
void BM_PlatformAsin(benchmark::State& state) {
  run_function(state, ratios(), [](double x) { return std::asin(x); });
}
void BM_ElementaryAcos(benchmark::State& state) {
  run_function(state, ratios(), [](double x) { return detail::acos(x); });
}
void BM_PlatformAcos(benchmark::State& state) {
  run_function(state, ratios(), [](double x) { return std::acos(x); });
}
void BM_ElementaryAtan2(benchmark::State& state) {
  // The second argument stays positive, so the angles stay within about 0.927 radians of zero.
  run_function(state, ratios(), [](double x) { return detail::atan2(x, 0.75); });
}
void BM_PlatformAtan2(benchmark::State& state) {
  run_function(state, ratios(), [](double x) { return std::atan2(x, 0.75); });
}
void BM_ElementaryLog10(benchmark::State& state) {
  run_function(state, levels(), [](double x) { return detail::log10(x); });
}
void BM_PlatformLog10(benchmark::State& state) {
  run_function(state, levels(), [](double x) { return std::log10(x); });
}
void BM_ElementaryPow(benchmark::State& state) {
  run_function(state, levels(), [](double x) { return detail::pow(static_cast<float>(x), 2.4F); });
}
void BM_PlatformPow(benchmark::State& state) {
  // Two float arguments select the float overload; a double x would time the double one.
  run_function(state, levels(), [](double x) { return std::pow(static_cast<float>(x), 2.4F); });
}

BENCHMARK(BM_ElementarySin);
BENCHMARK(BM_PlatformSin);
BENCHMARK(BM_ElementarySincos);
BENCHMARK(BM_PlatformSincos);
BENCHMARK(BM_ElementaryAsin);
BENCHMARK(BM_PlatformAsin);
BENCHMARK(BM_ElementaryAcos);
BENCHMARK(BM_PlatformAcos);
BENCHMARK(BM_ElementaryAtan2);
BENCHMARK(BM_PlatformAtan2);
BENCHMARK(BM_ElementaryLog10);
BENCHMARK(BM_PlatformLog10);
BENCHMARK(BM_ElementaryPow);
BENCHMARK(BM_PlatformPow);

}  // namespace
}  // namespace tarnic::bench
