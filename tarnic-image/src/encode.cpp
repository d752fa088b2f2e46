// The PNG encoder. Stored is the core's own file. Best writes palette indices when the canvas has
// at most 256 colours, packed to the fewest bits that hold them, else RGB; filters each row by
// the score that suits what it holds, and deflates with libdeflate. Smallest writes the same
// pixels under several filterings and deflates the most promising again by the cheapest parse
// (optimal_deflate.hpp). Fast codes the RGB rows in one pass (fast_deflate.hpp).

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "fast_deflate.hpp"
#include "optimal_deflate.hpp"
#include "tarnic/internal/image/filters.hpp"
#include "tarnic/internal/image/palette.hpp"
#include "png_file.hpp"
#include "tarnic/internal/rgb_rows.hpp"
#include "tarnic/image.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"

namespace tarnic {
namespace {

using Bytes = std::vector<std::uint8_t>;

// libdeflate's level 8, the strongest of its greedy and lazy levels. Its levels 10-12 search for
// the cheapest parse and take 7 to 25 times longer on widget pictures, whose files they make
// 1-10 % smaller; level 9 is slower than 8 and no smaller on them.
constexpr int kBestLevel = 8;

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const noexcept {
    libdeflate_free_compressor(compressor);
  }
};

// The zlib stream of `raw`; nothing when libdeflate has no memory for its compressor.
std::optional<Bytes> deflate(std::span<const std::uint8_t> raw, int level) {
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
      libdeflate_alloc_compressor(level));
  if (!compressor) return std::nullopt;
  Bytes zlib(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
  zlib.resize(libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), zlib.data(),
                                       zlib.size()));
  return zlib;
}

// The fewest bits per index that hold every palette index.
std::uint8_t index_bits(std::size_t colours) noexcept {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

std::size_t packed_row_bytes(std::size_t width, std::uint8_t bits) noexcept {
  return (width * bits + 7) / 8;
}

// Rows of indices of `bits` each, the leftmost pixel in the most significant bits of a byte.
Bytes packed_indices(std::span<const std::uint8_t> indices, std::size_t width,
                     std::uint8_t bits) {
  const std::size_t height = indices.size() / width;
  const std::size_t row_bytes = packed_row_bytes(width, bits);
  Bytes rows(row_bytes * height, 0);
  const std::size_t per_byte = 8 / bits;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = indices.data() + y * width;
    std::uint8_t* out = rows.data() + y * row_bytes;
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t shift = 8 - bits * (1 + x % per_byte);
      out[x / per_byte] = static_cast<std::uint8_t>(out[x / per_byte] | (row[x] << shift));
    }
  }
  return rows;
}

Bytes rgb_rows(const Canvas& canvas) {
  const auto width = static_cast<std::size_t>(canvas.width());
  const auto height = static_cast<std::size_t>(canvas.height());
  Bytes rows(3 * width * height);
  for (std::size_t y = 0; y < height; ++y) {
    detail::pixels_to_rgb(canvas.row(static_cast<std::int32_t>(y)).data(), width,
                          rows.data() + 3 * width * y);
  }
  return rows;
}

detail::PngHeader header_of(const Canvas& canvas, std::uint8_t bit_depth,
                            detail::PngColourType colour_type) {
  return {static_cast<std::uint32_t>(canvas.width()), static_cast<std::uint32_t>(canvas.height()),
          bit_depth, colour_type};
}

// The filterings Smallest weighs, by their place: Best's choice per row, free and keeping the
// filter above, the same for the other score, and each filter for every row (None alone suits many
// palette pictures).
constexpr std::size_t kChosenFilterings = 4;
constexpr std::size_t kFilterings = kChosenFilterings + 5;

Bytes filtering(std::span<const std::uint8_t> rows, std::size_t row_bytes,
                std::size_t pixel_bytes, detail::FilterChoice best_choice, std::size_t which) {
  if (which >= kChosenFilterings) {
    return detail::filter_rows_by(rows, row_bytes, pixel_bytes,
                                  static_cast<std::uint8_t>(which - kChosenFilterings));
  }
  const detail::FilterChoice other = best_choice == detail::FilterChoice::FewestRuns
                                         ? detail::FilterChoice::SmallestSum
                                         : detail::FilterChoice::FewestRuns;
  const detail::FilterHabit habit =
      which % 2 == 0 ? detail::FilterHabit::Free : detail::FilterHabit::KeepsFilterAbove;
  return detail::filter_rows(rows, row_bytes, pixel_bytes, which < 2 ? best_choice : other, habit);
}

// The smallest zlib stream of the filterings: each at Best's level, then the smallest of them
// again by the cheapest parse. The two rank filterings alike, and the parse costs as much as all
// the filterings at level 8 a few times over, so only the first smallest at level 8 goes on;
// Best's own stream (the first at its level) is the most the result can be. One filtering is held
// at a time, and made again for the parse. Nothing when libdeflate has no memory.
std::optional<Bytes> smallest_stream(std::span<const std::uint8_t> rows, std::size_t row_bytes,
                                     std::size_t pixel_bytes, detail::FilterChoice best_choice) {
  std::optional<Bytes> smallest;
  std::size_t smallest_filtering = 0;
  for (std::size_t which = 0; which < kFilterings; ++which) {
    std::optional<Bytes> zlib =
        deflate(filtering(rows, row_bytes, pixel_bytes, best_choice, which), kBestLevel);
    if (!zlib) return std::nullopt;
    if (!smallest || zlib->size() < smallest->size()) {
      smallest = std::move(zlib);
      smallest_filtering = which;
    }
  }
  Bytes cheapest = detail::optimal_zlib_stream(
      filtering(rows, row_bytes, pixel_bytes, best_choice, smallest_filtering));
  if (cheapest.size() < smallest->size()) *smallest = std::move(cheapest);
  return smallest;
}

// The zlib stream of `rows` as `compression` (Best or Smallest) makes it.
std::optional<Bytes> image_stream(std::span<const std::uint8_t> rows, std::size_t row_bytes,
                                  std::size_t pixel_bytes, detail::FilterChoice choice,
                                  PngCompression compression) {
  if (compression == PngCompression::Smallest) {
    return smallest_stream(rows, row_bytes, pixel_bytes, choice);
  }
  return deflate(detail::filter_rows(rows, row_bytes, pixel_bytes, choice), kBestLevel);
}

std::optional<Bytes> encode_indexed(const Canvas& canvas, const detail::IndexedPixels& indexed,
                                    PngCompression compression) {
  const auto width = static_cast<std::size_t>(canvas.width());
  const std::uint8_t bits = index_bits(indexed.palette.size());
  const Bytes packed = bits == 8 ? Bytes() : packed_indices(indexed.indices, width, bits);
  const std::span<const std::uint8_t> rows = bits == 8 ? indexed.indices : packed;
  std::optional<Bytes> zlib = image_stream(rows, packed_row_bytes(width, bits), 1,
                                           detail::FilterChoice::FewestRuns, compression);
  if (!zlib) return std::nullopt;
  return detail::assemble_png(header_of(canvas, bits, detail::PngColourType::Indexed),
                              indexed.palette, *zlib);
}

std::optional<Bytes> encode_rgb(const Canvas& canvas, PngCompression compression) {
  const std::size_t row_bytes = 3 * static_cast<std::size_t>(canvas.width());
  std::optional<Bytes> zlib = image_stream(rgb_rows(canvas), row_bytes, 3,
                                           detail::FilterChoice::SmallestSum, compression);
  if (!zlib) return std::nullopt;
  return detail::assemble_png(header_of(canvas, 8, detail::PngColourType::Rgb), {}, *zlib);
}

// Best and Smallest: the same colour type and depth, their streams as `compression` makes them.
Bytes encode_compressed(const Canvas& canvas, PngCompression compression) {
  const std::optional<detail::IndexedPixels> indexed = detail::index_colours(canvas);
  std::optional<Bytes> file = indexed ? encode_indexed(canvas, *indexed, compression)
                                      : encode_rgb(canvas, compression);
  return file ? std::move(*file) : detail::encode_png(canvas);
}

// The stored file where the fixed codes would not make the raw image data smaller: noise.
Bytes encode_fast(const Canvas& canvas) {
  const Bytes zlib = detail::fast_zlib_stream(canvas);
  const std::uint64_t raw_size = (3 * std::uint64_t{static_cast<std::uint32_t>(canvas.width())} +
                                  1) * static_cast<std::uint32_t>(canvas.height());
  if (zlib.size() >= raw_size) return detail::encode_png(canvas);
  return detail::assemble_png(header_of(canvas, 8, detail::PngColourType::Rgb), {}, zlib);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Canvas& canvas, const PngOptions& options) {
  switch (options.compression) {
    case PngCompression::Fast:
      return encode_fast(canvas);
    case PngCompression::Best:
    case PngCompression::Smallest:
      return encode_compressed(canvas, options.compression);
    case PngCompression::Stored:
      break;
  }
  return detail::encode_png(canvas);
}

}  // namespace tarnic
