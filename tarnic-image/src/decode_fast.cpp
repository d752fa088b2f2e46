// The fast path. A file it does not inflate to exactly its rows goes to libspng instead, whose
// verdict then stands. A stream of stored blocks, as the core writes, is not inflated at all: its
// rows are read where they lie in the file.

#include "decode_fast.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "decode_stored.hpp"
#include "tarnic/internal/image/filters.hpp"
#include "tarnic/internal/rgb_rows.hpp"

namespace tarnic::decoding {
namespace {

std::array<Rgb, 256> plte_colours(Bytes file, const Layout& layout) {
  std::array<Rgb, 256> colours{};
  const std::uint8_t* entry = file.data() + layout.palette_data;
  for (std::uint32_t i = 0; i < layout.palette_length / 3; ++i, entry += 3) {
    colours[i] = Rgb{entry[0]} << 16 | Rgb{entry[1]} << 8 | Rgb{entry[2]};
  }
  return colours;
}

// The IDAT chunks' data as one stream: the chunk's own bytes when there is one, else a copy.
Bytes image_stream(Bytes file, const Layout& layout, std::vector<std::uint8_t>& copy) {
  const std::uint32_t first_length = big_endian(file.data() + layout.image_data_begin);
  if (first_length == layout.image_data_bytes) {
    return file.subspan(layout.image_data_begin + 8, first_length);
  }
  copy.resize(layout.image_data_bytes);
  ImageData data(file, layout);
  data.read(copy.data(), copy.size());
  return copy;
}

// Whether the whole stream inflates to exactly `out.size()` bytes, its Adler-32 right.
bool inflate_exactly(libdeflate_decompressor* decompressor, Bytes stream,
                     std::span<std::uint8_t> out) {
  std::size_t consumed = 0;
  return decompressor != nullptr &&
         libdeflate_zlib_decompress_ex(decompressor, stream.data(), stream.size(), out.data(),
                                       out.size(), &consumed, nullptr) == LIBDEFLATE_SUCCESS &&
         consumed == stream.size();
}

// Rendered pictures hold long runs of one index, so each eight equal ones are looked up once.
void look_up_indices(const std::uint8_t* indices, std::span<Rgb> line,
                     const std::array<Rgb, 256>& colours) {
  constexpr std::size_t kGroup = 8;
  constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101;
  std::size_t x = 0;
  for (; x + kGroup <= line.size(); x += kGroup) {
    std::uint64_t group = 0;
    std::memcpy(&group, indices + x, kGroup);
    if (group == indices[x] * kEveryByte) {
      std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(x), kGroup, colours[indices[x]]);
      continue;
    }
    for (std::size_t i = x; i < x + kGroup; ++i) line[i] = colours[indices[i]];
  }
  for (; x < line.size(); ++x) line[x] = colours[indices[x]];
}

// The rows of the picture, each given as the unfiltered bytes of its pixels, whole or in parts.
class RowConverter {
 public:
  RowConverter(Bytes file, const Layout& layout, RowSink& sink)
      : indexed_(layout.header.colour == kIndexed),
        colours_(indexed_ ? plte_colours(file, layout) : std::array<Rgb, 256>{}),
        sink_(sink) {}

  void convert(std::size_t y, const std::uint8_t* row) {
    convert_pixels(row, sink_.row(y));
    sink_.done(y);
  }

  // Row y from the unfiltered bytes `parts` hands, one part after another, to the function it is
  // given; a pixel cut by the end of a part is put together first.
  template <typename Parts>
  void convert_in_parts(std::size_t y, std::size_t pixel_bytes, Parts&& parts) {
    const std::span<Rgb> line = sink_.row(y);
    std::size_t x = 0;
    std::array<std::uint8_t, 3> cut{};
    std::size_t cut_held = 0;
    parts([&](Bytes part) {
      if (cut_held > 0) {
        const std::size_t n = std::min(pixel_bytes - cut_held, part.size());
        std::copy_n(part.begin(), n, cut.begin() + static_cast<std::ptrdiff_t>(cut_held));
        cut_held += n;
        part = part.subspan(n);
        if (cut_held < pixel_bytes) return;
        convert_pixels(cut.data(), line.subspan(x++, 1));
        cut_held = 0;
      }
      const std::size_t whole = part.size() / pixel_bytes;
      convert_pixels(part.data(), line.subspan(x, whole));
      x += whole;
      cut_held = part.size() - whole * pixel_bytes;
      std::copy_n(part.end() - static_cast<std::ptrdiff_t>(cut_held), cut_held, cut.begin());
    });
    sink_.done(y);
  }

 private:
  void convert_pixels(const std::uint8_t* bytes, std::span<Rgb> out) {
    if (indexed_) {
      look_up_indices(bytes, out, colours_);
    } else {
      detail::rgb_to_pixels(bytes, out.size(), out.data());
    }
  }

  bool indexed_;
  std::array<Rgb, 256> colours_;
  RowSink& sink_;
};

std::size_t pixel_bytes_of(const Layout& layout) {
  return layout.header.colour == kIndexed ? 1 : 3;
}

// Each row's filter type, the first of each `stride` bytes; nothing when one is not of the five.
std::optional<std::vector<std::uint8_t>> row_filters(const StoredPieces& stored,
                                                     std::size_t stride) {
  std::vector<std::uint8_t> filters;
  filters.reserve(stored.total / stride);
  std::size_t start = 0;
  for (const Bytes piece : stored.pieces) {
    for (std::size_t at = (stride - start % stride) % stride; at < piece.size(); at += stride) {
      if (piece[at] > 4) return std::nullopt;
      filters.push_back(piece[at]);
    }
    start += piece.size();
  }
  return filters;
}

// Row y, filtered by None, from the pieces it lies across, without its filter type.
void convert_across_pieces(RowConverter& converter, StoredCursor& cursor, std::size_t y,
                           std::size_t stride, std::size_t pixel_bytes) {
  converter.convert_in_parts(y, pixel_bytes, [&](auto&& part) {
    bool first = true;
    cursor.take(stride, [&](Bytes piece) {
      part(first ? piece.subspan(1) : piece);
      first = false;
    });
  });
}

// Rows filtered by None, as the core writes them, are converted straight from the file's stored
// blocks, also where they lie across blocks; a row of another filter, and one that the next row's
// filter needs above it, is unfiltered or put together in one of two rows kept aside, the row
// above in the other.
bool decode_stored(Bytes file, const Layout& layout, const StoredPieces& stored,
                   RowSink& sink) {
  const std::size_t height = layout.header.height;
  const std::size_t pixel_bytes = pixel_bytes_of(layout);
  const std::size_t stride = std::size_t{layout.header.width} * pixel_bytes + 1;
  if (stored.total != stride * height) return false;
  const std::optional<std::vector<std::uint8_t>> filters = row_filters(stored, stride);
  if (!filters) return false;
  RowConverter converter(file, layout, sink);
  StoredCursor cursor(stored);
  std::vector<std::uint8_t> kept(2 * stride);
  const std::uint8_t* above = nullptr;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t filter = (*filters)[y];
    const bool needed_above = y + 1 < height && (*filters)[y + 1] != 0;
    const std::uint8_t* row = cursor.contiguous(stride);
    if (row == nullptr && filter == 0 && !needed_above) {
      convert_across_pieces(converter, cursor, y, stride, pixel_bytes);
      above = nullptr;  // the next row is filtered by None and does not look up
      continue;
    }
    std::uint8_t* const own = kept.data() + (y % 2) * stride;
    if (row == nullptr) {
      std::uint8_t* into = own;
      cursor.take(stride, [&into](Bytes piece) { into = std::ranges::copy(piece, into).out; });
      row = own;
    }
    if (filter != 0) {
      if (row != own) std::copy_n(row, stride, own);
      detail::unfilter_row(filter, own + 1, above, stride - 1, pixel_bytes);
      row = own;
    }
    converter.convert(y, row + 1);
    above = row + 1;
  }
  return true;
}

// Any other stream, inflated whole.
bool decode_inflated(Bytes file, const Layout& layout, RowSink& sink, FastScratch& scratch) {
  const std::size_t height = layout.header.height;
  const std::size_t pixel_bytes = pixel_bytes_of(layout);
  const std::size_t row_bytes = std::size_t{layout.header.width} * pixel_bytes;
  const std::size_t stride = row_bytes + 1;
  const Bytes stream = image_stream(file, layout, scratch.stream_copy());
  const std::span<std::uint8_t> rows = scratch.rows(stride * height);
  if (!inflate_exactly(scratch.decompressor(), stream, rows)) return false;
  for (std::size_t y = 0; y < height; ++y) {
    if (rows[y * stride] > 4) return false;
  }
  RowConverter converter(file, layout, sink);
  const std::uint8_t* above = nullptr;
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = rows.data() + y * stride + 1;
    detail::unfilter_row(row[-1], row, above, row_bytes, pixel_bytes);
    converter.convert(y, row);
    above = row;
  }
  return true;
}

}  // namespace

void DecompressorFree::operator()(libdeflate_decompressor* decompressor) const noexcept {
  libdeflate_free_decompressor(decompressor);
}

std::span<std::uint8_t> FastScratch::rows(std::size_t bytes) {
  if (bytes > capacity_) {
    rows_.reset();
    capacity_ = 0;
    rows_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    capacity_ = bytes;
  }
  return {rows_.get(), bytes};
}

libdeflate_decompressor* FastScratch::decompressor() noexcept {
  if (!decompressor_) decompressor_.reset(libdeflate_alloc_decompressor());
  return decompressor_.get();
}

bool takes_fast_path(const Layout& layout) {
  const Header& header = layout.header;
  return header.depth == 8 && header.interlace == 0 && !layout.transparency &&
         !layout.ancillary && (header.colour == kIndexed || header.colour == kTrueColour);
}

bool decode_fast(Bytes file, const Layout& layout, RowSink& sink, FastScratch& scratch) {
  if (layout.stored) return decode_stored(file, layout, *layout.stored, sink);
  return decode_inflated(file, layout, sink, scratch);
}

}  // namespace tarnic::decoding
