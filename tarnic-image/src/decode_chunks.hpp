#pragma once

// The first stage of the decoder: the walk over the file's chunks, from the signature to IEND,
// which checks every CRC and the header and finds where the image data lies, so that every fault
// of the chunk structure is reported with its chunk and byte position before anything is
// allocated for the pixels.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnic/status.hpp"

namespace tarnic::decoding {

using Bytes = std::span<const std::uint8_t>;

// Lengths, widths and heights are 31-bit numbers in a PNG file.
constexpr std::uint32_t kLargestNumber = 0x7FFF'FFFF;

enum ColourType : std::uint8_t {
  kGrey = 0,
  kTrueColour = 2,
  kIndexed = 3,
  kGreyAlpha = 4,
  kTrueColourAlpha = 6,
};

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t depth = 0;
  std::uint8_t colour = 0;
  std::uint8_t interlace = 0;
};

// The payloads of a zlib stream of stored blocks, in order, each lying in one chunk of the file.
struct StoredPieces {
  std::vector<Bytes> pieces;
  std::size_t total = 0;  // their bytes together
};

// What the walk over the chunks found out about the file.
struct Layout {
  Header header;
  bool palette = false;
  bool transparency = false;  // a tRNS chunk before the image data
  std::size_t image_data_begin = 0;  // the first IDAT chunk's offset
  std::size_t image_data_end = 0;    // the offset after the last IDAT chunk
  std::uint64_t image_data_bytes = 0;  // the zlib stream's length
  std::size_t palette_data = 0;        // the PLTE chunk's data, if there is one
  std::uint32_t palette_length = 0;
  bool ancillary = false;  // any chunk besides IHDR, PLTE, IDAT and IEND
  // The payloads of an image data stream of stored blocks whose structure and Adler-32 are right,
  // as the core writes them; nothing for any other stream, and for a damaged one, which the
  // general path then judges and names.
  std::optional<StoredPieces> stored;
};

/// Fills `layout` from the chunks of `file`, or answers the first fault found in them. The Adler-32
/// of a stream of stored blocks is taken in the same pass as the IDAT chunks' CRCs.
Status walk_chunks(Bytes file, Layout& layout);

/// The 32-bit big-endian number at `bytes`.
std::uint32_t big_endian(const std::uint8_t* bytes);
/// "0x0000ABCD", the way checksums and chunk types appear in the faults.
std::string hex(std::uint32_t value);
/// A fault of the file, with its text.
Status fault(std::string text);

}  // namespace tarnic::decoding
