// decode_png of any bytes, and of the same bytes with every chunk's CRC made right, so that the
// mutations also reach the header checks, the zlib stream and the rows behind the CRCs. A decode
// either fails with an error text and an empty image, or gives width x height pixels of 24 bits
// within the pixel limit; it gives the same answer twice, and a small picture it gives comes
// back unchanged through the core's stored file. Its fast path (libdeflate, rows unfiltered by
// the decoder) gives what libspng alone gives whenever both decode.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "support.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"
#include "tarnic/png.hpp"
#include "tarnic/internal/stored_png.hpp"
#include "tarnic/internal/checksum.hpp"

namespace tarnic::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pictures up to this many pixels are also stored and decoded again.
constexpr std::uint64_t kRoundTripPixels = 1 << 16;

std::uint32_t big_endian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

// The bytes with the CRC of every whole chunk after the first 8 bytes recomputed.
Bytes with_right_crcs(std::span<const std::uint8_t> data) {
  Bytes file(data.begin(), data.end());
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint64_t length = big_endian(file.data() + at);
    if (length > file.size() - at - 12) break;
    const std::size_t crc_at = at + 8 + static_cast<std::size_t>(length);
    const std::uint32_t crc =
        detail::crc32(std::span(file).subspan(at + 4, static_cast<std::size_t>(length) + 4));
    for (int i = 0; i < 4; ++i) file[crc_at + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at = crc_at + 4;
  }
  return file;
}

void check_round_trip(const Image& image) {
  if (std::uint64_t{image.width} * image.height > kRoundTripPixels) return;
  Canvas canvas(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
  canvas.draw_image(0, 0, canvas.width(), canvas.height(), image.pixels);
  Image again;
  expect(decode_png(detail::encode_png(canvas), again).ok(), "the stored file decodes");
  expect(again == image, "the stored file gives the same pixels");
}

void check_decode(std::span<const std::uint8_t> file) {
  Image image{2, 1, {0x123456, 0x654321}};
  const Status decoded = decode_png(file, image);
  Image again{1, 1, {7}};
  const Status repeated = decode_png(file, again);
  expect(decoded.ok() == repeated.ok() && decoded.error() == repeated.error() && image == again,
         "decoding is deterministic");
  Image reference;
  if (decoded.ok() && detail::decode_png_with_libspng(file, reference).ok()) {
    expect(reference == image, "the fast path gives libspng's pixels");
  }
  if (!decoded.ok()) {
    expect(!decoded.error().empty(), "a failure has an error text");
    expect(image == Image{}, "a failure leaves the image empty");
    return;
  }
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  expect(pixels > 0 && pixels <= kMostDecodedPixels, "the size is within the limit");
  expect(image.pixels.size() == pixels, "width x height pixels");
  for (const Rgb pixel : image.pixels) expect(pixel <= 0xFFFFFF, "pixels of 24 bits");
  check_round_trip(image);
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnic::fuzz;
  const std::span<const std::uint8_t> input(data, size);
  check_decode(input);
  const Bytes repaired = with_right_crcs(input);
  if (!std::equal(repaired.begin(), repaired.end(), input.begin())) check_decode(repaired);
  return 0;
}
