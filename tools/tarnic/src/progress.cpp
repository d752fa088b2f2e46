/*
 * Reports how many of a known number of jobs have finished, with one mutex guarding the counts and
 * the output. done records a job, then either redraws one counter line or, when not live, prints
 * the stored lines in index order, whatever order the jobs end in. finish belongs after the last
 * done, as it ends the live line.
 */
#include "progress.hpp"

#include <unistd.h>

#include <ostream>

namespace tarnic::tool {
namespace {

// Often enough to look alive, seldom enough that a fast check does not spend its time printing.
constexpr auto kLiveInterval = std::chrono::milliseconds(100);

}  // namespace

Progress::Progress(std::ostream& out, std::size_t total, bool live)
    : out_(out), total_(total), live_(live), lines_(total), finished_(total, false) {}

bool Progress::stderr_is_terminal() noexcept { return ::isatty(STDERR_FILENO) == 1; }

void Progress::done(std::size_t index, std::string line, bool failed) {
  const std::lock_guard lock(mutex_);
  // Dropping repeated and out-of-range indexes keeps finished_count_ from passing total_.
  if (index >= total_ || finished_[index]) return;
  finished_[index] = true;
  ++finished_count_;
  if (failed) ++failed_count_;
  if (live_) {
    // The last job forces a redraw, or the interval could swallow the final count.
    print_live_line(finished_count_ == total_);
    return;
  }
  lines_[index] = std::move(line);
  print_ready_lines();
}

void Progress::finish() {
  const std::lock_guard lock(mutex_);
  if (live_ && total_ > 0) out_ << '\n' << std::flush;
}

void Progress::print_ready_lines() {
  // Gathered into one text, so that an unbuffered stream writes once, not once per piece.
  std::string text;
  // Stops at the first gap: with 0 and 2 finished, only 0 is printed and 2 waits for 1.
  while (next_to_print_ < total_ && finished_[next_to_print_]) {
    text += '[' + std::to_string(next_to_print_ + 1) + '/' + std::to_string(total_) + "] " +
            lines_[next_to_print_] + '\n';
    lines_[next_to_print_].clear();
    lines_[next_to_print_].shrink_to_fit();
    ++next_to_print_;
  }
  if (!text.empty()) out_ << text << std::flush;
}

void Progress::print_live_line(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - last_update_ < kLiveInterval) return;
  last_update_ = now;
  const auto elapsed = now - start_;
  // Average time per finished job times the jobs left: 4 of 10 in 8 s gives 2 s * 6 = 12 s. done
  // counts the job first, so the divisor is at least 1.
  const auto left = elapsed / static_cast<std::int64_t>(finished_count_) *
                    static_cast<std::int64_t>(total_ - finished_count_);
  // "\x1b[K" clears what a longer line before left behind.
  out_ << '\r' + std::to_string(finished_count_) + '/' + std::to_string(total_) + " done, " +
              std::to_string(failed_count_) + " failed, " +
              (finished_count_ == total_ ? "took " + duration_text(elapsed)
                                         : "about " + duration_text(left) + " left") +
              "\x1b[K"
       << std::flush;
}

// Cuts off instead of rounding: 59,990 ms gives "59.9 s", 125 s gives "2 min 5 s".
std::string duration_text(std::chrono::steady_clock::duration duration) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
  if (seconds < 60) {
    const auto tenths =
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
  }
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

}  // namespace tarnic::tool
