#pragma once

// Cutting a text into the runs HarfBuzz shapes one at a time: bidirectional levels from FriBidi,
// scripts from HarfBuzz's character tables, and the runs put in drawing order. Also where the
// pieces of a long text end.

#include <cstddef>
#include <string_view>
#include <vector>

#include <hb.h>

namespace tarnic::detail {

/// Bytes [begin, end) of a text, shaped as one HarfBuzz buffer in `direction` and `script`.
struct TextRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  hb_direction_t direction = HB_DIRECTION_LTR;
  /// HB_SCRIPT_INVALID where the run holds only characters common to all scripts (digits,
  /// punctuation), as HarfBuzz's own guess leaves them.
  hb_script_t script = HB_SCRIPT_INVALID;
};

/// The runs of `text`, taken as one paragraph on one line, from left to right as they are drawn.
///
/// The paragraph's direction is that of its first strong character, left to right when it has
/// none; levels follow the Unicode bidirectional algorithm (FriBidi), and runs of one level are
/// cut where the script changes. Characters common to several scripts, and combining marks, take
/// the script of the character before them, or at the text's start the first one after them.
/// Bytes are read as HarfBuzz reads UTF-8: a byte that starts no valid sequence is one U+FFFD.
/// An empty text has no runs; a text of one script without right-to-left characters has one.
std::vector<TextRun> visual_runs(std::string_view text);

/// Where the piece of `text` that starts at byte `begin` ends, for pieces of at most `most_bytes`
/// (at least 2) bytes: never inside a UTF-8 sequence, and not between a character and the
/// combining marks that follow it unless that would leave less than half a piece.
std::size_t piece_end(std::string_view text, std::size_t begin, std::size_t most_bytes) noexcept;

}  // namespace tarnic::detail
