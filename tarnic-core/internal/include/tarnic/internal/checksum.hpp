#pragma once

// The PNG chunk CRC-32 and the zlib Adler-32, in running form: each function continues a checksum
// over the next piece of a message, so a writer can sum a buffer as it fills it. Start a CRC-32
// with 0 and an Adler-32 with 1; the result after the last piece is the checksum.
//
// Every variant answers exactly what the bit-serial CRC (reflected polynomial 0xEDB88320) and the
// per-byte Adler-32 answer; they differ only in speed. The variants a processor may lack are safe
// to call anywhere: without the instructions they answer through the portable path.

#include <cstdint>
#include <span>

namespace tarnic::detail {

/// CRC-32 of the PNG chunk checksum: `crc32_update` from 0.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept;
/// Adler-32 of the zlib stream trailer: `adler32_update` from 1.
std::uint32_t adler32(std::span<const std::uint8_t> bytes) noexcept;

/// The fastest CRC-32 this processor has.
std::uint32_t crc32_update(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept;
/// The fastest Adler-32 this processor has.
std::uint32_t adler32_update(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept;

/// A CRC-32 and an Adler-32 of the same message.
struct Checksums {
  std::uint32_t crc = 0;
  std::uint32_t adler = 1;
};

/// Both checksums continued over the same bytes: what `crc32_update` and `adler32_update` answer,
/// in one pass over the bytes where the processor has the instructions for it.
Checksums checksums_update(Checksums sums, std::span<const std::uint8_t> bytes) noexcept;

/// Slicing-by-16 tables: sixteen bytes per step, in any C++ build.
std::uint32_t crc32_portable(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept;
/// Carry-less multiplication folding 64 bytes per step.
std::uint32_t crc32_clmul(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept;
/// Whether `crc32_clmul` runs on its own instructions here.
bool has_crc32_clmul() noexcept;
/// The same folding on 512-bit vectors (VPCLMULQDQ, AVX-512), 256 bytes per step.
std::uint32_t crc32_avx512(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept;
/// Whether `crc32_avx512` runs on its own instructions here.
bool has_crc32_avx512() noexcept;

/// Byte sums reduced once per 5552 bytes, the most the 32-bit sums can take.
std::uint32_t adler32_portable(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept;
/// 256-bit vector sums, 32 bytes per step, reduced as rarely as the portable path.
std::uint32_t adler32_avx2(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept;
/// Whether `adler32_avx2` runs on its own instructions here.
bool has_adler32_avx2() noexcept;
/// 512-bit sums with byte dot products (AVX-512 VNNI), 256 bytes per step, reduced once per MiB.
std::uint32_t adler32_avx512(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept;
/// Whether `adler32_avx512` runs on its own instructions here.
bool has_adler32_avx512() noexcept;

}  // namespace tarnic::detail
