// The least any program can do to save the combined scene's screenshot: fill a buffer of the
// file's size, backed by 2 MiB pages where the system gives them, and write it with one call.
// Linked statically, so that it loads no shared library. orbisnap's wall time is compared with it.
// Usage: tarnic-write-floor [out]
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  constexpr std::size_t kFileSize = 4'425'043;
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  constexpr std::size_t kReserved = (kFileSize + kHugePage - 1) / kHugePage * kHugePage;
  void* const buffer = std::aligned_alloc(kHugePage, kReserved);
  if (buffer == nullptr) return 1;
  ::madvise(buffer, kFileSize / kHugePage * kHugePage, MADV_HUGEPAGE);
  // Every byte is written once, as an encoder writes its file; a zero page would not be touched.
  std::memset(buffer, 0x5A, kFileSize);
  const char* path = argc > 1 ? argv[1] : "floor.png";
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  const bool written = ::write(fd, buffer, kFileSize) == static_cast<ssize_t>(kFileSize);
  return ::close(fd) == 0 && written ? 0 : 1;
}
