// The floor of `tarnic check` on many threads: for each of N scenes of the built-in scenes' sizes
// in turn, only the memory work no check can skip. A canvas of the scene's size is cleared, which
// writes every pixel once; the golden's image data is inflated by libdeflate; and every canvas
// pixel is read once against it. No scene is read, nothing is painted, nothing is unfiltered or
// looked up. Each thread's canvases (one per size) and inflate buffer are made and touched before
// the clock starts, as the check keeps its own from scene to scene, so that what is timed is the
// work itself and not the system's first touch of fresh pages. Printed for 1, 2, 4 and 8 threads
// (or the counts given): the wall time, the speed-up over one thread, and its share of linear,
// to put beside bench/tool_bench.py's table of the check itself, which runs it in the same run.
//
//   tarnic-check-floor [SCENES [THREADS...]]   (default 1000; 1 2 4 8)

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Golden {
  std::int32_t width;
  std::int32_t height;
  Bytes stream;             // the IDAT chunks' data, one zlib stream
  std::size_t inflated;     // its inflated size
};

std::uint32_t big_endian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

// The Best file of a built-in scene, taken apart into what the floor inflates.
Golden golden_of(tarnic::Scene scene, std::int32_t width, std::int32_t height) {
  tarnic::Canvas canvas(width, height, 0x111827);
  tarnic::test::paint_scene(scene, canvas);
  const Bytes file = tarnic::encode_png(canvas, {tarnic::PngCompression::Best});
  Golden golden{width, height, {}, 0};
  const bool indexed = file[25] == 3;
  golden.inflated = (std::size_t(width) * (indexed ? 1 : 3) + 1) * std::size_t(height);
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = big_endian(file.data() + at);
    if (std::string(reinterpret_cast<const char*>(file.data() + at + 4), 4) == "IDAT") {
      golden.stream.insert(golden.stream.end(), file.begin() + at + 8,
                           file.begin() + at + 8 + length);
    }
    at += 12 + length;
  }
  return golden;
}

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// What one thread keeps from scene to scene: a canvas of each size and the inflate buffer.
class Workspace {
 public:
  explicit Workspace(const std::vector<Golden>& goldens)
      : decompressor_(libdeflate_alloc_decompressor()) {
    std::size_t most = 0;
    for (const Golden& golden : goldens) {
      most = std::max(most, golden.inflated);
      if (canvas_for(golden) == nullptr) {
        canvases_.push_back(std::make_unique<tarnic::Canvas>(golden.width, golden.height));
      }
    }
    inflated_.assign(most, 0);
  }

  // Clear, inflate, read: one scene's floor.
  tarnic::Rgb check(const Golden& golden, tarnic::Rgb background) {
    tarnic::Canvas& canvas = *canvas_for(golden);
    canvas.clear(background);
    libdeflate_zlib_decompress(decompressor_.get(), golden.stream.data(), golden.stream.size(),
                               inflated_.data(), golden.inflated, nullptr);
    const std::size_t stride = golden.inflated / std::size_t(golden.height);
    tarnic::Rgb differences = 0;
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
      const std::span<const tarnic::Rgb> row = canvas.row(y);
      const std::uint8_t* bytes = inflated_.data() + std::size_t(y) * stride;
      for (std::size_t x = 0; x < row.size(); ++x) differences |= row[x] ^ bytes[x];
    }
    return differences;
  }

 private:
  tarnic::Canvas* canvas_for(const Golden& golden) {
    for (const auto& canvas : canvases_) {
      if (canvas->width() == golden.width && canvas->height() == golden.height) {
        return canvas.get();
      }
    }
    return nullptr;
  }

  std::vector<std::unique_ptr<tarnic::Canvas>> canvases_;
  std::vector<std::uint8_t> inflated_;
  std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor_;
};

// One run on `threads` threads: each makes and warms its workspace, then all start together; the
// time is from that start until the last has finished.
double run_ms(const std::vector<Golden>& goldens, std::size_t scenes, unsigned threads) {
  std::atomic<std::size_t> next{0};
  std::atomic<std::uint64_t> sink{0};
  std::barrier start(static_cast<std::ptrdiff_t>(threads) + 1);
  std::chrono::steady_clock::time_point started;
  {
    std::vector<std::jthread> pool;
    for (unsigned i = 0; i < threads; ++i) {
      pool.emplace_back([&] {
        Workspace workspace(goldens);
        std::uint64_t sum = 0;
        for (const Golden& golden : goldens) sum += workspace.check(golden, 0);
        start.arrive_and_wait();
        for (std::size_t k = next++; k < scenes; k = next++) {
          sum += workspace.check(goldens[k % goldens.size()], static_cast<tarnic::Rgb>(k));
        }
        sink += sum;
      });
    }
    start.arrive_and_wait();
    started = std::chrono::steady_clock::now();
  }
  const auto stop = std::chrono::steady_clock::now();
  if (sink.load() == 1) std::puts("");  // keeps the reads
  return std::chrono::duration<double, std::milli>(stop - started).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t scenes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000;
  std::vector<unsigned> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(static_cast<unsigned>(std::atoi(argv[i])));
  if (counts.empty()) counts = {1, 2, 4, 8};
  const std::vector<Golden> goldens = {golden_of(tarnic::build_mp3_scene(), 1024, 640),
                                       golden_of(tarnic::build_video_scene(), 1024, 640),
                                       golden_of(tarnic::build_combined_scene(), 1536, 960)};
  std::printf("check floor: %zu scenes (mp3, video, combined in turn), medians of 5 runs\n",
              scenes);
  std::printf("| threads | wall | speed-up | of linear |\n|---|---|---|---|\n");
  double one = 0;
  for (const unsigned threads : counts) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(run_ms(goldens, scenes, threads));
    std::sort(runs.begin(), runs.end());
    const double median = runs[2];
    if (one == 0) one = median * counts.front();
    std::printf("| %u | %.1f ms | %.2f x | %.2f |\n", threads, median, one / median,
                one / median / threads);
  }
}
