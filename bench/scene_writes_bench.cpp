// The pixel writes of a scene's paint pass, replayed call after call as row runs with no drawing
// computation: the least a canvas that draws each call as it comes must store. Compare
// BM_PaintSceneWrites with BM_PaintScene for the cost of the rasterisers and with BM_CanvasClear
// for the cost of the stores themselves. The counters tell how many pixels the pass writes, how
// many of them differ, and how many 64-byte lines of the frame it touches.
//
// BM_PaintSceneFinalSpans stores only the pass's result: every pixel it writes, once, with its
// final colour, row by row in the longest spans of one colour. No painter can store less, however
// it orders or combines the calls, so it bounds from below what any painter of the scene costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "tarnic/internal/huge_pages.hpp"
#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

struct RowRun {
  std::size_t offset;  // of the first pixel, in the canvas's row-major layout
  std::size_t length;
  Rgb color;
};

// A painter that learns which pixels each call writes by drawing it on two canvases, one all 0
// and one all 0xFFFFFFFF: a pixel is written when either changed, since the ink cannot equal both.
// Only the rows the call can reach are compared and then reset.
class RunRecorder final : public Painter {
 public:
  RunRecorder(std::int32_t width, std::int32_t height)
      : zeros_(width, height), ones_(width, height) {
    zeros_.clear(0);
    ones_.clear(~Rgb{0});
  }

  [[nodiscard]] const std::vector<RowRun>& runs() const { return runs_; }

  void set_color(Rgb color) override {
    zeros_.set_color(color);
    ones_.set_color(color);
  }
  void set_line_width(std::int32_t width) override {
    zeros_.set_line_width(width);
    ones_.set_line_width(width);
  }
  void set_font(Font font) override {
    zeros_.set_font(font);
    ones_.set_font(font);
  }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    record([&](Canvas& c) { c.fill_rect(x, y, w, h); }, Canvas::fill_rect_reach(x, y, w, h));
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    record([&](Canvas& c) { c.draw_rect(x, y, w, h); },
           Canvas::draw_rect_reach(x, y, w, h, zeros_.line_width()));
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t a1,
                std::int32_t a2) override {
    record([&](Canvas& c) { c.fill_arc(x, y, w, h, a1, a2); }, Canvas::fill_arc_reach(x, y, w, h));
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t a1,
                std::int32_t a2) override {
    record([&](Canvas& c) { c.draw_arc(x, y, w, h, a1, a2); }, Canvas::draw_arc_reach(x, y, w, h));
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    record([&](Canvas& c) { c.draw_line(x1, y1, x2, y2); },
           Canvas::draw_line_reach(x1, y1, x2, y2, zeros_.line_width()));
  }
  void draw_text(std::int32_t, std::int32_t, std::string_view) override {}
  std::int32_t text_width(std::string_view text) const override { return zeros_.text_width(text); }
  std::optional<Font> font() const override { return zeros_.font(); }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    record([&](Canvas& c) { c.draw_image(x, y, w, h, source); },
           Canvas::draw_image_reach(x, y, w, h));
  }

 private:
  template <class Draw>
  void record(Draw draw, const PixelBox& reach) {
    const std::int32_t width = zeros_.width();
    const std::int32_t stride = zeros_.stride();
    const auto first = static_cast<std::int32_t>(std::max<std::int64_t>(reach.top, 0));
    const auto end =
        static_cast<std::int32_t>(std::min<std::int64_t>(reach.bottom, zeros_.height()));
    draw(zeros_);
    draw(ones_);
    for (std::int32_t row = first; row < end; ++row) {
      std::int32_t column = 0;
      while (column < width) {
        const auto written = [&](std::int32_t c) {
          return zeros_.pixel(c, row) != 0 || ones_.pixel(c, row) != ~Rgb{0};
        };
        if (!written(column)) {
          ++column;
          continue;
        }
        std::int32_t past = column + 1;
        while (past < width && written(past)) ++past;
        runs_.push_back({static_cast<std::size_t>(row) * static_cast<std::size_t>(stride) +
                             static_cast<std::size_t>(column),
                         static_cast<std::size_t>(past - column), zeros_.color()});
        column = past;
      }
    }
    if (first < end) {
      const Rgb color = zeros_.color();
      zeros_.set_color(0);
      ones_.set_color(~Rgb{0});
      zeros_.fill_rect(0, first, width, end - first);
      ones_.fill_rect(0, first, width, end - first);
      set_color(color);
    }
  }

  Canvas zeros_;
  Canvas ones_;
  std::vector<RowRun> runs_;
};

// The runs' stores, as fast as plain code makes them: short runs one pixel at a time, longer ones
// as 32-byte blocks with overlapping ends.
[[gnu::always_inline]] inline void write_runs_body(Rgb* frame, const RowRun* runs,
                                                   std::size_t count) {
  using Block = Rgb __attribute__((vector_size(32)));
  constexpr std::size_t kBlock = sizeof(Block) / sizeof(Rgb);
  for (std::size_t r = 0; r < count; ++r) {
    Rgb* const at = frame + runs[r].offset;
    const std::size_t length = runs[r].length;
    const Rgb color = runs[r].color;
    if (length < kBlock) {
      for (std::size_t i = 0; i < length; ++i) at[i] = color;
      continue;
    }
    const Block block = {color, color, color, color, color, color, color, color};
    std::memcpy(at, &block, sizeof block);
    std::memcpy(at + length - kBlock, &block, sizeof block);
    const std::size_t misaligned = reinterpret_cast<std::uintptr_t>(at) / sizeof(Rgb) % kBlock;
    for (std::size_t i = kBlock - misaligned; i + kBlock <= length; i += kBlock) {
      std::memcpy(at + i, &block, sizeof block);
    }
  }
}

using WriteRuns = void (*)(Rgb*, const RowRun*, std::size_t);

void write_runs_portable(Rgb* frame, const RowRun* runs, std::size_t count) {
  write_runs_body(frame, runs, count);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void write_runs_avx2(Rgb* frame, const RowRun* runs,
                                                     std::size_t count) {
  write_runs_body(frame, runs, count);
}
#endif

// Chosen once, as the canvas chooses its fill, so that sanitizer builds start.
WriteRuns write_runs_for_this_processor() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return write_runs_avx2;
#endif
  return write_runs_portable;
}

void write_runs(Rgb* frame, const RowRun* runs, std::size_t count) {
  static const WriteRuns chosen = write_runs_for_this_processor();
  chosen(frame, runs, count);
}

std::vector<RowRun> record_runs(const Scene& scene, SceneShape shape) {
  RunRecorder recorder(shape.width, shape.height);
  PaintContext context;
  for (const auto& widget : scene) widget->paint(recorder, context);
  return recorder.runs();
}

/// The frame the canvas would be: the finished picture, laid out and backed as a canvas backs its
/// pixels.
struct Frame {
  detail::PageBuffer<Rgb> pixels;
  std::size_t count;

  [[nodiscard]] Rgb* data() const noexcept { return pixels.get(); }
  [[nodiscard]] std::size_t size() const noexcept { return count; }
};

Frame finished_frame(const Scene& scene, SceneShape shape) {
  const Canvas picture = render_scene(scene, shape.width, shape.height);
  Frame frame{detail::allocate_page_buffer<Rgb>(picture.pixels().size()), picture.pixels().size()};
  std::copy(picture.pixels().begin(), picture.pixels().end(), frame.data());
  return frame;
}

/// The pixels `runs` write, each once with the colour the last run gave it, as maximal spans of
/// one colour within a row.
std::vector<RowRun> final_spans(const std::vector<RowRun>& runs, SceneShape shape) {
  const auto width = static_cast<std::size_t>(shape.width);
  const auto stride = static_cast<std::size_t>(Canvas(shape.width, 1).stride());
  const std::size_t pixels = stride * static_cast<std::size_t>(shape.height);
  std::vector<Rgb> color(pixels);
  std::vector<bool> written(pixels);
  for (const RowRun& run : runs) {
    for (std::size_t i = run.offset; i < run.offset + run.length; ++i) {
      color[i] = run.color;
      written[i] = true;
    }
  }
  std::vector<RowRun> spans;
  for (std::size_t i = 0; i < pixels;) {
    if (!written[i]) {
      ++i;
      continue;
    }
    std::size_t past = i + 1;
    while (past % stride < width && written[past] && color[past] == color[i]) ++past;
    spans.push_back({i, past - i, color[i]});
    i = past;
  }
  return spans;
}

void BM_PaintSceneWrites(benchmark::State& state, SceneShape shape) {
  const Scene scene = shape.build();
  const std::vector<RowRun> runs = record_runs(scene, shape);
  const Frame frame = finished_frame(scene, shape);

  for (auto _ : state) {
    write_runs(frame.data(), runs.data(), runs.size());
    benchmark::DoNotOptimize(frame.data());
  }

  constexpr std::uintptr_t kLine = 64;
  const auto line = [&](std::size_t pixel) {
    return reinterpret_cast<std::uintptr_t>(frame.data() + pixel) / kLine;
  };
  std::vector<bool> touched(frame.size());
  std::vector<bool> lines(line(frame.size() - 1) - line(0) + 1);
  double written = 0;
  for (const RowRun& run : runs) {
    written += static_cast<double>(run.length);
    for (std::size_t i = run.offset; i < run.offset + run.length; ++i) {
      touched[i] = true;
      lines[line(i) - line(0)] = true;
    }
  }
  state.counters["runs"] = static_cast<double>(runs.size());
  state.counters["written"] = written;
  state.counters["distinct"] =
      static_cast<double>(std::count(touched.begin(), touched.end(), true));
  state.counters["lines"] = static_cast<double>(std::count(lines.begin(), lines.end(), true));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written) *
                          static_cast<std::int64_t>(sizeof(Rgb)));
}
BENCHMARK_CAPTURE(BM_PaintSceneWrites, combined,
                  SceneShape{build_combined_scene, kCombinedWidth, kCombinedHeight});

void BM_PaintSceneFinalSpans(benchmark::State& state, SceneShape shape) {
  const Scene scene = shape.build();
  const std::vector<RowRun> spans = final_spans(record_runs(scene, shape), shape);
  const Frame frame = finished_frame(scene, shape);

  for (auto _ : state) {
    write_runs(frame.data(), spans.data(), spans.size());
    benchmark::DoNotOptimize(frame.data());
  }

  double stored = 0;
  for (const RowRun& span : spans) stored += static_cast<double>(span.length);
  state.counters["spans"] = static_cast<double>(spans.size());
  state.counters["stored"] = stored;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stored) *
                          static_cast<std::int64_t>(sizeof(Rgb)));
}
BENCHMARK_CAPTURE(BM_PaintSceneFinalSpans, combined,
                  SceneShape{build_combined_scene, kCombinedWidth, kCombinedHeight});

}  // namespace
}  // namespace tarnic::bench
