#include "text_runs.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include <fribidi.h>
#include <hb.h>

namespace tarnic::detail {
namespace {

/// A character of a text and the number of bytes it takes.
struct Character {
  char32_t code;
  std::size_t length;
};

constexpr bool is_continuation(unsigned char byte) noexcept { return (byte & 0xC0u) == 0x80u; }

/// What a lead byte starts: the sequence's length, the bits of the code the lead byte holds, and
/// the least code such a sequence may encode. Length 0 for a byte that starts nothing.
struct Sequence {
  std::size_t length;
  char32_t bits;
  char32_t least;
};

constexpr Sequence sequence_of(unsigned char lead) noexcept {
  if (lead < 0x80u) return {1, lead, 0};
  if (lead >= 0xC2u && lead <= 0xDFu) return {2, lead & 0x1Fu, 0x80};
  if (lead >= 0xE0u && lead <= 0xEFu) return {3, lead & 0x0Fu, 0x800};
  if (lead >= 0xF0u && lead <= 0xF4u) return {4, lead & 0x07u, 0x10000};
  return {0, 0, 0};
}

/// The character that starts at byte `i` of `text`, decoded as HarfBuzz decodes UTF-8, so that
/// the runs cut the text where HarfBuzz sees characters: a sequence that is cut short, overlong,
/// a surrogate or beyond U+10FFFF is U+FFFD for its first byte alone.
Character character_at(std::string_view text, std::size_t i) noexcept {
  constexpr Character kReplacement{0xFFFD, 1};
  const Sequence sequence = sequence_of(static_cast<unsigned char>(text[i]));
  if (sequence.length == 0 || text.size() - i < sequence.length) return kReplacement;
  char32_t code = sequence.bits;
  for (std::size_t k = 1; k < sequence.length; ++k) {
    const auto byte = static_cast<unsigned char>(text[i + k]);
    if (!is_continuation(byte)) return kReplacement;
    code = (code << 6) | (byte & 0x3Fu);
  }
  if (code < sequence.least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return kReplacement;
  }
  return {code, sequence.length};
}

/// A text's characters with the byte each starts at; `starts` ends with the text's size.
struct Characters {
  std::vector<FriBidiChar> codes;
  std::vector<std::size_t> starts;
};

Characters decode(std::string_view text) {
  Characters out;
  out.codes.reserve(text.size());
  out.starts.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size();) {
    const Character c = character_at(text, i);
    out.codes.push_back(static_cast<FriBidiChar>(c.code));
    out.starts.push_back(i);
    i += c.length;
  }
  out.starts.push_back(text.size());
  return out;
}

constexpr bool is_own_script(hb_script_t script) noexcept {
  return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
         script != HB_SCRIPT_UNKNOWN;
}

/// Each character's script, those common to several (or inherited from their base) taking the
/// script before them, or the first one after them at the start; HB_SCRIPT_INVALID for all
/// where the text has no character of a script of its own.
std::vector<hb_script_t> resolved_scripts(std::span<const FriBidiChar> codes) {
  hb_unicode_funcs_t* const funcs = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(codes.size(), HB_SCRIPT_INVALID);
  hb_script_t last = HB_SCRIPT_INVALID;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const hb_script_t own = hb_unicode_script(funcs, codes[i]);
    if (is_own_script(own)) last = own;
    scripts[i] = last;
  }
  const auto first = std::find_if(scripts.begin(), scripts.end(), [](hb_script_t s) {
    return s != HB_SCRIPT_INVALID;
  });
  if (first != scripts.end()) std::fill(scripts.begin(), first, *first);
  return scripts;
}

/// Whether a character of this bidirectional type can put anything above level 0: without one,
/// the paragraph runs left to right at level 0 throughout.
constexpr bool can_raise_level(FriBidiCharType type) noexcept {
  return FRIBIDI_IS_RTL(type) || FRIBIDI_IS_ARABIC(type) || FRIBIDI_IS_EXPLICIT(type) ||
         FRIBIDI_IS_ISOLATE(type);
}

/// Each character's resolved embedding level, the line's trailing white space reset to the
/// paragraph's level; all 0 where FriBidi cannot run (a text beyond its index range, or no
/// memory), which draws in logical order.
std::vector<FriBidiLevel> bidi_levels(std::span<const FriBidiChar> codes) {
  std::vector<FriBidiLevel> levels(codes.size(), 0);
  if (codes.size() > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max())) {
    return levels;
  }
  const auto length = static_cast<FriBidiStrIndex>(codes.size());
  std::vector<FriBidiCharType> types(codes.size());
  fribidi_get_bidi_types(codes.data(), length, types.data());
  if (std::none_of(types.begin(), types.end(), can_raise_level)) return levels;
  std::vector<FriBidiBracketType> brackets(codes.size());
  fribidi_get_bracket_types(codes.data(), length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                          levels.data()) == 0 ||
      fribidi_reorder_line(0, types.data(), length, 0, direction, levels.data(), nullptr,
                           nullptr) == 0) {
    std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
  }
  return levels;
}

/// A run in logical order, with its level.
struct LevelRun {
  TextRun run;
  FriBidiLevel level;
};

/// The text cut where the level or the script changes, in logical order.
std::vector<LevelRun> logical_runs(const Characters& chars, std::span<const hb_script_t> scripts,
                                   std::span<const FriBidiLevel> levels) {
  std::vector<LevelRun> runs;
  for (std::size_t i = 0; i < chars.codes.size(); ++i) {
    if (runs.empty() || levels[i] != runs.back().level || scripts[i] != runs.back().run.script) {
      const hb_direction_t direction = (levels[i] & 1u) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
      runs.push_back({{chars.starts[i], chars.starts[i], direction, scripts[i]}, levels[i]});
    }
    runs.back().run.end = chars.starts[i + 1];
  }
  return runs;
}

/// Rule L2 on whole runs: from the highest level down to the lowest odd one, every stretch of
/// runs at that level or above is reversed.
void reorder_runs(std::vector<LevelRun>& runs) {
  FriBidiLevel highest = 0;
  FriBidiLevel lowest_odd = std::numeric_limits<FriBidiLevel>::max();
  for (const LevelRun& r : runs) {
    highest = std::max(highest, r.level);
    if ((r.level & 1u) != 0) lowest_odd = std::min(lowest_odd, r.level);
  }
  for (int level = highest; level >= lowest_odd; --level) {
    for (auto first = runs.begin(); first != runs.end();) {
      if (first->level < level) {
        ++first;
        continue;
      }
      const auto last = std::find_if(first, runs.end(), [&](const LevelRun& r) {
        return r.level < level;
      });
      std::reverse(first, last);
      first = last;
    }
  }
}

bool is_mark(char32_t code) noexcept {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), code)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

/// The start of the character before the one at `i`, no earlier than `floor`.
std::size_t previous_start(std::string_view text, std::size_t i, std::size_t floor) noexcept {
  do {
    --i;
  } while (i > floor && is_continuation(static_cast<unsigned char>(text[i])));
  return i;
}

}  // namespace

std::vector<TextRun> visual_runs(std::string_view text) {
  if (text.empty()) return {};
  // Nearly every text a widget draws: ASCII runs left to right, its letters all Latin.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80u; })) {
    const bool letters = std::any_of(text.begin(), text.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return {{0, text.size(), HB_DIRECTION_LTR, letters ? HB_SCRIPT_LATIN : HB_SCRIPT_INVALID}};
  }
  const Characters chars = decode(text);
  const std::vector<hb_script_t> scripts = resolved_scripts(chars.codes);
  const std::vector<FriBidiLevel> levels = bidi_levels(chars.codes);
  std::vector<LevelRun> runs = logical_runs(chars, scripts, levels);
  reorder_runs(runs);
  std::vector<TextRun> out;
  out.reserve(runs.size());
  for (const LevelRun& r : runs) out.push_back(r.run);
  return out;
}

std::size_t piece_end(std::string_view text, std::size_t begin, std::size_t most_bytes) noexcept {
  if (text.size() - begin <= most_bytes) return text.size();
  std::size_t end = begin + most_bytes;
  while (end > begin + 1 && is_continuation(static_cast<unsigned char>(text[end]))) --end;
  // A mark shaped apart from its base loses its place on it.
  const std::size_t floor = begin + most_bytes / 2;
  for (std::size_t cut = end; cut > floor; cut = previous_start(text, cut, floor)) {
    if (!is_mark(character_at(text, cut).code)) return cut;
  }
  return end;
}

}  // namespace tarnic::detail
