// Replacing a file whole. The order of the steps is what keeps the old file: nothing touches the
// target's name until the new bytes are complete and synced in a file of their own, and the one
// step that does, rename() on POSIX systems and MoveFileExW on Windows, either happens entirely or
// not at all. Past the folder bookkeeping the two systems share no code: each branch is the whole
// writer for its system.

#include "tarnic/internal/file_output.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

namespace tarnic::detail {
namespace {

// The folders of `parent` that do not exist yet, deepest first: those a failed save removes.
std::vector<std::filesystem::path> missing_folders(std::filesystem::path parent) {
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  while (!parent.empty() && parent != parent.parent_path() &&
         std::filesystem::symlink_status(parent, error).type() ==
             std::filesystem::file_type::not_found) {
    missing.push_back(parent);
    parent = parent.parent_path();
  }
  return missing;
}

// Takes away the folders a failed save made, deepest first; one that holds anything stays.
void remove_folders(const std::vector<std::filesystem::path>& made) {
  std::error_code ignored;
  for (const std::filesystem::path& folder : made) std::filesystem::remove(folder, ignored);
}

}  // namespace
}  // namespace tarnic::detail

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace tarnic::detail {
namespace {

// Distinguishes the temporary files of the threads of one process; the process id does it
// between processes, and CREATE_NEW settles any remaining clash.
std::atomic<std::uint32_t> g_temporaries{0};

// Long enough to tell whose temporary file it is, short enough to stay below the name limit.
constexpr std::size_t kTemporaryNamePrefix = 64;
constexpr int kTemporaryAttempts = 100;
// WriteFile takes a DWORD's worth of bytes at most; a round power of two below that.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The errno that means what a Windows error means, so that reports read as on POSIX systems.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

int last_error() { return errno_of(::GetLastError()); }

// The wide API takes names as UTF-16; bytes that are not UTF-8 name no file.
int widen(const std::string& text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return 0;
  if (text.size() > INT_MAX) return ENAMETOOLONG;
  const int length = static_cast<int>(text.size());
  const int size =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size == 0) return EILSEQ;
  wide.resize(static_cast<std::size_t>(size));
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), size);
  return 0;
}

// The standard library answers either an errno or a Windows error, depending on the call.
int create_parent(const std::wstring& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return 0;
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (!error) return 0;
  return error.category() == std::generic_category() ? error.value()
                                                     : errno_of(static_cast<DWORD>(error.value()));
}

// Either separator ends the directory part.
std::size_t name_start(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"/\\");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

// WriteFile may take the buffer in pieces; one that takes nothing would repeat for ever.
int write_all(HANDLE file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), size, &written, nullptr)) return last_error();
    if (written == 0) return EIO;
    bytes = bytes.subspan(std::min<std::size_t>(written, bytes.size()));
  }
  return 0;
}

// Closes `file` and answers `failure`, or the error of the close when there was none before.
int close_after(HANDLE file, int failure) {
  if (!::CloseHandle(file) && failure == 0) return last_error();
  return failure;
}

struct Temporary {
  std::wstring name;
  HANDLE file = INVALID_HANDLE_VALUE;
};

// A new file of its own beside `target`, named after the target, so that one left by a crash
// shows whose it was. It is not hidden: the attribute would pass to the target with the name.
int create_temporary(const std::wstring& target, Temporary& temporary) {
  const std::size_t start = name_start(target);
  const std::wstring stem = target.substr(0, start) + L"." +
                            target.substr(start, kTemporaryNamePrefix) + L"." +
                            std::to_wstring(::GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temporary.name =
        stem + std::to_wstring(g_temporaries.fetch_add(1, std::memory_order_relaxed)) + L".tmp";
    temporary.file = ::CreateFileW(temporary.name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temporary.file != INVALID_HANDLE_VALUE) return 0;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return errno_of(error);
  }
  return EEXIST;
}

int replace(const std::wstring& target, std::span<const std::uint8_t> bytes) {
  Temporary temporary;
  if (const int failure = create_temporary(target, temporary)) return failure;
  int failure = write_all(temporary.file, bytes);
  if (failure == 0 && !::FlushFileBuffers(temporary.file)) failure = last_error();
  failure = close_after(temporary.file, failure);
  if (failure == 0 && !::MoveFileExW(temporary.name.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = last_error();
  }
  if (failure != 0) (void)::DeleteFileW(temporary.name.c_str());
  return failure;
}

// Opening what is there for writing first answers the errors an in-place write would meet (a
// read-only file, one another program holds) before anything is created. A directory answers
// EISDIR, as it does on POSIX systems; a device or a pipe (NUL, CON) is written directly.
int save(const std::wstring& target, std::span<const std::uint8_t> bytes) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return EISDIR;
  }
  const HANDLE existing = ::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? replace(target, bytes) : errno_of(error);
  }
  if (::GetFileType(existing) != FILE_TYPE_DISK) {
    return close_after(existing, write_all(existing, bytes));
  }
  // Only opened to learn that it may be written; nothing was written through it.
  (void)::CloseHandle(existing);
  return replace(target, bytes);
}

}  // namespace

int write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::wstring target;
  if (const int failure = widen(path, target)) return failure;
  const std::vector<std::filesystem::path> made =
      missing_folders(std::filesystem::path(target).parent_path());
  int failure = create_parent(target);
  if (failure == 0) failure = save(target, bytes);
  if (failure != 0) remove_folders(made);
  return failure;
}

}  // namespace tarnic::detail

#else  // POSIX

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace tarnic::detail {
namespace {

int open_file(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

constexpr FileCalls kSystemCalls = {open_file, ::write,  ::fstat, ::fchown, ::fchmod,
                                    ::ftruncate, ::fsync, ::close, ::rename, ::unlink};

// The one piece of mutable global state here, so that tests can reach the calls of a write made
// deep inside write_png. Atomic so that a swap before a writer thread starts is ordered with it.
std::atomic<const FileCalls*> g_calls{&kSystemCalls};

// Distinguishes the temporary files of the threads of one process; the process id does it
// between processes, and O_EXCL settles any remaining clash.
std::atomic<std::uint32_t> g_temporaries{0};

// The kernel follows at most this many links in one path, too.
constexpr int kMaxLinks = 40;
// Long enough to tell whose temporary file it is, short enough to stay below NAME_MAX.
constexpr std::size_t kTemporaryNamePrefix = 64;
constexpr int kTemporaryAttempts = 100;
// A file that exists keeps these bits of its mode; set-ID and sticky bits are not carried over.
constexpr mode_t kPermissionBits = 0777;

// Blocks SIGXFSZ in this thread while it lives, so that a write past the file size limit fails
// with EFBIG instead of ending the process. The kernel still makes the signal pending: the one
// the write raised is taken back before the mask is restored, so it is never delivered later.
class FileSizeSignalBlock {
 public:
  FileSizeSignalBlock() noexcept {
    ::sigemptyset(&signal_);
    ::sigaddset(&signal_, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &signal_, &previous_);
    // A signal pending now is someone else's: only one of a kind is kept, so it cannot be told
    // apart from ours later, and it is left alone.
    pending_before_ = pending();
  }
  ~FileSizeSignalBlock() {
    if (raised_ && !pending_before_ && pending()) take_back();
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  FileSizeSignalBlock(const FileSizeSignalBlock&) = delete;
  FileSizeSignalBlock& operator=(const FileSizeSignalBlock&) = delete;

  /// Notes the outcome of the write: EFBIG is when the kernel raises the signal.
  void note(int failure) noexcept { raised_ = raised_ || failure == EFBIG; }

 private:
  [[nodiscard]] bool pending() const noexcept {
    sigset_t set;
    return ::sigpending(&set) == 0 && ::sigismember(&set, SIGXFSZ) == 1;
  }

  void take_back() const noexcept {
    const timespec no_wait{};
    while (::sigtimedwait(&signal_, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }

  sigset_t signal_{};
  sigset_t previous_{};
  bool pending_before_ = false;
  bool raised_ = false;
};

int create_parent(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return 0;
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  return error.value();
}

// The directory part of `path` with its final slash ("a/b/" of "a/b/c"); empty for a bare name.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) { return path.substr(directory_of(path).size()); }

// Replaces `path` by the name that the chain of symbolic links at it ends in: where the file is,
// or where it is to be created. A link's relative target is taken from the link's directory.
int resolve_links(std::string& path) {
  for (int links = 0; links < kMaxLinks; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(status.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == target.size()) return ENAMETOOLONG;
    target.resize(static_cast<std::size_t>(length));
    path = target.starts_with('/') ? target : directory_of(path) + target;
  }
  return ELOOP;
}

// Whether `path` names the file open as `file`. A link under /proc that stands for a descriptor
// (/dev/stdout on a redirected output, say) reads as a text that names no such file.
bool names(const std::string& path, const struct stat& file) {
  struct stat named {};
  return ::stat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev &&
         named.st_ino == file.st_ino;
}

// write() may take the buffer in pieces (a signal, a nearly full disk), so it is repeated until
// all is written; one that takes nothing and names no error would repeat for ever.
int write_all(const FileCalls& calls, int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes = bytes.subspan(std::min(static_cast<std::size_t>(written), bytes.size()));
  }
  return 0;
}

int sync_to_disk(const FileCalls& calls, int fd) {
  while (calls.fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Closes `fd` and answers `failure`, or the error of the close when there was none before. An
// interrupted close has still released the descriptor and lost nothing that was synced.
int close_after(const FileCalls& calls, int fd, int failure) {
  if (calls.close(fd) != 0 && failure == 0 && errno != EINTR) return errno;
  return failure;
}

struct Temporary {
  std::string name;
  int fd = -1;
};

// A new file of its own beside `target`, hidden by its leading dot and named after the target, so
// that one left by a crash shows whose it was.
int create_temporary(const FileCalls& calls, const std::string& target, mode_t mode,
                     Temporary& temporary) {
  const std::string stem = directory_of(target) + "." +
                           name_of(target).substr(0, kTemporaryNamePrefix) + "." +
                           std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temporary.name = stem + std::to_string(g_temporaries.fetch_add(1, std::memory_order_relaxed)) +
                     ".tmp";
    temporary.fd = calls.open(temporary.name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (temporary.fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The owner is kept where the system lets the writer give the file away (root, or a group the
// writer is in); elsewhere the new file is the writer's, as any new file would be. The mode is
// set after the owner, which may clear it, and whatever the umask says.
int keep_owner_and_mode(const FileCalls& calls, int fd, const struct stat& existing) {
  (void)calls.fchown(fd, existing.st_uid, existing.st_gid);
  return calls.fchmod(fd, existing.st_mode & kPermissionBits) == 0 ? 0 : errno;
}

// `existing` is the regular file at `target`, or null where there is none yet.
int replace(const FileCalls& calls, const std::string& target, const struct stat* existing,
            std::span<const std::uint8_t> bytes) {
  Temporary temporary;
  if (const int failure = create_temporary(calls, target, existing ? 0600 : 0666, temporary)) {
    return failure;
  }
  int failure = existing ? keep_owner_and_mode(calls, temporary.fd, *existing) : 0;
  if (failure == 0) failure = write_all(calls, temporary.fd, bytes);
  if (failure == 0) failure = sync_to_disk(calls, temporary.fd);
  failure = close_after(calls, temporary.fd, failure);
  if (failure == 0 && calls.rename(temporary.name.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) (void)calls.unlink(temporary.name.c_str());
  return failure;
}

// `fd` is open for writing on the regular file at `path`.
int replace_regular_file(const FileCalls& calls, const std::string& path, int fd,
                         const struct stat& existing, std::span<const std::uint8_t> bytes) {
  std::string target = path;
  const int failure = resolve_links(target);
  if (failure == 0 && !names(target, existing)) {
    // No name to put a new file at: only the open file itself can take the bytes.
    const int cut = calls.ftruncate(fd, 0) == 0 ? 0 : errno;
    return close_after(calls, fd, cut != 0 ? cut : write_all(calls, fd, bytes));
  }
  // Only opened to learn that it may be written; nothing was written through it.
  (void)calls.close(fd);
  return failure != 0 ? failure : replace(calls, target, &existing, bytes);
}

// Opening what is there for writing first answers every error the old in-place writer gave
// (permissions, a busy program, a read-only mount) before anything is created.
int save(const FileCalls& calls, const std::string& path, std::span<const std::uint8_t> bytes) {
  const int fd = calls.open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) {
    if (errno != ENOENT) return errno;
    std::string target = path;
    const int failure = resolve_links(target);
    return failure != 0 ? failure : replace(calls, target, nullptr, bytes);
  }
  struct stat existing {};
  if (calls.fstat(fd, &existing) != 0) return close_after(calls, fd, errno);
  if (!S_ISREG(existing.st_mode)) return close_after(calls, fd, write_all(calls, fd, bytes));
  return replace_regular_file(calls, path, fd, existing, bytes);
}

}  // namespace

const FileCalls& system_file_calls() noexcept { return kSystemCalls; }

void use_file_calls(const FileCalls* calls) noexcept {
  g_calls.store(calls != nullptr ? calls : &kSystemCalls, std::memory_order_release);
}

int write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  const FileCalls& calls = *g_calls.load(std::memory_order_acquire);
  const std::vector<std::filesystem::path> made =
      missing_folders(std::filesystem::path(path).parent_path());
  if (const int failure = create_parent(path)) {
    remove_folders(made);
    return failure;
  }
  FileSizeSignalBlock signal_block;
  const int failure = save(calls, path, bytes);
  signal_block.note(failure);
  if (failure != 0) remove_folders(made);
  return failure;
}

}  // namespace tarnic::detail

#endif
