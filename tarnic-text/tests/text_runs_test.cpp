// Mixed directions and scripts: the runs a text is cut into and their drawing order, then the
// glyphs a typeface draws for such texts, left to right, with Arabic joined after Hebrew and marks
// kept on their bases.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <hb.h>

#include "tarnic/canvas.hpp"
#include "tarnic/text.hpp"
#include "text_runs.hpp"
#include "text_support.hpp"

namespace tarnic {
namespace {

// Letters spelt out, so that the cases read in logical order whatever shows them.
#define ALEF "\xD7\x90"
#define SHIN "\xD7\xA9"
#define LAMED "\xD7\x9C"
#define VAV "\xD7\x95"
// A separate code point from the ordinary mem; it stands last in SHALOM, and the shaper is not
// asked to pick a final form for Hebrew.
#define FINAL_MEM "\xD7\x9D"
#define QAMATS "\xD6\xB8"
#define SHIN_DOT "\xD7\x81"
#define HOLAM "\xD6\xB9"
// Adjacent literals join into one, so this is four letters of two bytes each, first letter first
// in memory.
#define SHALOM SHIN LAMED VAV FINAL_MEM
#define AR_MEEM "\xD9\x85"
#define AR_REH "\xD8\xB1"
#define AR_HAH "\xD8\xAD"
#define AR_BEH "\xD8\xA8"
#define AR_ALEF "\xD8\xA7"
#define AR_AIN "\xD8\xB9"
#define AR_DAL "\xD8\xAF"
#define MARHABA AR_MEEM AR_REH AR_HAH AR_BEH AR_ALEF
// Each name is a literal of its own because a hex escape takes in as many hex digits as follow it:
// written in one literal with "abc", the last escape would swallow the letters after it.
#define ACUTE "\xCC\x81"
// U+202E, which forces the characters after it right to left until PDF, U+202C, ends the override.
#define RLO "\xE2\x80\xAE"
#define PDF "\xE2\x80\xAC"

/// A run as the cases write it: its bytes, direction and script.
struct ExpectedRun {
  std::string text;
  hb_direction_t direction;
  hb_script_t script;
  // Needed by EXPECT_EQ on whole vectors of runs; a run matches only if bytes, direction and
  // script all agree.
  bool operator==(const ExpectedRun&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExpectedRun; a failed comparison then shows readable runs.
void PrintTo(const ExpectedRun& run, std::ostream* os) {
  *os << '"' << run.text << "\" " << hb_direction_to_string(run.direction) << ' ';
  // hb_tag_to_string writes four characters and no terminator; the zeroed fifth ends the string.
  char tag[5] = {};
  hb_tag_to_string(hb_script_to_iso15924_tag(run.script), tag);
  *os << tag;
}

// Turns the byte ranges of visual_runs into copies of their text, keeping the drawing order, so
// that cases need no offsets.
std::vector<ExpectedRun> runs_of(std::string_view text) {
  std::vector<ExpectedRun> out;
  for (const detail::TextRun& r : detail::visual_runs(text)) {
    out.push_back({std::string(text.substr(r.begin, r.end - r.begin)), r.direction, r.script});
  }
  return out;
}

constexpr hb_direction_t kLtr = HB_DIRECTION_LTR;
constexpr hb_direction_t kRtl = HB_DIRECTION_RTL;
// Expected where a run holds only characters that belong to no particular script, such as digits
// and punctuation.
constexpr hb_script_t kNone = HB_SCRIPT_INVALID;
constexpr hb_script_t kLatin = HB_SCRIPT_LATIN;
constexpr hb_script_t kHebrew = HB_SCRIPT_HEBREW;
constexpr hb_script_t kArabic = HB_SCRIPT_ARABIC;

TEST(VisualRuns, CutTextsByDirectionAndScriptInDrawingOrder) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ExpectedRun> runs;
  };
  // Runs are listed from left to right, while the bytes inside each stay in logical order. A
  // neutral character takes the script before it but its direction from the paragraph: the space
  // after SHALOM in a Latin text is a run of its own, left to right yet Hebrew.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"latin", "Night Drive", {{"Night Drive", kLtr, kLatin}}},
      {"digits alone keep no script", "12:34/48:10", {{"12:34/48:10", kLtr, kNone}}},
      {"latin beyond ascii", "Caf\xC3\xA9 12", {{"Caf\xC3\xA9 12", kLtr, kLatin}}},
      {"punctuation beyond ascii", "\xE2\x80\xA6 12\xC2\xB0",
       {{"\xE2\x80\xA6 12\xC2\xB0", kLtr, kNone}}},
      {"hebrew, latin and digits", ALEF " abc 123",
       {{"abc 123", kLtr, kLatin}, {ALEF " ", kRtl, kHebrew}}},
      {"hebrew inside latin", "abc " SHALOM " def",
       {{"abc ", kLtr, kLatin}, {SHALOM, kRtl, kHebrew}, {" ", kLtr, kHebrew},
        {"def", kLtr, kLatin}}},
      {"arabic after hebrew", SHALOM " " MARHABA,
       {{MARHABA, kRtl, kArabic}, {SHALOM " ", kRtl, kHebrew}}},
      {"digits after arabic", AR_AIN AR_DAL AR_DAL " 123",
       {{"123", kLtr, kArabic}, {AR_AIN AR_DAL AR_DAL " ", kRtl, kArabic}}},
      {"marks keep their base's run", SHIN SHIN_DOT QAMATS " e" ACUTE,
       {{"e" ACUTE, kLtr, kLatin}, {SHIN SHIN_DOT QAMATS " ", kRtl, kHebrew}}},
      {"a mark first takes the script after it", ACUTE "abc", {{ACUTE "abc", kLtr, kLatin}}},
      // The controls, which draw nothing, stay with the character before them.
      {"an override reverses latin", "ab " RLO "cd" PDF,
       {{"ab " RLO, kLtr, kLatin}, {"cd", kRtl, kLatin}, {PDF, kLtr, kLatin}}},
      {"invalid bytes are neutral characters", ALEF "\xFF" "b",
       {{"b", kLtr, kLatin}, {ALEF "\xFF", kRtl, kHebrew}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runs_of(c.text), c.runs);
  }
}

/// The characters `typeface` draws for `text`, left to right: each cluster's bytes, marks and
/// ligatures with the character they belong to.
std::vector<std::string> drawn_clusters(const Typeface& typeface, std::string_view text) {
  const std::vector<detail::ShapedGlyph> glyphs = detail::shaped_text(typeface, text).glyphs;
  std::vector<std::size_t> starts;
  for (const detail::ShapedGlyph& g : glyphs) starts.push_back(g.cluster);
  // Glyphs come in drawing order, where clusters fall through a right-to-left run, so the offsets
  // are sorted before a cluster's end can be looked up.
  std::ranges::sort(starts);
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<std::string> out;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // A base and its marks share one cluster and lie side by side, so their characters are listed
    // once.
    if (i > 0 && glyphs[i].cluster == glyphs[i - 1].cluster) continue;
    // A cluster ends where the next higher one starts, or at the end of the text. In ALEF " abc
    // 123", ten bytes, ALEF starts at 0 and the space at 2, giving bytes 0 to 2; the last digit
    // starts at 9 and ends at 10.
    const auto next = std::ranges::upper_bound(starts, glyphs[i].cluster);
    const std::size_t end = next == starts.end() ? text.size() : *next;
    out.emplace_back(text.substr(glyphs[i].cluster, end - glyphs[i].cluster));
  }
  return out;
}

TEST(MixedTexts, DrawTheirCharactersInVisualOrderWithinTheirAdvance) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> drawn;
  };
  // The letters of a right-to-left word appear last to first, but a letter and its marks stay
  // together in logical order, as in VAV HOLAM.
  const std::vector<Case> cases = {
      {"hebrew, latin and digits", ALEF " abc 123",
       {"a", "b", "c", " ", "1", "2", "3", " ", ALEF}},
      {"hebrew inside latin", "ab " SHALOM " c",
       {"a", "b", " ", FINAL_MEM, VAV, LAMED, SHIN, " ", "c"}},
      {"digits after arabic", AR_AIN AR_DAL " 12", {"1", "2", " ", AR_DAL, AR_AIN}},
      {"arabic after hebrew", SHALOM " " MARHABA,
       {AR_ALEF, AR_BEH, AR_HAH, AR_REH, AR_MEEM, " ", FINAL_MEM, VAV, LAMED, SHIN}},
      {"hebrew marks stay on their letters", SHIN SHIN_DOT QAMATS LAMED VAV HOLAM FINAL_MEM " ab",
       {"a", "b", " ", FINAL_MEM, VAV HOLAM, LAMED, SHIN SHIN_DOT QAMATS}},
      {"a latin mark in a right-to-left paragraph", ALEF " e" ACUTE "x",
       {"e" ACUTE, "x", " ", ALEF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawn_clusters(typeface, c.text), c.drawn);
    // Drawn and measured alike: every glyph's pen lies within the advance, and so does the ink.
    const detail::ShapedText shaped = detail::shaped_text(typeface, c.text);
    for (const detail::ShapedGlyph& g : shaped.glyphs) {
      EXPECT_GE(g.x, 0);
      EXPECT_LT(g.x, shaped.advance);
    }
    const std::int32_t advance = typeface.advance(c.text);
    // Shaped positions count 64ths of a pixel, and the advance rounds to the nearest whole one: 95
    // gives 127 / 64 = 1, 96 gives 128 / 64 = 2.
    EXPECT_EQ(advance, (shaped.advance + 32) / 64);
    // Twenty spare pixels on each side let ink that strays past the advance show up instead of
    // being cut off by the canvas.
    Canvas canvas(advance + 40, 24, 0);
    canvas.set_color(0xFFFFFF);
    typeface.draw(canvas, 20, 16, c.text);
    // With no ink at all, first stays at the width and last at -1, so the check on last below
    // fails.
    std::int32_t first = canvas.width();
    std::int32_t last = -1;
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
      for (std::int32_t x = 0; x < canvas.width(); ++x) {
        if (canvas.pixel(x, y) == 0) continue;
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
    EXPECT_GE(first, 20);
    EXPECT_LT(last, 20 + advance);
    // Glyphs piled up at the origin would pass both bounds above; ink past the middle rules that
    // out.
    EXPECT_GT(last, 20 + advance / 2) << "the glyphs should spread over the advance";
  }
}

std::vector<std::uint32_t> glyph_indices(const Typeface& typeface, std::string_view text) {
  std::vector<std::uint32_t> out;
  for (const detail::ShapedGlyph& g : detail::shaped_text(typeface, text).glyphs) {
    out.push_back(g.index);
  }
  return out;
}

TEST(MixedTexts, JoinArabicAfterHebrewAsArabicAlone) {
  TARNIC_TYPEFACE_OR_SKIP(typeface);
  const std::vector<std::uint32_t> alone = glyph_indices(typeface, MARHABA);
  const std::vector<std::uint32_t> mixed = glyph_indices(typeface, SHALOM " " MARHABA);
  // Stops the test here if mixed is shorter, since std::equal below takes its length from alone
  // and would read past the end of mixed.
  ASSERT_GE(mixed.size(), alone.size());
  // The Arabic run is drawn first, on the left.
  EXPECT_TRUE(std::equal(alone.begin(), alone.end(), mixed.begin()));
  // Joined forms are other glyphs than the letters standing alone (drawn right to left).
  std::vector<std::uint32_t> isolated;
  // Listed last letter first to match the drawing order of alone; at(0) throws if a letter yields
  // no glyph.
  for (const char* letter : {AR_ALEF, AR_BEH, AR_HAH, AR_REH, AR_MEEM}) {
    isolated.push_back(glyph_indices(typeface, letter).at(0));
  }
  // One glyph that differs is enough, as not every letter need change its shape when joined.
  EXPECT_NE(alone, isolated);
}

}  // namespace
}  // namespace tarnic
