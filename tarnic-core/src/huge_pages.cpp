// Large buffers on 2 MiB pages where the system gives them.

#include "tarnic/internal/huge_pages.hpp"

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(_WIN32)
#include <malloc.h>
#endif

namespace tarnic::detail {
namespace {

constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

constexpr std::size_t round_up(std::size_t bytes, std::size_t alignment) noexcept {
  return (bytes + alignment - 1) / alignment * alignment;
}

// The bytes of a buffer that go on huge pages: its whole 2 MiB pages, and its last partial one
// when the buffer fills at least half of it. A huge page counts whole in the resident memory
// from its first touch, so a small tail stays on small pages.
constexpr std::size_t huge_part(std::size_t bytes) noexcept {
  const std::size_t tail = bytes % kHugePage;
  return tail >= kHugePage / 2 ? bytes - tail + kHugePage : bytes - tail;
}

// Asks the kernel to back [memory, memory + bytes), whole aligned 2 MiB pages, with huge pages.
// Only a hint: the memory, its contents and its use stay the same whether or not it is taken.
void prefer_huge_pages(void* memory, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes != 0) ::madvise(memory, bytes, MADV_HUGEPAGE);
#else
  (void)memory;
  (void)bytes;
#endif
}

// The Windows C runtime has no aligned_alloc: its aligned blocks come from a call of their own,
// and must go back through the matching one.
void* allocate_aligned(std::size_t alignment, std::size_t size) noexcept {
#if defined(_WIN32)
  return ::_aligned_malloc(size, alignment);
#else
  return std::aligned_alloc(alignment, size);
#endif
}

}  // namespace

void free_pages(void* memory) noexcept {
#if defined(_WIN32)
  ::_aligned_free(memory);
#else
  std::free(memory);
#endif
}

void* allocate_pages(std::size_t bytes) {
  const std::size_t alignment = bytes >= kHugePage ? kHugePage : kCacheLine;
  if (bytes > std::numeric_limits<std::size_t>::max() - alignment) throw std::bad_alloc();
  // aligned_alloc wants a whole number of alignments.
  const std::size_t size = round_up(bytes == 0 ? 1 : bytes, alignment);
  void* const memory = allocate_aligned(alignment, size);
  if (memory == nullptr) throw std::bad_alloc();
  if (alignment == kHugePage) prefer_huge_pages(memory, huge_part(bytes));
  return memory;
}

}  // namespace tarnic::detail
