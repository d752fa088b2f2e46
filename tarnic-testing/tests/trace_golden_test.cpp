// match_trace_golden's outcomes with the files each writes, the unified diff its failures show,
// and the recordings it refuses.

#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "golden_support.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Lines "fill_rect I 0 1 1" for each I in `rects`, recorded.
RecordingPainter recording(const std::vector<std::int32_t>& rects) {
  RecordingPainter painter;
  for (const std::int32_t x : rects) painter.fill_rect(x, 0, 1, 1);
  return painter;
}

// Returns `n` consecutive values beginning at `from`: count_to(300, 1000) is 1000 to 1299. An `n`
// of 0 gives an empty vector.
std::vector<std::int32_t> count_to(std::int32_t n, std::int32_t from = 1) {
  std::vector<std::int32_t> values;
  for (std::int32_t i = from; i < from + n; ++i) values.push_back(i);
  return values;
}

// Gives each test its own scratch folder, in which neither the golden nor the output folder exists
// until something makes it. The members initialise in declaration order and build on one another:
// `scratch_` gives `dir_`, which gives `golden_` and `out_`, and `options_` takes `out_`, so they
// must stay in this order.
class TraceGoldens : public ::testing::Test {
 protected:
  // Replaces the whole golden. Binary mode keeps "\n" and "\r\n" as given on every platform, which
  // the line ending tests depend on. The stream is a temporary, closed at the end of its
  // statement, so the text is on disk before a match reads it.
  void write_golden(const std::string& text) {
    fs::create_directories(golden_.parent_path());
    std::ofstream(golden_, std::ios::binary) << text;
  }
  // Reads `options_` at the time of the call, so a test can change the output folder first.
  GoldenResult match(const RecordingPainter& painter) {
    return match_trace_golden(painter, golden_, options_);
  }
  // The diff part of a failure's message: from its "---" line to the notes of files written.
  static std::string diff_of(const std::string& message) {
    const std::size_t start = message.find("--- ");
    // The newline before "wrote" is left out with the note, so the result ends without a newline
    // and the expected diffs do too. A message without such a note is taken to its end.
    const std::size_t end = message.find("\n  wrote ");
    if (start == std::string::npos) return "";
    return message.substr(start, end == std::string::npos ? end : end - start);
  }

  test::ScratchDir scratch_{"tarnic-trace-golden"};
  const fs::path dir_ = scratch_.path();
  const fs::path golden_ = dir_ / "traces" / "scene.txt";
  const fs::path out_ = dir_ / "out";
  test::ScopedEnv update_{"TARNIC_UPDATE_GOLDENS", nullptr};
  test::ScopedEnv output_{"TARNIC_GOLDEN_OUTPUT", nullptr};
  test::ScopedEnv golden_dir_{"TARNIC_GOLDEN_DIR", nullptr};
  GoldenOptions options_{out_};
};

TEST_F(TraceGoldens, MatchWritesNothingAndToleratesLineEndings) {
  const RecordingPainter painter = recording({1, 2});
  for (const char* text : {"fill_rect 1 0 1 1\nfill_rect 2 0 1 1\n",
                           "fill_rect 1 0 1 1\r\nfill_rect 2 0 1 1\r\n",
                           "fill_rect 1 0 1 1\nfill_rect 2 0 1 1"}) {
    write_golden(text);
    const GoldenResult result = match(painter);
    EXPECT_TRUE(result.matched) << result.message;
    EXPECT_EQ(result.message, "");
  }
  // Checked once after the loop, this covers all three goldens: LF, CRLF, and LF without a final
  // newline.
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(TraceGoldens, EmptyRecordingMatchesAnEmptyGolden) {
  write_golden("");
  EXPECT_TRUE(match(RecordingPainter()).matched);
  // An empty golden stands for a trace of no lines, not for one that accepts anything.
  EXPECT_FALSE(match(recording({1})).matched);
}

TEST_F(TraceGoldens, MismatchShowsAUnifiedDiffAndWritesTheRecording) {
  const RecordingPainter golden = recording(count_to(12));
  std::vector<std::int32_t> changed = count_to(12);
  changed[5] = 60;
  write_golden(golden.text());
  const RecordingPainter painter = recording(changed);
  const GoldenResult result = match(painter);
  EXPECT_FALSE(result.matched);
  EXPECT_EQ(result.found, GoldenFound::Different);
  EXPECT_THAT(result.message, HasSubstr("golden trace " + golden_.string() +
                                        " (12 lines) differs from the recording (12 calls):\n"));
  EXPECT_EQ(diff_of(result.message), "--- " + golden_.string() + "\n+++ recording\n"
                                     "@@ -3,7 +3,7 @@\n"
                                     " fill_rect 3 0 1 1\n fill_rect 4 0 1 1\n"
                                     " fill_rect 5 0 1 1\n-fill_rect 6 0 1 1\n"
                                     "+fill_rect 60 0 1 1\n fill_rect 7 0 1 1\n"
                                     " fill_rect 8 0 1 1\n fill_rect 9 0 1 1");
  EXPECT_THAT(result.message, HasSubstr("\n  wrote " + (out_ / "scene.actual.txt").string()));
  EXPECT_THAT(test::files_below(out_), ElementsAre("scene.actual.txt"));
  EXPECT_EQ(test::read_text(out_ / "scene.actual.txt"), painter.text());
  // Outside the update mode a mismatch must leave the golden as it was.
  EXPECT_EQ(test::read_text(golden_), golden.text());
}

// One expected diff. `golden` and `recorded` hold the x values passed to `recording`, so {1, 2}
// stands for a trace of two fill_rect lines.
struct DiffCase {
  // Also the suffix of the test's name, so it has to be unique in the suite and made of letters,
  // digits and underscores.
  const char* name;
  std::vector<std::int32_t> golden;
  std::vector<std::int32_t> recorded;
  std::vector<const char*> hunks;  // the diff's lines after its two headers
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name; without it the
// parameter would be printed as raw bytes.
void PrintTo(const DiffCase& diff, std::ostream* os) { *os << diff.name; }

// Takes WithParamInterface instead of TestWithParam, because the latter would bring a second
// ::testing::Test base beside the one TraceGoldens already has.
class TraceDiffs : public TraceGoldens, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(TraceDiffs, ShowTheShortestChangeInHunksWithThreeLinesOfContext) {
  write_golden(recording(GetParam().golden).text());
  const GoldenResult result = match(recording(GetParam().recorded));
  ASSERT_FALSE(result.matched);
  // Each hunk line is added with a newline before it, so the text ends without one, as `diff_of`
  // returns it.
  std::string expected = "--- " + golden_.string() + "\n+++ recording";
  for (const char* line : GetParam().hunks) expected += std::string("\n") + line;
  EXPECT_EQ(diff_of(result.message), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceDiffs,
    ::testing::Values(
        DiffCase{"into_an_empty_golden", {}, {1, 2}, {"@@ -0,0 +1,2 @@", "+fill_rect 1 0 1 1",
                                                      "+fill_rect 2 0 1 1"}},
        DiffCase{"all_removed", {1, 2}, {}, {"@@ -1,2 +0,0 @@", "-fill_rect 1 0 1 1",
                                             "-fill_rect 2 0 1 1"}},
        DiffCase{"added_at_the_end", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6},
                 {"@@ -3,3 +3,4 @@", " fill_rect 3 0 1 1", " fill_rect 4 0 1 1",
                  " fill_rect 5 0 1 1", "+fill_rect 6 0 1 1"}},
        DiffCase{"removed_at_the_start", {0, 1, 2, 3, 4}, {1, 2, 3, 4},
                 {"@@ -1,4 +1,3 @@", "-fill_rect 0 0 1 1", " fill_rect 1 0 1 1",
                  " fill_rect 2 0 1 1", " fill_rect 3 0 1 1"}},
        // Moving one line is a removal and an addition, not a rewrite of what lies between.
        DiffCase{"moved_line", {1, 2, 3, 4}, {2, 3, 4, 1},
                 {"@@ -1,4 +1,4 @@", "-fill_rect 1 0 1 1", " fill_rect 2 0 1 1",
                  " fill_rect 3 0 1 1", " fill_rect 4 0 1 1", "+fill_rect 1 0 1 1"}},
        // Six kept lines between two changes keep them in one hunk, seven split it.
        DiffCase{"six_apart_share_a_hunk", {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6},
                 {"@@ -1,8 +1,6 @@", "-fill_rect 0 0 1 1", " fill_rect 1 0 1 1",
                  " fill_rect 2 0 1 1", " fill_rect 3 0 1 1", " fill_rect 4 0 1 1",
                  " fill_rect 5 0 1 1", " fill_rect 6 0 1 1", "-fill_rect 7 0 1 1"}},
        DiffCase{"seven_apart_split", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7},
                 {"@@ -1,4 +1,3 @@", "-fill_rect 0 0 1 1", " fill_rect 1 0 1 1",
                  " fill_rect 2 0 1 1", " fill_rect 3 0 1 1", "@@ -6,4 +5,3 @@",
                  " fill_rect 5 0 1 1", " fill_rect 6 0 1 1", " fill_rect 7 0 1 1",
                  "-fill_rect 8 0 1 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The shortest script changes n + m - 2 LCS lines; checked against the longest common
// subsequence of small random traces over three lines, where many scripts tie.
TEST_F(TraceGoldens, DiffChangesTheFewestLines) {
  // The standard fixes what mt19937 yields for a seed, and plain remainders avoid the library's
  // distributions, whose results may differ between implementations. A failing round therefore
  // comes back on every run.
  std::mt19937 random(20261224);
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 8, so either trace can be empty.
    std::vector<std::int32_t> a(random() % 9);
    std::vector<std::int32_t> b(random() % 9);
    for (std::int32_t& value : a) value = static_cast<std::int32_t>(random() % 3);
    for (std::int32_t& value : b) value = static_cast<std::int32_t>(random() % 3);
    // lcs[i][j] is the length of the longest common subsequence of `a` from i on and `b` from j
    // on. The extra row and column stay 0 for an exhausted trace.
    std::vector<std::vector<std::size_t>> lcs(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    // Both loops count down because an entry needs those at i + 1 and j + 1. Testing before the
    // decrement lets the unsigned index stop at 0 without wrapping.
    for (std::size_t i = a.size(); i-- > 0;) {
      for (std::size_t j = b.size(); j-- > 0;) {
        lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
      }
    }
    write_golden(recording(a).text());
    // If both traces are equal, the match succeeds with an empty message, the diff is empty and
    // the count stays 0, which is also what the formula below gives.
    const std::string diff = diff_of(match(recording(b)).message);
    std::size_t changed = 0;
    for (std::size_t at = diff.find('\n'); at != std::string::npos; at = diff.find('\n', at + 1)) {
      // Comparing three characters keeps the "+++ recording" header out of the count. The "--- "
      // header is not counted either, as no newline comes before it.
      if (diff.compare(at + 1, 3, "+fi") == 0 || diff.compare(at + 1, 3, "-fi") == 0) ++changed;
    }
    // For a = {0, 1} and b = {1, 2} the common part is {1}, so 2 + 2 - 2 * 1 = 2 changes: 0
    // removed and 2 added.
    EXPECT_EQ(changed, a.size() + b.size() - 2 * lcs[0][0]) << diff;
  }
}

// Lines that all differ need more edits than the search makes: the middle is shown removed and
// added whole, and the text is cut after its first 400 lines with the hunk's whole ranges.
TEST_F(TraceGoldens, DiffOfManyChangesIsBoundedAndSaysSo) {
  write_golden(recording(count_to(300)).text());
  const GoldenResult result = match(recording(count_to(300, 1000)));
  ASSERT_FALSE(result.matched);
  const std::string diff = diff_of(result.message);
  EXPECT_THAT(diff, HasSubstr("\n@@ -1,300 +1,300 @@\n-fill_rect 1 0 1 1\n"));
  EXPECT_THAT(diff, HasSubstr("\n-fill_rect 300 0 1 1\n+fill_rect 1000 0 1 1\n"));
  // The 300 removed lines and the first 100 added ones, x 1000 to 1099, make up the 400; the hunk
  // header is not among them. So x 1100 is the first line missing.
  EXPECT_THAT(diff, HasSubstr("\n+fill_rect 1099 0 1 1\n... (the diff is cut here, after 400 "
                              "lines)"));
  EXPECT_THAT(diff, ::testing::Not(HasSubstr("fill_rect 1100 ")));
}

TEST_F(TraceGoldens, FewChangesInALongTraceCostLittleAndShowOnlyThemselves) {
  std::vector<std::int32_t> changed = count_to(200000);
  changed[100000] = -1;
  write_golden(recording(count_to(200000)).text());
  const GoldenResult result = match(recording(changed));
  ASSERT_FALSE(result.matched);
  EXPECT_THAT(diff_of(result.message),
              HasSubstr("@@ -99998,7 +99998,7 @@\n fill_rect 99998 0 1 1\n"));
  EXPECT_THAT(diff_of(result.message), HasSubstr("\n-fill_rect 100001 0 1 1\n"
                                                 "+fill_rect -1 0 1 1\n"));
}

TEST_F(TraceGoldens, MissingGoldenFailsSaysHowToCreateItAndCreatesNoGolden) {
  const RecordingPainter painter = recording({1, 2});
  const GoldenResult result = match(painter);
  EXPECT_FALSE(result.matched);
  EXPECT_THAT(result.message, HasSubstr(golden_.string() + " does not exist"));
  EXPECT_THAT(result.message, HasSubstr("TARNIC_UPDATE_GOLDENS=1"));
  EXPECT_FALSE(fs::exists(golden_));
  // The recording is saved under the golden's stem, so scene.txt gives scene.actual.txt.
  EXPECT_THAT(test::files_below(out_), ElementsAre("scene.actual.txt"));
  EXPECT_EQ(test::read_text(out_ / "scene.actual.txt"), painter.text());
}

TEST_F(TraceGoldens, UpdateWritesMissingAndDifferentGoldensAndKeepsMatchingOnes) {
  const RecordingPainter painter = recording({1, 2});
  // Stays set for all three steps below, which share one golden: missing, then different, then
  // equal but for its line endings.
  update_.set("1");
  GoldenResult result = match(painter);
  EXPECT_TRUE(result.matched);
  EXPECT_EQ(result.message, "wrote the missing golden trace " + golden_.string());
  EXPECT_EQ(test::read_text(golden_), painter.text());

  write_golden("fill_rect 9 0 1 1\n");
  result = match(painter);
  EXPECT_TRUE(result.matched);
  EXPECT_EQ(result.message, "replaced the different golden trace " + golden_.string());
  EXPECT_EQ(test::read_text(golden_), painter.text());

  // These bytes differ from the recording's text although the lines match. Checking for the same
  // bytes afterwards shows that the update mode goes by lines and does not rewrite a matching
  // golden.
  const std::string crlf = "fill_rect 1 0 1 1\r\nfill_rect 2 0 1 1\r\n";
  write_golden(crlf);
  result = match(painter);
  EXPECT_TRUE(result.matched);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(test::read_text(golden_), crlf);
  // Even the replaced golden left no copy of the recording in the output folder.
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(TraceGoldens, UnreadableGoldenFailsNamingIt) {
  // A folder at the golden's path exists but cannot be read as a file. Unlike a removed
  // permission, this also holds when the tests run as root.
  fs::create_directories(golden_);
  const GoldenResult result = match(recording({1}));
  EXPECT_FALSE(result.matched);
  EXPECT_EQ(result.found, GoldenFound::Damaged);
  EXPECT_THAT(result.message, HasSubstr("golden trace " + golden_.string() +
                                        " cannot be read: cannot read " + golden_.string()));
  EXPECT_THAT(test::files_below(out_), ElementsAre("scene.actual.txt"));
}

TEST_F(TraceGoldens, TruncatedRecordingFailsAndWritesNothingEvenInTheUpdateMode) {
  // The limit is 2 calls and five are made, so 3 are past it. A golden written from this recording
  // would lack those three.
  RecordingPainter painter(2);
  for (std::int32_t i = 0; i < 5; ++i) painter.fill_rect(i, 0, 1, 1);
  // Neither pass may write anything, so the second starts from the same empty folder as the first.
  for (const char* update : {"0", "1"}) {
    update_.set(update);
    const GoldenResult result = match(painter);
    EXPECT_FALSE(result.matched);
    EXPECT_THAT(result.message, HasSubstr("is truncated: 3 calls past its limit of 2"));
    EXPECT_FALSE(fs::exists(golden_));
    EXPECT_FALSE(fs::exists(out_));
  }
}

// A trace's text, as a scene's trace gives it, goes through the same match as a recording.
TEST_F(TraceGoldens, TraceTextMatchesByItsLinesAndIsWrittenAsGiven) {
  const std::string trace = "widget 1 Mp3EqSlider 0 0 4 4\nfill_rect 1 0 1 1\n";
  // Differs from `trace` in both its line endings and its missing final newline, and still has to
  // match.
  write_golden("widget 1 Mp3EqSlider 0 0 4 4\r\nfill_rect 1 0 1 1");
  EXPECT_TRUE(match_trace_golden(trace, golden_, options_).matched);

  const std::string changed = "widget 1 Mp3EqSlider 0 0 4 4\nfill_rect 2 0 1 1\n";
  const GoldenResult result = match_trace_golden(changed, golden_, options_);
  EXPECT_EQ(result.found, GoldenFound::Different);
  // For a text the message says "trace" and counts lines, where a recording's says "recording" and
  // counts calls.
  EXPECT_THAT(result.message, HasSubstr(" (2 lines) differs from the trace (2 lines):\n"));
  EXPECT_EQ(diff_of(result.message), "--- " + golden_.string() + "\n+++ trace\n@@ -1,2 +1,2 @@\n"
                                     " widget 1 Mp3EqSlider 0 0 4 4\n-fill_rect 1 0 1 1\n"
                                     "+fill_rect 2 0 1 1");
  EXPECT_EQ(test::read_text(out_ / "scene.actual.txt"), changed);

  update_.set("1");
  EXPECT_TRUE(match_trace_golden(changed, golden_, options_).matched);
  EXPECT_EQ(test::read_text(golden_), changed);
}

TEST_F(TraceGoldens, ARelativeGoldenLivesInTheGoldenFolderForRecordingsAndTexts) {
  // With this folder, "traces/scene.txt" resolves to the same file as `golden_`, so the fixture's
  // path can be used to check it.
  golden_dir_.set(dir_.c_str());
  const RecordingPainter painter = recording({1});
  // "all" turns on the update mode just as "1" does; here it creates the missing golden.
  update_.set("all");
  EXPECT_TRUE(match_trace_golden(painter, "traces/scene.txt", options_).matched);
  EXPECT_EQ(test::read_text(golden_), "fill_rect 1 0 1 1\n");
  // Leaves the update mode; otherwise the differing text below would replace the golden and count
  // as a match.
  update_.set(nullptr);
  const GoldenResult changed = match_trace_golden("other\n", "traces/scene.txt", options_);
  EXPECT_FALSE(changed.matched);
  EXPECT_THAT(changed.message, HasSubstr("--- " + golden_.string() + "\n"));
}

TEST_F(TraceGoldens, QuickLookAtATraceHoldsOnlyForTheSameLinesAndWritesNothing) {
  EXPECT_FALSE(holds_same_trace("fill_rect 1 0 1 1\n", golden_)) << "missing";
  write_golden("fill_rect 1 0 1 1\r\n");
  EXPECT_TRUE(holds_same_trace("fill_rect 1 0 1 1\n", golden_));
  EXPECT_TRUE(holds_same_trace("fill_rect 1 0 1 1", golden_));
  // The golden's single line is a prefix of this trace, which is not enough: the number of lines
  // has to agree too.
  EXPECT_FALSE(holds_same_trace("fill_rect 1 0 1 1\nfill_rect 1 0 1 1\n", golden_));
  EXPECT_FALSE(holds_same_trace("", golden_));
  // The file has to go first, since a folder cannot be created where a regular file stands.
  fs::remove(golden_);
  fs::create_directories(golden_);
  // The empty trace is the telling one here: a failed read taken for an empty golden would match
  // it.
  EXPECT_FALSE(holds_same_trace("", golden_)) << "unreadable";
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(TraceGoldens, OutputFolderThatCannotBeMadeIsNamedInTheFailure) {
  // A regular file as the parent makes creating the folder fail whatever the permissions. No
  // golden is written either, so the match fails as missing and then tries to save the recording
  // there.
  std::ofstream(dir_ / "file") << "not a folder";
  options_.output_dir = dir_ / "file" / "out";
  const GoldenResult result = match(recording({1}));
  EXPECT_FALSE(result.matched);
  EXPECT_THAT(result.message,
              HasSubstr("cannot create the output folder " + options_.output_dir.string()));
}

}  // namespace
}  // namespace tarnic::testing
