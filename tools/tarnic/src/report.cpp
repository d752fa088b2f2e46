/*
 * Builds a finished run's JUnit XML and JSON documents as strings, checks the paths given for
 * reports, and saves report text to disk. Both builders first tally the verdicts with count, then
 * append one fragment per entry in the report's order, and each text from an entry is escaped as
 * it is appended. The builders touch no files; the path checks only look at the file system and
 * create nothing. A Status carries any failure back to the caller.
 */
#include "report.hpp"

#include <cstdint>
#include <span>
#include <system_error>

#include "report_text.hpp"
#include "tarnic/internal/file_output.hpp"

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;
using Verdict = ReportEntry::Verdict;

// Each entry has exactly one of the three verdicts, so the three numbers add up to the number of
// entries.
struct Counts {
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::size_t errors = 0;
};

Counts count(const Report& report) {
  Counts counts;
  for (const ReportEntry& entry : report.entries) {
    if (entry.verdict == Verdict::Passed) ++counts.passed;
    if (entry.verdict == Verdict::Failed) ++counts.failed;
    if (entry.verdict == Verdict::Error) ++counts.errors;
  }
  return counts;
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Starts with a space so that calls can be chained straight after an element's name. The value is
// escaped here, so callers pass raw text; the name is written as it is and must already be valid
// markup.
std::string attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + markup_text(value) + "\"";
}

// "tests" counts every entry, passed ones included. Both the outer and the inner suite element use
// this text, so their totals agree.
std::string suite_counts(const Report& report, const Counts& counts) {
  return attribute("tests", std::to_string(report.entries.size())) +
         attribute("failures", std::to_string(counts.failed)) +
         attribute("errors", std::to_string(counts.errors));
}

std::string outcome_text(const ReportEntry& entry) {
  if (entry.trace_outcome.empty()) return entry.outcome;
  return "picture " + entry.outcome + ", trace " + entry.trace_outcome;
}

std::string artefact_lines(const ReportEntry& entry) {
  std::string lines;
  // generic_string writes '/' on every platform, which keeps the report's bytes the same
  // everywhere.
  for (const fs::path& file : entry.artefacts) lines += "artefact: " + file.generic_string() + "\n";
  return lines;
}

std::string junit_case(const std::string& suite, const ReportEntry& entry) {
  std::string out = "    <testcase" + attribute("classname", suite) + attribute("name", entry.name);
  if (entry.scene_is_file) out += attribute("file", entry.scene);
  if (entry.verdict == Verdict::Passed) return out + "/>\n";
  // Passed has returned above, so anything that is not Failed here is Error.
  const char* element = entry.verdict == Verdict::Failed ? "failure" : "error";
  // The attribute holds only the first line because XML parsers turn a newline inside an attribute
  // into a space; the element's body keeps the whole message.
  out += ">\n      <" + std::string(element) + attribute("type", outcome_text(entry)) +
         attribute("message", first_line(entry.message)) + ">" + markup_text(entry.message) +
         "</" + element + ">\n";
  if (!entry.artefacts.empty()) {
    out += "      <system-out>" + markup_text(artefact_lines(entry)) + "</system-out>\n";
  }
  return out + "    </testcase>\n";
}

std::string json_list(const std::vector<fs::path>& files) {
  std::string out = "[";
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The separator goes before each element but the first, so an empty list comes out as [].
    out += (i > 0 ? ", " : "") + json_string(files[i].generic_string());
  }
  return out + "]";
}

std::string json_entry(const ReportEntry& entry) {
  // Indexed by the verdict's numeric value, so the order must match the enum's. A new enumerator
  // needs a name here, or the index would run past the array.
  static constexpr std::string_view kVerdicts[] = {"passed", "failed", "error"};
  const testing::ImageDiff& diff = entry.diff;
  std::string out = "    {\"name\": " + json_string(entry.name) +
                    ", \"scene\": " + json_string(entry.scene) +
                    ", \"verdict\": \"" +
                    std::string(kVerdicts[static_cast<std::size_t>(entry.verdict)]) +
                    "\", \"outcome\": " + json_string(entry.outcome);
  // The key is left out, not written empty, when traces were not checked.
  if (!entry.trace_outcome.empty()) out += ", \"trace\": " + json_string(entry.trace_outcome);
  out += ", \"golden\": " + json_string(entry.golden.generic_string());
  out += ", \"differing_pixels\": " + std::to_string(diff.differing);
  // Without differing pixels the box has no meaning, so readers of the JSON must treat the key as
  // optional.
  if (diff.differing > 0) {
    out += ", \"box\": [" + std::to_string(diff.left) + ", " + std::to_string(diff.top) + ", " +
           std::to_string(diff.right) + ", " + std::to_string(diff.bottom) + "]";
  }
  out += ", \"largest_difference\": " + std::to_string(diff.max_channel_delta);
  out += ", \"message\": " + json_string(entry.message);
  return out + ", \"artefacts\": " + json_list(entry.artefacts) + "}";
}

}  // namespace

std::string junit_report(const Report& report) {
  const Counts counts = count(report);
  // The declared encoding holds because markup_text lets only valid UTF-8 through and writes other
  // bytes as ASCII escapes.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" +
                    attribute("name", report.suite) + suite_counts(report, counts) + ">\n";
  out += "  <testsuite" + attribute("name", report.suite) + suite_counts(report, counts) +
         attribute("skipped", "0") + ">\n";
  for (const ReportEntry& entry : report.entries) out += junit_case(report.suite, entry);
  return out + "  </testsuite>\n</testsuites>\n";
}

std::string json_report(const Report& report) {
  const Counts counts = count(report);
  std::string out = "{\n  \"suite\": " + json_string(report.suite) + ",\n";
  out += "  \"counts\": {\"scenes\": " + std::to_string(report.entries.size()) +
         ", \"passed\": " + std::to_string(counts.passed) +
         ", \"failed\": " + std::to_string(counts.failed) +
         ", \"errors\": " + std::to_string(counts.errors) + "},\n";
  out += "  \"scenes\": [";
  for (std::size_t i = 0; i < report.entries.size(); ++i) {
    // json_entry ends without a comma or newline, so the separators are placed here, between
    // entries only.
    out += (i > 0 ? ",\n" : "\n") + json_entry(report.entries[i]);
  }
  // An empty list closes on the line that opened it; otherwise the bracket gets a line of its own.
  return out + (report.entries.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

Status check_report_file(std::string_view flag, const fs::path& file) {
  const std::string where = std::string(flag) + " " + file.string();
  // A path such as "out/" has an empty filename and is refused here, before the file system is
  // asked.
  if (file.empty() || file.filename().empty()) {
    return Status::failure(std::string(flag) + " needs a file name, not '" + file.string() + "'");
  }
  std::error_code error;
  // The overload with an error code does not throw; a file that does not exist yet simply gives
  // false and passes.
  if (fs::is_directory(file, error)) return Status::failure(where + ": is a folder");
  const fs::path parent = file.parent_path();
  // An empty parent means the current folder, so a bare "report.xml" needs no further check.
  if (!parent.empty() && !fs::is_directory(parent, error)) {
    return Status::failure(where + ": the folder " + parent.string() + " does not exist");
  }
  return {};
}

Status check_report_folder(const fs::path& dir) {
  const std::string where = "--report-html " + dir.string();
  if (dir.empty()) return Status::failure("--report-html needs a folder");
  std::error_code error;
  const fs::file_status status = fs::status(dir, error);
  if (fs::is_directory(status)) return {};
  // Reached for a path that exists as something else, and also for one whose status cannot be
  // read.
  if (status.type() != fs::file_type::not_found) return Status::failure(where + ": is no folder");
  // Normalising and trimming must come before parent_path: "a/b/../out/" becomes "a/out/", then
  // "a/out", whose parent is "a". Left untrimmed, the parent of "a/out/" would be "a/out" itself,
  // and a folder still to be made would be refused.
  fs::path normal = dir.lexically_normal();
  if (normal.filename().empty()) normal = normal.parent_path();  // "out/" names "out"
  const fs::path parent = normal.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, error)) {
    return Status::failure(where + ": the folder " + parent.string() + " does not exist");
  }
  return {};
}

Status save_report(const fs::path& file, const std::string& text) {
  // A view of the text's own bytes without a copy, so the text must stay unchanged until the write
  // returns.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const int error = detail::write_file(file.string(), bytes);
  if (error == 0) return {};
  return Status::failure("cannot write the report " + file.string() + ": " +
                         detail::describe_errno(error));
}

}  // namespace tarnic::tool
