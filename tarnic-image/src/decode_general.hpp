#pragma once

// The decoder's general path: libspng inflates, unfilters and deinterlaces any PNG, and its rows
// are turned into Rgb pixels by the rules in tarnic/image.hpp.

#include "decode_chunks.hpp"
#include "row_sink.hpp"
#include "tarnic/status.hpp"

namespace tarnic::decoding {

/// Decodes the image data of a walked file into the sink, or answers libspng's fault in the
/// decoder's words.
Status decode_with_libspng(Bytes file, const Layout& layout, RowSink& sink);

}  // namespace tarnic::decoding
