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

#if defined(__x86_64__)
#include <immintrin.h>
#define TARNIC_PNG_X86 1
#else
#define TARNIC_PNG_X86 0
#endif

#include "checksum.hpp"
#include "file_output.hpp"
#include "huge_pages.hpp"
#include "rgb_rows.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/options.hpp"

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

std::string describe_errno(int number) {
  const std::error_code error(number, std::system_category());
  return error.message() + " (os error " + std::to_string(number) + ")";
}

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

}  // namespace

// ---- Pixels to RGB bytes (rgb_rows.hpp) ------------------------------------------------------

namespace detail {
namespace {

// Bits 16-23, 8-15 and 0-7 of each pixel, in that order.
void rgb_portable(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  for (std::size_t i = 0; i < count; ++i, out += 3) {
    const Rgb pixel = pixels[i];
    out[0] = static_cast<std::uint8_t>(pixel >> 16);
    out[1] = static_cast<std::uint8_t>(pixel >> 8);
    out[2] = static_cast<std::uint8_t>(pixel);
  }
}

#if TARNIC_PNG_X86

// One byte shuffle turns four little-endian pixels into their twelve RGB bytes. Each 16-byte
// store runs 4 bytes past them, which the next store overwrites; the loop stops while the
// remaining pixels still own more than 16 bytes of `out`.
__attribute__((target("ssse3"))) void rgb_ssse3(const Rgb* pixels, std::size_t count,
                                                std::uint8_t* out) noexcept {
  const __m128i rgb_order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  std::size_t i = 0;
  for (; i + 6 <= count; i += 4, out += 12) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(four, rgb_order));
  }
  rgb_portable(pixels + i, count - i, out);
}

// The same shuffle in both 16-byte halves, then a permute of 4-byte words that closes the gap
// between the halves' twelve bytes. Each 32-byte store runs 8 bytes past its 24, so the loop runs
// while the remaining pixels own all 32.
__attribute__((target("avx2"))) void rgb_avx2(const Rgb* pixels, std::size_t count,
                                              std::uint8_t* out) noexcept {
  const __m256i rgb_order =
      _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4,
                       10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i close_gap = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  std::size_t i = 0;
  for (; i + 11 <= count; i += 8, out += 24) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
    const __m256i halves = _mm256_shuffle_epi8(eight, rgb_order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(halves, close_gap));
  }
  rgb_ssse3(pixels + i, count - i, out);
}

#define TARNIC_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte 3k + c of the result is byte 4k + 2 - c of the pixels: sixteen pixels' 48 bytes.
TARNIC_VBMI_TARGET __m512i rgb_of_sixteen(__m512i pixels) noexcept {
  const __m512i rgb_order = _mm512_set_epi8(
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // unused
      60, 61, 62, 56, 57, 58, 52, 53, 54, 48, 49, 50, 44, 45, 46, 40, 41, 42,  // pixels 15-10
      36, 37, 38, 32, 33, 34, 28, 29, 30, 24, 25, 26, 20, 21, 22,              // pixels 9-5
      16, 17, 18, 12, 13, 14, 8, 9, 10, 4, 5, 6, 0, 1, 2);                     // pixels 4-0
  // The masked form, because g++ 12 warns about the undefined start of the plain one.
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, rgb_order, pixels);
}

// Each full 64-byte store runs 16 bytes past its 48 while at least 22 pixels remain; the last
// pixels are read and written under masks, so nothing outside them is touched.
TARNIC_VBMI_TARGET void rgb_vbmi(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  std::size_t i = 0;
  for (; i + 22 <= count; i += 16, out += 48) {
    _mm512_storeu_si512(out, rgb_of_sixteen(_mm512_loadu_si512(pixels + i)));
  }
  for (; i < count; i += 16, out += 48) {
    const std::size_t left = std::min<std::size_t>(count - i, 16);
    const auto pixel_mask = static_cast<__mmask16>((1u << left) - 1);
    const __mmask64 byte_mask = (std::uint64_t{1} << (3 * left)) - 1;
    const __m512i sixteen = _mm512_maskz_loadu_epi32(pixel_mask, pixels + i);
    _mm512_mask_storeu_epi8(out, byte_mask, rgb_of_sixteen(sixteen));
  }
}

#endif  // TARNIC_PNG_X86

using RgbConversion = void (*)(const Rgb*, std::size_t, std::uint8_t*) noexcept;

RgbConversion fastest_rgb_conversion() noexcept {
#if TARNIC_PNG_X86
  if (has_pixels_to_rgb_vbmi()) return rgb_vbmi;
  if (has_pixels_to_rgb_avx2()) return rgb_avx2;
  if (has_pixels_to_rgb_ssse3()) return rgb_ssse3;
#endif
  return rgb_portable;
}

}  // namespace

// __builtin_cpu_supports also asks whether the system saves the registers a feature needs.
bool has_pixels_to_rgb_ssse3() noexcept {
#if TARNIC_PNG_X86
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
  return supported;
#else
  return false;
#endif
}

bool has_pixels_to_rgb_avx2() noexcept {
#if TARNIC_PNG_X86
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return supported;
#else
  return false;
#endif
}

bool has_pixels_to_rgb_vbmi() noexcept {
#if TARNIC_PNG_X86
  static const bool supported =
      (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") &&
                                 __builtin_cpu_supports("avx512bw") &&
                                 __builtin_cpu_supports("avx512vbmi"));
  return supported;
#else
  return false;
#endif
}

void pixels_to_rgb_portable(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  rgb_portable(pixels, count, out);
}

void pixels_to_rgb_ssse3(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_PNG_X86
  if (has_pixels_to_rgb_ssse3()) return rgb_ssse3(pixels, count, out);
#endif
  rgb_portable(pixels, count, out);
}

void pixels_to_rgb_avx2(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_PNG_X86
  if (has_pixels_to_rgb_avx2()) return rgb_avx2(pixels, count, out);
#endif
  rgb_portable(pixels, count, out);
}

void pixels_to_rgb_vbmi(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
#if TARNIC_PNG_X86
  if (has_pixels_to_rgb_vbmi()) return rgb_vbmi(pixels, count, out);
#endif
  rgb_portable(pixels, count, out);
}

// A static keeps the choice, made once, safe to make from any thread.
void pixels_to_rgb(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept {
  static const RgbConversion fastest = fastest_rgb_conversion();
  fastest(pixels, count, out);
}

}  // namespace detail

namespace {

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

// The C escape of a control byte or the backslash; empty for a byte that shows as itself.
std::string escape_of(unsigned char byte) {
  switch (byte) {
    case '\\': return "\\\\";
    case '\0': return "\\0";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  if (byte >= 0x20 && byte != 0x7F) return {};
  constexpr std::string_view kHex = "0123456789abcdef";
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
}

// The path with its control bytes escaped: a raw NUL would end the report for any reader of C
// strings, and the escaped backslash keeps the text unambiguous.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const std::string escape = escape_of(static_cast<unsigned char>(c));
    out += escape.empty() ? std::string(1, c) : escape;
  }
  return out;
}

Status save_bytes(std::string_view path, std::span<const std::uint8_t> file) {
  const std::string target(path);
  if (const int failure = detail::write_file(target, file); failure != 0) {
    return Status::failure("cannot write screenshot " + target + ": " + describe_errno(failure));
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

// The system calls take a terminated name: an embedded NUL would silently pick another file.
Status check_png_path(std::string_view path) {
  if (path.find('\0') == std::string_view::npos) return {};
  return Status::failure("cannot write screenshot " + escaped(path) +
                         ": the path contains a NUL byte");
}

std::string escaped_path(std::string_view path) { return escaped(path); }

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
  encode_png(canvas, file);
  return file;
}

void encode_png(const Canvas& canvas, std::vector<std::uint8_t>& file) {
  if (!check_canvas(canvas).ok()) {
    file.clear();
    return;
  }
  encode_bytes(file_size_of(static_cast<std::uint32_t>(canvas.width()),
                            static_cast<std::uint32_t>(canvas.height())),
               file, [&](std::uint8_t* out) { encode_canvas(canvas, out); });
}

}  // namespace detail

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
