// tarnic-image's encoder on the three scenes at every compression, with the file size as a
// counter; and libdeflate's levels on the very data Best compresses, to show what each level
// would cost and give. bench/optipng.sh sets Best beside a PNG optimiser on the combined scene,
// bench/zopflipng.sh Smallest beside another.

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tarnic/internal/image/filters.hpp"
#include "tarnic/internal/image/palette.hpp"
#include "tarnic/internal/rgb_rows.hpp"
#include "scenes.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic::bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Canvas& scene_picture(const SceneShape& shape) {
  static const Canvas mp3 = render_scene(build_mp3_scene(), 1024, 640);
  static const Canvas video = render_scene(build_video_scene(), 1024, 640);
  static const Canvas combined = render_scene(build_combined_scene(), kCombinedWidth,
                                              kCombinedHeight);
  if (shape.build == build_mp3_scene) return mp3;
  if (shape.build == build_video_scene) return video;
  return combined;
}

const SceneShape kMp3{build_mp3_scene, 1024, 640};
const SceneShape kVideo{build_video_scene, 1024, 640};
const SceneShape kCombined{build_combined_scene, kCombinedWidth, kCombinedHeight};

void BM_EncodeScene(benchmark::State& state, const SceneShape& shape,
                    PngCompression compression) {
  const Canvas& canvas = scene_picture(shape);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Bytes file = encode_png(canvas, PngOptions{compression});
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * canvas.width() * canvas.height() * 3);
}
BENCHMARK_CAPTURE(BM_EncodeScene, mp3/Stored, kMp3, PngCompression::Stored);
BENCHMARK_CAPTURE(BM_EncodeScene, mp3/Fast, kMp3, PngCompression::Fast);
BENCHMARK_CAPTURE(BM_EncodeScene, mp3/Best, kMp3, PngCompression::Best);
BENCHMARK_CAPTURE(BM_EncodeScene, mp3/Smallest, kMp3, PngCompression::Smallest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeScene, video/Stored, kVideo, PngCompression::Stored);
BENCHMARK_CAPTURE(BM_EncodeScene, video/Fast, kVideo, PngCompression::Fast);
BENCHMARK_CAPTURE(BM_EncodeScene, video/Best, kVideo, PngCompression::Best);
BENCHMARK_CAPTURE(BM_EncodeScene, video/Smallest, kVideo, PngCompression::Smallest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeScene, combined/Stored, kCombined, PngCompression::Stored);
BENCHMARK_CAPTURE(BM_EncodeScene, combined/Fast, kCombined, PngCompression::Fast);
BENCHMARK_CAPTURE(BM_EncodeScene, combined/Best, kCombined, PngCompression::Best);
BENCHMARK_CAPTURE(BM_EncodeScene, combined/Smallest, kCombined, PngCompression::Smallest)
    ->Unit(benchmark::kMillisecond);

// The steps of Best on the combined scene, one at a time: where its time goes.
void BM_BestIndexColours(benchmark::State& state) {
  const Canvas& canvas = scene_picture(kCombined);
  for (auto _ : state) benchmark::DoNotOptimize(detail::index_colours(canvas)->indices.data());
}
BENCHMARK(BM_BestIndexColours);

const detail::IndexedPixels& combined_indices() {
  static const detail::IndexedPixels indexed = *detail::index_colours(scene_picture(kCombined));
  return indexed;
}

void BM_BestFilterRows(benchmark::State& state) {
  const std::vector<std::uint8_t>& indices = combined_indices().indices;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        detail::filter_rows(indices, kCombinedWidth, 1, detail::FilterChoice::FewestRuns).data());
  }
}
BENCHMARK(BM_BestFilterRows);

// The raw image data Best deflates for the combined scene.
const Bytes& combined_best_raw() {
  static const Bytes raw = detail::filter_rows(combined_indices().indices, kCombinedWidth, 1,
                                               detail::FilterChoice::FewestRuns);
  return raw;
}

// The same scene as RGB rows under filter None: what a fast level of a general deflate would get
// in Fast's place.
const Bytes& combined_rgb_raw() {
  static const Bytes raw = [] {
    const Canvas& canvas = scene_picture(kCombined);
    const std::size_t row_bytes = 1 + 3 * std::size_t{kCombinedWidth};
    Bytes bytes(row_bytes * kCombinedHeight, 0);
    for (std::int32_t y = 0; y < kCombinedHeight; ++y) {
      detail::pixels_to_rgb(canvas.row(y).data(), kCombinedWidth,
                            bytes.data() + row_bytes * static_cast<std::size_t>(y) + 1);
    }
    return bytes;
  }();
  return raw;
}

// libdeflate at one level, its compressor made each time as the encoder makes it.
void BM_LibdeflateLevel(benchmark::State& state, const Bytes& (*raw_data)()) {
  const Bytes& raw = raw_data();
  const int level = static_cast<int>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    Bytes zlib(libdeflate_zlib_compress_bound(compressor, raw.size()));
    bytes = libdeflate_zlib_compress(compressor, raw.data(), raw.size(), zlib.data(), zlib.size());
    libdeflate_free_compressor(compressor);
    benchmark::DoNotOptimize(zlib.data());
  }
  state.counters["zlib_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_LibdeflateLevel, combined_best_raw, combined_best_raw)
    ->DenseRange(6, 12)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibdeflateLevel, combined_rgb_raw, combined_rgb_raw)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnic::bench
