// The screenshot writer. The file is laid out in one buffer of its final size: the raw image data
// goes straight into its stored deflate blocks, and each block is summed for the Adler-32 and the
// IDAT CRC as soon as it is complete, while it is still in cache. The buffer is then saved whole
// (file_output.hpp), so a failed save leaves the file that was there.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tarnic/internal/checksum.hpp"
#include "tarnic/internal/escape.hpp"
#include "tarnic/internal/file_output.hpp"
#include "tarnic/internal/huge_pages.hpp"
#include "tarnic/internal/rgb_rows.hpp"
#include "tarnic/internal/stored_png.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/png.hpp"

namespace tarnic {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
constexpr std::array<std::uint8_t, 5> kImageFormat = {8, 2, 0, 0, 0};
// Deflate with a 32 KiB window at the fastest level, no dictionary.
constexpr std::array<std::uint8_t, 2> kZlibHeader = {0x78, 0x01};
// A stored deflate block carries at most this many bytes: its LEN field is 16 bits.
constexpr std::uint64_t kMaxStoredBlock = 65535;
constexpr std::uint64_t kStoredBlockHeader = 5;
// Readers refuse chunks whose length does not fit in 31 bits.
constexpr std::uint64_t kMaxChunkLength = 0x7FFFFFFF;
constexpr std::size_t kImageHeaderChunk = 12 + 13;
// Length and type before a chunk's data, CRC after it.
constexpr std::size_t kChunkFraming = 12;

std::string size_text(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::uint8_t* put_be32(std::uint8_t* out, std::uint32_t value) noexcept {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
  return out + 4;
}

std::uint8_t* put_le16(std::uint8_t* out, std::uint16_t value) noexcept {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
  return out + 2;
}

template <std::size_t N>
std::uint8_t* put(std::uint8_t* out, const std::array<std::uint8_t, N>& bytes) noexcept {
  return std::copy(bytes.begin(), bytes.end(), out);
}

std::uint8_t* put(std::uint8_t* out, std::string_view type) noexcept {
  return std::copy(type.begin(), type.end(), out);
}

// Sizes of the parts of the file for one image.
struct Layout {
  std::uint64_t row_size;
  std::uint64_t raw_size;
  std::uint64_t zlib_size;
  std::uint64_t file_size;
};

// Every row is a filter-type byte and the pixels; the zlib stream is two header bytes, five bytes
// framing each block, the raw data and the Adler-32.
Layout layout_of(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t row_size = 1 + 3 * std::uint64_t{width};
  const std::uint64_t raw_size = row_size * height;
  const std::uint64_t blocks = (raw_size + kMaxStoredBlock - 1) / kMaxStoredBlock;
  const std::uint64_t zlib_size = kZlibHeader.size() + kStoredBlockHeader * blocks + raw_size + 4;
  const std::uint64_t file_size =
      kSignature.size() + kImageHeaderChunk + kChunkFraming + zlib_size + kChunkFraming;
  return {row_size, raw_size, zlib_size, file_size};
}

// Refuses what would give a broken file; answers success otherwise.
Status check_size(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) {
    return Status::failure("cannot encode screenshot: image size " + size_text(width, height) +
                           " has no pixels");
  }
  // Dividing first keeps the row count times the row size from overflowing.
  const std::uint64_t row_size = 1 + 3 * std::uint64_t{width};
  if (row_size > kMaxChunkLength / height || layout_of(width, height).zlib_size > kMaxChunkLength) {
    return Status::failure("cannot encode screenshot: image size " + size_text(width, height) +
                           " is too large for one PNG data chunk");
  }
  return {};
}

// Also refuses an `rgb` too short for the image, which would be read past its end.
Status check_image(std::uint32_t width, std::uint32_t height, std::size_t rgb_size) {
  if (Status size = check_size(width, height); !size.ok()) {
    return size;
  }
  const std::uint64_t needed = 3 * std::uint64_t{width} * height;
  if (rgb_size < needed) {
    return Status::failure("cannot encode screenshot: image size " + size_text(width, height) +
                           " needs " + std::to_string(needed) + " RGB bytes, got " +
                           std::to_string(rgb_size));
  }
  return {};
}

std::uint8_t* put_chunk(std::uint8_t* out, std::string_view type,
                        std::span<const std::uint8_t> data) noexcept {
  std::uint8_t* const checked = put_be32(out, static_cast<std::uint32_t>(data.size()));
  out = std::copy(data.begin(), data.end(), put(checked, type));
  return put_be32(out, detail::crc32({checked, out}));
}

std::uint8_t* put_image_header(std::uint8_t* out, std::uint32_t width, std::uint32_t height) {
  std::array<std::uint8_t, 13> data{};
  put(put_be32(put_be32(data.data(), width), height), kImageFormat);
  return put_chunk(out, "IHDR", data);
}

// Writes the IDAT chunk in place: the raw image data goes into stored blocks as it arrives, and
// a block is summed as soon as its last byte is in.
class ImageData {
 public:
  // `chunk` is where the chunk starts; the chunk holds a zlib stream over `raw_size` bytes.
  ImageData(std::uint8_t* chunk, const Layout& layout) noexcept
      : unsummed_(put_be32(chunk, static_cast<std::uint32_t>(layout.zlib_size))),
        raw_left_(layout.raw_size) {
    next_ = put(put(unsummed_, "IDAT"), kZlibHeader);
    begin_block();
  }

  // Room for the next `size` raw bytes when they all fall in the current block, else null.
  [[nodiscard]] std::uint8_t* window(std::size_t size) const noexcept {
    return size <= block_left_ ? next_ : nullptr;
  }

  // Takes the `size` bytes written into the last window.
  void advance(std::size_t size) noexcept {
    next_ += size;
    block_left_ -= size;
    if (block_left_ == 0) end_block();
  }

  void append(std::span<const std::uint8_t> bytes) noexcept {
    while (!bytes.empty()) {
      const std::size_t piece = std::min(bytes.size(), block_left_);
      std::memcpy(next_, bytes.data(), piece);
      advance(piece);
      bytes = bytes.subspan(piece);
    }
  }

  // After the last raw byte: the Adler-32 and the CRC close the chunk.
  std::uint8_t* finish() noexcept {
    std::uint8_t* const end = put_be32(next_, sums_.adler);
    return put_be32(end, detail::crc32_update(sums_.crc, {unsummed_, end}));
  }

 private:
  void begin_block() noexcept {
    block_left_ = static_cast<std::size_t>(std::min(raw_left_, kMaxStoredBlock));
    raw_left_ -= block_left_;
    const auto length = static_cast<std::uint16_t>(block_left_);
    *next_ = raw_left_ == 0 ? 1 : 0;  // BFINAL on the last block, type 00 (stored)
    next_ = put_le16(put_le16(next_ + 1, length), static_cast<std::uint16_t>(~length));
    block_ = next_;
  }

  void end_block() noexcept {
    // The CRC also covers the chunk and block headers before the block's raw bytes.
    sums_.crc = detail::crc32_update(sums_.crc, {unsummed_, block_});
    sums_ = detail::checksums_update(sums_, {block_, next_});
    unsummed_ = next_;
    if (raw_left_ != 0) begin_block();
  }

  std::uint8_t* unsummed_;  // first byte of the chunk the CRC has not covered
  std::uint8_t* next_;      // where the next raw byte goes
  std::uint8_t* block_ = nullptr;  // first raw byte of the current block
  std::size_t block_left_ = 0;
  std::uint64_t raw_left_;  // raw bytes for the blocks after the current one
  detail::Checksums sums_;  // the IDAT CRC up to unsummed_, the Adler-32 of the raw bytes so far
};

// Writes the whole file into `file`, which has room for layout_of(width, height).file_size bytes.
// `fill_row(row, out)` writes the 3 x width pixel bytes of a row. A row that fits in its stored
// block is written there directly; one that a block boundary cuts goes through a row buffer.
template <class FillRow>
void encode(std::uint32_t width, std::uint32_t height, std::uint8_t* file, FillRow fill_row) {
  const Layout layout = layout_of(width, height);
  std::uint8_t* out = put_image_header(put(file, kSignature), width, height);
  ImageData data(out, layout);
  const auto row_size = static_cast<std::size_t>(layout.row_size);
  Bytes cut_row;
  for (std::uint32_t row = 0; row < height; ++row) {
    if (std::uint8_t* direct = data.window(row_size)) {
      direct[0] = 0;  // filter type: none
      fill_row(row, direct + 1);
      data.advance(row_size);
    } else {
      cut_row.resize(row_size);
      cut_row[0] = 0;
      fill_row(row, cut_row.data() + 1);
      data.append(cut_row);
    }
  }
  put_chunk(data.finish(), "IEND", {});
}

void encode_rgb(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgb,
                std::uint8_t* file) {
  const std::size_t row_bytes = 3 * std::size_t{width};
  encode(width, height, file, [=](std::uint32_t row, std::uint8_t* out) {
    std::memcpy(out, rgb + row * row_bytes, row_bytes);
  });
}

using detail::pixels_to_rgb;

void encode_canvas(const Canvas& canvas, std::uint8_t* file) {
  encode(static_cast<std::uint32_t>(canvas.width()), static_cast<std::uint32_t>(canvas.height()),
         file, [&canvas](std::uint32_t row, std::uint8_t* out) {
           const std::span<const Rgb> pixels = canvas.row(static_cast<std::int32_t>(row));
           pixels_to_rgb(pixels.data(), pixels.size(), out);
         });
}

Status check_canvas(const Canvas& canvas) {
  return check_size(static_cast<std::uint32_t>(canvas.width()),
                    static_cast<std::uint32_t>(canvas.height()));
}

std::size_t file_size_of(std::uint32_t width, std::uint32_t height) {
  return static_cast<std::size_t>(layout_of(width, height).file_size);
}

// The file as a vector, for callers that keep it; the vector's memory is reused when it has room.
template <class Encode>
void encode_bytes(std::size_t size, Bytes& file, Encode encode_into) {
  file.resize(size);
  encode_into(file.data());
}

Status save_bytes(std::string_view path, std::span<const std::uint8_t> file) {
  const std::string target(path);
  if (const int failure = detail::write_file(target, file); failure != 0) {
    return Status::failure("cannot write screenshot " + target + ": " +
                           detail::describe_errno(failure));
  }
  return {};
}

// `encode_into(file)` fills the file of a width x height image once the image is known to be
// valid. The file is laid out in memory that is written once, so it takes no zero fill and sits
// on huge pages where the system has them.
template <class Encode>
Status save(std::string_view path, const Status& checked, std::uint32_t width,
            std::uint32_t height, Encode encode_into) {
  if (Status named = detail::check_png_path(path); !named.ok()) return named;
  if (!checked.ok()) return checked;
  const std::size_t size = file_size_of(width, height);
  const detail::PageBuffer<std::uint8_t> file = detail::allocate_page_buffer<std::uint8_t>(size);
  encode_into(file.get());
  return save_bytes(path, {file.get(), size});
}

}  // namespace

namespace detail {

// An errno is described by the generic category: on Windows the system category reads the number
// as a Windows error code, and 20 there is not ENOTDIR.
std::string describe_errno(int number) {
  const std::error_code error(number, std::generic_category());
  return error.message() + " (os error " + std::to_string(number) + ")";
}

// A raw NUL would end the report for any reader of C strings, and the escaped backslash keeps the
// text unambiguous.
std::string escaped_path(std::string_view path) {
  using namespace std::string_view_literals;
  return escaped(path, {"\\\0\n\r\t"sv, CodeForm::HexByte, true});
}

// The system calls take a terminated name: an embedded NUL would silently pick another file.
Status check_png_path(std::string_view path) {
  if (path.find('\0') == std::string_view::npos) return {};
  return Status::failure("cannot write screenshot " + escaped_path(path) +
                         ": the path contains a NUL byte");
}

Status save_png_file(std::string_view path, std::span<const std::uint8_t> file) {
  if (Status named = check_png_path(path); !named.ok()) return named;
  return save_bytes(path, file);
}

std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height,
                                     std::span<const std::uint8_t> rgb) {
  Bytes file;
  if (!check_image(width, height, rgb.size()).ok()) return file;
  encode_bytes(file_size_of(width, height), file,
               [&](std::uint8_t* out) { encode_rgb(width, height, rgb.data(), out); });
  return file;
}

std::vector<std::uint8_t> encode_png(const Canvas& canvas) {
  Bytes file;
  encode_png_into(canvas, file);
  return file;
}

}  // namespace detail

void encode_png_into(const Canvas& canvas, std::vector<std::uint8_t>& file) {
  if (!check_canvas(canvas).ok()) {
    file.clear();
    return;
  }
  encode_bytes(file_size_of(static_cast<std::uint32_t>(canvas.width()),
                            static_cast<std::uint32_t>(canvas.height())),
               file, [&](std::uint8_t* out) { encode_canvas(canvas, out); });
}

Status write_png(std::string_view path, std::uint32_t width, std::uint32_t height,
                 std::span<const std::uint8_t> rgb) {
  return save(path, check_image(width, height, rgb.size()), width, height,
              [&](std::uint8_t* file) { encode_rgb(width, height, rgb.data(), file); });
}

Status write_png(std::string_view path, const Canvas& canvas) {
  return save(path, check_canvas(canvas), static_cast<std::uint32_t>(canvas.width()),
              static_cast<std::uint32_t>(canvas.height()),
              [&](std::uint8_t* file) { encode_canvas(canvas, file); });
}

}  // namespace tarnic
