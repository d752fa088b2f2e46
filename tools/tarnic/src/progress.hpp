#pragma once

// How check and gallery show their progress on standard error: on a terminal one line that
// updates itself with the counts and the time left; otherwise one plain line per item, in the
// order of the items whatever order they finish in, so that logs are the same for any -j.

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

namespace tarnic::tool {

/// Progress over `total` items, safe to report from several threads.
class Progress {
 public:
  /// Shows progress of `total` items on `out`; `live` chooses the updating line.
  Progress(std::ostream& out, std::size_t total, bool live);

  /// Whether standard error is a terminal, where the live line belongs.
  static bool stderr_is_terminal() noexcept;

  /// Item `index` is done; `line` is what a plain line says of it, `failed` counts it as a
  /// failure in the live line.
  void done(std::size_t index, std::string line, bool failed);

  /// Ends the live line; plain lines need nothing more.
  void finish();

 private:
  void print_ready_lines();
  void print_live_line(bool force);

  std::mutex mutex_;
  std::ostream& out_;
  std::size_t total_;
  bool live_;
  std::vector<std::string> lines_;
  std::vector<bool> finished_;
  std::size_t next_to_print_ = 0;
  std::size_t finished_count_ = 0;
  std::size_t failed_count_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_update_{};
};

/// "3 s", "2 min 5 s": a duration as the live line shows the time left.
std::string duration_text(std::chrono::steady_clock::duration duration);

}  // namespace tarnic::tool
