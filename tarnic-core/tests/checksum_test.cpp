// Every fast checksum path against the plain loops that define the checksums: the bit-serial
// CRC-32 and Adler-32 reduced after every byte.

#include "tarnic/internal/checksum.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "reference_checksums.hpp"
#include "tarnic/png.hpp"

namespace tarnic::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Span = std::span<const std::uint8_t>;
using test::random_bytes;
using test::reference_adler32;
using test::reference_crc32;

// One buffer, larger than the largest screenshot's raw data plus the widest start offset, from
// which every case takes a piece; the references are computed once.
constexpr std::size_t kLargest = 4'424'640;
constexpr std::size_t kWidestOffset = 15;

struct Piece {
  std::size_t offset;
  std::size_t size;
  std::uint32_t crc;
  std::uint32_t adler;
};

const Bytes& shared_buffer() {
  static const Bytes buffer = random_bytes(kLargest + kWidestOffset, 20240611);
  return buffer;
}

Span piece_of(const Piece& piece) {
  return Span(shared_buffer()).subspan(piece.offset, piece.size);
}

// Every length up to a few of the widest steps (256 bytes), lengths around the longer strides (the
// 5552-byte Adler run, the 1 MiB run of the 512-bit sums), the stored-block sizes, the largest raw
// image and random ones; each at several starts.
const std::vector<Piece>& pieces() {
  static const std::vector<Piece> all = [] {
    std::vector<std::size_t> sizes = {5551,      5552,      5553,      11104,   65535,
                                      65536,     1'048'575, 1'048'576, 1'048'577, kLargest};
    for (std::size_t size = 0; size <= 600; ++size) sizes.push_back(size);
    std::mt19937 generator(7);
    std::uniform_int_distribution<std::size_t> random_size(0, 300'000);
    for (int i = 0; i < 24; ++i) sizes.push_back(random_size(generator));
    std::vector<Piece> result;
    for (const std::size_t size : sizes) {
      for (const std::size_t offset :
           {std::size_t{0}, std::size_t{1}, std::size_t{3}, kWidestOffset}) {
        if (size == kLargest && offset == 3) continue;
        Piece piece{offset, size, 0, 0};
        piece.crc = reference_crc32(0, piece_of(piece));
        piece.adler = reference_adler32(1, piece_of(piece));
        result.push_back(piece);
      }
    }
    return result;
  }();
  return all;
}

using Checksum = std::uint32_t (*)(std::uint32_t, Span) noexcept;

struct Variant {
  const char* name;
  Checksum checksum;
  bool (*available)() noexcept;
};

bool always() noexcept { return true; }

// The one-pass sums, each checked on its own against its loop.
std::uint32_t crc32_of_both(std::uint32_t crc, Span bytes) noexcept {
  return checksums_update({crc, 1}, bytes).crc;
}

std::uint32_t adler32_of_both(std::uint32_t adler, Span bytes) noexcept {
  return checksums_update({0, adler}, bytes).adler;
}

void PrintTo(const Variant& variant, std::ostream* os) { *os << variant.name; }

std::string variant_name(const ::testing::TestParamInfo<Variant>& info) { return info.param.name; }

class ChecksumPath : public ::testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    if (!GetParam().available()) GTEST_SKIP() << "this processor lacks the instructions";
  }
};

class CrcPath : public ChecksumPath {};
class AdlerPath : public ChecksumPath {};

TEST_P(CrcPath, MatchesTheBitSerialLoopOnEveryLengthAndStart) {
  for (const Piece& piece : pieces()) {
    SCOPED_TRACE(::testing::Message() << "offset " << piece.offset << ", size " << piece.size);
    EXPECT_EQ(GetParam().checksum(0, piece_of(piece)), piece.crc);
  }
}

TEST_P(AdlerPath, MatchesThePerByteLoopOnEveryLengthAndStart) {
  for (const Piece& piece : pieces()) {
    SCOPED_TRACE(::testing::Message() << "offset " << piece.offset << ", size " << piece.size);
    EXPECT_EQ(GetParam().checksum(1, piece_of(piece)), piece.adler);
  }
}

// Random cut points, so pieces start and end at every phase of the strides.
std::vector<Span> random_pieces(Span bytes, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<std::size_t> cut(0, 9000);
  std::vector<Span> result;
  while (!bytes.empty()) {
    const std::size_t size = std::min(cut(generator), bytes.size());
    result.push_back(bytes.first(size));
    bytes = bytes.subspan(size);
  }
  return result;
}

TEST_P(CrcPath, ContinuesFromAnyEarlierValueLikeOneCall) {
  const Bytes bytes = random_bytes(200'000, 3);
  for (const std::uint32_t start : {0x00000000u, 0x12345678u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(start);
    std::uint32_t crc = start;
    for (const Span piece : random_pieces(bytes, start)) crc = GetParam().checksum(crc, piece);
    EXPECT_EQ(crc, reference_crc32(start, bytes));
  }
}

// 0xFFFFFFFF starts both sums above the modulus and 0xFF bytes grow them fastest: the deferred
// reduction must still come before the 32-bit sums overflow.
TEST_P(AdlerPath, ContinuesFromAnyEarlierValueLikeOneCall) {
  const Bytes random = random_bytes(200'000, 4);
  const Bytes saturated(3 * 5552 + 100, 0xFF);
  // Longer than the 512-bit sums could take without reducing: 4 MiB of 0xFF pass 2^32 in a lane.
  const Bytes saturated_runs(kLargest, 0xFF);
  for (const Bytes* bytes : {&random, &saturated, &saturated_runs}) {
    for (const std::uint32_t start : {0x00000001u, 0xFFF0FFF0u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(::testing::Message() << "start " << start << ", size " << bytes->size());
      std::uint32_t adler = start;
      for (const Span piece : random_pieces(*bytes, start))
        adler = GetParam().checksum(adler, piece);
      EXPECT_EQ(adler, reference_adler32(start, *bytes));
      EXPECT_EQ(GetParam().checksum(start, *bytes), reference_adler32(start, *bytes));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, CrcPath,
                         ::testing::Values(Variant{"portable", crc32_portable, always},
                                           Variant{"clmul", crc32_clmul, has_crc32_clmul},
                                           Variant{"avx512", crc32_avx512, has_crc32_avx512},
                                           Variant{"dispatched", crc32_update, always},
                                           Variant{"with_adler32", crc32_of_both, always}),
                         variant_name);

INSTANTIATE_TEST_SUITE_P(Paths, AdlerPath,
                         ::testing::Values(Variant{"portable", adler32_portable, always},
                                           Variant{"avx2", adler32_avx2, has_adler32_avx2},
                                           Variant{"avx512", adler32_avx512, has_adler32_avx512},
                                           Variant{"dispatched", adler32_update, always},
                                           Variant{"with_crc32", adler32_of_both, always}),
                         variant_name);

TEST(WholeBufferChecksums, AnswerTheChecksumsOfTheLoops) {
  for (const Piece& piece : pieces()) {
    SCOPED_TRACE(::testing::Message() << "offset " << piece.offset << ", size " << piece.size);
    EXPECT_EQ(crc32(piece_of(piece)), piece.crc);
    EXPECT_EQ(adler32(piece_of(piece)), piece.adler);
  }
}

}  // namespace
}  // namespace tarnic::detail
