#pragma once

// The instruction-set extensions the core's kernels choose between, read from the processor once.

namespace tarnic::detail {

/// The extensions this processor has and the system saves the registers of.
struct CpuFeatures {
  bool ssse3 = false;
  bool pclmul = false;
  bool avx2 = false;
  bool avx512f = false;
  bool avx512bw = false;
  bool avx512vbmi = false;
  bool avx512vnni = false;
  bool vpclmulqdq = false;
};

/// Asks the processor for its features; all false off x86.
CpuFeatures read_cpu_features() noexcept;

/// This processor's features, read by the first call from any thread.
inline const CpuFeatures& cpu_features() noexcept {
  static const CpuFeatures features = read_cpu_features();
  return features;
}

}  // namespace tarnic::detail
