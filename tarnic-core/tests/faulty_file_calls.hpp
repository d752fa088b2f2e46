#pragma once

// The file writer's system calls, each able to fail at its nth call with a chosen errno, take
// bytes in short pieces or be interrupted: for the writer's tests and its fuzzer. Function
// pointers carry no state, so the plan and the record of the calls are globals here; one save at
// a time may run while they are in place.

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <vector>

#include "tarnic/internal/file_output.hpp"

namespace tarnic::test {

struct FaultPlan {
  std::string_view call;    // the kind of call that fails ("open", "write", ...); empty: any
  int nth = 0;              // which call of that kind fails, from 1; 0: none
  int error = 0;            // its errno; 0 on a write: it takes nothing and names no error
  std::size_t piece = 0;    // the most bytes one write takes; 0: all it is given
  int interrupt_every = 0;  // every so many writes and fsyncs are interrupted (EINTR) first; 0: none
};

namespace faulty {

inline FaultPlan plan;
inline std::vector<std::string_view> calls;  // every call made, in order
inline int interruptions = 0;

// Records the call and answers whether it is the one to fail, with errno set.
inline bool fails(std::string_view call) {
  calls.push_back(call);
  if (plan.nth == 0 || (!plan.call.empty() && call != plan.call)) return false;
  const auto same_kind = [](std::string_view made) { return plan.call.empty() || made == plan.call; };
  if (std::count_if(calls.begin(), calls.end(), same_kind) != plan.nth) return false;
  errno = plan.error;
  return true;
}

inline bool interrupted() {
  if (plan.interrupt_every == 0 || ++interruptions % plan.interrupt_every != 0) return false;
  errno = EINTR;
  return true;
}

inline const detail::FileCalls& real() { return detail::system_file_calls(); }

inline int open(const char* path, int flags, mode_t mode) {
  return fails("open") ? -1 : real().open(path, flags, mode);
}

inline ssize_t write(int fd, const void* bytes, std::size_t size) {
  if (fails("write")) return plan.error == 0 ? 0 : -1;
  if (interrupted()) return -1;
  return real().write(fd, bytes, plan.piece == 0 ? size : std::min(size, plan.piece));
}

inline int fstat(int fd, struct stat* status) {
  return fails("fstat") ? -1 : real().fstat(fd, status);
}

inline int fchown(int fd, uid_t owner, gid_t group) {
  return fails("fchown") ? -1 : real().fchown(fd, owner, group);
}

inline int fchmod(int fd, mode_t mode) { return fails("fchmod") ? -1 : real().fchmod(fd, mode); }

inline int ftruncate(int fd, off_t length) {
  return fails("ftruncate") ? -1 : real().ftruncate(fd, length);
}

inline int fsync(int fd) { return fails("fsync") || interrupted() ? -1 : real().fsync(fd); }

// A failed close has released the descriptor all the same.
inline int close(int fd) {
  if (!fails("close")) return real().close(fd);
  const int error = errno;
  real().close(fd);
  errno = error;
  return -1;
}

inline int rename(const char* from, const char* to) {
  return fails("rename") ? -1 : real().rename(from, to);
}

inline int unlink(const char* path) { return fails("unlink") ? -1 : real().unlink(path); }

inline constexpr detail::FileCalls kCalls = {open,  write, fstat,  fchown, fchmod,
                                             ftruncate, fsync, close, rename, unlink};

}  // namespace faulty

/// While it lives, every save makes the faulty calls, following the plan set by `save_with`.
class FaultyFileCalls {
 public:
  FaultyFileCalls() { detail::use_file_calls(&faulty::kCalls); }
  ~FaultyFileCalls() {
    detail::use_file_calls(nullptr);
    faulty::plan = {};
  }
  FaultyFileCalls(const FaultyFileCalls&) = delete;
  FaultyFileCalls& operator=(const FaultyFileCalls&) = delete;

  /// Runs `save` under `plan`; the calls it made are in `calls()` afterwards.
  template <class Save>
  auto save_with(const FaultPlan& plan, Save save) {
    faulty::plan = plan;
    faulty::calls.clear();
    faulty::interruptions = 0;
    auto result = save();
    faulty::plan = {};
    return result;
  }

  [[nodiscard]] const std::vector<std::string_view>& calls() const { return faulty::calls; }
};

}  // namespace tarnic::test
