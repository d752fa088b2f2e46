#pragma once

// Frame buffers and screenshot files are megabytes large and written once from start to end. On a
// 4 KiB page each first touch of a page costs a fault, which in a virtual machine can outweigh the
// drawing; backing them with 2 MiB pages from the first touch cuts the faults by a factor of 512.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace tarnic::detail {

/// Releases what `allocate_pages` gave (null: nothing).
void free_pages(void* memory) noexcept;

/// Releases what `allocate_pages` gave.
struct FreePages {
  void operator()(void* memory) const noexcept { free_pages(memory); }
};

/// Memory that `allocate_pages` gave, as an array of T.
template <class T>
using PageBuffer = std::unique_ptr<T[], FreePages>;

/// Uninitialised memory for at least `bytes` bytes (1 for 0), aligned to a 64-byte cache line.
/// From 2 MiB on it is aligned to 2 MiB and rounded up to whole 2 MiB pages, which are asked to
/// be huge, except a last one that the buffer fills less than half; where the system gives no
/// huge pages, it is the same memory on small pages.
/// Throws std::bad_alloc when there is not enough memory.
void* allocate_pages(std::size_t bytes);

/// `allocate_pages` for `count` elements of a trivial type T. Throws std::bad_alloc when there is
/// not enough memory, and std::length_error for more bytes than a size_t holds.
template <class T>
PageBuffer<T> allocate_page_buffer(std::size_t count) {
  static_assert(std::is_trivial_v<T>, "the memory is not initialised");
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
    throw std::length_error("tarnic: buffer larger than memory");
  }
  return PageBuffer<T>(static_cast<T*>(allocate_pages(count * sizeof(T))));
}

}  // namespace tarnic::detail
