// Deflate without a search. Pictures of widgets are flat areas and rows that repeat the row above,
// so the two copies worth finding are at fixed distances: 3 bytes back (the pixel to the left) and
// one row back (the pixel above). Testing just those two costs a comparison of pixels, where a
// general compressor hashes and searches at every byte; the fixed codes spare the pass that would
// count symbols for codes of their own.

#include "fast_deflate.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "deflate_tables.hpp"
#include "tarnic/internal/checksum.hpp"
#include "pixel_runs.hpp"
#include "tarnic/internal/rgb_rows.hpp"

namespace tarnic::detail {
namespace {

// A code as it goes into the stream: `length` bits, the first of them in bit 0.
struct Code {
  std::uint32_t bits = 0;
  std::uint32_t length = 0;
};

constexpr std::uint32_t kLongestMatch = 258;
constexpr std::uint32_t kShortestMatch = 3;
constexpr std::uint32_t kWindow = 32768;
constexpr std::uint32_t kEndOfBlock = 256;

// Huffman codes go in from their most significant bit.
constexpr std::uint32_t reversed(std::uint32_t code, std::uint32_t length) noexcept {
  std::uint32_t out = 0;
  for (std::uint32_t i = 0; i < length; ++i) out |= ((code >> i) & 1u) << (length - 1 - i);
  return out;
}

// The fixed literal/length code of a symbol 0-287.
constexpr Code fixed_symbol(std::uint32_t symbol) noexcept {
  if (symbol < 144) return {reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {reversed(symbol - 256, 7), 7};
  return {reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr Code joined(Code first, Code second) noexcept {
  return {first.bits | (second.bits << first.length), first.length + second.length};
}

constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,
                                                         4, 4, 5, 5, 6, 6, 7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The code of the largest table entry at most `value`, followed by the extra bits above its base.
template <std::size_t N>
constexpr std::size_t base_index(const std::array<std::uint16_t, N>& bases,
                                 std::uint32_t value) noexcept {
  std::size_t index = N - 1;
  while (bases[index] > value) --index;
  return index;
}

// A whole match: the length's symbol and extra bits, then the distance's.
Code match_code(std::uint32_t length, std::uint32_t distance) noexcept {
  const std::size_t l = base_index(kLengthBase, length);
  const std::size_t d = base_index(kDistanceBase, distance);
  const Code length_code = joined(fixed_symbol(257 + static_cast<std::uint32_t>(l)),
                                  {length - kLengthBase[l], kLengthExtra[l]});
  const Code distance_code = joined({reversed(static_cast<std::uint32_t>(d), 5), 5},
                                    {distance - kDistanceBase[d], kDistanceExtra[d]});
  return joined(length_code, distance_code);
}

// Matches of every length at one distance, by length.
using MatchCodes = std::array<Code, kLongestMatch + 1>;

MatchCodes match_codes(std::uint32_t distance) noexcept {
  MatchCodes codes{};
  for (std::uint32_t length = kShortestMatch; length <= kLongestMatch; ++length) {
    codes[length] = match_code(length, distance);
  }
  return codes;
}

// Bits into bytes, 32 at a time; the caller reserves room before each row.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) noexcept : out_(out) {}

  void reserve(std::size_t bytes) {
    if (out_.size() - at_ < bytes) out_.resize(std::max(2 * out_.size(), at_ + bytes));
  }

  // At most 32 bits a call.
  void put(Code code) noexcept {
    pending_ |= std::uint64_t{code.bits} << filled_;
    filled_ += code.length;
    if (filled_ >= 32) {
      for (int i = 0; i < 4; ++i) out_[at_++] = static_cast<std::uint8_t>(pending_ >> (8 * i));
      pending_ >>= 32;
      filled_ -= 32;
    }
  }

  // Pads the last byte with zero bits and trims the buffer to what was written.
  void finish() {
    reserve(8);
    for (; filled_ > 0; filled_ = filled_ > 8 ? filled_ - 8 : 0) {
      out_[at_++] = static_cast<std::uint8_t>(pending_);
      pending_ >>= 8;
    }
    out_.resize(at_);
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t at_ = 0;
  std::uint64_t pending_ = 0;
  std::uint32_t filled_ = 0;
};

class RowCoder {
 public:
  RowCoder(std::size_t width, BitWriter& writer)
      : width_(width), writer_(writer), left_copies_(match_codes(3)) {
    for (std::uint32_t byte = 0; byte < 256; ++byte) literals_[byte] = fixed_symbol(byte);
    // A row back: the filter byte and the row's pixels.
    const std::size_t row_distance = 3 * width + 1;
    can_copy_above_ = row_distance <= kWindow;
    if (can_copy_above_) above_copies_ = match_codes(static_cast<std::uint32_t>(row_distance));
  }

  // The worst a row costs: its filter byte and every pixel as three 9-bit literals, plus what the
  // writer may hold back.
  std::size_t most_row_bytes() const noexcept { return (27 * width_ + 9) / 8 + 16; }

  // `raw` is the row's filter byte and RGB bytes; `above` is null on the first row, else its
  // first `same_start` pixels have the colours of the row's.
  void code(const Rgb* pixels, const Rgb* above, const std::uint8_t* raw,
            std::size_t same_start) noexcept {
    writer_.put(literals_[raw[0]]);
    const std::uint8_t* rgb = raw + 1;
    std::size_t x = 0;
    if (same_start > 0 && can_copy_above_) {
      put_copies(3 * same_start, above_copies_);
      x = same_start;
    }
    while (x < width_) {
      if (above != nullptr && can_copy_above_) {
        const std::size_t same = same_colour_prefix(pixels + x, above + x, width_ - x);
        if (same > 0) {
          put_copies(3 * same, above_copies_);
          x += same;
          continue;
        }
      }
      if (x > 0) {
        const std::size_t same = colour_run(pixels + x, width_ - x, pixels[x - 1]);
        if (same > 0) {
          put_copies(3 * same, left_copies_);
          x += same;
          continue;
        }
      }
      const std::uint8_t* pixel = rgb + 3 * x;
      writer_.put(joined(joined(literals_[pixel[0]], literals_[pixel[1]]), literals_[pixel[2]]));
      ++x;
    }
  }

  // A row whose colours are all those of the row above, given its filter byte: one copy of the
  // whole row where the window reaches it.
  bool code_repeat(std::uint8_t filter) noexcept {
    if (!can_copy_above_) return false;
    writer_.put(literals_[filter]);
    put_copies(3 * width_, above_copies_);
    return true;
  }

  void end_block() noexcept { writer_.put(fixed_symbol(kEndOfBlock)); }

 private:
  std::size_t width_;
  BitWriter& writer_;
  bool can_copy_above_ = false;
  std::array<Code, 256> literals_{};
  MatchCodes left_copies_;
  MatchCodes above_copies_{};

  // `bytes` is a multiple of 3, as is the longest match, so every piece is at least 3 long.
  void put_copies(std::size_t bytes, const MatchCodes& codes) noexcept {
    for (; bytes > kLongestMatch; bytes -= kLongestMatch) writer_.put(codes[kLongestMatch]);
    writer_.put(codes[bytes]);
  }
};

constexpr std::uint32_t kAdlerModulus = 65521;

// The Adler-32 of a message followed by a piece of `length` bytes whose own Adler-32 (begun at 1)
// is `piece`: a repeated row costs a few multiplications instead of a pass over its bytes.
std::uint32_t adler32_followed_by(std::uint32_t adler, std::uint32_t piece,
                                  std::size_t length) noexcept {
  const std::uint64_t n = length % kAdlerModulus;
  const std::uint64_t a = adler & 0xFFFF;
  const std::uint64_t b = adler >> 16;
  const std::uint64_t piece_a = piece & 0xFFFF;
  const std::uint64_t piece_b = piece >> 16;
  // Every byte of the piece adds to `a` once; `b` gains the piece's own sums plus the message's
  // `a` once per byte, less the 1 each sum of the piece began with.
  const std::uint64_t sum_a = (a + piece_a + kAdlerModulus - 1) % kAdlerModulus;
  const std::uint64_t sum_b = (b + piece_b + n * a + kAdlerModulus - n) % kAdlerModulus;
  return static_cast<std::uint32_t>(sum_b << 16 | sum_a);
}

}  // namespace

std::vector<std::uint8_t> fast_zlib_stream(const Canvas& canvas) {
  const auto width = static_cast<std::size_t>(canvas.width());
  const auto height = static_cast<std::size_t>(canvas.height());
  std::vector<std::uint8_t> out(std::size_t{1} << 16);
  BitWriter writer(out);
  RowCoder coder(width, writer);
  // Deflate with a 32 KiB window, then one final block of fixed codes (BFINAL 1, BTYPE 01).
  writer.put({0x78, 8});
  writer.put({0x01, 8});
  writer.put({0b011, 3});
  // The raw row, its filter byte and RGB bytes, kept from the last row that differed from the
  // one above, with its own Adler-32.
  std::vector<std::uint8_t> raw(1 + 3 * width, 0);
  std::uint32_t row_adler = 1;
  std::uint32_t adler = 1;
  for (std::size_t y = 0; y < height; ++y) {
    const Rgb* pixels = canvas.row(static_cast<std::int32_t>(y)).data();
    const Rgb* above = y == 0 ? nullptr : canvas.row(static_cast<std::int32_t>(y - 1)).data();
    const std::size_t same_start = above == nullptr ? 0 : same_colour_prefix(pixels, above, width);
    const bool repeats = same_start == width;
    if (!repeats) {
      pixels_to_rgb(pixels, width, raw.data() + 1);
      row_adler = adler32_update(1, raw);
    }
    adler = adler32_followed_by(adler, row_adler, raw.size());
    writer.reserve(coder.most_row_bytes());
    if (!repeats || !coder.code_repeat(raw[0])) coder.code(pixels, above, raw.data(), same_start);
  }
  coder.end_block();
  writer.finish();
  for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

}  // namespace tarnic::detail
