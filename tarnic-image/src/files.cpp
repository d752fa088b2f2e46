// Saving and reading PNG files. Saving goes through the core's file output, so a compressed
// picture replaces a file exactly as a screenshot does; reading takes the whole file into memory,
// refusing one larger than any picture the decoder accepts could need.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/internal/file_output.hpp"
#include "tarnic/image.hpp"
#include "tarnic/png.hpp"

namespace tarnic {
namespace {

constexpr std::uint64_t kLongestFile = kLongestPngFile;
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

Status read_failure(std::string_view path, std::string_view what) {
  return Status::failure("cannot read picture " + std::string(path) + ": " + std::string(what));
}

// The whole file, read piece by piece so that a FIFO or a growing file works too. A regular
// file is read in one piece of its size and a probe byte: a piece of kReadPiece bytes would be
// zeroed, and its pages touched, for every small picture a check reads.
Status read_whole_file(int fd, std::string_view path, std::vector<std::uint8_t>& bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return read_failure(path, detail::describe_errno(errno));
  if (S_ISDIR(status.st_mode)) return read_failure(path, detail::describe_errno(EISDIR));
  std::size_t expected = 0;  // the bytes still to come as far as fstat knows
  if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) <= kLongestFile) {
    expected = static_cast<std::size_t>(status.st_size);
    bytes.reserve(expected + 1);
  }
  for (;;) {
    if (bytes.size() > kLongestFile) {
      return read_failure(path, "longer than " + std::to_string(kLongestFile) +
                                    " bytes, more than any picture of at most 2^28 pixels needs");
    }
    const std::size_t size = bytes.size();
    const std::size_t piece = expected >= size ? expected - size + 1 : kReadPiece;
    bytes.resize(size + piece);
    const ssize_t got = ::read(fd, bytes.data() + size, piece);
    if (got < 0) {
      bytes.resize(size);
      if (errno == EINTR) continue;
      return read_failure(path, detail::describe_errno(errno));
    }
    bytes.resize(size + static_cast<std::size_t>(got));
    if (got == 0) return {};
  }
}

}  // namespace

Status write_png(std::string_view path, const Canvas& canvas, const PngOptions& options) {
  if (Status named = detail::check_png_path(path); !named.ok()) return named;
  const std::vector<std::uint8_t> file = encode_png(canvas, options);
  // No bytes: a stored file, asked for or fallen back to, which this canvas is too large for. The
  // core writer refuses it with its own error text rather than an empty file being saved.
  if (file.empty()) return write_png(path, canvas);
  return detail::save_png_file(path, file);
}

Status read_png(std::string_view path, Image& out) {
  out = Image{};
  if (path.find('\0') != std::string_view::npos) {
    return read_failure(detail::escaped_path(path), "the path contains a NUL byte");
  }
  const std::string name(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return read_failure(path, detail::describe_errno(errno));
  std::vector<std::uint8_t> bytes;
  const Status read = read_whole_file(fd, path, bytes);
  ::close(fd);
  if (!read.ok()) return read;
  if (Status decoded = decode_png(bytes, out); !decoded.ok()) {
    return Status::failure("cannot read picture " + name + ": " + decoded.error());
  }
  return {};
}

}  // namespace tarnic
