/*
 * Decides where a golden lies, whether it may be written and where the files of a failed match go,
 * and wraps the file access around that. Options win over environment variables throughout, and
 * problems come back as a Status with its text ready for the test's message. Outputs keeps the
 * state of one failure: make_folder has to succeed before a path from file is written, and report
 * then adds the outcome to the notes. Reading text always passes check_golden_file first, so that
 * only regular files of bounded size are opened.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "tarnic/internal/file_output.hpp"
#include "golden_files.hpp"
#include "tarnic/image.hpp"

namespace tarnic::testing::detail {
namespace {

namespace fs = std::filesystem;

// System calls take a path as a C string that ends at the first NUL, so "a", NUL, "b" would reach
// the file "a". Callers test for this before they touch the file system.
bool has_nul(const fs::path& path) {
  return path.native().find('\0') != std::string::npos;
}

// Gives the message and the number, on Linux for example "No such file or directory (os error 2)".
std::string describe(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

// The option comes first, then a non-empty variable, then a folder beside the golden:
// goldens/a.png gives goldens/golden-output.
fs::path output_folder(const fs::path& golden, const GoldenOptions& options) {
  if (!options.output_dir.empty()) return options.output_dir;
  const char* from_environment = std::getenv("TARNIC_GOLDEN_OUTPUT");
  if (from_environment != nullptr && *from_environment != '\0') return from_environment;
  return golden.parent_path() / "golden-output";
}

// Folds only text, and only A to Z, so lower must already be in lower case and the locale plays no
// part. The sizes are compared first because std::equal reads as many characters from lower as
// text has.
bool same_letters(std::string_view text, std::string_view lower) {
  const auto to_lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [&](char a, char b) { return to_lower(a) == b; });
}

struct ModeWord {
  std::string_view word;
  UpdateMode mode;
};

// Keep the words in lower case, as same_letters requires. The error in update_mode lists the
// accepted words from kUpdateModeWords, a separate constant that has to change along with this
// table.
constexpr std::array kModeWords{
    ModeWord{"none", UpdateMode::None},   ModeWord{"missing", UpdateMode::Missing},
    ModeWord{"all", UpdateMode::All},     ModeWord{"1", UpdateMode::All},
    ModeWord{"true", UpdateMode::All},    ModeWord{"yes", UpdateMode::All},
    ModeWord{"on", UpdateMode::All},      ModeWord{"0", UpdateMode::None},
    ModeWord{"false", UpdateMode::None},  ModeWord{"no", UpdateMode::None},
    ModeWord{"off", UpdateMode::None},
};

}  // namespace

// Missing fills gaps only; replacing a damaged or different golden takes All.
bool writes(UpdateMode mode, GoldenFound found) {
  return mode == UpdateMode::All || (mode == UpdateMode::Missing && found == GoldenFound::Missing);
}

bool golden_missing(const fs::path& golden) {
  if (has_nul(golden)) return false;
  std::error_code error;
  // Judged by the type and not by the error, as other failures, such as a denied permission, give
  // another type. Links are followed, so a link to nothing counts as missing.
  return fs::status(golden, error).type() == fs::file_type::not_found;
}

std::string how_to_create() {
  return "To create it from this rendering, run the test again with TARNIC_UPDATE_GOLDENS=1 in "
         "the environment, then review and commit the new file.";
}

Outputs::Outputs(const fs::path& golden, const GoldenOptions& options)
    : folder_(output_folder(golden, options)), name_(golden.stem().string()) {}

// The suffix is appended as text, extension included: button.hover.png with ".diff.png" becomes
// button.hover.diff.png.
fs::path Outputs::file(std::string_view suffix) const {
  return folder_ / (name_ + std::string(suffix));
}

Status Outputs::make_folder() {
  if (made_) return {};
  std::error_code error;
  if (has_nul(folder_)) error = std::make_error_code(std::errc::invalid_argument);
  // A folder that already exists is no error here, although create_directories then returns false;
  // hence only the error code is looked at.
  if (!error) fs::create_directories(folder_, error);
  if (error) {
    const Status failed = Status::failure("cannot create the output folder " + folder_.string() +
                                          ": " + describe(error) + "; nothing was written");
    // Noted here so that a caller can simply stop. made_ stays false, so the next call tries
    // again.
    notes_ += "\n  " + failed.error();
    return failed;
  }
  made_ = true;
  return {};
}

void Outputs::report(const fs::path& file, const Status& written) {
  notes_ += "\n  " + (written.ok() ? "wrote " + file.string() : written.error());
}

Status write_text_file(const fs::path& path, std::string_view text) {
  const std::string name = path.string();
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // write_file returns 0 or an errno value, which the system category turns into text below;
  // EINVAL stands in for a path with a NUL.
  const int error = has_nul(path) ? EINVAL : tarnic::detail::write_file(name, bytes);
  if (error == 0) return {};
  return Status::failure("cannot write " + name + ": " +
                         describe(std::error_code(error, std::system_category())));
}

// Each step runs only if the one before raised no error, so the text names the first cause. The
// size limit is inclusive and bounds what read_text_file loads into memory.
Status check_golden_file(const fs::path& path) {
  std::error_code error;
  if (has_nul(path)) error = std::make_error_code(std::errc::invalid_argument);
  fs::file_status status;
  if (!error) status = fs::status(path, error);
  if (!error && fs::is_directory(status)) error = std::make_error_code(std::errc::is_a_directory);
  if (error) return Status::failure("cannot read " + path.string() + ": " + describe(error));
  if (!fs::is_regular_file(status)) {
    return Status::failure("cannot read " + path.string() + ": not a regular file");
  }
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return Status::failure("cannot read " + path.string() + ": " + describe(error));
  if (size > kLongestPngFile) {
    return Status::failure("cannot read " + path.string() + ": longer than " +
                           std::to_string(kLongestPngFile) + " bytes");
  }
  return {};
}

// On failure text is left empty, never with a part of the file or its earlier content.
Status read_text_file(const fs::path& path, std::string& text) {
  text.clear();
  if (Status usable = check_golden_file(path); !usable.ok()) return usable;
  std::error_code error;
  std::ifstream in;
  if (!error) {
    in.open(path, std::ios::binary);
    // The stream offers no error code, so errno is used. EIO replaces a 0, which as an error code
    // would mean success.
    if (!in) error = std::error_code(errno != 0 ? errno : EIO, std::system_category());
  }
  if (!error) {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) error = std::make_error_code(std::errc::io_error);
  }
  if (!error) return {};
  text.clear();
  return Status::failure("cannot read " + path.string() + ": " + describe(error));
}

}  // namespace tarnic::testing::detail

namespace tarnic::testing {

// The first source that is set decides: update_mode, then update, then the environment, where an
// empty value counts as unset. On failure mode remains None.
Status update_mode(const GoldenOptions& options, UpdateMode& mode) {
  mode = UpdateMode::None;
  if (options.update_mode.has_value()) {
    mode = *options.update_mode;
    return {};
  }
  if (options.update.has_value()) {
    mode = *options.update ? UpdateMode::All : UpdateMode::None;
    return {};
  }
  const char* value = std::getenv("TARNIC_UPDATE_GOLDENS");
  if (value == nullptr || *value == '\0') return {};
  const std::optional<UpdateMode> parsed = parse_update_mode(value);
  if (!parsed.has_value()) {
    return Status::failure("TARNIC_UPDATE_GOLDENS is \"" + std::string(value) +
                           "\", which it does not take: it takes " +
                           std::string(kUpdateModeWords) + "; nothing was compared or written");
  }
  mode = *parsed;
  return {};
}

// The whole word must match apart from case: "ALL" gives All, while an empty word or one with
// spaces around it gives nullopt.
std::optional<UpdateMode> parse_update_mode(std::string_view word) {
  for (const detail::ModeWord& candidate : detail::kModeWords) {
    if (detail::same_letters(word, candidate.word)) return candidate.mode;
  }
  return std::nullopt;
}

// An absolute golden is returned as it is. A relative one goes under golden_dir or else
// TARNIC_GOLDEN_DIR; with neither it stays relative to the working directory.
std::filesystem::path golden_path(const std::filesystem::path& golden,
                                  const GoldenOptions& options) {
  namespace fs = std::filesystem;
  if (golden.is_absolute()) return golden;
  fs::path base = options.golden_dir;
  if (base.empty()) {
    const char* from_environment = std::getenv("TARNIC_GOLDEN_DIR");
    if (from_environment != nullptr) base = from_environment;
  }
  if (base.empty()) return golden;
  std::error_code error;
  // With the base "goldens", a.png and the working directory /w, this gives /w/goldens/a.png.
  // Being absolute, the result passes through a second call unchanged instead of getting the base
  // twice.
  const fs::path absolute = fs::absolute(base / golden, error);
  return error ? base / golden : absolute;
}

}  // namespace tarnic::testing
