#pragma once

// The decoder's fast path: libdeflate inflates the image data whole, and the rows are unfiltered
// here. libspng inflates through zlib, at some 0.7 GB/s on rendered pictures, where libdeflate
// reaches 12 GB/s on their long matches.

#include "decode_chunks.hpp"
#include "row_sink.hpp"

namespace tarnic::decoding {

/// Whether the file is one the fast path decodes: 8-bit palette indices or RGB, not interlaced,
/// no transparency, no ancillary chunks, as this library writes its pictures.
bool takes_fast_path(const Layout& layout);

/// Hands every row to the sink, or none and answers false when libspng must judge the file: a
/// stream libdeflate does not inflate to exactly the rows, or a row of an unknown filter type.
bool decode_fast(Bytes file, const Layout& layout, RowSink& sink);

}  // namespace tarnic::decoding
