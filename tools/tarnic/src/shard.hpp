#pragma once

// The share of a check's scenes one job takes: scene k of the command line (from 0) belongs to
// the shard numbered k mod N + 1 on the command line, so that shards 1 to N partition the scenes
// exactly. The test runner's variables count their shards from 0, and keep doing so.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarnic/status.hpp"

namespace tarnic::tool {

/// Shard `index` of `count`, 0 <= index < count: the command line's shard `index + 1`.
struct Shard {
  std::uint32_t index = 0;  ///< Which share this job checks.
  std::uint32_t count = 1;  ///< How many shares the scenes are split into.
  /// Whether the shard came from GTEST_SHARD_INDEX and GTEST_TOTAL_SHARDS.
  bool from_environment = false;

  /// Whether the scene at `position` on the command line is this shard's.
  [[nodiscard]] bool owns(std::size_t position) const noexcept {
    return position % count == index;
  }
};

/// Reads "I/N" (decimal, 1 <= I <= N); the error names the option and the text, and an index 0,
/// the form before shards counted from 1, is told the form that replaces it.
Status parse_shard(std::string_view text, Shard& shard);

/// The shard of `flag` when given (the `--shard` value), else of the two environment values
/// (each nullptr when unset), else the whole set. One variable without the other, or a value that
/// is no shard, is an error naming the variable.
Status choose_shard(const std::optional<std::string>& flag, const char* index_variable,
                    const char* total_variable, Shard& shard);

}  // namespace tarnic::tool
