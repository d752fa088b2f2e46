#pragma once

// What every command shares: its exit statuses, its error lines and the check that what it
// printed reached standard output.

#include <string_view>

namespace tarnic::tool {

/// Everything asked for was done, and every picture matched.
inline constexpr int kSuccess = 0;
/// Pictures differ or checks failed.
inline constexpr int kFailed = 1;
/// The command line or an input (a scene file, a picture, a folder) is wrong, or an output could
/// not be written.
inline constexpr int kInputError = 2;

/// Prints "tarnic COMMAND: TEXT" and where the usage is told on standard error; answers
/// `kInputError`.
int usage_error(std::string_view command, std::string_view text);

/// Prints "tarnic COMMAND: TEXT" on standard error; answers `kInputError`.
int input_error(std::string_view command, std::string_view text);

/// Flushes standard output; answers `status`, or `kInputError` with a message when the output
/// could not be written (a full disk, a closed pipe), so that lost output never passes.
int finish_printing(int status);

}  // namespace tarnic::tool
