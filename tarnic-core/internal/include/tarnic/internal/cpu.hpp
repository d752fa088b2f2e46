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

/// This processor's features, read by the first call from any thread; all false off x86.
const CpuFeatures& cpu_features() noexcept;

}  // namespace tarnic::detail
