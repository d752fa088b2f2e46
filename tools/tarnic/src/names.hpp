#pragma once

// Suggestions for misspelt names: the known name closest to an unknown one, when it is close.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tarnic::tool {

/// The edit distance between `a` and `b`, ignoring ASCII case: insertions, deletions,
/// substitutions and swaps of two neighbours cost 1 each.
std::size_t edit_distance(std::string_view a, std::string_view b);

/// The candidate closest to `name` if it is close: at most a third of the longer name's length
/// apart (one edit at least). Empty when none is.
std::string_view closest_name(std::string_view name, std::span<const std::string_view> candidates);

/// "; did you mean \"CLOSEST\"?" for the closest candidate, or empty when none is close.
std::string did_you_mean(std::string_view name, std::span<const std::string_view> candidates);

}  // namespace tarnic::tool
