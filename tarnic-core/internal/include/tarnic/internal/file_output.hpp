#pragma once

// Saving a file so that a failure never costs the file that was there: the bytes go to a new file
// beside the target, reach the disk, and only then take the target's name in one rename. On POSIX
// systems the system calls that change anything go through a table, so that tests and fuzzers can
// make any one of them fail.

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tarnic/status.hpp"

namespace tarnic::detail {

#if !defined(_WIN32)
/// The system calls `write_file` makes on files it opens, creates or names.
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  int (*fstat)(int fd, struct stat* status);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fchmod)(int fd, mode_t mode);
  int (*ftruncate)(int fd, off_t length);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
};

/// The real system calls.
const FileCalls& system_file_calls() noexcept;

/// Makes every later `write_file` use `calls` (null: the real ones again). For tests and fuzzers;
/// call it only while no `write_file` runs, and keep `calls` alive until it is replaced.
void use_file_calls(const FileCalls* calls) noexcept;
#endif

/// Writes `bytes` to the file at `path`, creating missing parent directories first, and answers 0
/// or the errno of the step that failed. A failed write removes the directories it created.
///
/// A regular file, or a name where none exists yet, is replaced whole: the bytes go to a temporary
/// file in the target's directory, are synced, and are renamed over the target, so a failure at
/// any step leaves the old file byte for byte as it was and removes the temporary file. A file
/// that exists keeps its permission bits (0777) and, where the system allows, its owner; a new
/// one gets what `open` with mode 0666 gives under the umask. A symbolic link at `path` is
/// followed: its final target is replaced and the link stays. Anything else that opens for
/// writing (a FIFO, a terminal, a device) is written directly; a FIFO waits for its reader.
/// It fails wherever opening the existing file for writing would fail, and also where the
/// target's directory does not let a file be created in it (EACCES, EROFS, ...).
/// SIGXFSZ cannot end the process during the write: the calling thread blocks it, so a file size
/// limit answers EFBIG, and the signal that this write raised is taken back before the mask is
/// restored. A SIGXFSZ that was pending before the call stays pending.
///
/// On Windows `path` is UTF-8, the temporary file is flushed with FlushFileBuffers and moved over
/// the target with MoveFileExW (replacing, written through), and the system's error is answered
/// as the nearest errno (EIO where there is none). The new file gets the directory's inherited
/// permissions, and a symbolic link at `path` is itself replaced.
int write_file(const std::string& path, std::span<const std::uint8_t> bytes);

/// Refuses a path holding a NUL byte with `write_png`'s error text, which escapes the path's
/// control bytes; success for any other path.
Status check_png_path(std::string_view path);

/// `path` with its control bytes and backslashes escaped as `write_png`'s reports show them.
std::string escaped_path(std::string_view path);

/// The system's text for an errno and the number: "Not a directory (os error 20)".
std::string describe_errno(int number);

/// Saves a finished PNG file at `path` as `write_png` saves its own: `check_png_path`, then
/// `write_file`, with `write_png`'s error texts.
Status save_png_file(std::string_view path, std::span<const std::uint8_t> file);

}  // namespace tarnic::detail
