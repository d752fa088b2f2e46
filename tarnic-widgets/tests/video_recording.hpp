#pragma once

// Recording helpers shared by the video widget tests: what a widget paints, with or without the
// one-row `draw_line` calls of its triangle fills.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::testing {

using Calls = std::vector<std::string>;

inline Calls painted(const Widget& widget) {
  RecordingPainter painter;
  PaintContext context;
  widget.paint(painter, context);
  return painter.calls();
}

inline bool is_line(const std::string& call) { return call.rfind("draw_line ", 0) == 0; }

/// Every call but the triangle rows.
inline Calls without_lines(Calls calls) {
  calls.erase(std::remove_if(calls.begin(), calls.end(), is_line), calls.end());
  return calls;
}

/// Only the triangle rows.
inline Calls lines_only(const Calls& calls) {
  Calls lines;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(lines), is_line);
  return lines;
}

}  // namespace tarnic::testing
