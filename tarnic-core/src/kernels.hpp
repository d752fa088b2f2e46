#pragma once

// The loops that have a variant per instruction set: the canvas's fills, the CRC-32 and Adler-32,
// and the conversions between canvas pixels and RGB bytes. The portable variants live with their
// callers (canvas.cpp, checksum.cpp, rgb_rows.cpp) and are the reference every other variant
// answers exactly; the others live in one file per instruction set (kernels_ssse3.cpp,
// kernels_pclmul.cpp, kernels_avx2.cpp, kernels_avx512.cpp). `kernel_table` holds the fastest
// of each that this processor runs, chosen once in cpu.cpp.
//
// The x86 variants are built for x86-64, the SSSE3 conversion from RGB bytes for 32-bit x86 too.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tarnic/canvas.hpp"
#include "tarnic/internal/cpu.hpp"
#include "tarnic/internal/rgb_rows.hpp"

#if defined(__x86_64__)
#define TARNIC_X86_64_KERNELS 1
#else
#define TARNIC_X86_64_KERNELS 0
#endif
#if defined(__x86_64__) || defined(__i386__)
#define TARNIC_X86_KERNELS 1
#include <immintrin.h>
#else
#define TARNIC_X86_KERNELS 0
#endif

namespace tarnic::detail {

// ---- Shared by the variants --------------------------------------------------------------------

constexpr std::uint32_t kAdlerModulus = 65521;
// The most bytes after which the Adler sums, starting below 65536, still fit in 32 bits:
// 255 n (n + 1) / 2 + (n + 1) 65535 < 2^32.
constexpr std::size_t kAdlerRun = 5552;

struct AdlerSums {
  std::uint32_t a;
  std::uint32_t b;
};

struct CrcAndAdler {
  std::uint32_t crc;  // the register, without the inversions
  AdlerSums adler;
};

// Every fill of the canvas is rows of one colour, `run` pixels each and `pitch` pixels apart. A
// run of a block or more is written as an unaligned block at each end and aligned blocks between:
// the end blocks overlap the others, but every store writes the same colour, and none of the
// blocks is split across two cache lines. Inlined into each variant, whose instruction set then
// decides how wide the block's stores are. A clear is such a run too: the string store would
// write it without reading the lines first, but on some cores of one machine, and not on others,
// it bypasses the caches on long runs, which takes 2.5 times as long and leaves the paint that
// follows no line in the cache; plain stores cost the same on every core.
[[gnu::always_inline]] inline void fill_rows_body(Rgb* first, std::size_t pitch, std::size_t rows,
                                                  std::size_t run, Rgb color) noexcept {
  using Block = Rgb __attribute__((vector_size(32)));
  constexpr std::size_t kBlock = sizeof(Block) / sizeof(Rgb);
  if (run < kBlock) {
    for (std::size_t row = 0; row < rows; ++row) {
      Rgb* const at = first + row * pitch;
      for (std::size_t i = 0; i < run; ++i) at[i] = color;
    }
    return;
  }
  const Block block = {color, color, color, color, color, color, color, color};
  for (std::size_t row = 0; row < rows; ++row) {
    Rgb* const at = first + row * pitch;
    std::memcpy(at, &block, sizeof block);
    std::memcpy(at + run - kBlock, &block, sizeof block);
    const std::size_t misaligned = reinterpret_cast<std::uintptr_t>(at) / sizeof(Rgb) % kBlock;
    for (std::size_t i = kBlock - misaligned; i + kBlock <= run; i += kBlock) {
      std::memcpy(at + i, &block, sizeof block);
    }
  }
}

// ---- The choice --------------------------------------------------------------------------------

using FillRows = void (*)(Rgb* first, std::size_t pitch, std::size_t rows, std::size_t run,
                          Rgb color) noexcept;
/// The CRC register, without the inversions at start and end, continued over n bytes.
using CrcRegister = std::uint32_t (*)(std::uint32_t crc, const std::uint8_t* p,
                                      std::size_t n) noexcept;
/// The Adler sums continued over n bytes, reduced.
using AdlerRun = AdlerSums (*)(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept;
/// Both in one pass over the bytes.
using CrcAndAdlerRun = CrcAndAdler (*)(std::uint32_t crc, AdlerSums sums, const std::uint8_t* p,
                                       std::size_t n) noexcept;
using PixelsToRgb = void (*)(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;
using RgbToPixels = void (*)(const std::uint8_t* rgb, std::size_t count, Rgb* out) noexcept;

struct Kernels {
  std::atomic<FillRows> fill_rows;
  std::atomic<CrcRegister> crc_register;
  std::atomic<AdlerRun> adler;
  std::atomic<CrcAndAdlerRun> crc_and_adler;
  std::atomic<PixelsToRgb> pixels_to_rgb;
  std::atomic<RgbToPixels> rgb_to_pixels;
};

/// The fastest variants this processor runs (cpu.cpp). The table is constant-initialised, so a
/// canvas made by a static initialiser finds it set: each slot starts at a variant that chooses
/// every slot on its first call and then runs the slot's choice, and threads that race on a first
/// call all store the same choices. Chosen on first use rather than by a resolver the loader runs,
/// which would run before a sanitizer's runtime is ready.
extern Kernels kernel_table;

/// The variant `slot` holds.
template <class Kernel>
Kernel chosen(const std::atomic<Kernel>& slot) noexcept {
  return slot.load(std::memory_order_relaxed);
}

// ---- Portable variants, besides pixels_to_rgb_portable and rgb_to_pixels_portable --------------

void fill_rows_portable(Rgb* first, std::size_t pitch, std::size_t rows, std::size_t run,
                        Rgb color) noexcept;
std::uint32_t crc_register_portable(std::uint32_t crc, const std::uint8_t* p,
                                    std::size_t n) noexcept;
AdlerSums adler_portable(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept;
/// At most kAdlerRun bytes, then one reduction.
AdlerSums adler_run_portable(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept;
/// The chosen CRC-32 and Adler-32 one after the other.
CrcAndAdler crc_and_adler_separately(std::uint32_t crc, AdlerSums sums, const std::uint8_t* p,
                                     std::size_t n) noexcept;

// ---- x86 variants ------------------------------------------------------------------------------

// The instruction sets each variant is compiled for, the same on its declaration and its
// definition: a C++ compiler takes a function declared for other targets for another version.
#define TARNIC_SSSE3 __attribute__((target("ssse3")))
#define TARNIC_PCLMUL __attribute__((target("pclmul")))
#define TARNIC_AVX2 __attribute__((target("avx2")))
#define TARNIC_AVX512F __attribute__((target("avx512f")))
#define TARNIC_WIDE_CRC __attribute__((target("pclmul,avx512f,vpclmulqdq")))
#define TARNIC_WIDE_ADLER __attribute__((target("avx2,avx512f,avx512bw,avx512vnni")))
#define TARNIC_WIDE_CRC_AND_ADLER \
  __attribute__((target("pclmul,avx2,avx512f,avx512bw,avx512vnni,vpclmulqdq")))
#define TARNIC_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

#if TARNIC_X86_KERNELS
TARNIC_SSSE3 void rgb8_to_pixels_ssse3(const std::uint8_t* rgb, std::size_t count,
                                       Rgb* out) noexcept;
#endif

#if TARNIC_X86_64_KERNELS
TARNIC_SSSE3 void rgb_ssse3(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;
TARNIC_AVX2 void rgb_avx2(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;
TARNIC_VBMI void rgb_vbmi(const Rgb* pixels, std::size_t count, std::uint8_t* out) noexcept;
TARNIC_VBMI void rgb8_to_pixels_vbmi(const std::uint8_t* rgb, std::size_t count,
                                     Rgb* out) noexcept;

TARNIC_PCLMUL std::uint32_t crc_register_clmul(std::uint32_t crc, const std::uint8_t* p,
                                               std::size_t n) noexcept;
/// The register after `lane`, which is congruent to the message before it, and the n bytes at p.
TARNIC_PCLMUL std::uint32_t crc_finish_lane(__m128i lane, const std::uint8_t* p,
                                            std::size_t n) noexcept;
TARNIC_WIDE_CRC std::uint32_t crc_register_avx512(std::uint32_t crc, const std::uint8_t* p,
                                                  std::size_t n) noexcept;

TARNIC_AVX2 AdlerSums adler_avx2(AdlerSums sums, const std::uint8_t* p, std::size_t n) noexcept;
TARNIC_WIDE_ADLER AdlerSums adler_avx512(AdlerSums sums, const std::uint8_t* p,
                                         std::size_t n) noexcept;
TARNIC_WIDE_CRC_AND_ADLER CrcAndAdler crc_and_adler_avx512(std::uint32_t crc, AdlerSums sums,
                                                           const std::uint8_t* p,
                                                           std::size_t n) noexcept;

TARNIC_AVX2 void fill_rows_avx2(Rgb* first, std::size_t pitch, std::size_t rows, std::size_t run,
                                Rgb color) noexcept;
TARNIC_AVX512F void fill_rows_avx512(Rgb* first, std::size_t pitch, std::size_t rows,
                                     std::size_t run, Rgb color) noexcept;

// The multiplier x^exponent for a reflected 64-bit lane: x^(exponent - 1) modulo the CRC
// polynomial, bit-reflected into the top half. It is one degree lower because the carry-less
// product of two reflected values comes out shifted by one bit.
constexpr std::uint64_t fold_constant(int exponent) {
  constexpr std::uint64_t kPolynomial = 0x104C11DB7u;
  std::uint64_t remainder = 1;
  for (int i = 1; i < exponent; ++i) {
    remainder <<= 1;
    if ((remainder >> 32) != 0) remainder ^= kPolynomial;
  }
  std::uint64_t reflected = 0;
  for (int bit = 0; bit < 32; ++bit) reflected |= ((remainder >> bit) & 1u) << (63 - bit);
  return reflected;
}

// A 16-byte lane holds 128 message bits, the earlier 64 in its low half. Moving a lane d bits
// towards the end of the message multiplies its low half by x^(d + 64) and its high half by x^d.
constexpr int kLaneBits = 128;
constexpr std::uint64_t kFold1Low = fold_constant(kLaneBits + 64);
constexpr std::uint64_t kFold1High = fold_constant(kLaneBits);
#endif  // TARNIC_X86_64_KERNELS

}  // namespace tarnic::detail
