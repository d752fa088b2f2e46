#pragma once

// Frame buffers and screenshot files are megabytes large and written once from start to end. On a
// 4 KiB page each first touch of a page costs a fault, which in a virtual machine can outweigh the
// drawing; asking for huge pages before the first touch cuts the faults by a factor of 512.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarnic::detail {

/// Asks the kernel to back the whole 2 MiB pages inside [data, data + bytes) with huge pages.
/// Only a hint: the memory, its contents and its use stay the same whether or not it is taken.
inline void prefer_huge_pages(const void* data, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace tarnic::detail
