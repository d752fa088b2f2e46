#pragma once

// The plain loops that define the two checksums of a PNG file, the bit-serial CRC-32 and the
// Adler-32 reduced after every byte, and seeded random bytes to run them over.

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace tarnic::test {

inline std::uint32_t reference_crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  std::uint32_t reg = crc ^ 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    reg ^= byte;
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1u) != 0 ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
  }
  return reg ^ 0xFFFFFFFFu;
}

inline std::uint32_t reference_adler32(std::uint32_t adler, std::span<const std::uint8_t> bytes) {
  std::uint32_t a = adler & 0xFFFFu;
  std::uint32_t b = adler >> 16;
  for (const std::uint8_t byte : bytes) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return b * 65536u + a;
}

inline std::vector<std::uint8_t> random_bytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& value : bytes) value = static_cast<std::uint8_t>(byte(generator));
  return bytes;
}

}  // namespace tarnic::test
