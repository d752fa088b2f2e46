// Whether a clear costs the same on every core, and whether clearing scales over cores.
//
// Part 1, core by core: the thread is pinned to each listed core in turn, round after round
// (the cores interleaved, so a busy moment of the machine spreads over all of them), and times a
// clear of the combined scene's canvas with the library, a clear followed by a paint of the
// scene, and the same buffer filled by store loops written here: the processor's string store
// (whole, and in pieces of 64 KiB), 64-byte stores, and 64-byte stores that bypass the caches.
// Medians over the rounds, and each core's median against the fastest core's.
//
// Part 2, threads at once: one thread, then N threads pinned to N distinct cores, each with its
// own canvas kept for the whole run, doing clear + paint, the clear alone, the paint alone, the
// floor of a clear (only a loop of 64-byte stores over a buffer of the canvas's size), and the
// string store and stores that bypass the caches over the same buffer. The ratio to linear is
// one thread's time per iteration over the N threads' median time per iteration; the modes are
// interleaved over the rounds.
//
//   tarnic-store-cores [ROUNDS] [CORES] [THREAD_CORES]
//     defaults: 9 rounds, cores 0-14, threads on cores 12-14,7-11 (one thread on the first)

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/internal/huge_pages.hpp"
#include "tarnic/video.hpp"

namespace {

using tarnic::Rgb;
using Clock = std::chrono::steady_clock;

// ---- Store loops over a buffer of the canvas's size --------------------------------------------

std::size_t canvas_pixels() {
  const tarnic::Canvas canvas(tarnic::bench::kCombinedWidth, tarnic::bench::kCombinedHeight);
  return canvas.pixels().size();
}

#if defined(__x86_64__)
void string_store(Rgb* at, std::size_t count, Rgb color) {
  asm volatile("rep stosl" : "+D"(at), "+c"(count) : "a"(color) : "memory");
}

// The same in pieces of 64 KiB, each too short, perhaps, for the store to bypass the caches.
void string_store_in_pieces(Rgb* at, std::size_t count, Rgb color) {
  constexpr std::size_t kPiece = 16384;
  for (std::size_t i = 0; i < count; i += kPiece) {
    string_store(at + i, std::min(kPiece, count - i), color);
  }
}

// The buffer comes from allocate_page_buffer, 64-byte aligned, and holds whole 64-byte blocks.
__attribute__((target("avx512f"))) void wide_store(Rgb* at, std::size_t count, Rgb color) {
  const __m512i block = _mm512_set1_epi32(static_cast<int>(color));
  for (std::size_t i = 0; i + 16 <= count; i += 16) _mm512_store_si512(at + i, block);
}

__attribute__((target("avx512f"))) void streaming_store(Rgb* at, std::size_t count, Rgb color) {
  const __m512i block = _mm512_set1_epi32(static_cast<int>(color));
  for (std::size_t i = 0; i + 16 <= count; i += 16) {
    _mm512_stream_si512(reinterpret_cast<__m512i*>(at + i), block);
  }
  _mm_sfence();
}

bool has_wide_stores() { return __builtin_cpu_supports("avx512f"); }
#else
void string_store(Rgb* at, std::size_t count, Rgb color) { std::fill_n(at, count, color); }
void string_store_in_pieces(Rgb* at, std::size_t count, Rgb color) {
  std::fill_n(at, count, color);
}
void wide_store(Rgb* at, std::size_t count, Rgb color) { std::fill_n(at, count, color); }
void streaming_store(Rgb* at, std::size_t count, Rgb color) { std::fill_n(at, count, color); }
bool has_wide_stores() { return false; }
#endif

// ---- Cores -------------------------------------------------------------------------------------

std::vector<int> parse_cores(const char* list) {
  std::vector<int> cores;
  for (const char* p = list; *p != '\0';) {
    char* end = nullptr;
    const long first = std::strtol(p, &end, 10);
    long last = first;
    if (*end == '-') last = std::strtol(end + 1, &end, 10);
    for (long core = first; core <= last; ++core) cores.push_back(static_cast<int>(core));
    p = *end == ',' ? end + 1 : end;
  }
  return cores;
}

bool pin_to(int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

std::string cpu_model() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Microseconds per call of `work`: the median of 5 batches of `calls`, after a warm-up batch.
double us_per_call(const std::function<void(int)>& work, int calls) {
  for (int i = 0; i < calls; ++i) work(i);
  std::vector<double> batches;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) work(i);
    batches.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      calls);
  }
  return median(batches);
}

// ---- The work a thread repeats ----------------------------------------------------------------

struct Worker {
  tarnic::Canvas canvas{tarnic::bench::kCombinedWidth, tarnic::bench::kCombinedHeight};
  tarnic::Scene scene = tarnic::build_combined_scene();
  std::size_t size = canvas.pixels().size();
  tarnic::detail::PageBuffer<Rgb> buffer = tarnic::detail::allocate_page_buffer<Rgb>(size);

  Rgb background(int i) const { return tarnic::bench::kBackground ^ static_cast<Rgb>(i & 1); }
  void clear(int i) { canvas.clear(background(i)); }
  void clear_and_paint(int i) {
    clear(i);
    tarnic::bench::paint_scene(scene, canvas);
  }
  void paint(int) { tarnic::bench::paint_scene(scene, canvas); }
  void store(void (*loop)(Rgb*, std::size_t, Rgb), int i) {
    loop(buffer.get(), size, background(i));
  }
};

struct Mode {
  const char* name;
  std::function<void(Worker&, int)> run;
};

std::vector<Mode> core_modes() {
  std::vector<Mode> modes = {
      {"clear", [](Worker& w, int i) { w.clear(i); }},
      {"clear + paint", [](Worker& w, int i) { w.clear_and_paint(i); }},
      {"string store", [](Worker& w, int i) { w.store(string_store, i); }},
      {"string store, 64 KiB pieces", [](Worker& w, int i) { w.store(string_store_in_pieces, i); }},
  };
  if (has_wide_stores()) {
    modes.push_back({"64-byte stores", [](Worker& w, int i) { w.store(wide_store, i); }});
    modes.push_back({"streaming stores", [](Worker& w, int i) { w.store(streaming_store, i); }});
  }
  return modes;
}

std::vector<Mode> thread_modes() {
  std::vector<Mode> modes = {
      {"clear + paint", [](Worker& w, int i) { w.clear_and_paint(i); }},
      {"clear", [](Worker& w, int i) { w.clear(i); }},
      {"paint", [](Worker& w, int i) { w.paint(i); }},
  };
  if (has_wide_stores()) {
    modes.push_back({"floor: 64-byte stores", [](Worker& w, int i) { w.store(wide_store, i); }});
    modes.push_back({"streaming stores", [](Worker& w, int i) { w.store(streaming_store, i); }});
  }
  modes.push_back({"string store", [](Worker& w, int i) { w.store(string_store, i); }});
  return modes;
}

constexpr int kCalls = 40;

// ---- Part 1 -----------------------------------------------------------------------------------

void per_core(const std::vector<int>& cores, int rounds) {
  const std::vector<Mode> modes = core_modes();
  Worker worker;
  // times[mode][core index][round]
  std::vector<std::vector<std::vector<double>>> times(
      modes.size(), std::vector<std::vector<double>>(cores.size()));
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t c = 0; c < cores.size(); ++c) {
      if (!pin_to(cores[c])) std::printf("could not pin to core %d\n", cores[c]);
      for (std::size_t m = 0; m < modes.size(); ++m) {
        times[m][c].push_back(
            us_per_call([&](int i) { modes[m].run(worker, i); }, kCalls));
      }
    }
  }
  std::printf("\nPer core, medians of %d interleaved rounds (us; x = of the fastest core)\n\n",
              rounds);
  std::printf("| core |");
  for (const Mode& mode : modes) std::printf(" %s |", mode.name);
  std::printf("\n|---|");
  for (std::size_t m = 0; m < modes.size(); ++m) std::printf("---|");
  std::printf("\n");
  std::vector<std::vector<double>> medians(modes.size());
  for (std::size_t m = 0; m < modes.size(); ++m) {
    for (std::size_t c = 0; c < cores.size(); ++c) medians[m].push_back(median(times[m][c]));
  }
  for (std::size_t c = 0; c < cores.size(); ++c) {
    std::printf("| %d |", cores[c]);
    for (std::size_t m = 0; m < modes.size(); ++m) {
      const double fastest = *std::min_element(medians[m].begin(), medians[m].end());
      std::printf(" %.1f (%.2f x) |", medians[m][c], medians[m][c] / fastest);
    }
    std::printf("\n");
  }
  std::printf("| slowest / fastest |");
  for (std::size_t m = 0; m < modes.size(); ++m) {
    const auto [low, high] = std::minmax_element(medians[m].begin(), medians[m].end());
    std::printf(" %.2f x |", *high / *low);
  }
  std::printf("\n");
}

// ---- Part 2 -----------------------------------------------------------------------------------

// Threads pinned to `cores`, each with its own worker kept for the whole run. Round after round,
// each mode runs first on the first thread alone, then on all threads at once, every batch
// started together; each thread's time per iteration is the median of its batches.
class Crew {
 public:
  Crew(const std::vector<int>& cores, const std::vector<Mode>& modes, int rounds)
      : modes_(modes), rounds_(rounds), start_(static_cast<std::ptrdiff_t>(cores.size())),
        alone_(modes.size()),
        together_(modes.size(), std::vector<std::vector<double>>(cores.size())) {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < cores.size(); ++t) {
      threads.emplace_back([this, t, core = cores[t]] { run(t, core); });
    }
  }

  double alone(std::size_t mode) const { return median(alone_[mode]); }

  // The median over the threads of each thread's median.
  double together(std::size_t mode) const {
    std::vector<double> threads;
    for (const std::vector<double>& rounds : together_[mode]) threads.push_back(median(rounds));
    return median(threads);
  }

 private:
  static constexpr int kBatches = 5;

  void run(std::size_t t, int core) {
    pin_to(core);
    Worker worker;
    for (int round = 0; round < rounds_; ++round) {
      for (std::size_t m = 0; m < modes_.size(); ++m) {
        const double one = batches(worker, m, t == 0);
        if (t == 0) alone_[m].push_back(one);
        together_[m][t].push_back(batches(worker, m, true));
      }
    }
  }

  // The median of the batches of mode m, or 0 on a thread that only keeps step.
  double batches(Worker& worker, std::size_t m, bool works) {
    std::vector<double> times;
    for (int batch = 0; batch <= kBatches; ++batch) {
      start_.arrive_and_wait();
      if (!works) continue;
      const auto begin = Clock::now();
      for (int i = 0; i < kCalls; ++i) modes_[m].run(worker, i);
      // Batch 0 warms the caches up after the mode before.
      if (batch > 0) {
        times.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - begin).count() / kCalls);
      }
    }
    return works ? median(times) : 0;
  }

  const std::vector<Mode>& modes_;
  int rounds_;
  std::barrier<> start_;
  std::vector<std::vector<double>> alone_;                  // [mode][round]
  std::vector<std::vector<std::vector<double>>> together_;  // [mode][thread][round]
};

void scaling(const std::vector<int>& cores, int rounds) {
  const std::vector<Mode> modes = thread_modes();
  const Crew crew(cores, modes, rounds);
  std::printf("\n%zu threads on cores", cores.size());
  for (const int core : cores) std::printf(" %d", core);
  std::printf(" (1 thread on core %d), each its own canvas; medians of %d interleaved rounds\n\n",
              cores.front(), rounds);
  std::printf("| work | 1 thread | %zu threads, per thread | of linear |\n|---|---|---|---|\n",
              cores.size());
  for (std::size_t m = 0; m < modes.size(); ++m) {
    const double t1 = crew.alone(m);
    const double tn = crew.together(m);
    std::printf("| %s | %.1f us | %.1f us | %.2f |\n", modes[m].name, t1, tn, t1 / tn);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
  const std::vector<int> cores = parse_cores(argc > 2 ? argv[2] : "0-14");
  const std::vector<int> thread_cores = parse_cores(argc > 3 ? argv[3] : "12-14,7-11");
  std::printf("%s; canvas %d x %d, %zu pixels (%.2f MB)\n", cpu_model().c_str(),
              tarnic::bench::kCombinedWidth, tarnic::bench::kCombinedHeight, canvas_pixels(),
              static_cast<double>(canvas_pixels() * sizeof(Rgb)) / 1e6);
  per_core(cores, rounds);
  scaling(thread_cores, rounds);
  return 0;
}
