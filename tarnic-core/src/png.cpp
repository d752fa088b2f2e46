#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tarnic/options.hpp"

namespace tarnic {

namespace detail {

std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
  }
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) noexcept {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : bytes) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return b * 65536u + a;
}

}  // namespace detail

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// A stored deflate block carries at most this many bytes: its LEN field is 16 bits.
constexpr std::uint64_t kMaxStoredBlock = 65535;
// Readers refuse chunks whose length does not fit in 31 bits.
constexpr std::uint64_t kMaxChunkLength = 0x7FFFFFFF;
// Signature, IHDR chunk, IDAT framing and the empty IEND chunk.
constexpr std::size_t kFileOverhead = 8 + 25 + 12 + 12;

std::string describe_os_error(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::string describe_errno(int number) {
  return describe_os_error(std::error_code(number, std::system_category()));
}

std::string size_text(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

void append_be32(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void append_le16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint64_t stored_block_count(std::uint64_t raw_size) {
  return (raw_size + kMaxStoredBlock - 1) / kMaxStoredBlock;
}

// Two header bytes, five bytes framing each block, the raw data and the Adler-32.
std::uint64_t zlib_size(std::uint64_t raw_size) {
  return 2 + 5 * stored_block_count(raw_size) + raw_size + 4;
}

// Refuses what would give a broken file or read past `rgb`; answers success otherwise.
Status check_image(std::uint32_t width, std::uint32_t height, std::size_t rgb_size) {
  if (width == 0 || height == 0) {
    return Status::failure("cannot encode screenshot: image size " + size_text(width, height) +
                           " has no pixels");
  }
  // Dividing first keeps the row count times the row size from overflowing.
  const std::uint64_t row_size = 1 + 3 * std::uint64_t{width};
  if (row_size > kMaxChunkLength / height || zlib_size(row_size * height) > kMaxChunkLength) {
    return Status::failure("cannot encode screenshot: image size " + size_text(width, height) +
                           " is too large for one PNG data chunk");
  }
  const std::uint64_t needed = 3 * std::uint64_t{width} * height;
  if (rgb_size < needed) {
    return Status::failure("cannot encode screenshot: image size " + size_text(width, height) +
                           " needs " + std::to_string(needed) + " RGB bytes, got " +
                           std::to_string(rgb_size));
  }
  return {};
}

void write_chunk(Bytes& out, std::string_view type, std::span<const std::uint8_t> data) {
  append_be32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t checked_from = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  append_be32(out, detail::crc32(std::span(out).subspan(checked_from)));
}

Bytes image_header(std::uint32_t width, std::uint32_t height) {
  Bytes header;
  append_be32(header, width);
  append_be32(header, height);
  // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  return header;
}

// Every row is prefixed with filter type 0 (none).
Bytes raw_image_data(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb) {
  const std::size_t row_bytes = 3 * std::size_t{width};
  Bytes raw;
  raw.reserve((1 + row_bytes) * height);
  for (std::size_t row = 0; row < height; ++row) {
    raw.push_back(0);
    const auto pixels = rgb.subspan(row * row_bytes, row_bytes);
    raw.insert(raw.end(), pixels.begin(), pixels.end());
  }
  return raw;
}

Bytes zlib_stream(std::span<const std::uint8_t> raw) {
  Bytes stream;
  stream.reserve(zlib_size(raw.size()));
  stream.insert(stream.end(), {0x78, 0x01});
  for (std::size_t offset = 0; offset < raw.size(); offset += kMaxStoredBlock) {
    const std::size_t length = std::min<std::size_t>(kMaxStoredBlock, raw.size() - offset);
    const bool final_block = offset + length == raw.size();
    stream.push_back(final_block ? 1 : 0);
    append_le16(stream, static_cast<std::uint16_t>(length));
    append_le16(stream, static_cast<std::uint16_t>(~length));
    const auto piece = raw.subspan(offset, length);
    stream.insert(stream.end(), piece.begin(), piece.end());
  }
  append_be32(stream, detail::adler32(raw));
  return stream;
}

Bytes encode_png(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb) {
  const Bytes stream = zlib_stream(raw_image_data(width, height, rgb));
  Bytes out;
  out.reserve(kFileOverhead + stream.size());
  out.insert(out.end(), kSignature.begin(), kSignature.end());
  write_chunk(out, "IHDR", image_header(width, height));
  write_chunk(out, "IDAT", stream);
  write_chunk(out, "IEND", {});
  return out;
}

Status create_parent(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) {
    return {};
  }
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  return error ? Status::failure(describe_os_error(error)) : Status();
}

// Answers 0 or the errno of the first failing step. write() may take a regular file's buffer in
// more than one piece (a signal, a nearly full disk), so it is repeated until all is written.
int write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return errno;
  }
  int failure = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      failure = written < 0 ? errno : EIO;
      break;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0 && failure == 0) {
    failure = errno;
  }
  return failure;
}

}  // namespace

Status write_png(std::string_view path, std::uint32_t width, std::uint32_t height,
                 std::span<const std::uint8_t> rgb) {
  const std::string target(path);
  // The system calls take a terminated name: an embedded NUL would silently pick another file.
  if (target.find('\0') != std::string::npos) {
    return Status::failure("cannot write screenshot " + target + ": the path contains a NUL byte");
  }
  if (Status checked = check_image(width, height, rgb.size()); !checked.ok()) {
    return checked;
  }
  if (Status parent = create_parent(target); !parent.ok()) {
    return parent;
  }
  if (const int failure = write_whole_file(target, encode_png(width, height, rgb)); failure != 0) {
    return Status::failure("cannot write screenshot " + target + ": " + describe_errno(failure));
  }
  return {};
}

}  // namespace tarnic
