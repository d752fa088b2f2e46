#pragma once

// check's reports for CI servers and reviewers: JUnit XML (a testcase per scene), JSON, and a
// static HTML page of the failures with their pictures. Each is the same bytes on every platform
// for the same run: no times, no locale, scenes in command-line order.

#include <filesystem>
#include <string>
#include <vector>

#include "tarnic/status.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::tool {

/// One checked scene as the reports show it.
struct ReportEntry {
  /// Passed: matched or written. Failed: a picture or trace differs. Error: a golden is missing
  /// or damaged, or the scene could not be checked.
  enum class Verdict : std::uint8_t { Passed, Failed, Error };

  std::string name;                   ///< The goldens' NAME.
  std::string scene;                  ///< The SCENE of the command line.
  bool scene_is_file = false;         ///< Whether `scene` is a file rather than a built-in.
  std::string outcome;                ///< The picture's outcome, as the summary names it.
  std::string trace_outcome;          ///< The trace's, or empty where traces are not checked.
  Verdict verdict = Verdict::Passed;  ///< What the scene counts as.
  std::string message;                ///< The whole messages, the picture's then the trace's.
  std::filesystem::path golden;       ///< The golden picture.
  bool has_expected = false;          ///< Whether the golden is a picture to show as expected.
  std::vector<std::filesystem::path> artefacts;  ///< The files this run's failure wrote.
  testing::ImageDiff diff;            ///< How the pictures differ, where they were compared.
};

/// The run the reports describe.
struct Report {
  std::string suite = "tarnic check";  ///< "tarnic check", with the shard where there is one.
  std::vector<ReportEntry> entries;    ///< In command-line order.
};

/// The JUnit XML document: one testsuite, a testcase per scene, a `failure` or `error` element
/// with the message and the artefacts' paths for each scene that did not pass.
std::string junit_report(const Report& report);

/// The JSON document: the counts and every scene with its outcome, message, box and artefacts.
std::string json_report(const Report& report);

/// The HTML page for the folder `dir`: the counts and each scene that did not pass with its
/// expected, actual and diff pictures (linked relative to `dir`, never copied), a slider
/// between expected and actual with the changed box outlined, and its scene file linked.
std::string html_report(const Report& report, const std::filesystem::path& dir);

/// Where --report-junit and --report-json may write: a file name whose folder exists and which
/// is no folder. The error names the flag and the path.
Status check_report_file(std::string_view flag, const std::filesystem::path& file);

/// Where --report-html may write: a folder, or a name whose parent folder exists.
Status check_report_folder(const std::filesystem::path& dir);

/// Saves `text` at `file` whole or not at all (the old file kept on a failure).
Status save_report(const std::filesystem::path& file, const std::string& text);

}  // namespace tarnic::tool
