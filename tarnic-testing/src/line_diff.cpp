// The shortest edit script by the greedy O(ND) search over diagonals: round d finds, for each
// diagonal k = x - y, how far a path of d edits reaches, then follows equal lines for free. Each
// round's frontier is kept to walk the path back. The lines common to both ends are taken off
// first, so that a few changes in a long trace cost little, and the search stops after
// kMostDiffEdits rounds, which bounds its time and its memory of rounds x diagonals.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "line_diff.hpp"

namespace tarnic::testing::detail {
namespace {

constexpr std::size_t kContext = 3;

enum class Op : std::uint8_t { Keep, Remove, Add };

// `count` lines from old line `old_at` and new line `new_at` (0-based) kept, removed or added.
struct Run {
  Op op;
  std::size_t old_at;
  std::size_t new_at;
  std::size_t count;
};

using Lines = std::span<const std::string>;

// The furthest x reached on each diagonal k, stored at k + offset.
using Frontier = std::vector<std::int64_t>;

std::int64_t start_x(const Frontier& v, std::int64_t offset, std::int64_t k, std::int64_t d) {
  const auto at = [&](std::int64_t diagonal) {
    return v[static_cast<std::size_t>(diagonal + offset)];
  };
  if (k == -d || (k != d && at(k - 1) < at(k + 1))) return at(k + 1);
  return at(k - 1) + 1;
}

// Walks the rounds back from (n, m) and appends the script, in order, to `runs`, positions
// shifted by `shift` (the common first lines).
void walk_back(const std::vector<Frontier>& rounds, std::int64_t offset, std::int64_t n,
               std::int64_t m, std::size_t shift, std::vector<Run>& runs) {
  std::vector<Run> backwards;
  std::int64_t x = n;
  std::int64_t y = m;
  for (auto d = static_cast<std::int64_t>(rounds.size()) - 1; d >= 0; --d) {
    const Frontier& v = rounds[static_cast<std::size_t>(d)];
    const std::int64_t k = x - y;
    const auto at = [&](std::int64_t diagonal) {
      return v[static_cast<std::size_t>(diagonal + offset)];
    };
    const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    const std::int64_t previous_k = down ? k + 1 : k - 1;
    const std::int64_t previous_x = at(previous_k);
    const std::int64_t previous_y = previous_x - previous_k;
    const std::int64_t snake = d == 0 ? x : std::min(x - previous_x, y - previous_y);
    x -= snake;
    y -= snake;
    const auto ux = static_cast<std::size_t>(x);
    const auto uy = static_cast<std::size_t>(y);
    if (snake > 0) {
      backwards.push_back({Op::Keep, ux + shift, uy + shift, static_cast<std::size_t>(snake)});
    }
    if (d == 0) break;
    if (down) {
      backwards.push_back({Op::Add, ux + shift, uy - 1 + shift, 1});
    } else {
      backwards.push_back({Op::Remove, ux - 1 + shift, uy + shift, 1});
    }
    x = previous_x;
    y = previous_y;
  }
  runs.insert(runs.end(), backwards.rbegin(), backwards.rend());
}

// Appends the shortest script from `a` to `b`; false, appending nothing, when it needs more
// than kMostDiffEdits edits.
bool shortest_script(Lines a, Lines b, std::size_t shift, std::vector<Run>& runs) {
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  const std::int64_t most =
      std::min<std::int64_t>(n + m, static_cast<std::int64_t>(kMostDiffEdits));
  const std::int64_t offset = most + 1;
  Frontier v(static_cast<std::size_t>(2 * most + 3), 0);
  std::vector<Frontier> rounds;
  for (std::int64_t d = 0; d <= most; ++d) {
    rounds.push_back(v);
    for (std::int64_t k = -d; k <= d; k += 2) {
      std::int64_t x = start_x(v, offset, k, d);
      std::int64_t y = x - k;
      while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
        ++x;
        ++y;
      }
      v[static_cast<std::size_t>(k + offset)] = x;
      if (x >= n && y >= m) {
        walk_back(rounds, offset, n, m, shift, runs);
        return true;
      }
    }
  }
  return false;
}

// The whole script: the common first lines, the middle, the common last lines.
std::vector<Run> edit_script(Lines a, Lines b) {
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  std::vector<Run> runs;
  if (head > 0) runs.push_back({Op::Keep, 0, 0, head});
  const Lines middle_a = a.subspan(head, a.size() - head - tail);
  const Lines middle_b = b.subspan(head, b.size() - head - tail);
  if (!shortest_script(middle_a, middle_b, head, runs)) {
    runs.push_back({Op::Remove, head, head, middle_a.size()});
    runs.push_back({Op::Add, head + middle_a.size(), head, middle_b.size()});
  }
  if (tail > 0) runs.push_back({Op::Keep, a.size() - tail, b.size() - tail, tail});
  return runs;
}

// Builds hunks of at most kContext lines of context on each side, joining changes that at most
// 2 kContext kept lines separate, and stops after the hunk in which kMostDiffLines lines of text
// are reached.
class HunkWriter {
 public:
  HunkWriter(Lines a, Lines b) : a_(a), b_(b) {}

  void write(const std::vector<Run>& runs) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (cut_ && !open_) break;
      const Run& run = runs[i];
      if (run.op != Op::Keep) {
        if (!open_) begin(run.old_at, run.new_at);
        add(run);
        continue;
      }
      const bool last = i + 1 == runs.size();
      if (!open_) {
        // Context before the next change.
        if (!last) keep_tail(run);
      } else if (last || run.count > 2 * kContext) {
        add({Op::Keep, run.old_at, run.new_at, std::min(run.count, kContext)});
        finish();
        if (!last) keep_tail(run);
      } else {
        add(run);
      }
    }
    if (open_) finish();
  }

  std::string take() {
    if (cut_) text_ += "... (the diff is cut here, after " + std::to_string(kMostDiffLines) +
                       " lines)\n";
    return std::move(text_);
  }

 private:
  void keep_tail(const Run& run) {
    if (cut_) return;
    const std::size_t count = std::min(run.count, kContext);
    const std::size_t skip = run.count - count;
    begin(run.old_at + skip, run.new_at + skip);
    add({Op::Keep, run.old_at + skip, run.new_at + skip, count});
  }

  void begin(std::size_t old_at, std::size_t new_at) {
    open_ = true;
    old_start_ = old_at;
    new_start_ = new_at;
    old_count_ = 0;
    new_count_ = 0;
    body_.clear();
  }

  // Shows the run's lines while there is room, and counts them all, so that a hunk cut short
  // still gives its whole ranges.
  void add(const Run& run) {
    const std::size_t shown = cut_ ? 0 : std::min(run.count, kMostDiffLines - lines_);
    for (std::size_t i = 0; i < shown; ++i) {
      if (run.op == Op::Add) {
        body_ += '+' + b_[run.new_at + i] + '\n';
      } else {
        body_ += (run.op == Op::Keep ? ' ' : '-') + a_[run.old_at + i] + '\n';
      }
    }
    lines_ += shown;
    if (shown < run.count) cut_ = true;
    if (run.op != Op::Add) old_count_ += run.count;
    if (run.op != Op::Remove) new_count_ += run.count;
  }

  // A range "start,count" of the unified format: 1-based, or the line before an empty range.
  static std::string range(std::size_t start, std::size_t count) {
    return std::to_string(count == 0 ? start : start + 1) + ',' + std::to_string(count);
  }

  void finish() {
    open_ = false;
    text_ += "@@ -" + range(old_start_, old_count_) + " +" + range(new_start_, new_count_) +
             " @@\n" + body_;
  }

  Lines a_;
  Lines b_;
  std::string text_;
  std::string body_;
  bool open_ = false;
  bool cut_ = false;
  std::size_t lines_ = 0;
  std::size_t old_start_ = 0;
  std::size_t new_start_ = 0;
  std::size_t old_count_ = 0;
  std::size_t new_count_ = 0;
};

}  // namespace

std::string unified_diff(Lines expected, Lines actual, std::string_view expected_name,
                         std::string_view actual_name) {
  if (std::equal(expected.begin(), expected.end(), actual.begin(), actual.end())) return {};
  HunkWriter writer(expected, actual);
  writer.write(edit_script(expected, actual));
  return "--- " + std::string(expected_name) + "\n+++ " + std::string(actual_name) + "\n" +
         writer.take();
}

}  // namespace tarnic::testing::detail
