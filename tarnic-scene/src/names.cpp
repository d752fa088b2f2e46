// Suggestions for misspelt names: the known name closest to an unknown one, when it is close.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "tarnic/scene.hpp"

namespace tarnic {
namespace {

char fold(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names longer than this are never close to a scene file's names; the limit keeps the table small
// whatever a file holds.
constexpr std::size_t kLongestCompared = 256;

// The optimal string alignment distance, ignoring ASCII case: insertions, deletions, substitutions
// and swaps of two neighbours cost 1 each, over three rows of the table.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = fold(a[i - 1]) == fold(b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && fold(a[i - 1]) == fold(b[j - 2]) && fold(a[i - 2]) == fold(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// The candidate closest to `name` if it is close: at most a third of the longer name's length
// apart (one edit at least). Empty when none is.
std::string_view closest_name(std::string_view name,
                              std::span<const std::string_view> candidates) {
  if (name.size() > kLongestCompared) return {};
  std::string_view best;
  std::size_t best_distance = 0;
  for (const std::string_view candidate : candidates) {
    const std::size_t distance = edit_distance(name, candidate);
    const std::size_t longer = std::max(name.size(), candidate.size());
    const std::size_t allowed = std::max<std::size_t>(1, longer / 3);
    if (distance > allowed) continue;
    if (best.empty() || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace

std::string did_you_mean(std::string_view name, std::span<const std::string_view> candidates) {
  const std::string_view closest = closest_name(name, candidates);
  if (closest.empty()) return {};
  return "; did you mean \"" + std::string(closest) + "\"?";
}

}  // namespace tarnic
