// CRC-32 and Adler-32 computed many bytes at a time. The results are those of the bit-serial CRC
// and of Adler-32 reduced after every byte; only the order of the work differs. The portable
// variants are here, the others in the kernel file of their instruction set.

#include "tarnic/internal/checksum.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kernels.hpp"

namespace tarnic::detail {
namespace {

// The bits are in reflected order, matching a register that shifts right: the lowest bit leaves
// first, and the polynomial is XORed in when that bit was 1.
constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;

// ---- CRC-32: slicing by 16 ------------------------------------------------------------------

using CrcTable = std::array<std::uint32_t, 256>;

// Table k maps a byte to its CRC contribution when k more zero bytes follow it, so sixteen
// lookups advance the register over sixteen bytes at once.
constexpr std::array<CrcTable, 16> make_crc_tables() {
  std::array<CrcTable, 16> tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    // The byte itself is the starting register, and eight shifts consume it. For 0x80, seven
    // shifts bring the 1 down to bit 0 and the eighth replaces it with the polynomial, so
    // tables[0][0x80] is 0xEDB88320.
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1u) != 0 ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
    tables[0][byte] = crc;
  }
  // Table 0 must be complete before this loop, since each later table is derived from the one
  // before it and from table 0.
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const std::uint32_t previous = tables[k - 1][byte];
      // Feeds one more zero byte through the register: the low byte leaves by way of table 0 while
      // the other three move down.
      tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFFu];
    }
  }
  return tables;
}

constexpr std::array<CrcTable, 16> kCrcTables = make_crc_tables();

// Assembling the word from single bytes makes the result independent of the machine's byte order
// and of the alignment of p. The first byte lands in the low bits, which the reflected register
// consumes first.
std::uint32_t load_le32(const std::uint8_t* p) noexcept {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint32_t lookup(std::size_t table, std::uint32_t word, int byte) noexcept {
  return kCrcTables[table][(word >> (8 * byte)) & 0xFFu];
}

}  // namespace

// Works on the raw register: the complement before and after belongs to the callers. In a block of
// sixteen, the byte at position j has 15 - j bytes after it and so uses table 15 - j; the lowest
// byte of w1, at position 4, goes through table 11.
std::uint32_t crc_register_portable(std::uint32_t crc, const std::uint8_t* p,
                                    std::size_t n) noexcept {
  for (; n >= 16; n -= 16, p += 16) {
    const std::uint32_t w1 = load_le32(p + 4);
    const std::uint32_t w2 = load_le32(p + 8);
    const std::uint32_t w3 = load_le32(p + 12);
    // The lookups of the later words do not wait for the register.
    const std::uint32_t later =
        (lookup(11, w1, 0) ^ lookup(10, w1, 1) ^ lookup(9, w1, 2) ^ lookup(8, w1, 3)) ^
        (lookup(7, w2, 0) ^ lookup(6, w2, 1) ^ lookup(5, w2, 2) ^ lookup(4, w2, 3)) ^
        (lookup(3, w3, 0) ^ lookup(2, w3, 1) ^ lookup(1, w3, 2) ^ lookup(0, w3, 3));
    // The old register overlaps just the first four bytes of the block, so it enters through this
    // word alone.
    const std::uint32_t w0 = load_le32(p) ^ crc;
    crc = later ^
          ((lookup(15, w0, 0) ^ lookup(14, w0, 1)) ^ (lookup(13, w0, 2) ^ lookup(12, w0, 3)));
  }
  // Takes the 0 to 15 bytes left over, one table step each.
  for (; n > 0; --n, ++p) crc = (crc >> 8) ^ kCrcTables[0][(crc ^ *p) & 0xFFu];
  return crc;
}

// ---- Adler-32 --------------------------------------------------------------------------------

AdlerSums adler_run_portable(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept {
  std::uint32_t a = sums.a;
  std::uint32_t b = sums.b;
  // Eight bytes per step, so that the compiler unrolls without a test after every byte.
  for (; n >= 8; n -= 8, p += 8) {
    for (int i = 0; i < 8; ++i) {
      a += p[i];
      b += a;
    }
  }
  for (; n > 0; --n, ++p) {
    a += *p;
    b += a;
  }
  // The sums are reduced only here, so n must be short enough that neither overflows 32 bits on
  // the way. From a = 1, b = 0, the bytes 1, 2 give a = 2, b = 2, then a = 4, b = 6.
  return {a % kAdlerModulus, b % kAdlerModulus};
}

// Cuts the input into runs of at most kAdlerRun bytes, each starting from the reduced sums of the
// previous one. Empty input returns the sums as they came.
AdlerSums adler_portable(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept {
  while (n > 0) {
    const std::size_t run = std::min(n, kAdlerRun);
    sums = adler_run_portable(sums, p, run);
    p += run;
    n -= run;
  }
  return sums;
}

// Passes over the bytes twice, once for each checksum. As in the kernels it calls, crc is the raw
// register, not the complemented value.
CrcAndAdler crc_and_adler_separately(std::uint32_t crc, AdlerSums sums, const std::uint8_t* p,
                                     std::size_t n) noexcept {
  return {chosen(kernel_table.crc_register)(crc, p, n), chosen(kernel_table.adler)(sums, p, n)};
}

namespace {

constexpr AdlerSums split(std::uint32_t adler) noexcept { return {adler & 0xFFFFu, adler >> 16}; }
// Both sums must be below 2^16, which the final reduction of a run ensures; a larger a would spill
// into the bits of b.
constexpr std::uint32_t join(AdlerSums sums) noexcept { return sums.b << 16 | sums.a; }

}  // namespace

// ---- The variants by name, and the fastest -------------------------------------------------

bool has_crc32_clmul() noexcept { return TARNIC_X86_64_KERNELS && cpu_features().pclmul; }

// In a build without the x86-64 kernels the constant makes this false whatever the processor
// reports.
bool has_crc32_avx512() noexcept {
  const CpuFeatures& cpu = cpu_features();
  return TARNIC_X86_64_KERNELS && cpu.pclmul && cpu.avx512f && cpu.vpclmulqdq;
}

bool has_adler32_avx2() noexcept { return TARNIC_X86_64_KERNELS && cpu_features().avx2; }

bool has_adler32_avx512() noexcept {
  const CpuFeatures& cpu = cpu_features();
  return TARNIC_X86_64_KERNELS && cpu.avx2 && cpu.avx512f && cpu.avx512bw && cpu.avx512vnni;
}

// The complement on entry undoes the one on exit, so the result for one piece can be passed in as
// crc for the next. A start of 0 becomes a register of all ones, and empty bytes return crc
// unchanged.
std::uint32_t crc32_portable(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept {
  return ~crc_register_portable(~crc, bytes.data(), bytes.size());
}

std::uint32_t crc32_clmul(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_X86_64_KERNELS
  // The processor is tested at run time, because executing an instruction it lacks would stop the
  // program. Without support the portable variant gives the same value, just more slowly.
  if (has_crc32_clmul()) return ~crc_register_clmul(~crc, bytes.data(), bytes.size());
#endif
  return crc32_portable(crc, bytes);
}

std::uint32_t crc32_avx512(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_crc32_avx512()) return ~crc_register_avx512(~crc, bytes.data(), bytes.size());
#endif
  return crc32_portable(crc, bytes);
}

std::uint32_t crc32_update(std::uint32_t crc, std::span<const std::uint8_t> bytes) noexcept {
  return ~chosen(kernel_table.crc_register)(~crc, bytes.data(), bytes.size());
}

std::uint32_t adler32_portable(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept {
  return join(adler_portable(split(adler), bytes.data(), bytes.size()));
}

std::uint32_t adler32_avx2(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_adler32_avx2()) return join(adler_avx2(split(adler), bytes.data(), bytes.size()));
#endif
  return adler32_portable(adler, bytes);
}

std::uint32_t adler32_avx512(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_adler32_avx512()) return join(adler_avx512(split(adler), bytes.data(), bytes.size()));
#endif
  return adler32_portable(adler, bytes);
}

std::uint32_t adler32_update(std::uint32_t adler, std::span<const std::uint8_t> bytes) noexcept {
  return join(chosen(kernel_table.adler)(split(adler), bytes.data(), bytes.size()));
}

// Only the CRC is complemented on the way in and out; the Adler value is merely split into its two
// sums and joined again.
Checksums checksums_update(Checksums sums, std::span<const std::uint8_t> bytes) noexcept {
  const CrcAndAdler both =
      chosen(kernel_table.crc_and_adler)(~sums.crc, split(sums.adler), bytes.data(), bytes.size());
  return {~both.crc, join(both.adler)};
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept { return crc32_update(0, bytes); }

// Adler-32 starts from a = 1, b = 0, so empty input gives 1, where the CRC of empty input is 0.
std::uint32_t adler32(std::span<const std::uint8_t> bytes) noexcept {
  return adler32_update(1, bytes);
}

}  // namespace tarnic::detail
