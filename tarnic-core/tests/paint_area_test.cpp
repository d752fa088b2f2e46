/*
 * Pins what paint_area answers through the Painter interface: a canvas gives its rectangle and
 * line width, a recording painter gives nothing.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "tarnic/canvas.hpp"

namespace tarnic {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(PaintAreaTest, CanvasAnswersItsRectangleAndItsStoredLineWidth) {
  struct Case {
    std::int32_t width, height, line_width;
    PaintArea area;
  };
  // Sides below 1 become 1, so 0 x -5 answers 1 x 1. A line width of 0 is stored as 1, but
  // negative widths stay as given, down to kMin.
  const Case cases[] = {
      {1536, 960, 1, {0, 0, 1536, 960, 1}},
      {0, -5, 1, {0, 0, 1, 1, 1}},
      {3, 2, 0, {0, 0, 3, 2, 1}},
      {3, 2, -4, {0, 0, 3, 2, -4}},
      {3, 2, kMax, {0, 0, 3, 2, kMax}},
      {3, 2, kMin, {0, 0, 3, 2, kMin}},
  };
  for (const Case& c : cases) {
    Canvas canvas(c.width, c.height);
    canvas.set_line_width(c.line_width);
    const Painter& painter = canvas;
    EXPECT_EQ(painter.paint_area(), c.area) << c.width << " x " << c.height << ", " << c.line_width;
  }
}

TEST(PaintAreaTest, APainterAnswersNoAreaUnlessItDeclaresOne) {
  RecordingPainter recorder;
  recorder.set_line_width(3);
  EXPECT_EQ(recorder.paint_area(), std::nullopt);
  EXPECT_EQ(recorder.calls().size(), 1U) << "the query records nothing";
}

}  // namespace
}  // namespace tarnic
