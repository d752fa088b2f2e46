#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tarnic/status.hpp"

namespace tarnic {

/// Encodes `rgb` (rows top to bottom, three bytes per pixel, nothing between rows) as an 8-bit RGB
/// PNG with one IDAT of stored deflate blocks and writes it to `path` in one operation, creating
/// missing parent directories first. Zero sizes, an `rgb` shorter than width * height * 3, an
/// image too large for one data chunk and a path holding a NUL byte are refused with an error text
/// before anything is created; bytes beyond width * height * 3 are ignored.
Status write_png(std::string_view path, std::uint32_t width, std::uint32_t height,
                 std::span<const std::uint8_t> rgb);

namespace detail {
/// CRC-32 of the PNG chunk checksum (reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept;
/// Adler-32 of the zlib stream trailer.
std::uint32_t adler32(std::span<const std::uint8_t> bytes) noexcept;
}  // namespace detail

}  // namespace tarnic
