#pragma once

#include <span>
#include <string_view>

#include "tarnic/canvas.hpp"

namespace tarnic::fuzz {

/// Makes on `target` the painter call that `line`, one line of a `RecordingPainter`, records.
/// A draw_image line records only the length of its source, so `image` supplies the pixels.
/// Answers false for a line that is not exactly one recorded call.
bool replay(std::string_view line, Painter& target, std::span<const Rgb> image = {});

}  // namespace tarnic::fuzz
