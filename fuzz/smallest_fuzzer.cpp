// The cheapest-parse deflater and the Smallest PNG it writes. Any bytes deflate to a zlib stream
// that inflates to them, the same stream every time; and a small picture made from the bytes, of a
// few colours (palette indices) or of many (RGB rows), is written by Smallest to a file that
// decodes to its pixels and is no larger than Best's.

#include <libdeflate.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "optimal_deflate.hpp"
#include "support.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"

namespace tarnic::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pictures are at most this wide and high: Smallest tries many filterings of each.
constexpr std::uint32_t kLargestSide = 64;

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* decompressor) const noexcept {
    libdeflate_free_decompressor(decompressor);
  }
};

void check_deflate(std::span<const std::uint8_t> raw) {
  const Bytes stream = detail::optimal_zlib_stream(raw);
  expect(stream == detail::optimal_zlib_stream(raw), "the same stream every time");
  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
      libdeflate_alloc_decompressor());
  expect(decompressor != nullptr, "a decompressor");
  Bytes inflated(raw.size() + 1);
  std::size_t size = 0;
  const libdeflate_result result = libdeflate_zlib_decompress(
      decompressor.get(), stream.data(), stream.size(), inflated.data(), inflated.size(), &size);
  expect(result == LIBDEFLATE_SUCCESS, "the stream inflates");
  expect(size == raw.size() && std::equal(raw.begin(), raw.end(), inflated.begin()),
         "the stream inflates to its input");
}

// The first byte gives the width and whether the pixels are of a few colours, one byte each, or
// of any colour, three bytes each; the rows the rest fills make the picture.
void check_smallest(std::span<const std::uint8_t> input) {
  if (input.empty()) return;
  const std::uint32_t width = input[0] % kLargestSide + 1;
  const bool few_colours = (input[0] & 0x40) == 0;
  const std::span<const std::uint8_t> bytes = input.subspan(1);
  const std::size_t per_pixel = few_colours ? 1 : 3;
  const auto height = static_cast<std::uint32_t>(
      std::clamp<std::size_t>(bytes.size() / per_pixel / width, 1, kLargestSide));
  std::vector<Rgb> pixels(std::size_t{width} * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const auto byte = [&](std::size_t k) {
      const std::size_t at = i * per_pixel + k;
      return at < bytes.size() ? Rgb{bytes[at]} : Rgb{0};
    };
    pixels[i] = few_colours ? (byte(0) % 16) * 0x0F0F0F : byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  Canvas canvas(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  canvas.draw_image(0, 0, canvas.width(), canvas.height(), pixels);
  const Bytes smallest = encode_png(canvas, {PngCompression::Smallest});
  const Bytes best = encode_png(canvas, {PngCompression::Best});
  expect(smallest.size() <= best.size(), "Smallest is no larger than Best");
  Image image;
  expect(decode_png(smallest, image).ok(), "Smallest's file decodes");
  expect(image.width == width && image.height == height && image.pixels == pixels,
         "Smallest's file holds the pixels");
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  tarnic::fuzz::check_deflate(input);
  tarnic::fuzz::check_smallest(input);
  return 0;
}
