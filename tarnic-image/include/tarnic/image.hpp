#pragma once

/// \file
/// PNG files for repositories and tools: `encode_png` and `write_png` compress a canvas, and
/// `decode_png` and `read_png` read any 8- or 16-bit PNG back as `Rgb` pixels. The core's own
/// `write_png` (tarnic/png.hpp) keeps writing its stored files; this library is the one to link
/// where pictures are kept or compared.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/status.hpp"

namespace tarnic {

/// How hard `encode_png` compresses.
enum class PngCompression {
  /// Exactly the bytes of the core's `write_png`: one IDAT of stored deflate blocks.
  Stored,
  /// RGB rows under one fixed filter (None), coded in one pass that copies runs from the pixel to
  /// the left and the row above: about the stored encode time. Keeps the stored file where that
  /// would not be smaller.
  Fast,
  /// The smallest file the encoder finds in a few milliseconds: indexed colour in the fewest bits
  /// for at most 256 colours (palette in order of first appearance), a filter chosen per row, a
  /// strong deflate level.
  Best,
  /// For files that are kept (documentation, goldens): Best's colour type and depth, its rows
  /// under several filterings (Best's per-row choice and the smallest sum per row, each also
  /// leaning towards the filter of the row above, and each filter for every row), the one that
  /// deflates smallest at Best's level deflated again by the encoder's own cheapest parse, the
  /// smaller stream kept; never larger than Best, 20 to 25 times its time. The same bytes on
  /// every platform for a given libdeflate version.
  Smallest,
};

/// Options of `encode_png` and `write_png`.
struct PngOptions {
  /// How hard to compress.
  PngCompression compression = PngCompression::Best;
};

/// A decoded picture: `width` x `height` pixels, row-major, nothing between rows. A failed decode
/// leaves it empty: both sizes 0 and no pixels.
struct Image {
  std::uint32_t width = 0;   ///< Pixels per row.
  std::uint32_t height = 0;  ///< Rows.
  std::vector<Rgb> pixels;   ///< Pixel (x, y) is element x + y * width, as 0x00RRGGBB.

  /// Equal when the sizes and every pixel are.
  friend bool operator==(const Image&, const Image&) = default;
};

/// The most pixels `decode_png` and `read_png` accept: 2^28, a 16384 x 16384 picture (1 GiB of
/// pixels). A larger header is refused before anything is allocated for it.
inline constexpr std::uint64_t kMostDecodedPixels = std::uint64_t{1} << 28;

/// The longest file `read_png` reads: a stored 16-bit RGBA picture of `kMostDecodedPixels` pixels
/// with room for its framing, longer than any file the decoder can accept.
inline constexpr std::uint64_t kLongestPngFile =
    kMostDecodedPixels * 8 + (kMostDecodedPixels >> 10) + 65536;

/// The PNG file of the canvas's pixels (bits 16-23, 8-15 and 0-7 of each as R, G, B), compressed
/// as `options` asks. Every option decodes to the same pixels.
std::vector<std::uint8_t> encode_png(const Canvas& canvas, const PngOptions& options);

/// Saves `encode_png(canvas, options)` at `path` as the core's `write_png` saves its files:
/// missing parents created, the old file never destroyed by a failure, the same error texts.
Status write_png(std::string_view path, const Canvas& canvas, const PngOptions& options);

/// Decodes a PNG file held in memory into `out`: every colour type at every bit depth the format
/// allows (1, 2, 4, 8 and 16 bits of grey, 1 to 8 bits of palette index, 8 and 16 bits of RGB and
/// of the alpha types), interlaced or not, with or without a tRNS chunk. On failure `out` is left
/// empty and the error text names what is wrong and, for a fault in a chunk, the chunk and the
/// byte it starts at ("bad CRC in chunk IDAT at byte 57: stored 0x..., computed 0x...").
///
/// Each pixel is the nearest integer to 255 * c / m * a / m for each channel c, with a the alpha
/// (m where there is none) and m = 2^depth - 1: the picture composited over black, in exact
/// integers and without ties (m is odd). So 8-bit opaque samples stay as they are, 16-bit ones
/// become (v * 255 + 32767) / 65535 (not the high byte: 0xFF00 gives 254), an 8-bit sample under
/// alpha becomes (c * a + 127) / 255, smaller depths of grey scale to the full 0-255 range, and
/// a pixel that a tRNS colour makes transparent is black. Palette entries are 8-bit colours;
/// an index past the palette's end gives black. Gamma, colour profile and every other
/// ancillary chunk are checked but leave the pixels alone.
///
/// Refused, beside any broken structure: a header of zero size or of more than
/// `kMostDecodedPixels` pixels (before anything is allocated for it), any wrong chunk CRC (also
/// of ancillary chunks), a broken zlib stream or Adler-32, image data too short for the picture,
/// unknown critical chunks, chunks out of order, bytes after IEND, and ancillary chunks whose
/// kept contents (decompressed text, profiles) exceed 32 MiB. Memory stays within the pixels the
/// checked header declares (4 bytes each; 5 for 8-bit palette and 7 for 8-bit RGB pictures, whose
/// image data is inflated whole; 12 for an interlaced 16-bit picture), the file and those 32 MiB.
Status decode_png(std::span<const std::uint8_t> bytes, Image& out);

/// Told a picture's width and height before its rows.
using PngSizeHandler = std::function<void(std::uint32_t width, std::uint32_t height)>;
/// Given row y of a picture, its width pixels as 0x00RRGGBB, valid during the call.
using PngRowHandler = std::function<void(std::uint32_t y, std::span<const Rgb> pixels)>;

/// Decodes a PNG file as `decode_png` does but hands the picture out instead of keeping it:
/// `size` once the header is checked, then `row` for each row from the top, so that a caller
/// comparing or converting rows never holds the whole picture. Holds a row of pixels and, for a
/// picture this library writes (8-bit palette indices or RGB), the inflated image data: a byte a
/// pixel for indices, three for RGB; an interlaced picture is held whole. Fails as `decode_png`
/// does, with its error texts; rows handed out before a fault was found are then meaningless.
Status decode_png_rows(std::span<const std::uint8_t> bytes, const PngSizeHandler& size,
                       const PngRowHandler& row);

/// The memory `decode_png_rows` decodes in, kept from one call to the next, so that a caller
/// decoding picture after picture (a check, on each of its threads) allocates it and has its pages
/// touched once instead of once a picture. Empty until a decode needs it; grows to the largest
/// picture decoded with it. One decode at a time may use it; the rows handed out never depend on
/// what it held before.
class PngRowBuffers {
 public:
  PngRowBuffers() noexcept;
  /// Takes the memory of `other`, which may then only be destroyed or assigned to.
  PngRowBuffers(PngRowBuffers&& other) noexcept;
  /// Frees what this held and takes the memory of `other`, as the move constructor does.
  PngRowBuffers& operator=(PngRowBuffers&& other) noexcept;
  PngRowBuffers(const PngRowBuffers&) = delete;
  PngRowBuffers& operator=(const PngRowBuffers&) = delete;
  ~PngRowBuffers();

 private:
  struct Parts;
  friend Status decode_png_rows(std::span<const std::uint8_t> bytes, const PngSizeHandler& size,
                                const PngRowHandler& row, PngRowBuffers& buffers);
  std::unique_ptr<Parts> parts_;
};

/// `decode_png_rows` in `buffers`, with the same rows, results and error texts.
Status decode_png_rows(std::span<const std::uint8_t> bytes, const PngSizeHandler& size,
                       const PngRowHandler& row, PngRowBuffers& buffers);

/// Reads and decodes the PNG file at `path` (a FIFO too) as `decode_png` decodes bytes; every
/// error text reads "cannot read picture PATH: ..." and `out` is left empty. A file longer than
/// `kLongestPngFile` bytes is refused once that many have been read.
Status read_png(std::string_view path, Image& out);

namespace detail {
/// `decode_png` without its fast path: every file through libspng, to hold the fast path to.
Status decode_png_with_libspng(std::span<const std::uint8_t> bytes, Image& out);
}  // namespace detail

}  // namespace tarnic
