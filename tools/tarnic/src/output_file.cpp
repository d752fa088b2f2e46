/*
 * Refuses an output path that names a folder or is one of the inputs, by asking the file system
 * and not by comparing spellings.
 */
#include "output_file.hpp"

#include <filesystem>
#include <system_error>

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;

bool ends_in_separator(std::string_view path) {
#ifdef _WIN32
  return path.ends_with('/') || path.ends_with('\\');
#else
  return path.ends_with('/');
#endif
}

// Both exist and are one file: links followed, hard links and other spellings included.
bool same_file(std::string_view a, const std::string& b) {
  std::error_code error;
  // An output that does not exist yet is equivalent to nothing, so a new file passes.
  return fs::equivalent(fs::path(a), fs::path(b), error) && !error;
}

}  // namespace

Status check_output_file(std::string_view output, std::span<const std::string> inputs) {
  std::error_code error;
  // The separator is tested on its own because "out/" means a folder even when none exists yet.
  if (ends_in_separator(output) || fs::is_directory(fs::path(output), error)) {
    return Status::failure(std::string(output) + " names a folder; give the name of a file");
  }
  for (const std::string& input : inputs) {
    if (same_file(output, input)) {
      return Status::failure(std::string(output) + " is the input " + input +
                             ": writing it would destroy it");
    }
  }
  return {};
}

}  // namespace tarnic::tool
