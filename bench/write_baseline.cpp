// Writes a buffer of the combined scene's PNG file size to a file with one write: the floor for
// orbisnap's wall time. Usage: tarnic-write-baseline [out]
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

int main(int argc, char** argv) {
  constexpr std::size_t kFileSize = 4'425'043;
  const std::vector<std::uint8_t> buffer(kFileSize);
  const char* path = argc > 1 ? argv[1] : "baseline.png";
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  const bool written = ::write(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(kFileSize);
  return ::close(fd) == 0 && written ? 0 : 1;
}
