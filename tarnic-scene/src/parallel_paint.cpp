// Frames painted in bands of rows on a pool of threads. The canvas guarantees what makes this
// exact: inside a clip each call sets exactly the pixels it sets without one, and no call sets a
// pixel outside its reach. So a band that clears its rows and paints every widget clipped to them
// gets the rows of a plain paint; the bands' rows are disjoint, so they draw at once without
// sharing anything but the frame's memory and the widgets, which each band only reads. A call
// that misses a band's rows costs it a test, so the widgets' calls are worked out once per band
// but drawn where they land.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tarnic/internal/canvas_band.hpp"
#include "tarnic/scene.hpp"

namespace tarnic {
namespace {

// A wait spins this many rounds of a spin hint, then yields the core this many times (to a thread
// that paints, where there are more threads than cores) before it sleeps: about as long as a
// frame takes in all.
constexpr int kSpinRounds = 64;
constexpr int kYieldRounds = 2000;

// Rows are costed in groups of this many, and a frame moves a group's cost this share of the way.
constexpr std::int32_t kRowsPerCost = 8;
constexpr double kLearning = 0.25;

// WebAssembly built without threads has none to start: trying would stop the program where
// exceptions are not caught.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreadsAvailable = false;
#else
constexpr bool kThreadsAvailable = true;
#endif

void spin_hint() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

/// Waits until `value` differs from `old`: spinning first, then yielding, then asleep.
template <class T>
T wait_for_change(const std::atomic<T>& value, T old) noexcept {
  for (int round = 0; round < kSpinRounds + kYieldRounds; ++round) {
    const T now = value.load(std::memory_order_acquire);
    if (now != old) return now;
    if (round < kSpinRounds) {
      spin_hint();
    } else {
      std::this_thread::yield();
    }
  }
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    const T now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
}

}  // namespace

/// The threads and what a frame shares between them. A frame begins when `frame` changes and
/// ends when every worker has counted itself in `finished`.
struct detail::ParallelPool {
  /// One band's drawing state and how long its last frame took.
  struct Band {
    detail::CanvasBand rows;
    double seconds = 0.0;
  };
  /// One band's thread and state, a cache line apart from the others'.
  struct alignas(64) Worker {
    Band band;
    std::exception_ptr failure;  // what its last frame's paint threw
    std::thread thread;
  };

  explicit ParallelPool(std::uint32_t bands);
  ~ParallelPool();
  void paint(const SceneHost& host, Canvas& canvas);

  void run(Worker& worker, std::size_t index);
  void paint_band(Band& band, std::size_t index) const;
  void balance_bands(std::int32_t rows);
  void learn_row_costs() noexcept;
  [[nodiscard]] std::size_t bands() const noexcept { return workers.size() + 1; }
  [[nodiscard]] double band_seconds(std::size_t index) const noexcept {
    return index < workers.size() ? workers[index]->band.seconds : caller_band.seconds;
  }

  std::vector<std::unique_ptr<Worker>> workers;
  Band caller_band;

  // What the workers read of a frame, written before `frame` changes: band i paints rows
  // [tops[i], tops[i + 1]).
  const SceneHost* host = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::int32_t> tops;
  std::vector<double> row_costs;  // the caller's: the cost of a row, by group of rows

  alignas(64) std::atomic<std::uint64_t> frame{0};
  alignas(64) std::atomic<std::uint32_t> finished{0};
  bool stopping = false;  // written before the last change of `frame`
};

detail::ParallelPool::ParallelPool(std::uint32_t bands) {
  // No push below may throw once a thread runs: its worker would go with a joinable thread.
  workers.reserve(bands - 1);
  for (std::uint32_t i = 1; i < bands; ++i) {
    auto worker = std::make_unique<Worker>();
    try {
      worker->thread = std::thread([this, w = worker.get(), i] { run(*w, i - 1); });
    } catch (const std::system_error&) {
      break;  // paint with the threads there are
    }
    workers.push_back(std::move(worker));
  }
}

detail::ParallelPool::~ParallelPool() {
  stopping = true;
  frame.fetch_add(1, std::memory_order_release);
  frame.notify_all();
  for (const auto& worker : workers) worker->thread.join();
}

void detail::ParallelPool::run(Worker& worker, std::size_t index) {
  std::uint64_t seen = 0;
  for (;;) {
    seen = wait_for_change(frame, seen);
    if (stopping) return;
    try {
      paint_band(worker.band, index);
    } catch (...) {
      worker.failure = std::current_exception();
    }
    finished.fetch_add(1, std::memory_order_acq_rel);
    finished.notify_one();
  }
}

void detail::ParallelPool::paint_band(Band& band, std::size_t index) const {
  const auto start = std::chrono::steady_clock::now();
  band.rows.attach(*canvas, tops[index], tops[index + 1]);
  if (band.rows.top() != band.rows.bottom()) {
    band.rows.clear(host->background());
    host->paint(band.rows.painter());
  }
  band.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rows differ in cost: the clear costs the same in each, the widgets only where they lie. The
// pool keeps an estimate of each group of kRowsPerCost rows' cost per row; after a frame, each
// band's time spread evenly over its rows moves the estimate of the groups it held a share of the
// way (kLearning), so that one slow frame does not throw the bands about. The bands then share
// the estimated cost equally. Where they lie decides only where a band stops, never a pixel. The
// caller's band, the last, keeps a row at least: its state is the one a plain paint leaves.
void detail::ParallelPool::balance_bands(std::int32_t rows) {
  const std::size_t count = bands();
  const auto groups = static_cast<std::size_t>((rows + kRowsPerCost - 1) / kRowsPerCost);
  if (tops.size() != count + 1 || tops.back() != rows) {
    row_costs.assign(groups, 1.0);
  } else {
    learn_row_costs();
  }
  // The estimated cost of all the rows of `group`; the last group may hold fewer.
  const auto group_cost = [&](std::size_t group) {
    const std::int32_t first = static_cast<std::int32_t>(group) * kRowsPerCost;
    return row_costs[group] * static_cast<double>(std::min(kRowsPerCost, rows - first));
  };
  double total = 0.0;
  for (std::size_t group = 0; group < groups; ++group) total += group_cost(group);
  tops.assign(count + 1, rows);
  tops[0] = 0;
  double before = 0.0;  // the cost of the groups before `group`
  std::size_t group = 0;
  for (std::size_t i = 1; i < count; ++i) {
    const double wanted = total * static_cast<double>(i) / static_cast<double>(count);
    while (group + 1 < groups && before + group_cost(group) <= wanted) {
      before += group_cost(group++);
    }
    const double into = row_costs[group] > 0.0 ? (wanted - before) / row_costs[group] : 0.0;
    const std::int32_t row = static_cast<std::int32_t>(group) * kRowsPerCost +
                             static_cast<std::int32_t>(std::clamp(into, 0.0, double{kRowsPerCost}));
    tops[i] = std::clamp(row, tops[i - 1], rows - 1);
  }
}

// Each band's last time, as a cost per row, moves the estimate of every group of rows it held by
// the share of the group's rows it held.
void detail::ParallelPool::learn_row_costs() noexcept {
  for (std::size_t band = 0; band < bands(); ++band) {
    const std::int32_t top = tops[band];
    const std::int32_t bottom = tops[band + 1];
    if (top == bottom) continue;
    const double per_row = band_seconds(band) / (bottom - top);
    for (std::int32_t group = top / kRowsPerCost; group * kRowsPerCost < bottom; ++group) {
      const std::int32_t held =
          std::min(bottom, (group + 1) * kRowsPerCost) - std::max(top, group * kRowsPerCost);
      double& cost = row_costs[static_cast<std::size_t>(group)];
      cost += kLearning * held / kRowsPerCost * (per_row - cost);
    }
  }
}

void detail::ParallelPool::paint(const SceneHost& frame_host, Canvas& frame_canvas) {
  frame_canvas.reset_clip();
  balance_bands(frame_canvas.height());
  host = &frame_host;
  canvas = &frame_canvas;
  finished.store(0, std::memory_order_relaxed);
  frame.fetch_add(1, std::memory_order_release);
  frame.notify_all();
  std::exception_ptr caller_failure;
  try {
    paint_band(caller_band, workers.size());
  } catch (...) {
    caller_failure = std::current_exception();
  }
  const auto count = static_cast<std::uint32_t>(workers.size());
  for (std::uint32_t now = finished.load(std::memory_order_acquire); now != count;) {
    now = wait_for_change(finished, now);
  }
  std::exception_ptr failure;
  for (const auto& worker : workers) {
    if (!failure) failure = worker->failure;
    worker->failure = nullptr;
  }
  if (!failure) failure = caller_failure;
  if (failure) std::rethrow_exception(failure);
  // Every band made the same calls, so each was left in the state a plain paint leaves.
  const Canvas& state = caller_band.rows.state();
  frame_canvas.set_color(state.color());
  frame_canvas.set_line_width(state.line_width());
  if (state.font()) frame_canvas.set_font(*state.font());
}

ParallelPainter::ParallelPainter(std::uint32_t threads) {
  if (threads == 0) threads = std::max(std::thread::hardware_concurrency(), 1u);
  threads = std::min(threads, kMostThreads);
  if (threads > 1 && kThreadsAvailable) pool_ = std::make_unique<detail::ParallelPool>(threads);
}

ParallelPainter::~ParallelPainter() = default;

std::uint32_t ParallelPainter::threads() const noexcept {
  return pool_ ? static_cast<std::uint32_t>(pool_->bands()) : 1;
}

void ParallelPainter::paint(const SceneHost& host, Canvas& canvas) {
  if (!pool_ || pool_->workers.empty()) return host.paint(canvas);
  pool_->paint(host, canvas);
}

void paint_parallel(const SceneHost& host, Canvas& canvas, std::uint32_t threads) {
  ParallelPainter painter(threads);
  painter.paint(host, canvas);
}

}  // namespace tarnic
