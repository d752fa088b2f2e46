// Deflate by the cheapest parse. The earlier runs of the same byte, and a binary tree of the other
// strings in the 32 KiB window, give at each position the nearest match of every length that
// occurs there. A parse is then the cheapest path from the first byte to the last, each step a
// literal or a match, priced in 1/256 bit by a model of code lengths; the first model is
// deflate's fixed code, each later one the entropy of the symbols of the parse before. The parse
// is cut into pieces of a few KiB, neighbours whose codes cost less together are joined into
// blocks, and each block is parsed again under its own statistics. Each block gets package-merge
// code lengths of at most 15 bits, or the fixed code, or is stored, whichever is shortest.
//
// No result depends on a floating-point operation, a sort's treatment of equal keys, the
// processor or the C++ library: every cost is an integer and every tie is broken by position.

#include "optimal_deflate.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "deflate_tables.hpp"
#include "tarnic/internal/checksum.hpp"

namespace tarnic::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kShortestMatch = 3;
constexpr std::uint32_t kLongestMatch = 258;
constexpr std::uint32_t kWindow = 32768;
constexpr std::uint32_t kLiteralLengthSymbols = 286;
// The fixed code has two more, which never occur but take their places among its codes.
constexpr std::uint32_t kLiteralLengthCodes = 288;
constexpr std::uint32_t kDistanceSymbols = 30;
constexpr std::uint32_t kEndOfBlock = 256;
constexpr std::uint32_t kLongestCode = 15;
constexpr std::uint32_t kLongestLengthCode = 7;
constexpr std::uint32_t kStoredMost = 65535;

// ---------------------------------------------------------------------------------------------
// The symbols of lengths and distances.

// The length code (0-28, symbol 257 on) of every match length.
constexpr std::array<std::uint8_t, kLongestMatch + 1> length_codes() noexcept {
  std::array<std::uint8_t, kLongestMatch + 1> codes{};
  std::uint8_t code = 0;
  for (std::uint32_t length = kShortestMatch; length <= kLongestMatch; ++length) {
    while (code + 1u < kLengthBase.size() && kLengthBase[code + 1u] <= length) ++code;
    codes[length] = code;
  }
  return codes;
}
constexpr std::array<std::uint8_t, kLongestMatch + 1> kLengthCode = length_codes();

// Distance codes 0-3 are distances 1-4; above, each power of two holds two codes.
constexpr std::uint32_t distance_code(std::uint32_t distance) noexcept {
  const std::uint32_t below = distance - 1;
  if (below < 4) return below;
  const auto top = static_cast<std::uint32_t>(std::bit_width(below)) - 1;
  return 2 * top + ((below >> (top - 1)) & 1u);
}

constexpr std::uint32_t distance_extra(std::uint32_t code) noexcept {
  return code < 4 ? 0 : code / 2 - 1;
}

constexpr std::uint32_t distance_base(std::uint32_t code) noexcept {
  return code < 4 ? code + 1 : ((2 + (code & 1u)) << (code / 2 - 1)) + 1;
}

// A literal (length 1, `value` the byte) or a match (`value` the distance).
struct Token {
  std::uint16_t length = 1;
  std::uint16_t value = 0;
};
using Tokens = std::vector<Token>;

// ---------------------------------------------------------------------------------------------
// Matches.

// Every position's matches, by growing length, each at the nearest distance that gives it.
struct MatchTable {
  std::vector<std::uint32_t> first;  // where each position's matches start in `found`; one more
  std::vector<std::uint32_t> found;  // length << 16 | (distance - 1)
};

constexpr std::uint32_t match_length(std::uint32_t match) noexcept { return match >> 16; }
constexpr std::uint32_t match_distance(std::uint32_t match) noexcept {
  return (match & 0xFFFFu) + 1;
}

// How many of the first `room` bytes of `a` and `b` agree, the first `from` of them known to.
std::uint32_t shared_prefix(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t from,
                            std::uint32_t room) noexcept {
  std::uint32_t shared = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; shared + 8 <= room; shared += 8) {
      std::uint64_t first = 0;
      std::uint64_t second = 0;
      std::memcpy(&first, a + shared, 8);
      std::memcpy(&second, b + shared, 8);
      if (first != second) {
        return shared + static_cast<std::uint32_t>(std::countr_zero(first ^ second)) / 8;
      }
    }
  }
  while (shared < room && a[shared] == b[shared]) ++shared;
  return shared;
}

// The strings at the positions put in, in a binary search tree whose root is the newest: the
// path from the root towards a new string meets, for every length, the newest string that shares
// that much with it. A search gives up after `depth` nodes, dropping what lies below them.
class MatchTree {
 public:
  MatchTree(std::span<const std::uint8_t> bytes, std::uint32_t depth)
      : bytes_(bytes), depth_(depth), heads_(kHashSize, kNoNode), below_(kRing), above_(kRing) {}

  // Puts position `at` into the tree and appends its matches to `found`.
  void insert(std::uint32_t at, std::vector<std::uint32_t>& found) {
    const std::uint32_t room = static_cast<std::uint32_t>(
        std::min<std::size_t>(kLongestMatch, bytes_.size() - at));
    if (room < kShortestMatch) return;
    const std::uint8_t* here = bytes_.data() + at;
    std::uint32_t& head = heads_[hash(here)];
    std::uint32_t node = head;
    head = at;
    // Where the next node below (above) this string goes, and how much of it such nodes share.
    std::uint32_t* below = &below_[at & kRingMask];
    std::uint32_t* above = &above_[at & kRingMask];
    std::uint32_t below_shared = 0;
    std::uint32_t above_shared = 0;
    std::uint32_t longest = kShortestMatch - 1;
    for (std::uint32_t visited = 0;
         node != kNoNode && at - node <= kWindow && visited < depth_; ++visited) {
      const std::uint8_t* there = bytes_.data() + node;
      const std::uint32_t shared =
          shared_prefix(there, here, std::min(below_shared, above_shared), room);
      if (shared > longest) {
        longest = shared;
        found.push_back(shared << 16 | (at - node - 1));
      }
      if (shared == room) {
        *below = below_[node & kRingMask];
        *above = above_[node & kRingMask];
        return;
      }
      if (there[shared] < here[shared]) {
        *below = node;
        below = &above_[node & kRingMask];
        below_shared = shared;
      } else {
        *above = node;
        above = &below_[node & kRingMask];
        above_shared = shared;
      }
      node = *(there[shared] < here[shared] ? below : above);
    }
    *below = kNoNode;
    *above = kNoNode;
  }

 private:
  static constexpr std::uint32_t kNoNode = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::uint32_t kHashBits = 16;
  static constexpr std::uint32_t kHashSize = 1u << kHashBits;
  // Twice the window, so that a node's children stay until it leaves the window.
  static constexpr std::uint32_t kRing = 2 * kWindow;
  static constexpr std::uint32_t kRingMask = kRing - 1;

  std::span<const std::uint8_t> bytes_;
  std::uint32_t depth_;
  std::vector<std::uint32_t> heads_;
  std::vector<std::uint32_t> below_;
  std::vector<std::uint32_t> above_;

  static std::uint32_t hash(const std::uint8_t* bytes) noexcept {
    const std::uint32_t three = std::uint32_t{bytes[0]} << 16 | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]};
    return (three * 2654435761u) >> (32 - kHashBits);
  }
};

// The end of a run of one byte value (the first position after it) and its length.
struct RunEnd {
  std::uint32_t end = 0;
  std::uint32_t length = 0;
};

// A run that may be the source of a match in a later run of the same byte: how many of the bytes
// after it agree with those after the later run.
struct RunSource {
  RunEnd run;
  std::uint32_t shared = 0;
};

// The matches of positions in a run of one byte value are all of one form: the bytes left in the
// run, then what follows it. A match longer than the rest of the run copies from as many bytes of
// an earlier run of that value, with what follows that one; a match no longer than the rest is the
// copy of the byte before, or all of an earlier, shorter run. The string tree then holds only the
// positions that differ from the byte after them, whose matches are among themselves.
class RunMatcher {
 public:
  RunMatcher(std::span<const std::uint8_t> bytes, std::uint32_t depth)
      : bytes_(bytes), depth_(depth) {}

  // Appends the matches of each position of run [begin, end) but its last to `table`, then
  // remembers the run.
  void add_run(std::uint32_t begin, std::uint32_t end, MatchTable& table) {
    std::vector<RunEnd>& earlier = ends_[bytes_[begin]];
    sources_.clear();
    const auto after = static_cast<std::uint32_t>(
        std::min<std::size_t>(kLongestMatch, bytes_.size() - end));
    for (std::size_t i = earlier.size(); i-- > 0 && sources_.size() < depth_;) {
      if (end - earlier[i].end > kWindow) break;
      sources_.push_back({earlier[i], shared_prefix(bytes_.data() + earlier[i].end,
                                                    bytes_.data() + end, 0, after)});
    }
    for (std::uint32_t at = begin; at + 1 < end; ++at) {
      table.first.push_back(static_cast<std::uint32_t>(table.found.size()));
      add_position(at, end, at > begin, table.found);
    }
    earlier.push_back({end, end - begin});
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint32_t depth_;
  std::array<std::vector<RunEnd>, 256> ends_;
  std::vector<RunSource> sources_;

  // The matches of `at`, nearest first, each longer than those before it.
  void add_position(std::uint32_t at, std::uint32_t end, bool follows_run,
                    std::vector<std::uint32_t>& found) const {
    const std::uint32_t left = end - at;
    std::uint32_t longest = kShortestMatch - 1;
    if (follows_run && left >= kShortestMatch) {
      longest = std::min(left, kLongestMatch);
      found.push_back(longest << 16);
      // Inside a run that goes on for a longest match, the copy of the byte before is the match.
      if (left >= kLongestMatch) return;
    }
    for (const RunSource& source : sources_) {
      const bool longer = source.run.length >= left;
      const std::uint32_t length =
          std::min(longer ? left + source.shared : source.run.length, kLongestMatch);
      const std::uint32_t distance =
          longer ? end - source.run.end : at - (source.run.end - source.run.length);
      if (length <= longest || distance > kWindow) continue;
      longest = length;
      found.push_back(length << 16 | (distance - 1));
      if (longest == kLongestMatch) return;
    }
  }
};

MatchTable find_matches(std::span<const std::uint8_t> bytes, std::uint32_t depth) {
  MatchTable table;
  table.first.reserve(bytes.size() + 1);
  table.found.reserve(bytes.size());
  MatchTree tree(bytes, depth);
  RunMatcher runs(bytes, depth);
  const auto size = static_cast<std::uint32_t>(bytes.size());
  for (std::uint32_t at = 0; at < size;) {
    std::uint32_t end = at + 1;
    while (end < size && bytes[end] == bytes[at]) ++end;
    if (end - at >= 2) runs.add_run(at, end, table);
    table.first.push_back(static_cast<std::uint32_t>(table.found.size()));
    tree.insert(end - 1, table.found);
    at = end;
  }
  table.first.push_back(static_cast<std::uint32_t>(table.found.size()));
  return table;
}

// ---------------------------------------------------------------------------------------------
// Symbol counts and the bit costs they give.

struct Statistics {
  std::array<std::uint32_t, kLiteralLengthSymbols> literal_length{};
  std::array<std::uint32_t, kDistanceSymbols> distance{};
  std::uint64_t extra_bits = 0;  // of lengths and distances, whatever the code

  void add(Token token) noexcept {
    if (token.length == 1) {
      ++literal_length[token.value];
      return;
    }
    const std::uint32_t length_code = kLengthCode[token.length];
    const std::uint32_t code = distance_code(token.value);
    ++literal_length[257 + length_code];
    ++distance[code];
    extra_bits += kLengthExtra[length_code] + distance_extra(code);
  }

  void add(const Statistics& other) noexcept {
    for (std::size_t i = 0; i < literal_length.size(); ++i) {
      literal_length[i] += other.literal_length[i];
    }
    for (std::size_t i = 0; i < distance.size(); ++i) distance[i] += other.distance[i];
    extra_bits += other.extra_bits;
  }
};

// The statistics of a block of `tokens`, its end included.
Statistics statistics_of(std::span<const Token> tokens) noexcept {
  Statistics statistics;
  for (const Token token : tokens) statistics.add(token);
  ++statistics.literal_length[kEndOfBlock];
  return statistics;
}

// Costs are in 1/256 bit.
constexpr std::uint32_t kCostShift = 8;

// log2(value) in 1/256 bit, rounded down, for a value of at least 1: the integer part from the
// highest bit, each bit of the fraction from squaring the rest.
std::uint32_t log2_cost(std::uint64_t value) noexcept {
  const auto top = static_cast<std::uint32_t>(std::bit_width(value)) - 1;
  constexpr std::uint32_t kFraction = 30;
  std::uint64_t mantissa =
      top >= kFraction ? value >> (top - kFraction) : value << (kFraction - top);
  std::uint32_t cost = top << kCostShift;
  for (std::uint32_t bit = kCostShift; bit-- > 0;) {
    mantissa = (mantissa * mantissa) >> kFraction;
    if (mantissa >= std::uint64_t{2} << kFraction) {
      mantissa >>= 1;
      cost |= 1u << bit;
    }
  }
  return cost;
}

// The cost of each symbol of `counts`: the entropy of its share, at least one bit; a symbol that
// never occurs costs as one that occurs half a time.
template <std::size_t N>
std::array<std::uint32_t, N> entropy_costs(const std::array<std::uint32_t, N>& counts) noexcept {
  std::uint64_t total = 0;
  for (const std::uint32_t count : counts) total += count;
  std::array<std::uint32_t, N> costs{};
  const std::uint32_t whole = log2_cost(std::max<std::uint64_t>(total, 1));
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint32_t share = counts[i] == 0 ? whole + (1u << kCostShift)
                                               : whole - log2_cost(counts[i]);
    costs[i] = std::max(share, 1u << kCostShift);
  }
  return costs;
}

// Steps of the parse are priced and remembered in one number, cost << kStepBits | length << 16 |
// (distance - 1), so that the cheapest step is the smallest number.
constexpr std::uint32_t kStepBits = 25;
constexpr std::uint64_t kStepMask = (std::uint64_t{1} << kStepBits) - 1;

constexpr std::uint64_t step_cost(std::uint64_t cost) noexcept { return cost << kStepBits; }

struct CostModel {
  std::array<std::uint64_t, 256> literal{};              // cost and length 1
  std::array<std::uint64_t, kLongestMatch + 1> length{};  // cost and length
  std::array<std::uint64_t, kDistanceSymbols> distance{};  // cost only

  std::uint64_t distance_step(std::uint32_t distance) const noexcept {
    return this->distance[distance_code(distance)] | (distance - 1);
  }
};

CostModel cost_model(const std::array<std::uint32_t, kLiteralLengthSymbols>& literal_length,
                     const std::array<std::uint32_t, kDistanceSymbols>& distance) noexcept {
  CostModel model;
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    model.literal[byte] = step_cost(literal_length[byte]) | std::uint64_t{1} << 16;
  }
  for (std::uint32_t length = kShortestMatch; length <= kLongestMatch; ++length) {
    const std::uint32_t code = kLengthCode[length];
    const std::uint64_t cost =
        literal_length[257 + code] + (std::uint64_t{kLengthExtra[code]} << kCostShift);
    model.length[length] = step_cost(cost) | std::uint64_t{length} << 16;
  }
  for (std::uint32_t code = 0; code < kDistanceSymbols; ++code) {
    model.distance[code] =
        step_cost(distance[code] + (std::uint64_t{distance_extra(code)} << kCostShift));
  }
  return model;
}

// The costs of deflate's fixed code.
CostModel fixed_cost_model() noexcept {
  std::array<std::uint32_t, kLiteralLengthSymbols> literal_length{};
  for (std::uint32_t symbol = 0; symbol < kLiteralLengthSymbols; ++symbol) {
    const std::uint32_t bits = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    literal_length[symbol] = bits << kCostShift;
  }
  std::array<std::uint32_t, kDistanceSymbols> distance{};
  distance.fill(5u << kCostShift);
  return cost_model(literal_length, distance);
}

CostModel learnt_cost_model(const Statistics& statistics) noexcept {
  return cost_model(entropy_costs(statistics.literal_length), entropy_costs(statistics.distance));
}

// ---------------------------------------------------------------------------------------------
// The cheapest parse of bytes [begin, end) under a model.

// Relaxes every step from `at`: the literal, and the matches found there, at the cheapest distance
// that reaches each length. Where the longest match is as long as a match can be, or `at` goes on
// a run (whose positions reach one another by copies of the byte before), only each match's own
// length is tried; elsewhere every length up to it.
void relax_steps(std::span<const std::uint8_t> bytes, const MatchTable& matches,
                 const CostModel& model, std::uint32_t at, std::uint32_t room,
                 std::uint64_t* best) noexcept {
  const std::uint64_t here = best[0] & ~kStepMask;
  best[1] = std::min(best[1], here + model.literal[bytes[at]]);
  const std::uint32_t* found = matches.found.data() + matches.first[at];
  const std::uint32_t count = matches.first[at + 1] - matches.first[at];
  if (count == 0 || room < kShortestMatch) return;
  const bool every_length = match_length(found[count - 1]) < kLongestMatch &&
                            (at == 0 || bytes[at - 1] != bytes[at]);
  std::uint64_t cheapest = std::numeric_limits<std::uint64_t>::max();
  for (std::uint32_t k = count; k-- > 0;) {
    cheapest = std::min(cheapest, model.distance_step(match_distance(found[k])));
    const std::uint32_t longest = std::min(match_length(found[k]), room);
    const std::uint32_t shortest =
        !every_length ? longest : k == 0 ? kShortestMatch : match_length(found[k - 1]) + 1;
    const std::uint64_t base = here + cheapest;
    for (std::uint32_t length = shortest; length <= longest; ++length) {
      best[length] = std::min(best[length], base + model.length[length]);
    }
  }
}

Tokens parse(std::span<const std::uint8_t> bytes, const MatchTable& matches,
             const CostModel& model, std::uint32_t begin, std::uint32_t end) {
  const std::uint32_t size = end - begin;
  std::vector<std::uint64_t> best(std::size_t{size} + 1, std::numeric_limits<std::uint64_t>::max());
  best[0] = 0;
  for (std::uint32_t i = 0; i < size; ++i) {
    relax_steps(bytes, matches, model, begin + i, size - i, best.data() + i);
  }
  Tokens tokens;
  for (std::uint32_t at = size; at > 0;) {
    const std::uint64_t step = best[at];
    const auto length = static_cast<std::uint16_t>((step >> 16) & 0x1FFu);
    const auto value = length == 1 ? std::uint16_t{bytes[begin + at - 1]}
                                   : static_cast<std::uint16_t>((step & 0xFFFFu) + 1);
    tokens.push_back({length, value});
    at -= length;
  }
  std::reverse(tokens.begin(), tokens.end());
  return tokens;
}

// ---------------------------------------------------------------------------------------------
// Code lengths.

// Lengths of at most `most` bits for the symbols counted, 0 for the others, that minimise the
// sum of count times length: package-merge. Each level's list is the symbols by count merged with
// the pairs of the level below; the cheapest 2n - 2 items of the top list give every symbol one
// bit for each level whose chosen prefix holds it, and a prefix holds the rarest symbols first.
template <std::size_t N>
std::array<std::uint8_t, N> limited_code_lengths(const std::array<std::uint32_t, N>& counts,
                                                 std::uint32_t most) {
  std::vector<std::uint32_t> symbols;
  for (std::uint32_t symbol = 0; symbol < N; ++symbol) {
    if (counts[symbol] > 0) symbols.push_back(symbol);
  }
  std::sort(symbols.begin(), symbols.end(), [&](std::uint32_t a, std::uint32_t b) {
    return counts[a] != counts[b] ? counts[a] < counts[b] : a < b;
  });
  std::array<std::uint8_t, N> lengths{};
  const std::size_t n = symbols.size();
  if (n == 1) lengths[symbols[0]] = 1;
  if (n < 2) return lengths;
  std::vector<std::uint64_t> leaves(n);
  for (std::size_t i = 0; i < n; ++i) leaves[i] = counts[symbols[i]];
  // levels[l][i]: whether item i of level l's list is a symbol (else a pair).
  std::vector<std::vector<bool>> levels(most);
  std::vector<std::uint64_t> weights = leaves;
  levels[0].assign(n, true);
  for (std::uint32_t level = 1; level < most; ++level) {
    std::vector<std::uint64_t> merged;
    std::vector<bool>& is_symbol = levels[level];
    std::size_t leaf = 0;
    std::size_t pair = 0;
    const std::size_t pairs = weights.size() / 2;
    while (leaf < n || pair < pairs) {
      const bool take_leaf =
          pair == pairs || (leaf < n && leaves[leaf] <= weights[2 * pair] + weights[2 * pair + 1]);
      merged.push_back(take_leaf ? leaves[leaf] : weights[2 * pair] + weights[2 * pair + 1]);
      is_symbol.push_back(take_leaf);
      if (take_leaf) {
        ++leaf;
      } else {
        ++pair;
      }
    }
    weights = std::move(merged);
  }
  std::size_t chosen = 2 * n - 2;
  for (std::uint32_t level = most; level-- > 0;) {
    std::size_t held = 0;
    for (std::size_t i = 0; i < chosen; ++i) held += levels[level][i] ? 1 : 0;
    for (std::size_t i = 0; i < held; ++i) ++lengths[symbols[i]];
    chosen = 2 * (chosen - held);
  }
  return lengths;
}

// A code of one symbol gets a second of the same length, so that every decoder takes it as whole;
// a code of none gets two.
template <std::size_t N>
void complete_code(std::array<std::uint8_t, N>& lengths) noexcept {
  std::size_t used = 0;
  for (const std::uint8_t length : lengths) used += length > 0 ? 1 : 0;
  for (std::size_t symbol = 0; used < 2 && symbol < N; ++symbol) {
    if (lengths[symbol] == 0) {
      lengths[symbol] = 1;
      ++used;
    }
  }
}

// A code as it goes into the stream: `length` bits, the first of them in bit 0.
struct Code {
  std::uint32_t bits = 0;
  std::uint32_t length = 0;
};

// The canonical codes of code lengths, bit-reversed for the stream.
template <std::size_t N>
std::array<Code, N> canonical_codes(const std::array<std::uint8_t, N>& lengths) noexcept {
  std::array<std::uint32_t, kLongestCode + 2> next{};
  std::array<std::uint32_t, kLongestCode + 1> per_length{};
  for (const std::uint8_t length : lengths) ++per_length[length];
  per_length[0] = 0;
  for (std::uint32_t length = 1; length <= kLongestCode; ++length) {
    next[length + 1] = (next[length] + per_length[length]) << 1;
  }
  std::array<Code, N> codes{};
  for (std::size_t symbol = 0; symbol < N; ++symbol) {
    const std::uint32_t length = lengths[symbol];
    if (length == 0) continue;
    const std::uint32_t code = next[length]++;
    std::uint32_t reversed = 0;
    for (std::uint32_t i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    codes[symbol] = {reversed, length};
  }
  return codes;
}

// ---------------------------------------------------------------------------------------------
// Block headers and sizes.

using LiteralLengthLengths = std::array<std::uint8_t, kLiteralLengthCodes>;
using DistanceLengths = std::array<std::uint8_t, kDistanceSymbols>;

constexpr std::array<std::uint8_t, 19> kLengthCodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// The header of a dynamic block: its counts, the code lengths as symbols of the code-length code
// (each with its extra bits), and that code.
struct DynamicHeader {
  std::uint32_t literal_lengths = 257;
  std::uint32_t distances = 1;
  std::uint32_t length_codes = 4;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> symbols;  // symbol, extra value
  std::array<std::uint8_t, 19> code_lengths{};
  std::uint64_t bits = 0;
};

// Appends the run of `count` lengths `length` as code-length symbols: repeats of zero by 17 and
// 18, repeats of another length by 16 after the length itself.
void append_run(std::vector<std::pair<std::uint8_t, std::uint8_t>>& symbols, std::uint8_t length,
                std::uint32_t count) {
  if (length == 0) {
    while (count >= 11) {
      const std::uint32_t run = std::min(count, 138u);
      symbols.emplace_back(18, static_cast<std::uint8_t>(run - 11));
      count -= run;
    }
    if (count >= 3) {
      symbols.emplace_back(17, static_cast<std::uint8_t>(count - 3));
      count = 0;
    }
  } else if (count >= 4) {
    symbols.emplace_back(length, 0);
    --count;
    while (count >= 3) {
      const std::uint32_t run = std::min(count, 6u);
      symbols.emplace_back(16, static_cast<std::uint8_t>(run - 3));
      count -= run;
    }
  }
  for (; count > 0; --count) symbols.emplace_back(length, 0);
}

DynamicHeader dynamic_header(const LiteralLengthLengths& literal_length,
                             const DistanceLengths& distance) {
  DynamicHeader header;
  header.literal_lengths = kLiteralLengthSymbols;
  while (header.literal_lengths > 257 && literal_length[header.literal_lengths - 1] == 0) {
    --header.literal_lengths;
  }
  header.distances = kDistanceSymbols;
  while (header.distances > 1 && distance[header.distances - 1] == 0) --header.distances;
  std::vector<std::uint8_t> all(literal_length.begin(),
                                literal_length.begin() + header.literal_lengths);
  all.insert(all.end(), distance.begin(), distance.begin() + header.distances);
  for (std::size_t at = 0; at < all.size();) {
    std::size_t run = 1;
    while (at + run < all.size() && all[at + run] == all[at]) ++run;
    append_run(header.symbols, all[at], static_cast<std::uint32_t>(run));
    at += run;
  }
  std::array<std::uint32_t, 19> counts{};
  for (const auto& [symbol, extra] : header.symbols) ++counts[symbol];
  header.code_lengths = limited_code_lengths(counts, kLongestLengthCode);
  complete_code(header.code_lengths);
  header.length_codes = 19;
  while (header.length_codes > 4 &&
         header.code_lengths[kLengthCodeOrder[header.length_codes - 1]] == 0) {
    --header.length_codes;
  }
  static constexpr std::array<std::uint8_t, 19> kExtra = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 2, 3, 7};
  header.bits = 5 + 5 + 4 + 3 * std::uint64_t{header.length_codes};
  for (const auto& [symbol, extra] : header.symbols) {
    header.bits += header.code_lengths[symbol] + kExtra[symbol];
  }
  return header;
}

// The code of a dynamic block for its statistics.
struct BlockCode {
  LiteralLengthLengths literal_length{};
  DistanceLengths distance{};
};

BlockCode dynamic_code(const Statistics& statistics) {
  BlockCode code;
  const std::array<std::uint8_t, kLiteralLengthSymbols> literal_length =
      limited_code_lengths(statistics.literal_length, kLongestCode);
  std::copy(literal_length.begin(), literal_length.end(), code.literal_length.begin());
  code.distance = limited_code_lengths(statistics.distance, kLongestCode);
  complete_code(code.literal_length);
  complete_code(code.distance);
  return code;
}

BlockCode fixed_code() noexcept {
  BlockCode code;
  for (std::uint32_t symbol = 0; symbol < kLiteralLengthCodes; ++symbol) {
    code.literal_length[symbol] =
        static_cast<std::uint8_t>(symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8);
  }
  code.distance.fill(5);
  return code;
}

// The bits of the symbols of a block under `code`, without its header.
std::uint64_t symbol_bits(const Statistics& statistics, const BlockCode& code) noexcept {
  std::uint64_t bits = statistics.extra_bits;
  for (std::size_t i = 0; i < kLiteralLengthSymbols; ++i) {
    bits += std::uint64_t{statistics.literal_length[i]} * code.literal_length[i];
  }
  for (std::size_t i = 0; i < kDistanceSymbols; ++i) {
    bits += std::uint64_t{statistics.distance[i]} * code.distance[i];
  }
  return bits;
}

// The bits of the block, its 3-bit head included, in the fixed code or its own, whichever is less.
std::uint64_t compressed_bits(const Statistics& statistics) {
  const BlockCode code = dynamic_code(statistics);
  const std::uint64_t dynamic =
      3 + dynamic_header(code.literal_length, code.distance).bits + symbol_bits(statistics, code);
  const std::uint64_t fixed = 3 + symbol_bits(statistics, fixed_code());
  return std::min(dynamic, fixed);
}

// ---------------------------------------------------------------------------------------------
// Blocks.

struct Block {
  std::uint32_t begin = 0;  // input bytes [begin, end)
  std::uint32_t end = 0;
  Tokens tokens;
  Statistics statistics;
  std::uint64_t bits = 0;
};

Block block_of(std::uint32_t begin, std::uint32_t end, Tokens tokens) {
  Block block{begin, end, std::move(tokens), {}, 0};
  block.statistics = statistics_of(block.tokens);
  block.bits = compressed_bits(block.statistics);
  return block;
}

// The pieces of about `bytes` input bytes each that the tokens fall into.
std::vector<Block> pieces(const Tokens& tokens, std::uint32_t bytes) {
  std::vector<Block> blocks;
  std::uint32_t begin = 0;
  std::uint32_t at = 0;
  Tokens piece;
  for (const Token token : tokens) {
    piece.push_back(token);
    at += token.length;
    if (at - begin >= bytes) {
      blocks.push_back(block_of(begin, at, std::move(piece)));
      piece.clear();
      begin = at;
    }
  }
  if (!piece.empty() || blocks.empty()) blocks.push_back(block_of(begin, at, std::move(piece)));
  return blocks;
}

Block joined(const Block& first, const Block& second) {
  Tokens tokens = first.tokens;
  tokens.insert(tokens.end(), second.tokens.begin(), second.tokens.end());
  Block block{first.begin, second.end, std::move(tokens), first.statistics, 0};
  block.statistics.add(second.statistics);
  --block.statistics.literal_length[kEndOfBlock];
  block.bits = compressed_bits(block.statistics);
  return block;
}

// The bits joining blocks `at` and `at + 1` saves, 0 if it saves none.
std::uint64_t saving(const std::vector<Block>& blocks, std::size_t at) {
  Statistics statistics = blocks[at].statistics;
  statistics.add(blocks[at + 1].statistics);
  --statistics.literal_length[kEndOfBlock];
  const std::uint64_t apart = blocks[at].bits + blocks[at + 1].bits;
  const std::uint64_t together = compressed_bits(statistics);
  return together < apart ? apart - together : 0;
}

// Joins neighbours while that saves bits, the largest saving first (the first of equal ones).
void join_blocks(std::vector<Block>& blocks) {
  std::vector<std::uint64_t> savings;
  for (std::size_t at = 0; at + 1 < blocks.size(); ++at) savings.push_back(saving(blocks, at));
  while (!savings.empty()) {
    const auto largest = std::max_element(savings.begin(), savings.end());
    if (*largest == 0) break;
    const auto at = static_cast<std::size_t>(largest - savings.begin());
    blocks[at] = joined(blocks[at], blocks[at + 1]);
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    savings.erase(savings.begin() + static_cast<std::ptrdiff_t>(at));
    if (at > 0) savings[at - 1] = saving(blocks, at - 1);
    if (at < savings.size()) savings[at] = saving(blocks, at);
  }
}

// Parses the block again under its own statistics while that makes it smaller.
void reparse(std::span<const std::uint8_t> bytes, const MatchTable& matches, Block& block,
             std::uint32_t passes) {
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    Block again = block_of(block.begin, block.end,
                           parse(bytes, matches, learnt_cost_model(block.statistics), block.begin,
                                 block.end));
    if (again.bits >= block.bits) return;
    block = std::move(again);
  }
}

// ---------------------------------------------------------------------------------------------
// The stream.

class BitWriter {
 public:
  explicit BitWriter(Bytes& out) noexcept : out_(out) {}

  // At most 32 bits a call.
  void put(std::uint32_t bits, std::uint32_t length) {
    pending_ |= std::uint64_t{bits} << filled_;
    filled_ += length;
    while (filled_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(pending_));
      pending_ >>= 8;
      filled_ -= 8;
    }
  }

  void put(Code code) { put(code.bits, code.length); }

  // Zero bits up to the next byte.
  void align() {
    if (filled_ > 0) put(0, 8 - filled_);
  }

  std::uint32_t filled() const noexcept { return filled_; }

 private:
  Bytes& out_;
  std::uint64_t pending_ = 0;
  std::uint32_t filled_ = 0;
};

void write_tokens(BitWriter& writer, std::span<const Token> tokens, const BlockCode& code) {
  const std::array<Code, kLiteralLengthCodes> literal_length =
      canonical_codes(code.literal_length);
  const std::array<Code, kDistanceSymbols> distance = canonical_codes(code.distance);
  for (const Token token : tokens) {
    if (token.length == 1) {
      writer.put(literal_length[token.value]);
      continue;
    }
    const std::uint32_t length_code = kLengthCode[token.length];
    writer.put(literal_length[257 + length_code]);
    writer.put(token.length - kLengthBase[length_code], kLengthExtra[length_code]);
    const std::uint32_t distance_symbol = distance_code(token.value);
    writer.put(distance[distance_symbol]);
    writer.put(token.value - distance_base(distance_symbol), distance_extra(distance_symbol));
  }
  writer.put(literal_length[kEndOfBlock]);
}

void write_dynamic_header(BitWriter& writer, const BlockCode& code) {
  const DynamicHeader header = dynamic_header(code.literal_length, code.distance);
  writer.put(header.literal_lengths - 257, 5);
  writer.put(header.distances - 1, 5);
  writer.put(header.length_codes - 4, 4);
  for (std::uint32_t i = 0; i < header.length_codes; ++i) {
    writer.put(header.code_lengths[kLengthCodeOrder[i]], 3);
  }
  const std::array<Code, 19> codes = canonical_codes(header.code_lengths);
  for (const auto& [symbol, extra] : header.symbols) {
    writer.put(codes[symbol]);
    if (symbol >= 16) writer.put(extra, symbol == 16 ? 2u : symbol == 17 ? 3u : 7u);
  }
}

// The bits of `size` bytes as stored blocks, starting `filled` bits into a byte.
std::uint64_t stored_bits(std::uint32_t size, std::uint32_t filled) noexcept {
  const std::uint64_t blocks =
      size == 0 ? 1 : (std::uint64_t{size} + kStoredMost - 1) / kStoredMost;
  // The first head ends `filled + 3` bits in; later ones start on a byte.
  const std::uint64_t first_pad = (8 - (filled + 3) % 8) % 8;
  return blocks * (3 + 32) + first_pad + (blocks - 1) * 5 + 8 * std::uint64_t{size};
}

void write_stored(BitWriter& writer, std::span<const std::uint8_t> bytes, bool last) {
  std::size_t at = 0;
  do {
    const std::size_t size = std::min<std::size_t>(bytes.size() - at, kStoredMost);
    const bool final = last && at + size == bytes.size();
    writer.put(final ? 1u : 0u, 3);
    writer.align();
    writer.put(static_cast<std::uint32_t>(size), 16);
    writer.put(static_cast<std::uint32_t>(size) ^ 0xFFFFu, 16);
    for (std::size_t i = 0; i < size; ++i) writer.put(bytes[at + i], 8);
    at += size;
  } while (at < bytes.size());
}

void write_block(BitWriter& writer, std::span<const std::uint8_t> bytes, const Block& block,
                 bool last) {
  const std::span<const std::uint8_t> raw = bytes.subspan(block.begin, block.end - block.begin);
  if (stored_bits(block.end - block.begin, writer.filled()) < block.bits) {
    write_stored(writer, raw, last);
    return;
  }
  const BlockCode dynamic = dynamic_code(block.statistics);
  const std::uint64_t dynamic_bits =
      dynamic_header(dynamic.literal_length, dynamic.distance).bits +
      symbol_bits(block.statistics, dynamic);
  const BlockCode fixed = fixed_code();
  const bool is_fixed = symbol_bits(block.statistics, fixed) <= dynamic_bits;
  writer.put(last ? 1u : 0u, 1);
  writer.put(is_fixed ? 1u : 2u, 2);
  if (!is_fixed) write_dynamic_header(writer, dynamic);
  write_tokens(writer, block.tokens, is_fixed ? fixed : dynamic);
}

// Inputs are deflated in sections of at most this many bytes, whose matches stay inside them, so
// that the parse needs about 20 bytes of memory per byte of a section, whatever the input.
constexpr std::size_t kSectionBytes = std::size_t{1} << 22;

// The blocks of one section, parsed under learnt costs, split and parsed again block by block.
std::vector<Block> section_blocks(std::span<const std::uint8_t> section,
                                  const OptimalDeflateOptions& options) {
  const MatchTable matches = find_matches(section, std::max(options.search_depth, 1u));
  const auto size = static_cast<std::uint32_t>(section.size());
  CostModel model = fixed_cost_model();
  Tokens tokens;
  for (std::uint32_t pass = 0; pass < std::max(options.passes, 1u); ++pass) {
    tokens = parse(section, matches, model, 0, size);
    model = learnt_cost_model(statistics_of(tokens));
  }
  std::vector<Block> blocks = pieces(tokens, std::max(options.split_bytes, 1u));
  join_blocks(blocks);
  for (Block& block : blocks) reparse(section, matches, block, options.block_passes);
  join_blocks(blocks);
  return blocks;
}

}  // namespace

std::vector<std::uint8_t> optimal_zlib_stream(std::span<const std::uint8_t> raw,
                                              const OptimalDeflateOptions& options) {
  Bytes out = {0x78, 0xDA};
  BitWriter writer(out);
  std::size_t at = 0;
  do {
    const std::span<const std::uint8_t> section =
        raw.subspan(at, std::min(raw.size() - at, kSectionBytes));
    at += section.size();
    const std::vector<Block> blocks = section_blocks(section, options);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      write_block(writer, section, blocks[i], at == raw.size() && i + 1 == blocks.size());
    }
  } while (at < raw.size());
  writer.align();
  const std::uint32_t adler = adler32(raw);
  for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

}  // namespace tarnic::detail
