// Frames painted in bands of rows on a pool of threads. The canvas guarantees what makes this
// exact: inside a clip each call sets exactly the pixels it sets without one, and no call sets a
// pixel outside its reach. So a band that replays, in order and clipped to its rows, every call
// whose reach meets them, each in the colour and line width it was made in, gets the rows of a
// plain paint; the bands' rows are disjoint, so they draw at once without sharing anything but
// the frame's memory.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tarnic/internal/canvas_band.hpp"
#include "tarnic/scene.hpp"

namespace tarnic {
namespace {

enum class Op : std::uint8_t { FillRect, DrawRect, FillArc, DrawArc, Line, Image };

/// A drawing call with the state it draws in and the canvas rows [top, bottom) it can reach.
struct Call {
  Op op;
  std::array<std::int32_t, 6> args;
  Rgb color;
  std::int32_t line_width;
  std::int32_t top;
  std::int32_t bottom;
  std::span<const Rgb> image;
};
static_assert(sizeof(Call) <= 64, "the header gives a call's size");

/// Calls are kept in blocks that never move, so that bands read the first calls of a frame while
/// the caller writes the next ones; the blocks stay for the following frames.
struct Block {
  static constexpr std::size_t kCalls = 256;
  std::array<Call, kCalls> calls;
  Block* next = nullptr;
};

// Bit 63 of the published count: every call of the frame is made.
constexpr std::uint64_t kAllMade = std::uint64_t{1} << 63;
// Calls between two publications within one widget: a band waits for at most this many.
constexpr std::size_t kPublishEvery = 64;
// A wait spins this many rounds of a spin hint, then yields the core this many times (to a thread
// that paints, where there are more threads than cores) before it sleeps: about as long as a
// frame takes in all.
constexpr int kSpinRounds = 64;
constexpr int kYieldRounds = 2000;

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

void replay(const Call& call, Painter& band, Rgb& color, std::int32_t& line_width) noexcept {
  if (call.color != color) band.set_color(color = call.color);
  if (call.line_width != line_width) band.set_line_width(line_width = call.line_width);
  const auto [a, b, c, d, e, f] = call.args;
  switch (call.op) {
    case Op::FillRect: return band.fill_rect(a, b, c, d);
    case Op::DrawRect: return band.draw_rect(a, b, c, d);
    case Op::FillArc: return band.fill_arc(a, b, c, d, e, f);
    case Op::DrawArc: return band.draw_arc(a, b, c, d, e, f);
    case Op::Line: return band.draw_line(a, b, c, d);
    case Op::Image: return band.draw_image(a, b, c, d, call.image);
  }
}

}  // namespace

/// The threads and what a frame shares between them. The caller writes the calls and publishes
/// how many are made; each band reads up to that count. A frame begins when `frame` changes and
/// ends when every worker has counted itself in `finished`.
struct detail::ParallelPool {
  /// One band's thread and state, a cache line apart from the others'.
  struct alignas(64) Worker {
    detail::CanvasBand band;
    std::thread thread;
  };

  explicit ParallelPool(std::uint32_t bands);
  ~ParallelPool();
  void paint(const SceneHost& host, Canvas& canvas);

  void run(Worker& worker, std::size_t index);
  void paint_band(detail::CanvasBand& band, std::size_t index, bool streaming) noexcept;
  void band_rows(std::size_t index, std::int32_t& top, std::int32_t& bottom) const noexcept;
  void begin_frame(Canvas& canvas, Rgb background);
  void end_frame() noexcept;

  // Recording, by the caller only.
  void record(const Call& call);
  void publish(bool all) noexcept;

  std::vector<std::unique_ptr<Worker>> workers;
  detail::CanvasBand caller_band;
  std::vector<std::unique_ptr<Block>> blocks;
  Block* first_block = nullptr;  // what the bands read from: `blocks` grows as they read
  std::vector<std::vector<Rgb>> images;
  Block* writing = nullptr;
  std::size_t written_in_block = 0;
  std::size_t made = 0;
  std::size_t made_at_publication = 0;

  // What the workers read of a frame, written before `frame` changes.
  Canvas* canvas = nullptr;
  Rgb background = 0;
  std::int32_t rows = 0;

  alignas(64) std::atomic<std::uint64_t> frame{0};
  alignas(64) std::atomic<std::uint64_t> published{0};
  alignas(64) std::atomic<std::uint32_t> finished{0};
  bool stopping = false;  // written before the last change of `frame`
};

namespace {

/// Answers the widgets as the canvas does and keeps each call that can set a pixel of it.
class BandRecorder final : public Painter {
 public:
  BandRecorder(detail::ParallelPool& pool, std::int32_t width, std::int32_t height) noexcept
      : pool_(pool), width_(width), height_(height) {}

  void set_color(Rgb color) noexcept override { color_ = color; }
  void set_line_width(std::int32_t width) noexcept override {
    line_width_ = width == 0 ? 1 : width;
  }
  void set_font(Font font) noexcept override { font_ = font; }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    keep(Op::FillRect, {x, y, w, h, 0, 0}, Canvas::fill_rect_reach(x, y, w, h));
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    keep(Op::DrawRect, {x, y, w, h, 0, 0}, Canvas::draw_rect_reach(x, y, w, h, line_width_));
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    keep(Op::FillArc, {x, y, w, h, angle1, angle2}, Canvas::fill_arc_reach(x, y, w, h));
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    keep(Op::DrawArc, {x, y, w, h, angle1, angle2}, Canvas::draw_arc_reach(x, y, w, h));
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    keep(Op::Line, {x1, y1, x2, y2, 0, 0}, Canvas::draw_line_reach(x1, y1, x2, y2, line_width_));
  }
  // The canvas draws no text.
  void draw_text(std::int32_t, std::int32_t, std::string_view) noexcept override {}
  std::int32_t text_width(std::string_view text) const noexcept override {
    return advance_width(text, font_);
  }
  std::optional<Font> font() const noexcept override { return font_; }
  // The source lives only as long as the call: the elements the block can take are copied.
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    const std::uint64_t block =
        w >= 1 && h >= 1 ? static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) : 0;
    const auto used =
        source.first(static_cast<std::size_t>(std::min<std::uint64_t>(block, source.size())));
    const PixelBox reach = Canvas::draw_image_reach(x, y, w, h);
    if (!meets_canvas(reach)) return;
    const std::vector<Rgb>& kept = pool_.images.emplace_back(used.begin(), used.end());
    keep(Op::Image, {x, y, w, h, 0, 0}, reach, kept);
  }
  std::optional<PaintArea> paint_area() const noexcept override {
    return PaintArea{0, 0, width_, height_, line_width_};
  }
  void end_widget() noexcept override { pool_.publish(false); }

  [[nodiscard]] Rgb color() const noexcept { return color_; }
  [[nodiscard]] std::int32_t line_width() const noexcept { return line_width_; }
  [[nodiscard]] const std::optional<Font>& last_font() const noexcept { return font_; }

 private:
  [[nodiscard]] bool meets_canvas(const PixelBox& reach) const noexcept {
    return reach.left < width_ && reach.right > 0 && reach.top < height_ && reach.bottom > 0 &&
           !reach.empty();
  }

  void keep(Op op, std::array<std::int32_t, 6> args, const PixelBox& reach,
            std::span<const Rgb> image = {}) {
    if (!meets_canvas(reach)) return;
    const auto top = static_cast<std::int32_t>(std::max<std::int64_t>(reach.top, 0));
    const auto bottom = static_cast<std::int32_t>(std::min<std::int64_t>(reach.bottom, height_));
    pool_.record(Call{op, args, color_, line_width_, top, bottom, image});
  }

  detail::ParallelPool& pool_;
  std::int32_t width_;
  std::int32_t height_;
  Rgb color_ = 0;
  std::int32_t line_width_ = 1;
  std::optional<Font> font_;
};

}  // namespace

detail::ParallelPool::ParallelPool(std::uint32_t bands) {
  blocks.push_back(std::make_unique<Block>());
  first_block = blocks.front().get();
  // No push below may throw once a thread runs: its worker would go with a joinable thread.
  workers.reserve(bands - 1);
  for (std::uint32_t i = 1; i < bands; ++i) {
    auto worker = std::make_unique<Worker>();
    try {
      worker->thread = std::thread([this, w = worker.get(), i] { run(*w, i); });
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

// Band 0, the caller's, has half the rows of the others: it starts when every call is made.
void detail::ParallelPool::band_rows(std::size_t index, std::int32_t& top,
                                      std::int32_t& bottom) const noexcept {
  const std::int64_t shares = 2 * static_cast<std::int64_t>(workers.size()) + 1;
  const auto ends_at = [&](std::size_t band) {
    const std::int64_t share = band == 0 ? 0 : 2 * static_cast<std::int64_t>(band) - 1;
    return static_cast<std::int32_t>(std::int64_t{rows} * share / shares);
  };
  top = ends_at(index);
  bottom = ends_at(index + 1);
}

void detail::ParallelPool::run(Worker& worker, std::size_t index) {
  std::uint64_t seen = 0;
  for (;;) {
    seen = wait_for_change(frame, seen);
    if (stopping) return;
    paint_band(worker.band, index, true);
    finished.fetch_add(1, std::memory_order_acq_rel);
    finished.notify_one();
  }
}

void detail::ParallelPool::paint_band(detail::CanvasBand& band, std::size_t index,
                                       bool streaming) noexcept {
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  band_rows(index, top, bottom);
  band.attach(*canvas, top, bottom);
  if (top == bottom) return;
  band.clear(background);
  Painter& painter = band.painter();
  Rgb color = 0;
  std::int32_t line_width = 1;
  const Block* block = first_block;
  std::size_t in_block = 0;
  std::uint64_t done = 0;
  for (std::uint64_t state = published.load(std::memory_order_acquire);;) {
    const std::uint64_t made_now = state & ~kAllMade;
    for (; done < made_now; ++done, ++in_block) {
      if (in_block == Block::kCalls) {
        block = block->next;
        in_block = 0;
      }
      const Call& call = block->calls[in_block];
      if (call.top < bottom && call.bottom > top) replay(call, painter, color, line_width);
    }
    if ((state & kAllMade) != 0 || !streaming) return;
    state = wait_for_change(published, state);
  }
}

void detail::ParallelPool::record(const Call& call) {
  if (written_in_block == Block::kCalls) {
    if (writing->next == nullptr) {
      blocks.push_back(std::make_unique<Block>());
      writing->next = blocks.back().get();
    }
    writing = writing->next;
    written_in_block = 0;
  }
  writing->calls[written_in_block++] = call;
  if (++made - made_at_publication >= kPublishEvery) publish(false);
}

void detail::ParallelPool::publish(bool all) noexcept {
  if (!all && made == made_at_publication) return;
  made_at_publication = made;
  published.store(made | (all ? kAllMade : 0), std::memory_order_release);
  published.notify_all();
}

void detail::ParallelPool::begin_frame(Canvas& frame_canvas, Rgb frame_background) {
  images.clear();
  writing = first_block;
  written_in_block = 0;
  made = 0;
  made_at_publication = 0;
  published.store(0, std::memory_order_relaxed);
  finished.store(0, std::memory_order_relaxed);
  canvas = &frame_canvas;
  background = frame_background;
  rows = frame_canvas.height();
  frame.fetch_add(1, std::memory_order_release);
  frame.notify_all();
}

// Whatever happened to the recording, the bands must have finished before the frame is left.
void detail::ParallelPool::end_frame() noexcept {
  publish(true);
  paint_band(caller_band, 0, false);
  const auto count = static_cast<std::uint32_t>(workers.size());
  for (std::uint32_t now = finished.load(std::memory_order_acquire); now != count;) {
    now = wait_for_change(finished, now);
  }
}

void detail::ParallelPool::paint(const SceneHost& host, Canvas& frame_canvas) {
  frame_canvas.reset_clip();
  begin_frame(frame_canvas, host.background());
  BandRecorder recorder(*this, frame_canvas.width(), frame_canvas.height());
  struct EndFrame {
    ParallelPool& pool;
    ~EndFrame() { pool.end_frame(); }
  };
  {
    const EndFrame ending{*this};
    host.paint(static_cast<Painter&>(recorder));
  }
  frame_canvas.set_color(recorder.color());
  frame_canvas.set_line_width(recorder.line_width());
  if (recorder.last_font()) frame_canvas.set_font(*recorder.last_font());
}

ParallelPainter::ParallelPainter(std::uint32_t threads) {
  if (threads == 0) threads = std::max(std::thread::hardware_concurrency(), 1u);
  threads = std::min(threads, kMostThreads);
  if (threads > 1 && kThreadsAvailable) pool_ = std::make_unique<detail::ParallelPool>(threads);
}

ParallelPainter::~ParallelPainter() = default;

std::uint32_t ParallelPainter::threads() const noexcept {
  return pool_ ? static_cast<std::uint32_t>(pool_->workers.size()) + 1 : 1;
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
