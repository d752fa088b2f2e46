// decode_png on the combined scene's files beside libpng's simplified API decoding the same bytes
// into RGB: the core's stored file, the encoder's best file, and libpng's own at zlib level 9.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scenes.hpp"
#include "tarnic/image.hpp"
#include "tarnic/options.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Canvas& combined_canvas() {
  static const Canvas canvas =
      render_scene(build_combined_scene(), kCombinedWidth, kCombinedHeight);
  return canvas;
}

void append_to(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// The canvas as libpng writes it at zlib level 9 with its default choice of filters.
Bytes libpng_level9_file(const Canvas& canvas) {
  Bytes file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &file, append_to, nullptr);
  png_set_compression_level(png, 9);
  const auto width = static_cast<std::uint32_t>(canvas.width());
  png_set_IHDR(png, info, width, static_cast<std::uint32_t>(canvas.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  Bytes row(3 * std::size_t{width});
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    const auto pixels = canvas.row(y);
    for (std::size_t x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(pixels[x] >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(pixels[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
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

void BM_DecodePng(benchmark::State& state, File which) {
  const Bytes& file = which();
  for (auto _ : state) {
    Image image;
    if (!decode_png(file, image).ok()) {
      state.SkipWithError("the file does not decode");
      return;
    }
    benchmark::DoNotOptimize(image.pixels.data());
  }
  report(state, file);
}
BENCHMARK_CAPTURE(BM_DecodePng, stored, stored_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePng, best, best_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePng, libpng_level9, libpng_level9)->Unit(benchmark::kMillisecond);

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

}  // namespace
}  // namespace tarnic::bench
