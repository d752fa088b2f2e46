// Trace goldens: the recorded calls, or the lines of a trace's text, against the lines of a text
// file, and on a failure a unified diff in the message and the trace in the output folder.

#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "golden_files.hpp"
#include "line_diff.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::testing {
namespace {

namespace fs = std::filesystem;

// The lines of a golden, each without its newline: a CR before it is dropped, and so is the
// empty piece after the last newline, so that CRLF files and a missing last newline match.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  // An empty golden gives no lines at all, while an empty line inside the text is kept: "a\n\nb\n"
  // gives "a", "" and "b".
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The CR goes only when a newline follows it, and one at most: "a\r\n" gives "a", but a last
    // line "a\r" without a newline keeps its CR and so differs from "a".
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// What is matched against a golden: a recording's calls, or the lines of a trace's text.
class Actual {
 public:
  // Only the address is kept, so the painter must outlive this object.
  explicit Actual(const RecordingPainter& painter) : painter_(&painter) {}
  // The lines are copied into split_, but text_ still views the caller's characters, which must
  // outlive this object.
  explicit Actual(std::string_view text) : split_(lines_of(text)), text_(text) {}

  // The span may view split_, so it must not be used after this Actual is gone.
  [[nodiscard]] std::span<const std::string> lines() const {
    return painter_ != nullptr ? std::span<const std::string>(painter_->calls()) : split_;
  }
  // Built when a file is written, not on every match.
  [[nodiscard]] std::string text() const {
    // A trace's text is returned as it was given, not joined again from split_, so its CRs and a
    // missing last newline reach the written file.
    return painter_ != nullptr ? painter_->text() : std::string(text_);
  }
  [[nodiscard]] std::string_view name() const {
    return painter_ != nullptr ? "recording" : "trace";
  }
  [[nodiscard]] std::string_view unit() const { return painter_ != nullptr ? "calls" : "lines"; }

 private:
  // Null means the object was made from text; each accessor chooses its source by this pointer.
  const RecordingPainter* painter_ = nullptr;
  std::vector<std::string> split_;
  std::string_view text_;
};

// `found` is the golden's state before the write, so a pass that rewrote the file can still be
// told from a plain match.
GoldenResult write_golden(const Actual& actual, const fs::path& golden, std::string_view what,
                          GoldenFound found) {
  const Status written = detail::write_text_file(golden, actual.text());
  if (!written.ok()) return {false, "cannot update the golden trace: " + written.error(), found};
  return {true, std::string(what) + " golden trace " + golden.string(), found};
}

// Writing the trace is an extra: if the folder cannot be made the match still fails with `text`,
// and notes() is read last, once the folder and the file have been tried.
GoldenResult failure(const Actual& actual, const fs::path& golden, const GoldenOptions& options,
                     GoldenFound found, std::string text) {
  detail::Outputs outputs(golden, options);
  if (outputs.make_folder().ok()) {
    const fs::path file = outputs.file(".actual.txt");
    outputs.report(file, detail::write_text_file(file, actual.text()));
  }
  return {false, std::move(text) + outputs.notes(), found};
}

GoldenResult truncated(const RecordingPainter& actual, const fs::path& golden) {
  return {false, "the recording for golden trace " + golden.string() + " is truncated: " +
                     std::to_string(actual.dropped_calls()) + " calls past its limit of " +
                     std::to_string(actual.limit()) +
                     " were dropped, so it is neither compared nor written"};
}

// The steps go from the mode to a missing, an unreadable and a different golden; each of the last
// three is either written, when the mode covers that state, or reported as a failure.
GoldenResult match_trace(const Actual& actual, const fs::path& golden,
                         const GoldenOptions& options) {
  UpdateMode mode = UpdateMode::None;
  // The mode is settled before the golden is looked at, so a bad value fails even where the trace
  // would have matched; hence GoldenFound::Nothing.
  if (const Status asked = update_mode(options, mode); !asked.ok()) {
    return {false, asked.error(), GoldenFound::Nothing};
  }
  // Asked before reading, so that an absent file is not taken for an unreadable one.
  if (detail::golden_missing(golden)) {
    if (detail::writes(mode, GoldenFound::Missing)) {
      return write_golden(actual, golden, "wrote the missing", GoldenFound::Missing);
    }
    return failure(actual, golden, options, GoldenFound::Missing,
                   "golden trace " + golden.string() + " does not exist. " +
                       detail::how_to_create());
  }
  std::string text;
  if (const Status read = detail::read_text_file(golden, text); !read.ok()) {
    if (detail::writes(mode, GoldenFound::Damaged)) {
      return write_golden(actual, golden, "replaced the unreadable", GoldenFound::Damaged);
    }
    return failure(actual, golden, options, GoldenFound::Damaged,
                   "golden trace " + golden.string() + " cannot be read: " + read.error());
  }
  const std::vector<std::string> expected = lines_of(text);
  const std::string diff =
      detail::unified_diff(expected, actual.lines(), golden.string(), actual.name());
  // unified_diff is empty only for equal lines, so a golden that differs just in CRLF or its last
  // newline passes here and is not rewritten, even in an update run.
  if (diff.empty()) return {true, {}, GoldenFound::Match};
  if (detail::writes(mode, GoldenFound::Different)) {
    return write_golden(actual, golden, "replaced the different", GoldenFound::Different);
  }
  // The diff is not empty at this point, so size() - 1 cannot wrap; it drops the newline that ends
  // the last line of the diff.
  return failure(actual, golden, options, GoldenFound::Different,
                 "golden trace " + golden.string() + " (" + std::to_string(expected.size()) +
                     " lines) differs from the " + std::string(actual.name()) + " (" +
                     std::to_string(actual.lines().size()) + " " + std::string(actual.unit()) +
                     "):\n" + diff.substr(0, diff.size() - 1));
}

// Names the path as the caller gave it, because resolving that path may be the very step that
// threw.
GoldenResult cannot_match(const fs::path& golden, const std::exception& error) {
  return {false, "cannot match golden trace " + golden.string() + ": " + error.what()};
}

}  // namespace

GoldenResult match_trace_golden(const RecordingPainter& actual, const fs::path& golden,
                                const GoldenOptions& options) {
  try {
    const fs::path resolved = golden_path(golden, options);
    // Checked before the update mode comes into play, so an update run cannot store a recording
    // that lacks its last calls.
    if (actual.truncated()) return truncated(actual, resolved);
    return match_trace(Actual(actual), resolved, options);
  } catch (const std::exception& error) {
    return cannot_match(golden, error);
  }
}

GoldenResult match_trace_golden(std::string_view trace, const fs::path& golden,
                                const GoldenOptions& options) {
  try {
    return match_trace(Actual(trace), golden_path(golden, options), options);
  } catch (const std::exception& error) {
    return cannot_match(golden, error);
  }
}

// Takes the path as it stands, without the golden folder of the options or the environment, and
// answers false for a golden that cannot be read.
bool holds_same_trace(std::string_view trace, const fs::path& golden) {
  try {
    std::string text;
    // Both sides go through lines_of, so line endings count no more here than in
    // match_trace_golden.
    return detail::read_text_file(golden, text).ok() && lines_of(text) == lines_of(trace);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tarnic::testing
