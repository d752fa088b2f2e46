// PNG framing: every chunk is its length, its type, its data and the CRC-32 of type and data.

#include "png_file.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tarnic/internal/checksum.hpp"

namespace tarnic::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Readers refuse chunks whose length does not fit in 31 bits.
constexpr std::size_t kMaxChunkLength = 0x7FFFFFFF;
// Length and type before a chunk's data, CRC after it.
constexpr std::size_t kChunkFraming = 12;

void append_be32(Bytes& out, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_be32(std::uint8_t* out, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0}) *out++ = static_cast<std::uint8_t>(value >> shift);
}

// The chunk is laid out in place, which also keeps g++ 12 from a false overflow warning on
// inserting into the reserved vector.
void append_chunk(Bytes& out, std::string_view type, std::span<const std::uint8_t> data) {
  const std::size_t at = out.size();
  out.resize(at + kChunkFraming + data.size());
  std::uint8_t* const chunk = out.data() + at;
  put_be32(chunk, static_cast<std::uint32_t>(data.size()));
  std::copy(type.begin(), type.end(), chunk + 4);
  std::copy(data.begin(), data.end(), chunk + 8);
  put_be32(chunk + 8 + data.size(), crc32_update(0, {chunk + 4, 4 + data.size()}));
}

Bytes header_data(const PngHeader& header) {
  Bytes data;
  append_be32(data, header.width);
  append_be32(data, header.height);
  // Deflate, adaptive filtering, no interlace.
  for (const std::uint8_t byte :
       {header.bit_depth, static_cast<std::uint8_t>(header.colour_type), std::uint8_t{0},
        std::uint8_t{0}, std::uint8_t{0}}) {
    data.push_back(byte);
  }
  return data;
}

Bytes palette_data(std::span<const Rgb> palette) {
  Bytes data;
  data.reserve(3 * palette.size());
  for (const Rgb colour : palette) {
    for (const int shift : {16, 8, 0}) data.push_back(static_cast<std::uint8_t>(colour >> shift));
  }
  return data;
}

}  // namespace

std::vector<std::uint8_t> assemble_png(const PngHeader& header, std::span<const Rgb> palette,
                                       std::span<const std::uint8_t> zlib) {
  const std::size_t pieces = std::max<std::size_t>(1, (zlib.size() + kMaxChunkLength - 1) /
                                                          kMaxChunkLength);
  Bytes file;
  file.reserve(kSignature.size() + 4 * kChunkFraming + 13 + 3 * palette.size() + zlib.size() +
               (pieces - 1) * kChunkFraming);
  file.assign(kSignature.begin(), kSignature.end());
  append_chunk(file, "IHDR", header_data(header));
  if (!palette.empty()) append_chunk(file, "PLTE", palette_data(palette));
  do {
    const std::size_t length = std::min(zlib.size(), kMaxChunkLength);
    append_chunk(file, "IDAT", zlib.first(length));
    zlib = zlib.subspan(length);
  } while (!zlib.empty());
  append_chunk(file, "IEND", {});
  return file;
}

}  // namespace tarnic::detail
