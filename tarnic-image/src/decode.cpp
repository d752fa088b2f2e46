// The PNG decoder. The file's chunk structure is walked here first, so that every fault found
// there is reported with its chunk and byte position and nothing is allocated for a header that
// has not been checked; libspng then inflates, unfilters and deinterlaces the image data, and the
// rows it gives are turned into Rgb pixels by the rules in tarnic/image.hpp.

#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/image.hpp"
#include "filters.hpp"
#include "tarnic/internal/checksum.hpp"
#include "tarnic/internal/rgb_rows.hpp"
#include "tarnic/png.hpp"

namespace tarnic {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Lengths, widths and heights are 31-bit numbers in a PNG file.
constexpr std::uint32_t kLargestNumber = 0x7FFF'FFFF;
// Length and type before a chunk's data, its CRC after.
constexpr std::size_t kChunkFrame = 12;
// The text, colour profiles and EXIF data that libspng keeps while decoding, decompressed: a
// larger total is refused rather than allocated, whatever the file claims.
constexpr std::size_t kAncillaryBytes = std::size_t{32} << 20;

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
};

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

std::uint32_t big_endian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

std::string hex(std::uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string name_of(const Chunk& chunk) { return std::string(chunk.type.data(), 4); }

// "chunk IDAT at byte 33", the way every fault in a chunk is placed.
std::string place(const Chunk& chunk) {
  return "chunk " + name_of(chunk) + " at byte " + std::to_string(chunk.offset);
}

Status fault(std::string text) { return Status::failure(std::move(text)); }

Status check_signature(Bytes file) {
  if (file.empty()) return fault("the file is empty");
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
  const std::size_t left = file.size() - offset;
  if (left < 8) {
    return fault("truncated at byte " + std::to_string(file.size()) +
                 ", inside the header of the chunk at byte " + std::to_string(offset));
  }
  const std::uint8_t* start = file.data() + offset;
  chunk.offset = offset;
  chunk.length = big_endian(start);
  const std::uint32_t type = big_endian(start + 4);
  if (!std::all_of(start + 4, start + 8, is_letter)) {
    return fault("the chunk at byte " + std::to_string(offset) + " has the invalid type " +
                 hex(type));
  }
  std::copy(start + 4, start + 8, chunk.type.begin());
  if (chunk.length > kLargestNumber) {
    return fault(place(chunk) + " declares " + std::to_string(chunk.length) +
                 " bytes of data, more than the 2^31 - 1 a chunk may hold");
  }
  if (std::size_t{chunk.length} + kChunkFrame > left) {
    return fault("truncated: " + place(chunk) + " declares " + std::to_string(chunk.length) +
                 " bytes of data, running to byte " + std::to_string(chunk.end()) +
                 ", but the file ends at byte " + std::to_string(file.size()));
  }
  return {};
}

Status check_crc(Bytes file, const Chunk& chunk) {
  const std::uint32_t stored = big_endian(file.data() + chunk.end() - 4);
  const std::uint32_t computed = detail::crc32(file.subspan(chunk.offset + 4, chunk.length + 4));
  if (stored == computed) return {};
  return fault("bad CRC in " + place(chunk) + ": stored " + hex(stored) + ", computed " +
               hex(computed));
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
  const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  if (pixels > kMostDecodedPixels) {
    return fault("IHDR declares " + std::to_string(header.width) + " x " +
                 std::to_string(header.height) + " = " + std::to_string(pixels) +
                 " pixels, more than the 2^28 this decoder accepts");
  }
  return {};
}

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
  if (is_critical(chunk) && !chunk.is("IDAT") && !chunk.is("PLTE") && !chunk.is("IEND")) {
    return fault("unknown critical " + place(chunk));
  }
  return {};
}

Status check_palette(const Chunk& chunk, const Header& header) {
  const std::uint32_t entries = chunk.length / 3;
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
Status take_chunk(Bytes file, const Chunk& chunk, Layout& layout) {
  if (Status crc = check_crc(file, chunk); !crc.ok()) return crc;
  if (chunk.is("IDAT")) {
    if (layout.image_data_begin == 0) layout.image_data_begin = chunk.offset;
    layout.image_data_end = chunk.end();
    layout.image_data_bytes += chunk.length;
    return {};
  }
  if (chunk.is("PLTE")) {
    if (Status palette = check_palette(chunk, layout.header); !palette.ok()) return palette;
    layout.palette = true;
    layout.palette_data = chunk.data();
    layout.palette_length = chunk.length;
    return {};
  }
  layout.ancillary = true;
  if (chunk.is("tRNS") && layout.image_data_begin == 0) layout.transparency = true;
  return {};
}

// Walks the chunks from the signature to IEND, checking every CRC.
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
  for (std::size_t offset = chunk.end(); offset < file.size(); offset = chunk.end()) {
    if (Status next = read_chunk(file, offset, chunk); !next.ok()) return next;
    if (Status position = check_position(chunk, layout, image_data_ended); !position.ok()) {
      return position;
    }
    if (chunk.is("IEND")) {
      if (Status complete = check_complete(layout); !complete.ok()) return complete;
      if (Status crc = check_crc(file, chunk); !crc.ok()) return crc;
      return check_end(file, chunk);
    }
    image_data_ended = layout.image_data_begin != 0 && !chunk.is("IDAT");
    if (Status taken = take_chunk(file, chunk, layout); !taken.ok()) return taken;
  }
  if (Status complete = check_complete(layout); !complete.ok()) return complete;
  return fault("truncated at byte " + std::to_string(file.size()) + ": no IEND chunk");
}

// ---- Stored image data ----------------------------------------------------------------------

std::string image_data_place(const Layout& layout) {
  return "the IDAT chunks from byte " + std::to_string(layout.image_data_begin) + " to " +
         std::to_string(layout.image_data_end);
}

// The data of the IDAT chunks, which the walk found whole and next to each other, as one stream.
class ImageData {
 public:
  ImageData(Bytes file, const Layout& layout)
      : file_(file), next_chunk_(layout.image_data_begin), end_(layout.image_data_end) {}

  // Hands the next `count` bytes to `take` in pieces that each lie in one chunk; false when the
  // stream holds fewer.
  template <typename Take>
  bool take(std::size_t count, Take&& take) {
    while (count > 0) {
      if (left_ == 0 && !enter_next_chunk()) return false;
      const std::size_t piece = std::min(count, left_);
      take(file_.subspan(at_, piece));
      at_ += piece;
      left_ -= piece;
      count -= piece;
    }
    return true;
  }

  bool read(std::uint8_t* out, std::size_t count) {
    return take(count, [&out](Bytes piece) { out = std::copy(piece.begin(), piece.end(), out); });
  }

  bool at_end() {
    while (left_ == 0) {
      if (!enter_next_chunk()) return true;
    }
    return false;
  }

 private:
  bool enter_next_chunk() {
    if (next_chunk_ >= end_) return false;
    left_ = big_endian(file_.data() + next_chunk_);
    at_ = next_chunk_ + 8;
    next_chunk_ = at_ + left_ + 4;
    return true;
  }

  Bytes file_;
  std::size_t next_chunk_;
  std::size_t end_;
  std::size_t at_ = 0;
  std::size_t left_ = 0;
};

bool is_zlib_header(const std::uint8_t (&header)[2]) {
  const bool deflate = (header[0] & 0x0F) == 8 && (header[0] >> 4) <= 7;
  const bool preset_dictionary = (header[1] & 0x20) != 0;
  return deflate && !preset_dictionary && (header[0] * 256 + header[1]) % 31 == 0;
}

// Whether the zlib stream is made of stored blocks only, as the core's files are; for one that
// is, `fault` tells whether its Adler-32 is wrong. The bytes of such a stream lie in the file, so
// its checksum is taken here, with the core's fast one, and libspng is spared taking it again.
bool is_stored_stream(Bytes file, const Layout& layout, Status& fault) {
  ImageData data(file, layout);
  std::uint8_t header[2];
  if (!data.read(header, 2) || !is_zlib_header(header)) return false;
  std::uint32_t adler = 1;
  const auto sum = [&adler](Bytes piece) { adler = detail::adler32_update(adler, piece); };
  for (bool last = false; !last;) {
    std::uint8_t block[5];
    if (!data.read(block, 5) || (block[0] & 0x06) != 0) return false;
    last = (block[0] & 1) != 0;
    const std::uint32_t length = block[1] | std::uint32_t{block[2]} << 8;
    const std::uint32_t complement = block[3] | std::uint32_t{block[4]} << 8;
    if ((length ^ complement) != 0xFFFF || !data.take(length, sum)) return false;
  }
  std::uint8_t trailer[4];
  if (!data.read(trailer, 4) || !data.at_end()) return false;
  if (const std::uint32_t stored = big_endian(trailer); stored != adler) {
    fault = Status::failure("broken zlib stream in " + image_data_place(layout) +
                            ": Adler-32 stored " + hex(stored) + ", computed " + hex(adler));
  }
  return true;
}

// ---- Decoding with libspng -------------------------------------------------------------------

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

std::string libspng_fault(int code, const std::string& image_data) {
  switch (code) {
    case SPNG_EZLIB:
    case SPNG_EIDAT_STREAM:
      return "broken zlib stream in " + image_data + " (" + spng_strerror(code) + ")";
    case SPNG_EIDAT_TOO_SHORT:
      return "too little image data in " + image_data + " for the picture IHDR declares";
    case SPNG_EFILTER:
      return "a row in " + image_data + " has an unknown filter type";
    case SPNG_EMEM:
    case SPNG_ECHUNK_LIMITS:
      return "the text, profile and other ancillary chunks need more than the " +
             std::to_string(kAncillaryBytes >> 20) + " MiB this decoder grants them, or more " +
             "than 1000 of them";
    default:
      return std::string("libspng refuses the file: ") + spng_strerror(code) + " (error " +
             std::to_string(code) + ")";
  }
}

std::string decoding_fault(int code, const Layout& layout) {
  return libspng_fault(code, image_data_place(layout));
}

bool set_checksum_action(spng_ctx* context, bool checked) {
  // Using a CRC unchecked also leaves the Adler-32 unchecked.
  const int action = checked ? SPNG_CRC_USE : SPNG_CRC_ERROR;
  return spng_set_crc_action(context, action, action) == 0;
}

// `checked`: every checksum of the file has been verified already.
Context open_context(Bytes file, bool checked) {
  Context context(spng_ctx_new(0));
  if (!context) return context;
  spng_ctx* raw = context.get();
  // The header is checked already; these limits back that check up inside libspng.
  const auto side = static_cast<std::uint32_t>(std::min<std::uint64_t>(kLargestNumber,
                                                                       kMostDecodedPixels));
  const bool limited = spng_set_image_limits(raw, side, side) == 0 &&
                       spng_set_chunk_limits(raw, kAncillaryBytes, kAncillaryBytes) == 0 &&
                       set_checksum_action(raw, checked) &&
                       spng_set_png_buffer(raw, file.data(), file.size()) == 0;
  if (!limited) context.reset();
  return context;
}

// ---- From libspng's rows to Rgb pixels ------------------------------------------------------

// Straight RGBA, 8 bits a channel, composited over black: each channel c becomes c * a / 255
// rounded to nearest (never a tie: 255 is odd).
Rgb composite8(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return (r * a + 127) / 255 << 16 | (g * a + 127) / 255 << 8 | (b * a + 127) / 255;
}

// In place: the RGBA bytes libspng wrote over `pixels` become the Rgb values.
void rgba8_to_pixels(std::span<Rgb> pixels, bool alpha) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(pixels.data());
  if (!alpha) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint8_t* p = bytes + 4 * i;
      pixels[i] = Rgb{p[0]} << 16 | Rgb{p[1]} << 8 | Rgb{p[2]};
    }
    return;
  }
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t* p = bytes + 4 * i;
    pixels[i] = composite8(p[0], p[1], p[2], p[3]);
  }
}

// 255 * c * a / 65535^2 rounded to nearest, in 64 bits (the product is below 2^41); never a tie,
// as 65535^2 is odd. With a = 65535 it is (c * 255 + 32767) / 65535.
std::uint32_t channel16(std::uint64_t c, std::uint64_t a) {
  constexpr std::uint64_t kScale = std::uint64_t{65535} * 65535;
  return static_cast<std::uint32_t>((c * a * 255 + kScale / 2) / kScale);
}

void rgba16_to_pixels(const std::uint16_t* rgba, std::span<Rgb> pixels) {
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint16_t* p = rgba + 4 * i;
    pixels[i] = channel16(p[0], p[3]) << 16 | channel16(p[1], p[3]) << 8 | channel16(p[2], p[3]);
  }
}

bool has_alpha(const Layout& layout) {
  return layout.transparency || layout.header.colour == kGreyAlpha ||
         layout.header.colour == kTrueColourAlpha;
}

void rgb8_to_pixels(const std::uint8_t* rgb, std::span<Rgb> pixels) {
  detail::rgb_to_pixels(rgb, pixels.size(), pixels.data());
}

// The format libspng gives each row in, and how its rows become pixels. Opaque 8-bit indices are
// taken as they are and looked up here, which is faster than libspng's expansion.
enum class RowKind { Rgb8, Rgba8, Rgba16, Indexed8 };

RowKind row_kind(const Layout& layout) {
  if (layout.header.depth == 16) return RowKind::Rgba16;
  if (layout.header.colour == kIndexed && layout.header.depth == 8 && !layout.transparency) {
    return RowKind::Indexed8;
  }
  return has_alpha(layout) ? RowKind::Rgba8 : RowKind::Rgb8;
}

// Every index to its colour; an index past the palette's end gives black, as libspng's
// expansion does.
std::array<Rgb, 256> palette_colours(spng_ctx* context) {
  std::array<Rgb, 256> colours{};
  spng_plte palette{};
  if (spng_get_plte(context, &palette) != 0) return colours;
  for (std::uint32_t i = 0; i < palette.n_entries && i < colours.size(); ++i) {
    const spng_plte_entry& entry = palette.entries[i];
    colours[i] = Rgb{entry.red} << 16 | Rgb{entry.green} << 8 | Rgb{entry.blue};
  }
  return colours;
}

int row_format(RowKind kind) {
  switch (kind) {
    case RowKind::Rgb8: return SPNG_FMT_RGB8;
    case RowKind::Rgba8: return SPNG_FMT_RGBA8;
    case RowKind::Rgba16: return SPNG_FMT_RGBA16;
    case RowKind::Indexed8: return SPNG_FMT_PNG;
  }
  return SPNG_FMT_RGB8;
}

// Where decoded rows go: into a whole picture, or one at a time to a caller.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // The width pixels to write row y into.
  virtual std::span<Rgb> row(std::size_t y) = 0;
  // Row y is written.
  virtual void done(std::size_t y) = 0;
  // The whole picture to write at once, or nothing when the sink keeps only a row.
  virtual std::span<Rgb> whole() = 0;
};

class PictureSink final : public RowSink {
 public:
  explicit PictureSink(const Header& header)
      : width_(header.width), pixels_(std::size_t{header.width} * header.height) {}
  std::span<Rgb> row(std::size_t y) override {
    return std::span(pixels_).subspan(y * width_, width_);
  }
  void done(std::size_t) override {}
  std::span<Rgb> whole() override { return pixels_; }
  std::vector<Rgb> take() { return std::move(pixels_); }

 private:
  std::size_t width_;
  std::vector<Rgb> pixels_;
};

class HandedRowSink final : public RowSink {
 public:
  HandedRowSink(const Header& header, const PngRowHandler& handler)
      : handler_(handler), line_(header.width) {}
  std::span<Rgb> row(std::size_t) override { return line_; }
  void done(std::size_t y) override { handler_(static_cast<std::uint32_t>(y), line_); }
  std::span<Rgb> whole() override { return {}; }

 private:
  const PngRowHandler& handler_;
  std::vector<Rgb> line_;
};

// Rows one by one: RGB through one row of bytes, RGBA8 over the row's own pixels, RGBA16
// through one row of samples.
int decode_rows(spng_ctx* context, const Layout& layout, RowSink& sink) {
  const std::size_t width = layout.header.width;
  const RowKind kind = row_kind(layout);
  int code = spng_decode_image(context, nullptr, 0, row_format(kind),
                               SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
  const std::array<Rgb, 256> colours =
      kind == RowKind::Indexed8 ? palette_colours(context) : std::array<Rgb, 256>{};
  std::vector<std::uint8_t> bytes(kind == RowKind::Rgb8 ? 3 * width
                                  : kind == RowKind::Indexed8 ? width
                                                               : 0);
  std::vector<std::uint16_t> samples(kind == RowKind::Rgba16 ? 4 * width : 0);
  for (std::size_t y = 0; code == 0 && y < layout.header.height; ++y) {
    const std::span<Rgb> line = sink.row(y);
    switch (kind) {
      case RowKind::Rgb8:
        code = spng_decode_row(context, bytes.data(), bytes.size());
        if (code == 0 || code == SPNG_EOI) rgb8_to_pixels(bytes.data(), line);
        break;
      case RowKind::Rgba8:
        code = spng_decode_row(context, line.data(), line.size_bytes());
        if (code == 0 || code == SPNG_EOI) rgba8_to_pixels(line, true);
        break;
      case RowKind::Rgba16:
        code = spng_decode_row(context, samples.data(), samples.size() * sizeof(std::uint16_t));
        if (code == 0 || code == SPNG_EOI) rgba16_to_pixels(samples.data(), line);
        break;
      case RowKind::Indexed8:
        code = spng_decode_row(context, bytes.data(), bytes.size());
        if (code != 0 && code != SPNG_EOI) break;
        for (std::size_t x = 0; x < width; ++x) line[x] = colours[bytes[x]];
        break;
    }
    if (code == 0 || code == SPNG_EOI) sink.done(y);
  }
  return code == SPNG_EOI ? 0 : code;
}

// The whole picture at once, which libspng deinterlaces.
int decode_interlaced(spng_ctx* context, const Layout& layout, std::span<Rgb> pixels) {
  if (layout.header.depth != 16) {
    const int code = spng_decode_image(context, pixels.data(), pixels.size_bytes(),
                                       SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (code == 0) rgba8_to_pixels(pixels, has_alpha(layout));
    return code;
  }
  std::vector<std::uint16_t> rgba(4 * pixels.size());
  const int code = spng_decode_image(context, rgba.data(), rgba.size() * sizeof(std::uint16_t),
                                     SPNG_FMT_RGBA16, SPNG_DECODE_TRNS);
  if (code == 0) rgba16_to_pixels(rgba.data(), pixels);
  return code;
}

// Into the sink's whole picture, or through a picture of its own handed out row by row.
int decode_interlaced(spng_ctx* context, const Layout& layout, RowSink& sink) {
  if (const std::span<Rgb> whole = sink.whole(); !whole.empty()) {
    return decode_interlaced(context, layout, whole);
  }
  PictureSink picture(layout.header);
  const int code = decode_interlaced(context, layout, picture.whole());
  for (std::size_t y = 0; code == 0 && y < layout.header.height; ++y) {
    std::ranges::copy(picture.row(y), sink.row(y).begin());
    sink.done(y);
  }
  return code;
}

Status decode_with_libspng(Bytes file, const Layout& layout, RowSink& sink) {
  Status sum;
  const bool stored = is_stored_stream(file, layout, sum);
  if (!sum.ok()) return sum;
  const Context context = open_context(file, stored);
  if (!context) return fault("libspng could not set up a decoder");
  int code = layout.header.interlace == 0 ? decode_rows(context.get(), layout, sink)
                                          : decode_interlaced(context.get(), layout, sink);
  // The chunks after the image data, to IEND.
  if (code == 0) code = spng_decode_chunks(context.get());
  if (code != 0) return fault(decoding_fault(code, layout));
  return {};
}

// ---- The fast path: libdeflate, and the rows unfiltered here ---------------------------------
// libspng inflates through zlib, at some 0.7 GB/s on rendered pictures, where libdeflate
// reaches 12 GB/s on their long matches. So the pictures this library writes (8-bit palette
// indices or RGB, not interlaced, no transparency, no ancillary chunks) are inflated whole by
// libdeflate and unfiltered here. A stream libdeflate does not inflate to exactly the rows, or a
// row of an unknown filter type, goes to libspng instead, whose verdict then stands.

bool takes_fast_path(const Layout& layout) {
  const Header& header = layout.header;
  return header.depth == 8 && header.interlace == 0 && !layout.transparency &&
         !layout.ancillary && (header.colour == kIndexed || header.colour == kTrueColour);
}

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

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

// Whether the whole stream inflates to exactly `out.size()` bytes, its Adler-32 right.
bool inflate_exactly(Bytes stream, std::span<std::uint8_t> out) {
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  std::size_t consumed = 0;
  return decompressor &&
         libdeflate_zlib_decompress_ex(decompressor.get(), stream.data(), stream.size(),
                                       out.data(), out.size(), &consumed,
                                       nullptr) == LIBDEFLATE_SUCCESS &&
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

// Hands every row to the sink, or none and answers false when libspng must judge the file.
bool decode_fast(Bytes file, const Layout& layout, RowSink& sink) {
  const std::size_t height = layout.header.height;
  const bool indexed = layout.header.colour == kIndexed;
  const std::size_t pixel_bytes = indexed ? 1 : 3;
  const std::size_t row_bytes = std::size_t{layout.header.width} * pixel_bytes;
  const std::size_t stride = row_bytes + 1;
  std::vector<std::uint8_t> copy;
  const Bytes stream = image_stream(file, layout, copy);
  const auto rows = std::make_unique_for_overwrite<std::uint8_t[]>(stride * height);
  if (!inflate_exactly(stream, {rows.get(), stride * height})) return false;
  for (std::size_t y = 0; y < height; ++y) {
    if (rows[y * stride] > 4) return false;
  }
  const std::array<Rgb, 256> colours = indexed ? plte_colours(file, layout)
                                               : std::array<Rgb, 256>{};
  const std::uint8_t* above = nullptr;
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = rows.get() + y * stride + 1;
    detail::unfilter_row(row[-1], row, above, row_bytes, pixel_bytes);
    const std::span<Rgb> line = sink.row(y);
    if (indexed) {
      look_up_indices(row, line, colours);
    } else {
      rgb8_to_pixels(row, line);
    }
    sink.done(y);
    above = row;
  }
  return true;
}

enum class Path { Fastest, LibspngOnly };

// Walks the chunks, then decodes into the sink the sink's `make` creates once the header is known.
template <typename MakeSink, typename Finish>
Status decode_into(Bytes file, Path path, MakeSink&& make, Finish&& finish) {
  Layout layout;
  if (Status walked = walk_chunks(file, layout); !walked.ok()) return walked;
  try {
    auto sink = make(layout.header);
    const bool fast = path == Path::Fastest && takes_fast_path(layout) &&
                      decode_fast(file, layout, sink);
    if (!fast) {
      if (Status decoded = decode_with_libspng(file, layout, sink); !decoded.ok()) return decoded;
    }
    finish(layout.header, sink);
    return {};
  } catch (const std::bad_alloc&) {
    return fault("out of memory for " + std::to_string(layout.header.width) + " x " +
                 std::to_string(layout.header.height) + " pixels");
  }
}

Status decode_picture(Bytes file, Path path, Image& out) {
  out = Image{};
  return decode_into(
      file, path, [](const Header& header) { return PictureSink(header); },
      [&out](const Header& header, PictureSink& sink) {
        out.width = header.width;
        out.height = header.height;
        out.pixels = sink.take();
      });
}

}  // namespace

Status decode_png(std::span<const std::uint8_t> bytes, Image& out) {
  return decode_picture(bytes, Path::Fastest, out);
}

Status decode_png_rows(std::span<const std::uint8_t> bytes, const PngSizeHandler& size,
                       const PngRowHandler& row) {
  return decode_into(
      bytes, Path::Fastest,
      [&](const Header& header) {
        size(header.width, header.height);
        return HandedRowSink(header, row);
      },
      [](const Header&, HandedRowSink&) {});
}

Status detail::decode_png_with_libspng(std::span<const std::uint8_t> bytes, Image& out) {
  return decode_picture(bytes, Path::LibspngOnly, out);
}

}  // namespace tarnic
