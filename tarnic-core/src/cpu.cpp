// The one place that asks the processor what it has, and the kernels chosen from the answer.

#include "tarnic/internal/cpu.hpp"

#include <atomic>
#include <type_traits>

#include "kernels.hpp"
#include "tarnic/internal/checksum.hpp"
#include "tarnic/internal/rgb_rows.hpp"

namespace tarnic::detail {

// __builtin_cpu_supports also asks whether the system saves the registers a feature needs.
CpuFeatures read_cpu_features() noexcept {
  CpuFeatures features;
#if TARNIC_X86_KERNELS
  // Fills the data that __builtin_cpu_supports reads, which may not be ready yet if this runs
  // before static constructors.
  __builtin_cpu_init();
  features.ssse3 = __builtin_cpu_supports("ssse3");
  features.pclmul = __builtin_cpu_supports("pclmul");
  features.avx2 = __builtin_cpu_supports("avx2");
  features.avx512f = __builtin_cpu_supports("avx512f");
  features.avx512bw = __builtin_cpu_supports("avx512bw");
  features.avx512vbmi = __builtin_cpu_supports("avx512vbmi");
  features.avx512vnni = __builtin_cpu_supports("avx512vnni");
  features.vpclmulqdq = __builtin_cpu_supports("vpclmulqdq");
#endif
  return features;
}

namespace {

// The widest kernel is tested first: a processor with AVX-512F has AVX2 too, so the opposite order
// would never reach the AVX-512 one.
FillRows fastest_fill_rows() noexcept {
#if TARNIC_X86_64_KERNELS
  if (cpu_features().avx512f) return fill_rows_avx512;
  if (cpu_features().avx2) return fill_rows_avx2;
#endif
  return fill_rows_portable;
}

CrcRegister fastest_crc_register() noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_crc32_avx512()) return crc_register_avx512;
  if (has_crc32_clmul()) return crc_register_clmul;
#endif
  return crc_register_portable;
}

AdlerRun fastest_adler() noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_adler32_avx512()) return adler_avx512;
  if (has_adler32_avx2()) return adler_avx2;
#endif
  return adler_portable;
}

CrcAndAdlerRun fastest_crc_and_adler() noexcept {
#if TARNIC_X86_64_KERNELS
  // The combined kernel needs the features of both checksums; with either missing, the fallback is
  // used.
  if (has_crc32_avx512() && has_adler32_avx512()) return crc_and_adler_avx512;
#endif
  return crc_and_adler_separately;
}

PixelsToRgb fastest_pixels_to_rgb() noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_pixels_to_rgb_vbmi()) return rgb_vbmi;
  if (has_pixels_to_rgb_avx2()) return rgb_avx2;
  if (has_pixels_to_rgb_ssse3()) return rgb_ssse3;
#endif
  return pixels_to_rgb_portable;
}

RgbToPixels fastest_rgb_to_pixels() noexcept {
#if TARNIC_X86_64_KERNELS
  if (has_rgb_to_pixels_vbmi()) return rgb8_to_pixels_vbmi;
#endif
#if TARNIC_X86_KERNELS
  // Under its own macro, so a build that defines only TARNIC_X86_KERNELS can still choose it.
  if (has_rgb_to_pixels_ssse3()) return rgb8_to_pixels_ssse3;
#endif
  return rgb_to_pixels_portable;
}

// Threads may race through here without harm: each works out the same pointers, and no other data
// is published with them, so relaxed stores are enough. Every slot must be stored, because one
// left at its first_use variant would call itself again without end.
void choose_kernels() noexcept {
  constexpr auto kRelaxed = std::memory_order_relaxed;
  kernel_table.fill_rows.store(fastest_fill_rows(), kRelaxed);
  kernel_table.crc_register.store(fastest_crc_register(), kRelaxed);
  kernel_table.adler.store(fastest_adler(), kRelaxed);
  kernel_table.crc_and_adler.store(fastest_crc_and_adler(), kRelaxed);
  kernel_table.pixels_to_rgb.store(fastest_pixels_to_rgb(), kRelaxed);
  kernel_table.rgb_to_pixels.store(fastest_rgb_to_pixels(), kRelaxed);
}

// The variant a slot starts at: the first call through any slot chooses them all.
template <auto Slot, class Kernel>
struct FirstUse;

// Matching on the function pointer type recovers Result and Args, so run has exactly the signature
// of the kernel it stands in for. After choosing, it reads the slot again and passes the first
// call on to the real kernel.
template <auto Slot, class Result, class... Args>
struct FirstUse<Slot, Result (*)(Args...) noexcept> {
  static Result run(Args... args) noexcept {
    choose_kernels();
    return chosen(kernel_table.*Slot)(args...);
  }
};

// value_type is the pointer type held by the slot's atomic, which selects the specialization
// above.
template <auto Slot>
constexpr auto first_use =
    &FirstUse<Slot,
              typename std::remove_reference_t<decltype(kernel_table.*Slot)>::value_type>::run;

}  // namespace

// constinit makes the table ready before any dynamic initialization, so a static constructor
// elsewhere can already call through it. The entries are positional and must follow the member
// order of Kernels.
constinit Kernels kernel_table{first_use<&Kernels::fill_rows>,
                               first_use<&Kernels::crc_register>,
                               first_use<&Kernels::adler>,
                               first_use<&Kernels::crc_and_adler>,
                               first_use<&Kernels::pixels_to_rgb>,
                               first_use<&Kernels::rgb_to_pixels>};

}  // namespace tarnic::detail
