#pragma once

// What picture and trace goldens share: the update mode, the output folder and its file names,
// and the writing and reading of files with error texts that name them.

#include <filesystem>
#include <string>
#include <string_view>

#include "tarnic/status.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::testing::detail {

/// Whether `mode` writes a golden that was found as `found`.
bool writes(UpdateMode mode, GoldenFound found);

/// Whether nothing exists at `golden`; an entry that cannot be examined counts as present, so
/// that reading it reports why.
bool golden_missing(const std::filesystem::path& golden);

/// The sentence a failure over a missing golden ends with.
std::string how_to_create();

/// The files a failure writes: the output folder of the options, the environment or the golden,
/// and the golden's name without its extension.
class Outputs {
 public:
  Outputs(const std::filesystem::path& golden, const GoldenOptions& options);

  /// OUTPUT/NAME + suffix.
  [[nodiscard]] std::filesystem::path file(std::string_view suffix) const;
  /// Makes the output folder, once; the error text names it.
  Status make_folder();
  /// Adds "\n  wrote PATH" for a file written, or the error, to the message.
  void report(const std::filesystem::path& file, const Status& written);
  /// The lines `report` gathered.
  [[nodiscard]] const std::string& notes() const { return notes_; }

 private:
  std::filesystem::path folder_;
  std::string name_;
  std::string notes_;
  bool made_ = false;
};

/// Saves `text` at `path` as the core saves its files (parents created, the old file kept on a
/// failure).
Status write_text_file(const std::filesystem::path& path, std::string_view text);

/// Whether `path` (its links followed) is a regular file of at most `kLongestPngFile` bytes, the
/// only goldens read: a device never ends and a FIFO may never open. The error names the path.
Status check_golden_file(const std::filesystem::path& path);

/// The whole file at `path`, which `check_golden_file` accepts.
Status read_text_file(const std::filesystem::path& path, std::string& text);

}  // namespace tarnic::testing::detail
