#pragma once

// A deflate encoder that spends time for size: every match at every position, a cheapest-path
// parse under bit costs learnt from the parse before it, blocks where the statistics change, and
// code lengths that minimise each block. Every decision is made in integers, so a given input
// gives the same bytes on every platform and compiler.

#include <cstdint>
#include <span>
#include <vector>

namespace tarnic::detail {

/// How much work the encoder does; the defaults are those of `PngCompression::Smallest`.
struct OptimalDeflateOptions {
  /// Parses of the whole input: the first under fixed-code costs, each later one under the costs
  /// of the statistics of the one before.
  std::uint32_t passes = 3;
  /// Parses of each block again under the costs of its own statistics, after the split.
  std::uint32_t block_passes = 2;
  /// Bytes of input in each first piece of the split, before neighbours that cost less together
  /// are joined.
  std::uint32_t split_bytes = 8192;
  /// Nodes of the match tree visited, and earlier runs of the same byte weighed, at most per
  /// position.
  std::uint32_t search_depth = 200;
};

/// The zlib stream (header, deflate blocks, Adler-32) of `raw`.
std::vector<std::uint8_t> optimal_zlib_stream(std::span<const std::uint8_t> raw,
                                              const OptimalDeflateOptions& options = {});

}  // namespace tarnic::detail
