// The checksums and the encoder beside zlib, libdeflate and libpng doing the same work on the same
// bytes.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#if TARNIC_BENCH_LIBDEFLATE
#include <libdeflate.h>
#endif

#include "tarnic/internal/checksum.hpp"
#include "clears.hpp"
#include "tarnic/internal/rgb_rows.hpp"
#include "libpng_writer.hpp"
#include "scenes.hpp"
#include "support/png_decode.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- The machine, in the context of every table ---------------------------------------------

// The value of the first "key : value" line of /proc/cpuinfo with this key; empty without one.
std::string cpuinfo_field(const std::string& key) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || line.compare(0, key.size(), key) != 0) continue;
    if (line.find_first_not_of(" \t", key.size()) != colon) continue;
    const std::size_t value = line.find_first_not_of(' ', colon + 1);
    return value == std::string::npos ? std::string() : line.substr(value);
  }
  return {};
}

// The instruction sets the checksum and conversion paths choose between, as far as the processor
// reports them.
std::string vector_features() {
  const std::string all = " " + cpuinfo_field("flags") + " ";
  std::string present;
  for (const char* feature : {"ssse3", "pclmulqdq", "avx2", "avx512f", "avx512bw", "avx512vl",
                              "vpclmulqdq", "avx512_vnni", "avx512vbmi"}) {
    if (all.find(std::string(" ") + feature + " ") == std::string::npos) continue;
    if (!present.empty()) present += ' ';
    present += feature;
  }
  return present;
}

// The data and unified caches one core sees, from /sys, as "L1d 48K, L2 1024K, L3 32768K".
std::string cache_sizes() {
  std::string sizes;
  for (int index = 0;; ++index) {
    const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index);
    std::ifstream level_file(dir + "/level");
    std::ifstream type_file(dir + "/type");
    std::ifstream size_file(dir + "/size");
    std::string level;
    std::string type;
    std::string size;
    if (!(level_file >> level) || !(type_file >> type) || !(size_file >> size)) break;
    if (type == "Instruction") continue;
    if (!sizes.empty()) sizes += ", ";
    sizes += "L" + level + (type == "Data" ? "d " : " ") + size;
  }
  return sizes.empty() ? "unknown" : sizes;
}

// Runs before benchmark_main reads the context.
const bool kMachineInContext = [] {
  benchmark::AddCustomContext("cpu_model", cpuinfo_field("model name"));
  benchmark::AddCustomContext("cpu_family_model",
                              cpuinfo_field("cpu family") + "/" + cpuinfo_field("model"));
  benchmark::AddCustomContext("cpu_vector_features", vector_features());
  benchmark::AddCustomContext("cpu_caches", cache_sizes());
  benchmark::AddCustomContext("cpu_online", std::to_string(sysconf(_SC_NPROCESSORS_ONLN)));
  return true;
}();

// The raw image data of the combined scene: 960 rows of a filter byte and 1536 pixels.
constexpr std::size_t kRawSize = 4'424'640;

const Bytes& random_raw_data() {
  static const Bytes bytes = [] {
    std::mt19937 generator(1);
    Bytes result(kRawSize);
    for (std::uint8_t& byte : result) byte = static_cast<std::uint8_t>(generator());
    return result;
  }();
  return bytes;
}

void report_bytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

using Checksum = std::uint32_t (*)(std::uint32_t, std::span<const std::uint8_t>) noexcept;

void BM_Checksum(benchmark::State& state, Checksum checksum, std::uint32_t start) {
  const Bytes& bytes = random_raw_data();
  for (auto _ : state) benchmark::DoNotOptimize(checksum(start, bytes));
  report_bytes(state, bytes.size());
}
BENCHMARK_CAPTURE(BM_Checksum, crc32_dispatched, detail::crc32_update, 0);
BENCHMARK_CAPTURE(BM_Checksum, crc32_avx512, detail::crc32_avx512, 0);
BENCHMARK_CAPTURE(BM_Checksum, crc32_clmul, detail::crc32_clmul, 0);
BENCHMARK_CAPTURE(BM_Checksum, crc32_portable, detail::crc32_portable, 0);
BENCHMARK_CAPTURE(BM_Checksum, adler32_dispatched, detail::adler32_update, 1);
BENCHMARK_CAPTURE(BM_Checksum, adler32_avx512, detail::adler32_avx512, 1);
BENCHMARK_CAPTURE(BM_Checksum, adler32_avx2, detail::adler32_avx2, 1);
BENCHMARK_CAPTURE(BM_Checksum, adler32_portable, detail::adler32_portable, 1);

// The same sums on buffers that are in memory but not in the caches: each pass reads the next of
// enough copies of the raw data to outgrow the last-level cache, as a file read a while ago is.
constexpr std::size_t kUncachedCopies = 24;

const std::vector<Bytes>& uncached_raw_data() {
  static const std::vector<Bytes> copies(kUncachedCopies, random_raw_data());
  return copies;
}

template <typename Sum>
void checksum_uncached(benchmark::State& state, Sum sum) {
  const std::vector<Bytes>& copies = uncached_raw_data();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sum(copies[next]));
    next = (next + 1) % copies.size();
  }
  report_bytes(state, kRawSize);
}

void BM_ChecksumUncached(benchmark::State& state, Checksum checksum, std::uint32_t start) {
  checksum_uncached(state, [&](const Bytes& bytes) { return checksum(start, bytes); });
}
BENCHMARK_CAPTURE(BM_ChecksumUncached, adler32_dispatched, detail::adler32_update, 1);
BENCHMARK_CAPTURE(BM_ChecksumUncached, crc32_dispatched, detail::crc32_update, 0);

// Both sums in one pass, as the encoder takes them.
void BM_ChecksumsTogether(benchmark::State& state) {
  const Bytes& bytes = random_raw_data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(detail::checksums_update({}, bytes));
  }
  report_bytes(state, bytes.size());
}
BENCHMARK(BM_ChecksumsTogether);

void BM_ZlibCrc32(benchmark::State& state) {
  const Bytes& bytes = random_raw_data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
  }
  report_bytes(state, bytes.size());
}
BENCHMARK(BM_ZlibCrc32);

void BM_ZlibAdler32(benchmark::State& state) {
  const Bytes& bytes = random_raw_data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(::adler32(1, bytes.data(), static_cast<uInt>(bytes.size())));
  }
  report_bytes(state, bytes.size());
}
BENCHMARK(BM_ZlibAdler32);

#if TARNIC_BENCH_LIBDEFLATE
void BM_LibdeflateCrc32(benchmark::State& state) {
  const Bytes& bytes = random_raw_data();
  for (auto _ : state) benchmark::DoNotOptimize(libdeflate_crc32(0, bytes.data(), bytes.size()));
  report_bytes(state, bytes.size());
}
BENCHMARK(BM_LibdeflateCrc32);

void BM_LibdeflateAdler32(benchmark::State& state) {
  const Bytes& bytes = random_raw_data();
  for (auto _ : state) benchmark::DoNotOptimize(libdeflate_adler32(1, bytes.data(), bytes.size()));
  report_bytes(state, bytes.size());
}
BENCHMARK(BM_LibdeflateAdler32);

void BM_LibdeflateAdler32Uncached(benchmark::State& state) {
  checksum_uncached(state, [](const Bytes& bytes) {
    return libdeflate_adler32(1, bytes.data(), bytes.size());
  });
}
BENCHMARK(BM_LibdeflateAdler32Uncached);
#endif

const Canvas& combined_picture() {
  static const Canvas canvas =
      render_scene(build_combined_scene(), kCombinedWidth, kCombinedHeight);
  return canvas;
}

const Bytes& combined_rgb() {
  static const Bytes rgb = test::rgb_bytes(combined_picture());
  return rgb;
}

using RgbConversion = void (*)(const Rgb*, std::size_t, std::uint8_t*) noexcept;

// Row by row, as the encoder converts them.
void BM_PixelsToRgb(benchmark::State& state, RgbConversion convert) {
  const Canvas& canvas = combined_picture();
  const auto width = static_cast<std::size_t>(canvas.width());
  const auto height = static_cast<std::size_t>(canvas.height());
  Bytes rgb(3 * width * height);
  for (auto _ : state) {
    for (std::size_t row = 0; row < height; ++row) {
      convert(canvas.row(static_cast<std::int32_t>(row)).data(), width,
              rgb.data() + 3 * row * width);
    }
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
  report_bytes(state, rgb.size());
}
BENCHMARK_CAPTURE(BM_PixelsToRgb, dispatched, detail::pixels_to_rgb);
BENCHMARK_CAPTURE(BM_PixelsToRgb, vbmi, detail::pixels_to_rgb_vbmi);
BENCHMARK_CAPTURE(BM_PixelsToRgb, avx2, detail::pixels_to_rgb_avx2);
BENCHMARK_CAPTURE(BM_PixelsToRgb, ssse3, detail::pixels_to_rgb_ssse3);
BENCHMARK_CAPTURE(BM_PixelsToRgb, portable, detail::pixels_to_rgb_portable);

using PixelsFromRgb = void (*)(const std::uint8_t*, std::size_t, Rgb*) noexcept;

// And back, row by row, as the decoder converts them.
void BM_RgbToPixels(benchmark::State& state, PixelsFromRgb convert) {
  const Bytes& rgb = combined_rgb();
  std::vector<Rgb> pixels(std::size_t{kCombinedWidth} * kCombinedHeight);
  for (auto _ : state) {
    for (std::size_t row = 0; row < kCombinedHeight; ++row) {
      convert(rgb.data() + 3 * row * kCombinedWidth, kCombinedWidth,
              pixels.data() + row * kCombinedWidth);
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  report_bytes(state, rgb.size());
}
BENCHMARK_CAPTURE(BM_RgbToPixels, dispatched, detail::rgb_to_pixels);
BENCHMARK_CAPTURE(BM_RgbToPixels, vbmi, detail::rgb_to_pixels_vbmi);
BENCHMARK_CAPTURE(BM_RgbToPixels, ssse3, detail::rgb_to_pixels_ssse3);
BENCHMARK_CAPTURE(BM_RgbToPixels, portable, detail::rgb_to_pixels_portable);

void BM_EncodePngFromRgb(benchmark::State& state) {
  const Bytes& rgb = combined_rgb();
  for (auto _ : state) {
    benchmark::DoNotOptimize(detail::encode_png(kCombinedWidth, kCombinedHeight, rgb).data());
  }
  report_bytes(state, rgb.size());
}
BENCHMARK(BM_EncodePngFromRgb);

void BM_EncodePngFromCanvas(benchmark::State& state) {
  const Canvas& canvas = combined_picture();
  for (auto _ : state) benchmark::DoNotOptimize(detail::encode_png(canvas).data());
  report_bytes(state, combined_rgb().size());
}
BENCHMARK(BM_EncodePngFromCanvas);

// As a host encoding frame after frame does: each file over the last, in the same memory.
void BM_EncodePngFromCanvasIntoUsedFile(benchmark::State& state) {
  const Canvas& canvas = combined_picture();
  Bytes file;
  encode_png_into(canvas, file);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    encode_png_into(canvas, file);
    benchmark::DoNotOptimize(file.data());
  }
  count_clears(state, start);
  report_bytes(state, combined_rgb().size());
}
BENCHMARK(BM_EncodePngFromCanvasIntoUsedFile);

// libpng's stored blocks and chunks of a few KiB add well under 1 % to the raw image data (the
// combined scene's 4,424,640 bytes become a file of 4,431,788).
std::size_t libpng_reserve(std::uint32_t width, std::uint32_t height) {
  const std::size_t raw = std::size_t{height} * (1 + 3 * std::size_t{width});
  return raw + raw / 100 + 1024;
}

// The same pixels through libpng at compression level 0 with no filtering: stored deflate blocks
// as well, into a buffer reserved for the whole file, as the encoder has.
Bytes libpng_encode(const Bytes& rgb, std::uint32_t width, std::uint32_t height) {
  return libpng_file(rgb, width, height, {0, false, libpng_reserve(width, height)});
}

void BM_LibpngEncodeLevel0(benchmark::State& state) {
  const Bytes& rgb = combined_rgb();
  if (libpng_encode(rgb, kCombinedWidth, kCombinedHeight).capacity() !=
      libpng_reserve(kCombinedWidth, kCombinedHeight)) {
    state.SkipWithError("libpng wrote past its reserve, so the timing would include reallocation");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(libpng_encode(rgb, kCombinedWidth, kCombinedHeight).data());
  }
  report_bytes(state, rgb.size());
}
BENCHMARK(BM_LibpngEncodeLevel0);

}  // namespace
}  // namespace tarnic::bench
