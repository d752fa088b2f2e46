// The floor of `tarnic check` on many threads: for each of N scenes of the built-in scenes' sizes
// in turn, only the memory work no check can skip. A canvas of the scene's size (kept per size, as
// the check keeps its canvases) is cleared, which writes every pixel once; the golden's image data
// is inflated by libdeflate; and every canvas pixel is read once against it. No scene is read,
// nothing is painted, nothing is unfiltered or looked up. Printed for 1, 2, 4 and 8 threads: the
// wall time, the speed-up over one thread, and its share of linear, to put beside
// bench/tool_bench.py's table of the check itself.
//
//   tarnic-check-floor [SCENES]   (default 1000)

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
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

// One thread's share: clear, inflate, read, scene after scene.
std::uint64_t check_floor(const std::vector<Golden>& goldens, std::size_t scenes,
                          std::atomic<std::size_t>& next) {
  std::vector<std::unique_ptr<tarnic::Canvas>> canvases(goldens.size());
  std::vector<std::uint8_t> inflated;
  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
      libdeflate_alloc_decompressor());
  std::uint64_t sum = 0;
  for (std::size_t k = next++; k < scenes; k = next++) {
    const std::size_t which = k % goldens.size();
    const Golden& golden = goldens[which];
    if (!canvases[which]) {
      canvases[which] = std::make_unique<tarnic::Canvas>(golden.width, golden.height);
    }
    tarnic::Canvas& canvas = *canvases[which];
    canvas.clear(static_cast<tarnic::Rgb>(k));
    inflated.resize(golden.inflated);
    libdeflate_zlib_decompress(decompressor.get(), golden.stream.data(), golden.stream.size(),
                               inflated.data(), inflated.size(), nullptr);
    tarnic::Rgb differences = 0;
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
      const std::span<const tarnic::Rgb> row = canvas.row(y);
      const std::uint8_t* bytes = inflated.data() + std::size_t(y) * (inflated.size() /
                                                                      std::size_t(golden.height));
      for (std::size_t x = 0; x < row.size(); ++x) differences |= row[x] ^ bytes[x];
    }
    sum += differences;
  }
  return sum;
}

double run_ms(const std::vector<Golden>& goldens, std::size_t scenes, unsigned threads) {
  std::atomic<std::size_t> next{0};
  std::atomic<std::uint64_t> sink{0};
  const auto start = std::chrono::steady_clock::now();
  {
    std::vector<std::jthread> pool;
    for (unsigned i = 0; i < threads; ++i) {
      pool.emplace_back([&] { sink += check_floor(goldens, scenes, next); });
    }
  }
  const auto stop = std::chrono::steady_clock::now();
  if (sink.load() == 1) std::puts("");  // keeps the reads
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t scenes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000;
  const std::vector<Golden> goldens = {golden_of(tarnic::build_mp3_scene(), 1024, 640),
                                       golden_of(tarnic::build_video_scene(), 1024, 640),
                                       golden_of(tarnic::build_combined_scene(), 1536, 960)};
  std::printf("check floor: %zu scenes (mp3, video, combined in turn), medians of 5 runs\n",
              scenes);
  std::printf("| threads | wall | speed-up | of linear |\n|---|---|---|---|\n");
  double one = 0;
  for (const unsigned threads : {1u, 2u, 4u, 8u}) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(run_ms(goldens, scenes, threads));
    std::sort(runs.begin(), runs.end());
    const double median = runs[2];
    if (threads == 1) one = median;
    std::printf("| %u | %.1f ms | %.2f x | %.2f |\n", threads, median, one / median,
                one / median / threads);
  }
}
