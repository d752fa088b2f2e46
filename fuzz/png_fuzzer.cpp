// The stored PNG files of fuzzed small (and some large and huge) sizes, with full, short or longer
// pixel buffers. An image is refused exactly where write_png refuses it; an accepted one has
// exactly the size its stored blocks give, reads back with libpng as the same pixels, and is the
// very file that a canvas of those pixels gives. These checks run in memory. For one input in four
// write_png also saves the image into a temporary directory, over an older and longer file as
// often as not: a refused image leaves the path as it was, a written file holds the encoded bytes.
// The files cost more than the rest of a run; the writer fuzzer covers the saves' failures.

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "scratch.hpp"
#include "support/scratch_dir.hpp"
#include "support.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/internal/stored_png.hpp"
#include "tarnic/png.hpp"

namespace tarnic::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLargestBuffer = 3 * 300 * 300;
constexpr std::uint64_t kStoredBlock = 65535;

/// A side of up to 63 pixels, which every row layout already shows; one of 64 to 292 for about one
/// selector byte in four (several stored blocks need some 150 on both sides); or any 32-bit value.
std::uint32_t side(Reader& in) {
  const std::uint8_t selector = in.byte();
  if (selector < 192) return selector & 63u;
  if (selector < 250) return 64 + (selector - 192) * 4;
  return in.raw<std::uint32_t>();
}

std::uint64_t file_size(std::uint64_t width, std::uint64_t height) {
  const std::uint64_t raw = height * (1 + 3 * width);
  const std::uint64_t blocks = (raw + kStoredBlock - 1) / kStoredBlock;
  return 8 + 25 + 12 + (2 + 5 * blocks + raw + 4) + 12;
}

std::vector<std::uint8_t> read_back(std::span<const std::uint8_t> file, std::uint32_t width,
                                    std::uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  expect(png_image_begin_read_from_memory(&image, file.data(), file.size()) != 0,
         "libpng reads the header");
  expect(image.width == width && image.height == height, "the size reads back");
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  expect(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0,
         "libpng reads the pixels");
  png_image_free(&image);
  return rgb;
}

/// A canvas holding the pixels of `rgb`, with a top byte that the file must not show.
tarnic::Canvas canvas_of(std::uint32_t width, std::uint32_t height,
                         std::span<const std::uint8_t> rgb) {
  std::vector<tarnic::Rgb> pixels(std::size_t{width} * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = (0xA5u ^ static_cast<tarnic::Rgb>(i)) << 24 | tarnic::Rgb{rgb[3 * i]} << 16 |
                tarnic::Rgb{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  tarnic::Canvas canvas(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  canvas.draw_image(0, 0, canvas.width(), canvas.height(), pixels);
  return canvas;
}

/// `length` bytes repeating `pattern`, or i * 31 at each place i for none. A refused size still
/// comes with a buffer of kLargestBuffer bytes, so the repeats are copied, not made one at a time.
std::vector<std::uint8_t> repeated(std::span<const std::uint8_t> pattern, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  const std::size_t period = pattern.empty() ? 256 : pattern.size();
  std::size_t filled = std::min(period, length);
  for (std::size_t i = 0; i < filled; ++i) {
    bytes[i] = pattern.empty() ? static_cast<std::uint8_t>(i * 31) : pattern[i];
  }
  // `filled` stays a multiple of the period until the last copy.
  while (filled < length) {
    const std::size_t copied = std::min(filled, length - filled);
    std::copy_n(bytes.begin(), copied, bytes.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += copied;
  }
  return bytes;
}

/// The encoding's checks, without a file.
void check_encoded(std::span<const std::uint8_t> encoded, std::uint32_t width,
                   std::uint32_t height, std::span<const std::uint8_t> rgb) {
  expect(encoded.size() == file_size(width, height), "file size of the stored blocks");
  const std::vector<std::uint8_t> pixels = read_back(encoded, width, height);
  expect(std::equal(pixels.begin(), pixels.end(), rgb.begin()), "the pixels read back");
  std::vector<std::uint8_t> from_canvas;
  tarnic::encode_png_into(canvas_of(width, height, rgb), from_canvas);
  expect(std::equal(from_canvas.begin(), from_canvas.end(), encoded.begin(), encoded.end()),
         "a canvas of the same pixels gives the same file");
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnic::fuzz;
  Reader in(std::span(data, size));
  const std::uint32_t width = side(in);
  const std::uint32_t height = side(in);
  const std::uint8_t options = in.byte();
  const bool saved = in.byte() % 4 == 0;
  const bool nested = (options & 1) != 0;
  const bool older_file = (options & 2) != 0;
  const std::uint64_t needed = 3 * std::uint64_t{width} * height;
  // A buffer 1 to 4 bytes short, or one with 0 to 3 bytes to spare.
  const bool short_buffer = (options & 4) != 0;
  const std::int64_t full = static_cast<std::int64_t>(std::min(needed, kLargestBuffer));
  const std::int64_t change = (options >> 3) & 3;
  const std::int64_t length = short_buffer ? full - 1 - change : full + change;
  std::vector<std::uint8_t> pattern;
  while (!in.empty()) pattern.push_back(in.byte());
  const std::vector<std::uint8_t> rgb =
      repeated(pattern, static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));

  const bool acceptable =
      width > 0 && height > 0 && needed <= kLargestBuffer && rgb.size() >= needed;
  const std::vector<std::uint8_t> encoded = tarnic::detail::encode_png(width, height, rgb);
  expect(encoded.empty() != acceptable, "only a complete buffer of a non-empty image is encoded");
  if (acceptable) check_encoded(encoded, width, height, rgb);
  if (!saved) return 0;

  const Scratch scratch("tarnic-png-fuzz");
  const fs::path file = scratch.path() / (nested ? "shots/a/b.png" : "shot.png");
  // Longer than the new file, so that a file only partly replaced shows.
  const std::uintmax_t older_size = encoded.size() + 1 + (options >> 5);
  if (older_file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(older_size, 'x');
  }
  const tarnic::Status written = tarnic::write_png(file.string(), width, height, rgb);
  expect(written.ok() == acceptable, "only a complete buffer of a non-empty image is written");
  if (written.ok()) {
    expect(tarnic::test::read_bytes(file) == encoded, "the file holds the encoded bytes");
  } else {
    expect(written.error().starts_with("cannot encode screenshot: image size "), "refusal text");
    std::error_code missing;
    expect(
        fs::file_size(file, missing) == (older_file ? older_size : static_cast<std::uintmax_t>(-1)),
        "a refused image leaves the path as it was");
  }
  return 0;
}
