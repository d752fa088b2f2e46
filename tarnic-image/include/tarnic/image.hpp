#pragma once

/// \file
/// PNG files for repositories and tools: `encode_png` and `write_png` compress a canvas, and
/// `decode_png` and `read_png` read any 8- or 16-bit PNG back as `Rgb` pixels. The core's own
/// `write_png` (tarnic/png.hpp) keeps writing its stored files; this library is the one to link
/// where pictures are kept or compared.

#include <cstdint>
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
};

/// Options of `encode_png` and `write_png`.
struct PngOptions {
  /// How hard to compress.
  PngCompression compression = PngCompression::Best;
};

/// A decoded picture: `width` x `height` pixels, row-major, nothing between rows.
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

/// The PNG file of the canvas's pixels (bits 16-23, 8-15 and 0-7 of each as R, G, B), compressed
/// as `options` asks. Every option decodes to the same pixels.
std::vector<std::uint8_t> encode_png(const Canvas& canvas, const PngOptions& options);

/// Saves `encode_png(canvas, options)` at `path` as the core's `write_png` saves its files:
/// missing parents created, the old file never destroyed by a failure, the same error texts.
Status write_png(std::string_view path, const Canvas& canvas, const PngOptions& options);

/// Decodes a PNG file held in memory into `out`. On failure `out` is left empty and the error
/// text names what is wrong.
Status decode_png(std::span<const std::uint8_t> bytes, Image& out);

/// Reads and decodes the PNG file at `path`; the error texts name the path.
Status read_png(std::string_view path, Image& out);

}  // namespace tarnic
