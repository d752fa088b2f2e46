#pragma once

// The decoder's fast path: libdeflate inflates the image data whole, and the rows are unfiltered
// here. libspng inflates through zlib, at some 0.7 GB/s on rendered pictures, where libdeflate
// reaches 12 GB/s on their long matches.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "decode_chunks.hpp"
#include "row_sink.hpp"

struct libdeflate_decompressor;

namespace tarnic::decoding {

/// Whether the file is one the fast path decodes: 8-bit palette indices or RGB, not interlaced,
/// no transparency, no ancillary chunks, as this library writes its pictures.
bool takes_fast_path(const Layout& layout);

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const noexcept;
};

/// What the fast path inflates into, kept between decodes where the caller keeps it. Its bytes
/// are never zeroed: the inflate writes every byte that is read.
class FastScratch {
 public:
  /// At least `bytes` bytes, of which the earlier contents mean nothing.
  std::span<std::uint8_t> rows(std::size_t bytes);
  /// Room for a copy of image data cut into several chunks.
  std::vector<std::uint8_t>& stream_copy() noexcept { return stream_copy_; }
  /// A decompressor, made on first use; null when there is no memory for one.
  libdeflate_decompressor* decompressor() noexcept;

 private:
  std::unique_ptr<std::uint8_t[]> rows_;
  std::size_t capacity_ = 0;
  std::vector<std::uint8_t> stream_copy_;
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor_;
};

/// Hands every row to the sink, or none and answers false when libspng must judge the file: a
/// stream libdeflate does not inflate to exactly the rows, or a row of an unknown filter type.
bool decode_fast(Bytes file, const Layout& layout, RowSink& sink, FastScratch& scratch);

}  // namespace tarnic::decoding
