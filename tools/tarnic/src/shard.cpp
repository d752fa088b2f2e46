/*
 * Works out which share of the scenes a job checks, from the flag's value or from two environment
 * values. The flag counts shards from 1 and the environment from 0; both end up as the same index
 * from 0. The output shard is written only once all checks have passed, so an error leaves it as
 * it was.
 */
#include "shard.hpp"

#include <limits>

#include "cli_args.hpp"

namespace tarnic::tool {
namespace {

// The largest value that fits the shard's 32-bit fields, held in 64 bits so that the range checks
// make the later casts lossless.
constexpr std::int64_t kMostShards = std::numeric_limits<std::uint32_t>::max();

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

Status parse_shard(std::string_view text, Shard& shard) {
  const std::size_t slash = text.find('/');
  // Starts at 0 and not 1 so that an index of 0 reaches its own message below.
  const auto index = parse_number(text.substr(0, slash), 0, kMostShards);
  // Without a slash, slash + 1 wraps round to 0 and the whole text would be read again as the
  // count: "3" would pass as 3/3.
  const auto count = slash == std::string_view::npos
                         ? std::nullopt
                         : parse_number(text.substr(slash + 1), 1, kMostShards);
  if (!index || !count) {
    return Status::failure("--shard needs I/N with 1 <= I <= N, not " + quoted(text));
  }
  // Must come before the subtraction at the end, where 0 would become -1 and wrap in the cast.
  if (*index == 0) {
    return Status::failure("--shard " + std::string(text) + ": shards count from 1 now, as " +
                           "other tools count them; write --shard 1/" + std::to_string(*count) +
                           " for the first of " + std::to_string(*count));
  }
  if (*index > *count) {
    return Status::failure("--shard " + std::string(text) + ": the index must be at most " +
                           std::to_string(*count));
  }
  // "2/4" gives index 1 of 4, which owns positions 1, 5, 9 and so on.
  shard = {static_cast<std::uint32_t>(*index - 1), static_cast<std::uint32_t>(*count), false};
  return {};
}

Status choose_shard(const std::optional<std::string>& flag, const char* index_variable,
                    const char* total_variable, Shard& shard) {
  // A given flag wins outright: the variables are not looked at, even if they are malformed.
  if (flag) return parse_shard(*flag, shard);
  if (index_variable == nullptr && total_variable == nullptr) {
    shard = {};
    return {};
  }
  if (index_variable == nullptr || total_variable == nullptr) {
    const bool index_set = index_variable != nullptr;
    return Status::failure(std::string(index_set ? "GTEST_SHARD_INDEX" : "GTEST_TOTAL_SHARDS") +
                           " is set but " +
                           (index_set ? "GTEST_TOTAL_SHARDS" : "GTEST_SHARD_INDEX") +
                           " is not: set both or neither");
  }
  // Read first because it bounds the index; being at least 1, it keeps that upper bound from going
  // below 0.
  const auto total = parse_number(total_variable, 1, kMostShards);
  if (!total) {
    return Status::failure("GTEST_TOTAL_SHARDS must be a number from 1, not " +
                           quoted(total_variable));
  }
  const auto index = parse_number(index_variable, 0, *total - 1);
  if (!index) {
    return Status::failure("GTEST_SHARD_INDEX must be a number from 0 to " +
                           std::to_string(*total - 1) + ", not " + quoted(index_variable));
  }
  // Already counted from 0, so nothing is subtracted: index 1 of 4 is the same share as --shard
  // 2/4.
  shard = {static_cast<std::uint32_t>(*index), static_cast<std::uint32_t>(*total), true};
  return {};
}

}  // namespace tarnic::tool
