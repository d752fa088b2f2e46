#pragma once

// A unified diff of two sequences of lines, for the messages of trace goldens.

#include <span>
#include <string>
#include <string_view>

namespace tarnic::testing::detail {

/// The most edits the diff searches for a shortest script; past them the changed middle (what
/// lies between the common first and last lines) is shown removed whole and added whole.
inline constexpr std::size_t kMostDiffEdits = 500;
/// The most lines of diff text; a longer diff is cut and says so on its last line.
inline constexpr std::size_t kMostDiffLines = 400;

/// The changes from `expected` to `actual` in the unified format, three lines of context around
/// each change, under the headers "--- expected_name" and "+++ actual_name". Empty when the
/// lines are equal.
std::string unified_diff(std::span<const std::string> expected,
                         std::span<const std::string> actual, std::string_view expected_name,
                         std::string_view actual_name);

}  // namespace tarnic::testing::detail
