#pragma once

// The checks an output file passes before a command computes anything: that it names a file, and
// that writing it destroys none of the command's inputs.

#include <span>
#include <string>
#include <string_view>

#include "tarnic/status.hpp"

namespace tarnic::tool {

/// Whether `output` may be written by a command that reads `inputs`: it must not end in a
/// separator or name a folder, and must not be any input, through links or as another name of
/// the same file (same device and file number). The error names the output.
Status check_output_file(std::string_view output, std::span<const std::string> inputs);

}  // namespace tarnic::tool
