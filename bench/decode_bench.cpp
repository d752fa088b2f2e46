// decode_png on the combined scene's files beside libpng's simplified API and stb_image decoding
// the same bytes into RGB: the core's stored file, the encoder's best file, and libpng's own at
// zlib level 9; decode_png without its fast path, and row by row against the canvas.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#if TARNIC_BENCH_STB
#include <stb_image.h>
#endif

#include "libpng_writer.hpp"
#include "scenes.hpp"
#include "support/png_decode.hpp"
#include "tarnic/image.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Canvas& combined_canvas() {
  static const Canvas canvas =
      render_scene(build_combined_scene(), kCombinedWidth, kCombinedHeight);
  return canvas;
}

// The canvas as libpng writes it at zlib level 9 with its default choice of filters.
Bytes libpng_level9_file(const Canvas& canvas) {
  return libpng_file(test::rgb_bytes(canvas), static_cast<std::uint32_t>(canvas.width()),
                     static_cast<std::uint32_t>(canvas.height()), {9, true});
}

const Bytes& stored_file() {
  static const Bytes file = detail::encode_png(combined_canvas());
  return file;
}

const Bytes& best_file() {
  static const Bytes file = encode_png(combined_canvas(), {PngCompression::Best});
  return file;
}

const Bytes& libpng_level9() {
  static const Bytes file = libpng_level9_file(combined_canvas());
  return file;
}

using File = const Bytes& (*)();

void report(benchmark::State& state, const Bytes& file) {
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.SetItemsProcessed(state.iterations() * kCombinedWidth * kCombinedHeight);
}

using Decoder = Status (*)(std::span<const std::uint8_t>, Image&);

void decode_each_time(benchmark::State& state, const Bytes& file, Decoder decode) {
  for (auto _ : state) {
    Image image;
    if (!decode(file, image).ok()) {
      state.SkipWithError("the file does not decode");
      return;
    }
    benchmark::DoNotOptimize(image.pixels.data());
  }
  report(state, file);
}

void BM_DecodePng(benchmark::State& state, File which) {
  decode_each_time(state, which(), decode_png);
}
BENCHMARK_CAPTURE(BM_DecodePng, stored, stored_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePng, best, best_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePng, libpng_level9, libpng_level9)->Unit(benchmark::kMillisecond);

// The same files through libspng alone: what decode_png costs without its fast path.
void BM_DecodePngThroughLibspng(benchmark::State& state, File which) {
  decode_each_time(state, which(), detail::decode_png_with_libspng);
}
BENCHMARK_CAPTURE(BM_DecodePngThroughLibspng, stored, stored_file)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePngThroughLibspng, best, best_file)->Unit(benchmark::kMillisecond);

// Row by row, each row compared with the canvas's: a golden check that never holds the picture.
void BM_DecodePngRowsAgainstCanvas(benchmark::State& state, File which) {
  const Bytes& file = which();
  const Canvas& canvas = combined_canvas();
  for (auto _ : state) {
    std::uint64_t differing = 0;
    const Status decoded = decode_png_rows(
        file, [](std::uint32_t, std::uint32_t) {},
        [&](std::uint32_t y, std::span<const Rgb> pixels) {
          const std::span<const Rgb> row = canvas.row(static_cast<std::int32_t>(y));
          for (std::size_t x = 0; x < pixels.size(); ++x) differing += pixels[x] != row[x];
        });
    if (!decoded.ok() || differing != 0) {
      state.SkipWithError("the file does not decode to the canvas");
      return;
    }
  }
  report(state, file);
}
BENCHMARK_CAPTURE(BM_DecodePngRowsAgainstCanvas, stored, stored_file)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePngRowsAgainstCanvas, best, best_file)->Unit(benchmark::kMillisecond);

// The peer: the simplified API into a fresh RGB buffer each time, as decode_png allocates its
// pixels each time.
void BM_LibpngSimplifiedDecode(benchmark::State& state, File which) {
  const Bytes& file = which();
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
      state.SkipWithError("libpng cannot read the header");
      return;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
      state.SkipWithError("libpng cannot read the pixels");
      return;
    }
    benchmark::DoNotOptimize(rgb.data());
  }
  report(state, file);
}
BENCHMARK_CAPTURE(BM_LibpngSimplifiedDecode, stored, stored_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibpngSimplifiedDecode, best, best_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibpngSimplifiedDecode, libpng_level9, libpng_level9)
    ->Unit(benchmark::kMillisecond);

#if TARNIC_BENCH_STB
struct StbFree {
  void operator()(stbi_uc* pixels) const noexcept { stbi_image_free(pixels); }
};

// The other peer, into the RGB buffer it allocates each time.
void BM_StbImageDecode(benchmark::State& state, File which) {
  const Bytes& file = which();
  for (auto _ : state) {
    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> rgb(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height,
                              &channels, 3));
    if (!rgb) {
      state.SkipWithError("stb_image cannot read the file");
      return;
    }
    benchmark::DoNotOptimize(rgb.get());
  }
  report(state, file);
}
BENCHMARK_CAPTURE(BM_StbImageDecode, stored, stored_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StbImageDecode, best, best_file)->Unit(benchmark::kMillisecond);
#endif

// A small golden as `tarnic check` reads one per scene: read_png's file reading beside decoding
// the same bytes from memory, so that what reading adds shows apart.
void BM_ReadSmallPng(benchmark::State& state, bool from_file) {
  Canvas canvas(112, 208, 0x111827);
  canvas.set_color(0x38BDF8);
  canvas.fill_rect(16, 16, 80, 176);
  const std::string path =
      (std::filesystem::temp_directory_path() / "tarnic-bench-small.png").string();
  const Bytes file = encode_png(canvas, {PngCompression::Best});
  if (!write_png(path, canvas, {PngCompression::Best}).ok()) {
    state.SkipWithError("cannot write the picture");
    return;
  }
  for (auto _ : state) {
    Image image;
    const Status read = from_file ? read_png(path, image) : decode_png(file, image);
    if (!read.ok()) {
      state.SkipWithError("the picture does not read");
      break;
    }
    benchmark::DoNotOptimize(image.pixels.data());
  }
  std::filesystem::remove(path);
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK_CAPTURE(BM_ReadSmallPng, from_file, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadSmallPng, from_memory, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnic::bench
