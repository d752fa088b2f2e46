// The walk over the chunks: signature, header, the order and contents of PLTE, IDAT and IEND,
// and every chunk's CRC.

#include "decode_chunks.hpp"
#include "decode_stored.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "tarnic/image.hpp"
#include "tarnic/internal/checksum.hpp"

namespace tarnic::decoding {
namespace {

// A chunk follows these eight bytes directly, so the first one starts at byte 8 and no chunk can
// start at byte 0.
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length and type before a chunk's data, its CRC after.
constexpr std::size_t kChunkFrame = 12;

// One chunk as framed in the file: `offset` is where its length field starts, counted from the
// start of the file, and `length` counts the data alone. For an IHDR at byte 8 with 13 bytes,
// data() is 16 and end() is 8 + 12 + 13 = 33, where the next chunk begins. The positions can be
// used for reading once `read_chunk` has succeeded.
struct Chunk {
  std::size_t offset = 0;
  std::uint32_t length = 0;
  std::array<char, 4> type{};

  [[nodiscard]] bool is(std::string_view name) const {
    return std::string_view(type.data(), type.size()) == name;
  }
  [[nodiscard]] std::size_t data() const { return offset + 8; }
  [[nodiscard]] std::size_t end() const { return offset + kChunkFrame + length; }
};

// The length is given because `type` holds four letters with no terminating null.
std::string name_of(const Chunk& chunk) { return std::string(chunk.type.data(), 4); }

// "chunk IDAT at byte 33", the way every fault in a chunk is placed.
std::string place(const Chunk& chunk) {
  return "chunk " + name_of(chunk) + " at byte " + std::to_string(chunk.offset);
}

Status check_signature(Bytes file) {
  if (file.empty()) return fault("the file is empty");
  // Compares as many bytes as the file has, so a short file of another kind is called "not a PNG
  // file", while the first 3 bytes of a real signature are reported as truncated at byte 3.
  const std::size_t compared = std::min(file.size(), kSignature.size());
  if (!std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(compared),
                  kSignature.begin())) {
    return fault("not a PNG file: the first 8 bytes are not the PNG signature");
  }
  if (file.size() < kSignature.size()) {
    return fault("truncated at byte " + std::to_string(file.size()) + ", inside the signature");
  }
  return {};
}

bool is_letter(std::uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The chunk at `offset`, which must lie wholly inside the file.
Status read_chunk(Bytes file, std::size_t offset, Chunk& chunk) {
  // `offset` must not exceed the file size, or this unsigned subtraction would wrap; `walk_chunks`
  // passes offsets below it.
  const std::size_t left = file.size() - offset;
  if (left < 8) {
    return fault("truncated at byte " + std::to_string(file.size()) +
                 ", inside the header of the chunk at byte " + std::to_string(offset));
  }
  const std::uint8_t* start = file.data() + offset;
  chunk.offset = offset;
  chunk.length = big_endian(start);
  const std::uint32_t type = big_endian(start + 4);
  // The letters are checked before the type goes into any text through `place`, so an unprintable
  // type is shown in hex instead.
  if (!std::all_of(start + 4, start + 8, is_letter)) {
    return fault("the chunk at byte " + std::to_string(offset) + " has the invalid type " +
                 hex(type));
  }
  std::copy(start + 4, start + 8, chunk.type.begin());
  // From here on the type is known, so faults can name the chunk, even one whose length is
  // unusable.
  if (chunk.length > kLargestNumber) {
    return fault(place(chunk) + " declares " + std::to_string(chunk.length) +
                 " bytes of data, more than the 2^31 - 1 a chunk may hold");
  }
  // Measured against the bytes left rather than by adding to `offset`: with the length at most
  // 2^31 - 1, the sum cannot wrap even where size_t has 32 bits. Passing this test is what lets
  // the later checks read the data and the CRC without bounds tests of their own.
  if (std::size_t{chunk.length} + kChunkFrame > left) {
    return fault("truncated: " + place(chunk) + " declares " + std::to_string(chunk.length) +
                 " bytes of data, running to byte " + std::to_string(chunk.end()) +
                 ", but the file ends at byte " + std::to_string(file.size()));
  }
  return {};
}

Status check_crc(std::uint32_t computed, Bytes file, const Chunk& chunk) {
  // The stored CRC is the chunk's last four bytes.
  const std::uint32_t stored = big_endian(file.data() + chunk.end() - 4);
  if (stored == computed) return {};
  return fault("bad CRC in " + place(chunk) + ": stored " + hex(stored) + ", computed " +
               hex(computed));
}

Status check_crc(Bytes file, const Chunk& chunk) {
  // The CRC covers the type and the data but not the length field, hence the start 4 bytes in and
  // the 4 extra bytes; for an empty IEND it runs over the four letters alone.
  return check_crc(detail::crc32(file.subspan(chunk.offset + 4, chunk.length + 4)), file, chunk);
}

// An IDAT chunk's CRC, its data followed by `reader` on the way.
Status check_image_data_crc(Bytes file, const Chunk& chunk, StoredStreamReader& reader) {
  // The CRC is taken in two parts because `reader` is to see the data without the type: the type's
  // CRC is handed over as the value to continue from.
  const std::uint32_t type_crc = detail::crc32(file.subspan(chunk.offset + 4, 4));
  return check_crc(reader.crc_of(type_crc, file.subspan(chunk.data(), chunk.length)), file, chunk);
}

bool is_colour_type(std::uint8_t colour) {
  return colour == kGrey || colour == kTrueColour || colour == kIndexed || colour == kGreyAlpha ||
         colour == kTrueColourAlpha;
}

// Whether the colour type allows the bit depth.
bool depth_allowed(std::uint8_t colour, std::uint8_t depth) {
  switch (colour) {
    case kGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kIndexed:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kTrueColour:
    case kGreyAlpha:
    case kTrueColourAlpha:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

Status check_size(const Header& header) {
  for (const auto& [side, name] : {std::pair{header.width, "width"}, {header.height, "height"}}) {
    if (side == 0) return fault(std::string("IHDR declares a zero ") + name);
    if (side > kLargestNumber) {
      return fault(std::string("IHDR declares the ") + name + " " + std::to_string(side) +
                   ", over 2^31 - 1");
    }
  }
  // Both sides are at most 2^31 - 1 by now, so the 64-bit product cannot overflow.
  const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  if (pixels > kMostDecodedPixels) {
    return fault("IHDR declares " + std::to_string(header.width) + " x " +
                 std::to_string(header.height) + " = " + std::to_string(pixels) +
                 " pixels, more than the 2^28 this decoder accepts");
  }
  return {};
}

// Fills `header` before judging it, so its fields mean something only when the result is ok. The
// size is judged first, then colour type, depth and the three methods; a header with several
// faults is reported by the first of these.
Status read_header(Bytes file, const Chunk& chunk, Header& header) {
  if (chunk.length != 13) {
    return fault(place(chunk) + " holds " + std::to_string(chunk.length) + " bytes, not 13");
  }
  const std::uint8_t* data = file.data() + chunk.data();
  header.width = big_endian(data);
  header.height = big_endian(data + 4);
  header.depth = data[8];
  header.colour = data[9];
  header.interlace = data[12];
  if (Status size = check_size(header); !size.ok()) return size;
  if (!is_colour_type(header.colour)) {
    return fault("IHDR declares the colour type " + std::to_string(header.colour) +
                 ", none of 0, 2, 3, 4 and 6");
  }
  // Needs a known colour type, which the check above ensures, so that the text can blame the
  // depth.
  if (!depth_allowed(header.colour, header.depth)) {
    return fault("IHDR declares the bit depth " + std::to_string(header.depth) +
                 ", which colour type " + std::to_string(header.colour) + " does not allow");
  }
  if (data[10] != 0) {
    return fault("IHDR declares the compression method " + std::to_string(data[10]) +
                 ", not 0");
  }
  if (data[11] != 0) {
    return fault("IHDR declares the filter method " + std::to_string(data[11]) + ", not 0");
  }
  if (header.interlace > 1) {
    return fault("IHDR declares the interlace method " + std::to_string(header.interlace) +
                 ", neither 0 nor 1");
  }
  return {};
}

bool is_critical(const Chunk& chunk) { return (chunk.type[0] & 0x20) == 0; }

// The checks on where a chunk may stand, made as the walk reaches it.
Status check_position(const Chunk& chunk, const Layout& layout, bool image_data_ended) {
  // Zero stands for "no IDAT yet", which works because the signature occupies byte 0.
  const bool after_image_data = layout.image_data_begin != 0;
  if (chunk.is("IHDR")) return fault("a second IHDR: " + place(chunk));
  if (chunk.is("IDAT") && image_data_ended) {
    return fault(place(chunk) + " is separated from the IDAT chunks before it");
  }
  if (chunk.is("PLTE")) {
    if (layout.palette) return fault("a second PLTE: " + place(chunk));
    if (after_image_data) return fault(place(chunk) + " comes after the image data");
    if (layout.header.colour == kGrey || layout.header.colour == kGreyAlpha) {
      return fault(place(chunk) + " in a greyscale picture");
    }
  }
  // IHDR needs no exception here, having been refused above.
  if (is_critical(chunk) && !chunk.is("IDAT") && !chunk.is("PLTE") && !chunk.is("IEND")) {
    return fault("unknown critical " + place(chunk));
  }
  return {};
}

Status check_palette(const Chunk& chunk, const Header& header) {
  const std::uint32_t entries = chunk.length / 3;
  // An indexed picture may not have more entries than its indices can reach: at depth 2 that is 4
  // entries, or 12 bytes. For RGB pictures the limit is 256 whatever the depth.
  const std::uint32_t most = header.colour == kIndexed ? 1u << header.depth : 256;
  if (chunk.length % 3 != 0 || entries == 0 || entries > most) {
    return fault(place(chunk) + " holds " + std::to_string(chunk.length) +
                 " bytes, not 3 to " + std::to_string(3 * most) + " in steps of 3");
  }
  return {};
}

Status check_end(Bytes file, const Chunk& chunk) {
  if (chunk.length != 0) {
    return fault(place(chunk) + " holds " + std::to_string(chunk.length) + " bytes, not 0");
  }
  if (chunk.end() != file.size()) {
    return fault(std::to_string(file.size() - chunk.end()) + " bytes of trailing data after " +
                 place(chunk) + ", from byte " + std::to_string(chunk.end()));
  }
  return {};
}

std::uint64_t channels(std::uint8_t colour) {
  switch (colour) {
    case kTrueColour:
      return 3;
    case kGreyAlpha:
      return 2;
    case kTrueColourAlpha:
      return 4;
    default:
      return 1;
  }
}

// Deflate turns each byte into at most 1032 (a 258-byte match in two bits), so a stream too
// short for the pixels' bytes is refused before their memory is allocated: the pixels a file
// can make grow with its length, not with what its header claims.
Status check_image_data_size(const Layout& layout) {
  constexpr std::uint64_t kMostInflation = 1032;
  const Header& header = layout.header;
  // Counts sample bits alone, leaving out the filter byte and padding of each row and rounding
  // down, so it never exceeds what the picture needs. A 1000 x 1000 8-bit RGB picture gives
  // 3,000,000 bytes and needs at least 2907 bytes of IDAT data, as 2906 * 1032 is 2,998,992. At
  // most 2^28 pixels of 64 bits keep the product far inside 64 bits.
  const std::uint64_t pixel_bytes =
      std::uint64_t{header.width} * header.height * channels(header.colour) * header.depth / 8;
  if (pixel_bytes <= layout.image_data_bytes * kMostInflation) return {};
  return fault("the IDAT chunks hold " + std::to_string(layout.image_data_bytes) +
               " bytes, too few for the " + std::to_string(pixel_bytes) +
               " bytes of pixels IHDR declares, even at deflate's best ratio of 1032 to 1");
}

// The chunks a picture cannot do without, checked at IEND.
Status check_complete(const Layout& layout) {
  if (layout.image_data_begin == 0) return fault("no IDAT chunk: the file holds no image data");
  if (layout.header.colour == kIndexed && !layout.palette) {
    return fault("an indexed-colour picture without a PLTE chunk");
  }
  return check_image_data_size(layout);
}

// Notes a chunk in the layout once its position and contents have been checked.
Status take_chunk(Bytes file, const Chunk& chunk, Layout& layout, StoredStreamReader& reader) {
  if (chunk.is("IDAT")) {
    if (Status crc = check_image_data_crc(file, chunk, reader); !crc.ok()) return crc;
    // `image_data_begin` stays at the first IDAT while `image_data_end` moves with each one. The
    // span between them holds IDAT chunks alone, since `check_position` refuses separated ones,
    // but it includes their framing; `image_data_bytes` sums the data without it.
    if (layout.image_data_begin == 0) layout.image_data_begin = chunk.offset;
    layout.image_data_end = chunk.end();
    layout.image_data_bytes += chunk.length;
    return {};
  }
  // The CRC comes before the contents, so a damaged palette is reported as a bad CRC rather than
  // as a wrong length.
  if (Status crc = check_crc(file, chunk); !crc.ok()) return crc;
  if (chunk.is("PLTE")) {
    if (Status palette = check_palette(chunk, layout.header); !palette.ok()) return palette;
    layout.palette = true;
    layout.palette_data = chunk.data();
    layout.palette_length = chunk.length;
    return {};
  }
  // What is left here is ancillary: `check_position` has refused second IHDRs and unknown critical
  // chunks, and IEND ends the walk before this call.
  layout.ancillary = true;
  // A tRNS after the first IDAT has its CRC checked but does not mark the picture as transparent.
  if (chunk.is("tRNS") && layout.image_data_begin == 0) layout.transparency = true;
  return {};
}

}  // namespace

std::uint32_t big_endian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

std::string hex(std::uint32_t value) {
  // Room for "0x", eight digits and the terminating null.
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

Status fault(std::string text) { return Status::failure(std::move(text)); }

// Stops at the first fault in file order. `layout` must come in freshly constructed, since its
// zero `image_data_begin` and unset `palette` mean "not seen yet", and it is complete only when
// the result is ok.
Status walk_chunks(Bytes file, Layout& layout) {
  if (Status signature = check_signature(file); !signature.ok()) return signature;
  Chunk chunk;
  if (file.size() == kSignature.size()) {
    return fault("truncated at byte 8: no chunk after the signature");
  }
  if (Status first = read_chunk(file, kSignature.size(), chunk); !first.ok()) return first;
  if (!chunk.is("IHDR")) return fault("the first chunk is " + place(chunk) + ", not IHDR");
  if (Status crc = check_crc(file, chunk); !crc.ok()) return crc;
  if (Status header = read_header(file, chunk, layout.header); !header.ok()) return header;
  bool image_data_ended = false;
  // One reader serves all the IDAT chunks, because their data forms a single zlib stream that may
  // be split anywhere.
  StoredStreamReader reader;
  // `chunk` is overwritten on each turn, and the step reads the end of the one just accepted.
  // `read_chunk` has shown that end to lie within the file, and it is at least 12 bytes further
  // on, so the walk ends.
  for (std::size_t offset = chunk.end(); offset < file.size(); offset = chunk.end()) {
    if (Status next = read_chunk(file, offset, chunk); !next.ok()) return next;
    if (Status position = check_position(chunk, layout, image_data_ended); !position.ok()) {
      return position;
    }
    if (chunk.is("IEND")) {
      // Completeness is judged before IEND's own CRC and length, so a file without image data is
      // reported as such first.
      if (Status complete = check_complete(layout); !complete.ok()) return complete;
      if (Status crc = check_crc(file, chunk); !crc.ok()) return crc;
      if (Status end = check_end(file, chunk); !end.ok()) return end;
      layout.stored = reader.finish();
      return {};
    }
    // Updated after `check_position`, which must see the state left by the chunks before this one.
    // In IDAT, tEXt, IDAT the tEXt sets it and the second IDAT is refused.
    image_data_ended = layout.image_data_begin != 0 && !chunk.is("IDAT");
    if (Status taken = take_chunk(file, chunk, layout, reader); !taken.ok()) return taken;
  }
  // The chunks ran out without an IEND; a lacking IDAT or PLTE, or too little image data, is
  // reported in preference to the missing end.
  if (Status complete = check_complete(layout); !complete.ok()) return complete;
  return fault("truncated at byte " + std::to_string(file.size()) + ": no IEND chunk");
}

}  // namespace tarnic::decoding
