// The general path, through libspng.

#include "decode_general.hpp"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "decode_stored.hpp"
#include "tarnic/image.hpp"
#include "tarnic/internal/rgb_rows.hpp"

namespace tarnic::decoding {
namespace {

// The text, colour profiles and EXIF data that libspng keeps while decoding, decompressed: a
// larger total is refused rather than allocated, whatever the file claims.
constexpr std::size_t kAncillaryBytes = std::size_t{32} << 20;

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
        if (code == 0 || code == SPNG_EOI) {
          detail::rgb_to_pixels(bytes.data(), line.size(), line.data());
        }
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

}  // namespace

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

}  // namespace tarnic::decoding
