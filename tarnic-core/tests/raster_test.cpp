/*
 * Paints arcs and lines on small canvases and compares the stamped pixels with hand-drawn text
 * pictures, bounding boxes, pixel counts or a slow second walk of the same line. A test makes a
 * fresh canvas with inked_canvas, calls fill_arc, draw_arc or draw_line on it, and reads it back
 * through picture() or pixel(). The table-driven tests pin chosen edge cases, while literal_line
 * serves as the model for exhaustive, far-away and seeded random lines. Lines across the whole
 * 32-bit range are checked against pictures instead, because the model walks them step by step.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ink_picture.hpp"
#include "tarnic/canvas.hpp"

namespace tarnic {
namespace {

using test::blank;
using test::inked_canvas;
using test::kInk;
using test::picture;
using test::Sketch;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Angles are in 1/64 degree: 360 * 64 = 23040, so 5760 is a quarter turn and 11520 a half turn.
// Zero points along positive x, and positive extents run counter-clockwise as seen on the canvas,
// where y grows downwards.
constexpr std::int32_t kFullTurn = 23040;

/// A canvas size for the comparisons with the literal rules; each comparison runs on a landscape
/// size and on its portrait turn, so that a limit taken from the wrong side shows.
struct Size {
  std::int32_t width, height;
};

// Scans row by row, so a pixel is listed once however often it was stamped, and size() of the
// result counts distinct pixels.
std::vector<std::pair<std::int32_t, std::int32_t>> inked_pixels(const Canvas& canvas) {
  std::vector<std::pair<std::int32_t, std::int32_t>> pixels;
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (std::int32_t x = 0; x < canvas.width(); ++x) {
      if (canvas.pixel(x, y) == kInk) pixels.emplace_back(x, y);
    }
  }
  return pixels;
}

bool inked(const Canvas& canvas, std::int32_t x, std::int32_t y) {
  return canvas.pixel(x, y) == kInk;
}

TEST(RasterTest, FillArcSetsThePixelsWhoseCentresLieInTheSector) {
  struct Case {
    const char* name;
    std::int32_t x, y, w, h, angle1, angle2;
    std::string expected;  // on a 6 x 6 canvas
  };
  // The 4 x 4 circle has its centre at (2, 2) and radius 2. The centre of pixel (0, 0) is (0.5,
  // 0.5), about 2.12 away, so the corner stays blank. In the 3 x 3 circle the corner centre is
  // about 1.41 from the middle, within the radius of 1.5, so it is inked. A sector includes its
  // start angle and excludes its end: in the 4 x 3 box the centres of row 1 lie on the axis, and
  // the upper half keeps them on the right, at 0 degrees, but not on the left, at 180.
  const Case cases[] = {
      {"4 x 4 circle loses its corners", 0, 0, 4, 4, 0, kFullTurn,
       ".##...\n"
       "####..\n"
       "####..\n"
       ".##...\n"
       "......\n"
       "......\n"},
      {"2 x 2 circle", 0, 0, 2, 2, 0, kFullTurn,
       "##....\n"
       "##....\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"},
      {"3 x 3 circle keeps its corners", 1, 1, 3, 3, 0, kFullTurn,
       "......\n"
       ".###..\n"
       ".###..\n"
       ".###..\n"
       "......\n"
       "......\n"},
      {"5 x 5 circle", 0, 0, 5, 5, 0, kFullTurn,
       ".###..\n"
       "#####.\n"
       "#####.\n"
       "#####.\n"
       ".###..\n"
       "......\n"},
      {"full turn from any start", 0, 0, 4, 4, 12345, kFullTurn,
       ".##...\n"
       "####..\n"
       "####..\n"
       ".##...\n"
       "......\n"
       "......\n"},
      {"quarter from 0 to 90 degrees", 0, 0, 4, 4, 0, 5760,
       "..#...\n"
       "..##..\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"},
      {"upper half", 0, 0, 4, 4, 0, 11520,
       ".##...\n"
       "####..\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"},
      {"negative start loses what lies below 0 degrees", 0, 0, 4, 4, -5760, 11520,
       "..#...\n"
       "..##..\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"},
      {"sector through 360 degrees", 0, 0, 4, 4, 17280, 11520,
       "..#...\n"
       "..##..\n"
       "..##..\n"
       "..#...\n"
       "......\n"
       "......\n"},
      {"upper half keeps its start on the axis and drops its end", 0, 0, 4, 3, 0, 11520,
       ".##...\n"
       "..##..\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"},
      {"sector through 360 degrees drops its end on the axis", 0, 0, 4, 3, 17280, 17280,
       ".##...\n"
       "..##..\n"
       "..#...\n"
       "......\n"
       "......\n"
       "......\n"},
      {"box clipped at the top-left", -2, -2, 4, 4, 0, kFullTurn,
       "##....\n"
       "#.....\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"},
      {"box clipped at the bottom-right", 3, 4, 4, 4, 0, kFullTurn,
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "....##\n"
       "...###\n"},
      {"zero width", 0, 0, 0, 4, 0, kFullTurn, blank(6, 6)},
      {"zero height", 0, 0, 4, 0, 0, kFullTurn, blank(6, 6)},
      {"negative width", 4, 0, -4, 4, 0, kFullTurn, blank(6, 6)},
      {"negative extent", 0, 0, 4, 4, 0, -5760, blank(6, 6)},
  };
  for (const Case& c : cases) {
    // Adds the case name to a failure message. The check below is an EXPECT, so one wrong picture
    // does not keep the later cases from running.
    SCOPED_TRACE(c.name);
    Canvas canvas = inked_canvas(6, 6);
    canvas.fill_arc(c.x, c.y, c.w, c.h, c.angle1, c.angle2);
    EXPECT_EQ(picture(canvas), c.expected);
  }
}

// A canvas taller than wide and one wider than tall, so that a row limit taken from the width,
// or a column limit from the height, leaves part of the arc out.
TEST(RasterTest, FillArcReachesTheLastRowOfAPortraitAndTheLastColumnOfALandscapeCanvas) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    std::int32_t x, y, w, h, angle1, angle2;
    std::string expected;
  };
  // With odd sides, a pixel centre falls exactly on the centre of the ellipse, and it counts as
  // lying at 0 degrees. The portrait lower half, from 180 to 360 degrees, therefore leaves (1, 4)
  // blank, while the landscape right half, which runs through 360 degrees, inks (4, 1). That right
  // half also keeps (4, 2) at its start of 270 degrees and drops (4, 0) at its end of 90 degrees.
  const Case cases[] = {
      {"portrait ellipse", 3, 8, 0, 1, 3, 7, 0, kFullTurn,
       "...\n"
       ".#.\n"
       "###\n"
       "###\n"
       "###\n"
       "###\n"
       "###\n"
       ".#.\n"},
      {"portrait lower half", 3, 8, 0, 1, 3, 7, 11520, 11520,
       "...\n"
       "...\n"
       "...\n"
       "...\n"
       "#..\n"
       "###\n"
       "###\n"
       ".#.\n"},
      {"landscape ellipse", 8, 3, 1, 0, 7, 3, 0, kFullTurn,
       "..#####.\n"
       ".#######\n"
       "..#####.\n"},
      {"landscape right half keeps its start on the axis", 8, 3, 1, 0, 7, 3, 17280, 11520,
       ".....##.\n"
       "....####\n"
       "....###.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = inked_canvas(c.width, c.height);
    canvas.fill_arc(c.x, c.y, c.w, c.h, c.angle1, c.angle2);
    EXPECT_EQ(picture(canvas), c.expected);
  }
}

TEST(RasterTest, FillArcOfAnAlmostFullTurnLeavesTheLastSixtyFourthOfADegreeUnfilled) {
  // The centre is at (0.5, 0.5), so row 0 lies on the positive x axis and row 1 just below it;
  // from x = 3667 on, the pixels of row 1 lie less than 1/64 degree below the axis.
  Canvas canvas = inked_canvas(4001, 2);
  // The radius of 4000.5 covers the whole canvas, so a blank pixel can come only from the angle
  // test. Row 1 lies one pixel below the centre and x pixels to its right, an angle of atan(1 / x)
  // under the axis. That drops below 1/64 degree once x exceeds 11520 / pi, about 3666.9.
  canvas.fill_arc(-4000, -4000, 8001, 8001, 0, kFullTurn - 1);
  // Collects the mismatches of both rows in one string, so that a failure shows the whole wrong
  // range at once instead of thousands of separate messages.
  std::string wrong;
  for (std::int32_t x = 0; x < canvas.width(); ++x) {
    if (!inked(canvas, x, 0)) wrong += "(" + std::to_string(x) + ", 0) ";
    if (inked(canvas, x, 1) != (x < 3667)) wrong += "(" + std::to_string(x) + ", 1) ";
  }
  EXPECT_EQ(wrong, "");
}

TEST(RasterTest, DrawArcStampsAFullCircleOnPixelsOfItsRing) {
  Canvas canvas = inked_canvas(40, 40);
  canvas.draw_arc(10, 10, 20, 20, 0, kFullTurn);
  const auto pixels = inked_pixels(canvas);
  EXPECT_EQ(pixels.size(), 80u);
  // The far edge is inclusive here: a box from 10 with size 20 puts its rightmost point on column
  // 30, so the ring spans 21 pixels. fill_arc with the same box would end at column 29.
  for (const auto& [x, y] : {std::pair{30, 20}, {20, 10}, {10, 20}, {20, 30}}) {
    EXPECT_TRUE(inked(canvas, x, y)) << x << ", " << y;
  }
  for (const auto& [x, y] : pixels) {  // each point moves at most half a pixel on each axis
    EXPECT_NEAR(std::hypot(x - 20, y - 20), 10, std::sqrt(0.5)) << x << ", " << y;
  }
}

// The number of 8-connected groups of inked pixels.
int inked_groups(const Canvas& canvas) {
  // Numbers the pixels row by row with the width as the stride. The casts come before the
  // multiplication so that it is done in size_t.
  const auto index = [&](std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width()) +
           static_cast<std::size_t>(x);
  };
  std::vector<bool> seen(canvas.pixels().size());
  int groups = 0;
  for (const auto& start : inked_pixels(canvas)) {
    if (seen[index(start.first, start.second)]) continue;
    ++groups;
    // A pixel is marked as seen when it is queued, not when it is taken out. Marking it later
    // would let several neighbours queue the same pixel.
    seen[index(start.first, start.second)] = true;
    std::vector<std::pair<std::int32_t, std::int32_t>> pending = {start};
    while (!pending.empty()) {
      const auto [x, y] = pending.back();
      pending.pop_back();
      // The limits keep the neighbour scan on the canvas, so neither pixel() nor index() gets a
      // position outside it. The scan also meets (x, y) itself, which is skipped because it is
      // already marked.
      for (std::int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, canvas.height() - 1); ++ny) {
        for (std::int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, canvas.width() - 1);
             ++nx) {
          if (inked(canvas, nx, ny) && !seen[index(nx, ny)]) {
            seen[index(nx, ny)] = true;
            pending.emplace_back(nx, ny);
          }
        }
      }
    }
  }
  return groups;
}

// Pins the largest closed ring from both sides: size 232 must form one group and size 233 must
// fall apart. Both rings end by column 235 of a canvas 240 wide, so a gap cannot come from
// clipping.
TEST(RasterTest, DrawArcRingStaysClosedUpTo232PixelsAcross) {
  Canvas closed = inked_canvas(240, 240);
  closed.draw_arc(2, 2, 232, 232, 0, kFullTurn);
  EXPECT_EQ(inked_groups(closed), 1);
  Canvas gapped = inked_canvas(240, 240);
  gapped.draw_arc(2, 2, 233, 233, 0, kFullTurn);
  EXPECT_GT(inked_groups(gapped), 1);
}

TEST(RasterTest, DrawArcFollowsStartExtentAndBoxSign) {
  struct Case {
    const char* name;
    std::int32_t x, y, w, h, angle1, angle2;
    std::int32_t min_x, max_x, min_y, max_y;  // the bounding box of the stamped pixels
  };
  // Unlike fill_arc, draw_arc accepts a negative extent and runs clockwise, and it stamps at least
  // the start point even when the extent is 0. A start of 23040 + 11520 is the same as 180
  // degrees, so the next quarter covers the lower left. A negative width gives a negative radius:
  // x = 30 and w = -20 put the centre at 20 and the point for 0 degrees at column 10.
  const Case cases[] = {
      {"zero extent stamps the start point", 10, 10, 20, 20, 0, 0, 30, 30, 20, 20},
      {"negative extent stamps one point", 10, 10, 20, 20, 5760, -1, 20, 20, 10, 10},
      {"upper-right quarter", 10, 10, 20, 20, 0, 5760, 20, 30, 10, 20},
      {"negative extent runs clockwise", 10, 10, 20, 20, 0, -5760, 20, 30, 20, 30},
      {"start beyond a full turn", 10, 10, 20, 20, 23040 + 11520, 5760, 10, 20, 20, 30},
      {"zero box puts every point on the centre", 5, 7, 0, 0, 0, kFullTurn, 5, 5, 7, 7},
      {"zero height flattens the ring to its centre row", 10, 10, 20, 0, 0, kFullTurn, 10, 30, 10,
       10},
      {"negative width mirrors the quarter", 30, 10, -20, 20, 0, 5760, 10, 20, 10, 20},
      {"ring around the corner is clipped", -10, -10, 20, 20, 0, kFullTurn, 0, 10, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = inked_canvas(40, 40);
    canvas.draw_arc(c.x, c.y, c.w, c.h, c.angle1, c.angle2);
    const auto pixels = inked_pixels(canvas);
    // An empty list would leave the bounds at their starting extremes and give four meaningless
    // mismatches. ASSERT ends the whole test here, so later cases do not run.
    ASSERT_FALSE(pixels.empty());
    std::int32_t min_x = kMax, max_x = kMin, min_y = kMax, max_y = kMin;
    for (const auto& [x, y] : pixels) {
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
    EXPECT_EQ(min_x, c.min_x);
    EXPECT_EQ(max_x, c.max_x);
    EXPECT_EQ(min_y, c.min_y);
    EXPECT_EQ(max_y, c.max_y);
  }
}

TEST(RasterTest, DrawArcRoundsHalvesAwayFromZero) {
  struct Case {
    const char* name;
    std::int32_t x, y, w, h, angle1, angle2;
    std::string expected;  // on a 4 x 4 canvas
  };
  // Tells three rounding rules apart. In the first case the centre is at y = 2 + 1 / 2 = 2.5 and
  // must land on row 3, where rounding halves to even would give 2. In the second, -0.5 must go to
  // -1, off the canvas, where floor(v + 0.5) would give 0 and ink the top row.
  const Case cases[] = {
      {"2.5 gives 3", 0, 2, 0, 1, 0, 0, "....\n....\n....\n#...\n"},
      {"-0.5 gives -1", 0, -1, 0, 1, 0, 0, blank(4, 4)},
      {"2.5 at the top of the circle gives 3", 2, 0, 1, 0, 5760, 0, "...#\n....\n....\n....\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = inked_canvas(4, 4);
    canvas.draw_arc(c.x, c.y, c.w, c.h, c.angle1, c.angle2);
    EXPECT_EQ(picture(canvas), c.expected);
  }
}

TEST(RasterTest, DrawArcIgnoresTheLineWidth) {
  Canvas thin = inked_canvas(40, 40, 1);
  Canvas thick = inked_canvas(40, 40, 9);
  thin.draw_arc(10, 10, 20, 20, 0, kFullTurn);
  thick.draw_arc(10, 10, 20, 20, 0, kFullTurn);
  EXPECT_EQ(picture(thick), picture(thin));
}

TEST(RasterTest, DrawLineStampsItsRunRightwardsWhenSteepAndDownwardsOtherwise) {
  struct Case {
    const char* name;
    std::int32_t line_width, x1, y1, x2, y2;
    std::string expected;  // on an 8 x 7 canvas
  };
  // A line with dx < dy widens to the right of its points; any other line, including one at
  // exactly 45 degrees, widens downwards. The run starts on the line itself and is not centred on
  // it. With width 3 at y = -2 it covers rows -2, -1 and 0, so a line wholly above the canvas can
  // still leave ink.
  const Case cases[] = {
      {"shallow", 1, 0, 0, 3, 1,
       "##......\n"
       "..##....\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"shallow reversed", 1, 3, 1, 0, 0,
       "##......\n"
       "..##....\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"vertical, width 3", 3, 0, 0, 0, 5,
       "###.....\n"
       "###.....\n"
       "###.....\n"
       "###.....\n"
       "###.....\n"
       "###.....\n"
       "........\n"},
      {"horizontal, width 3", 3, 0, 0, 5, 0,
       "######..\n"
       "######..\n"
       "######..\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"45 degrees, width 2, downwards", 2, 1, 1, 4, 4,
       "........\n"
       ".#......\n"
       ".##.....\n"
       "..##....\n"
       "...##...\n"
       "....#...\n"
       "........\n"},
      {"steep upwards, width 2", 2, 6, 6, 5, 2,
       "........\n"
       "........\n"
       ".....##.\n"
       ".....##.\n"
       ".....##.\n"
       "......##\n"
       "......##\n"},
      {"starting off the canvas", 1, -2, -2, 2, 2,
       "#.......\n"
       ".#......\n"
       "..#.....\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"single point", 1, 4, 3, 4, 3,
       "........\n"
       "........\n"
       "........\n"
       "....#...\n"
       "........\n"
       "........\n"
       "........\n"},
      {"run clipped at the right edge", 4, 6, 0, 6, 2,
       "......##\n"
       "......##\n"
       "......##\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"run from above reaches down", 3, 2, -2, 3, -2,
       "..##....\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"negative width", -1, 0, 0, 5, 5, blank(8, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = inked_canvas(8, 7, c.line_width);
    canvas.draw_line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(picture(canvas), c.expected);
  }
}

// The line walk taken literally: every step from (x1, y1) to (x2, y2), each run tested pixel by
// pixel. Exact for any int32 ends, but it walks the whole line. Run offsets that cannot reach a
// canvas column (or row) are not tried, so that a huge line width costs no more than a thin one.
std::string literal_line(std::int32_t width, std::int32_t height, std::int32_t line_width,
                         std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  // The ends arrive as 64-bit values because the difference of two int32 ends can reach 2^32 - 1,
  // and err is doubled further down. In 32 bits both would overflow.
  Sketch sketch(width, height);
  const std::int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const std::int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  std::int64_t err = dx - dy, x = x1, y = y1;
  // The width does not change inside the loop, so this condition is really a guard: a width below
  // 1 leaves the sketch blank. A positive width leaves through the break at the end point.
  while (line_width >= 1) {
    const std::int64_t along = dx < dy ? x : y;
    const std::int64_t limit = dx < dy ? width : height;
    // Narrows k to the offsets that land between 0 and limit - 1. On a canvas 12 wide, with x =
    // -20 and width 40, k runs from 20 to 31 and hits columns 0 to 11. A point at or past the far
    // edge gives last_k <= 0 and no iterations. The other coordinate is not limited, so set() is
    // also called with positions off the canvas.
    const std::int64_t last_k = std::min<std::int64_t>(line_width, limit - along);
    for (std::int64_t k = std::max<std::int64_t>(0, -along); k < last_k; ++k) {
      if (dx < dy) {
        sketch.set(x + k, y);
      } else {
        sketch.set(x, y + k);
      }
    }
    // Tested after the stamp, so that the end point is inked too and a line of zero length stamps
    // its one point.
    if (x == x2 && y == y2) break;
    // Both tests below must use the error from before either update, so that a step can move along
    // x and y together. From (0, 0) to (3, 1), err starts at 2 and e2 = 4 moves x only; at (1, 0),
    // err is 1 and e2 = 2 passes both tests, leading to (2, 1); then e2 = 6 moves x to the end.
    const std::int64_t e2 = 2 * err;
    if (e2 >= -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return sketch.text();
}

// The ends range from three pixels before the canvas to three past it on both axes, about 120,000
// lines for each of the two sizes. ASSERT stops at the first mismatch, which would otherwise be
// repeated a great many times.
TEST(RasterTest, DrawLineSetsTheSamePixelsAsTheLiteralWalkForShortLines) {
  for (const auto& [width, height] : {Size{7, 6}, Size{6, 7}}) {
    for (const std::int32_t line_width : {1, 2, 3, 4, 7}) {
      for (std::int32_t x1 = -3; x1 <= width + 2; ++x1) {
        for (std::int32_t y1 = -3; y1 <= height + 2; ++y1) {
          for (std::int32_t x2 = -3; x2 <= width + 2; ++x2) {
            for (std::int32_t y2 = -3; y2 <= height + 2; ++y2) {
              Canvas canvas = inked_canvas(width, height, line_width);
              canvas.draw_line(x1, y1, x2, y2);
              ASSERT_EQ(picture(canvas), literal_line(width, height, line_width, x1, y1, x2, y2))
                  << width << "x" << height << ", width " << line_width << ": " << x1 << ", "
                  << y1 << " to " << x2 << ", " << y2;
            }
          }
        }
      }
    }
  }
}

TEST(RasterTest, DrawLineSetsTheSamePixelsAsTheLiteralWalkForLinesFromFarAway) {
  // The ends stay within about a million pixels because literal_line takes every step: the longest
  // of these lines needs about two million, repeated for each width and canvas size.
  const std::int32_t lines[][4] = {
      {-300001, -150000, 300011, 150005},
      {-700, 3, 900, 5},
      {1000000, 4, -999999, 6},
      {3, -400000, 8, 400001},
      {5, 500000, 2, -500000},
      {-250000, -250000, 250003, 250003},
      {-100000, -99990, 100000, 100013},
      {400000, -399995, -400000, 400004},
      {-123457, 9, 98765, -3},
      {11, -654321, -2, 12345},
  };
  for (const auto& [width, height] : {Size{12, 10}, Size{10, 12}}) {
    for (const std::int32_t line_width : {1, 3, 8, 40}) {
      for (const auto& [x1, y1, x2, y2] : lines) {
        Canvas canvas = inked_canvas(width, height, line_width);
        canvas.draw_line(x1, y1, x2, y2);
        EXPECT_EQ(picture(canvas), literal_line(width, height, line_width, x1, y1, x2, y2))
            << width << "x" << height << ", width " << line_width << ": " << x1 << ", " << y1
            << " to " << x2 << ", " << y2;
      }
    }
  }
}

void expect_random_lines_match_the_literal_walk(Size size) {
  const auto [width, height] = size;
  // All the lambdas below draw from this one engine, so adding, removing or reordering a draw
  // changes the lines that follow. The distribution's algorithm is left to the standard library,
  // so another library may produce different lines from the same seed.
  std::mt19937 random(20240611);  // a fixed seed: the same lines on every run
  const auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const auto offset = [&] {
    // Draws the power of two first, from 2 to 131072, so that short offsets come up about as often
    // as long ones. A single uniform draw over the full range would hardly ever give a short line.
    const std::int64_t reach = std::int64_t{1} << uniform(1, 17);
    return uniform(-reach, reach);
  };
  const std::int32_t wide[] = {kMin, -1, 0, 14, 15, 1 << 20, kMax - 1, kMax};
  // Picks one of three kinds with equal chance: thin widths including a few below 1, the listed
  // special values, or anything up to kMax. The last kind is nearly always far wider than the
  // canvas.
  const auto line_width = [&] {
    switch (uniform(0, 2)) {
      case 0: return static_cast<std::int32_t>(uniform(-2, 16));
      case 1: return wide[uniform(0, std::size(wide) - 1)];
      default: return static_cast<std::int32_t>(uniform(1, kMax));
    }
  };
  for (int i = 0; i < 3000; ++i) {
    // Each line runs through a point beside the canvas, or far to its left or above it where
    // only a wide run reaches the canvas, to ends up to 2^17 pixels away on either side.
    std::int64_t through_x = uniform(-4, width + 3), through_y = uniform(-4, height + 3);
    const auto away = uniform(0, 3);
    if (away == 0) through_x -= std::abs(offset());
    if (away == 1) through_y -= std::abs(offset());
    const std::int64_t x1 = through_x + offset(), y1 = through_y + offset();
    // Mirrors the first end about the through point, so that this point lies near the middle of
    // the line. With through_x = 5 and x1 = 105, x2 is -95 give or take 3, and the small shift
    // varies the slope. The coordinates stay within about 262,200 of zero, so the casts to int32
    // below lose nothing.
    const std::int64_t x2 = 2 * through_x - x1 + uniform(-3, 3);
    const std::int64_t y2 = 2 * through_y - y1 + uniform(-3, 3);
    Canvas canvas = inked_canvas(width, height, line_width());
    canvas.draw_line(static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                     static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2));
    // The width is read back from the canvas because calling the line_width lambda again would
    // draw a new number.
    ASSERT_EQ(picture(canvas), literal_line(width, height, canvas.line_width(), x1, y1, x2, y2))
        << width << "x" << height << ", width " << canvas.line_width() << ": " << x1 << ", "
        << y1 << " to " << x2 << ", " << y2;
  }
}

TEST(RasterTest, DrawLineSetsTheSamePixelsAsTheLiteralWalkForRandomWidthsAndEnds) {
  for (const Size size : {Size{12, 10}, Size{10, 12}}) {
    expect_random_lines_match_the_literal_walk(size);
    // An ASSERT inside the helper returns from the helper alone, so without this check the second
    // size would still run after a failure.
    if (HasFatalFailure()) return;
  }
}

TEST(RasterTest, ShapesAtTheThirtyTwoBitLimitsClipExactly) {
  struct Case {
    const char* name;
    // A function rather than a list of numbers, because the cases mix three drawing calls and some
    // must set the line width on the canvas before they draw.
    std::function<void(Canvas&)> draw;
    std::string expected;  // on a 6 x 4 canvas
  };
  const std::string nothing = blank(6, 4);
  const std::string everything = "######\n######\n######\n######\n";
  // A box from -half + 1 with size kMax - 1 = 2^31 - 2 has its centre exactly at 0. Pixel (0, 0)
  // has its centre at (0.5, 0.5), below and to the right, so the whole canvas lies in the quarter
  // from 270 to 360 degrees and none of it in the one from 0 to 90.
  const std::int32_t half = 1 << 30;
  // A filled box whose far edge x + w or y + h passes kMax draws nothing at all, not a clipped
  // part. A negative start is not wrapped by whole turns: kMin plus almost one turn still ends
  // below 0 and fills nothing, whereas kMin modulo 23040 is -17408 and would reach 5631, inking
  // the pixel at 45 degrees. An extent of a full turn or more fills the ellipse from any start.
  const Case cases[] = {
      {"filled ellipse ending at -1",
       [](Canvas& c) { c.fill_arc(kMin, kMin, kMax, kMax, 0, kFullTurn); }, nothing},
      {"filled ellipse whose box ends at the last column",
       [](Canvas& c) { c.fill_arc(0, 0, kMax, 1, 0, kFullTurn); },
       "######\n......\n......\n......\n"},
      {"filled ellipse whose box would end past the last column",
       [](Canvas& c) { c.fill_arc(1, 0, kMax, 1, 0, kFullTurn); }, nothing},
      {"filled ellipse whose box ends at the last row",
       [](Canvas& c) { c.fill_arc(0, 0, 1, kMax, 0, kFullTurn); },
       "#.....\n#.....\n#.....\n#.....\n"},
      {"filled ellipse whose box would end past the last row",
       [](Canvas& c) { c.fill_arc(0, 1, 1, kMax, 0, kFullTurn); }, nothing},
      {"filled ellipse centred on the origin",
       [=](Canvas& c) { c.fill_arc(-half + 1, -half + 1, kMax - 1, kMax - 1, 0, kFullTurn); },
       everything},
      {"filled quarter above a centre on the origin",
       [=](Canvas& c) { c.fill_arc(-half + 1, -half + 1, kMax - 1, kMax - 1, 0, 5760); }, nothing},
      {"filled quarter below a centre on the origin",
       [=](Canvas& c) { c.fill_arc(-half + 1, -half + 1, kMax - 1, kMax - 1, 17280, 5760); },
       everything},
      {"filled ellipse of the largest box seen from its corner",
       [](Canvas& c) { c.fill_arc(0, 0, kMax, kMax, 0, kFullTurn); }, nothing},
      {"filled sector of the most negative angles",
       [](Canvas& c) { c.fill_arc(0, 0, 4, 4, kMin, kMin); }, nothing},
      {"filled sector from the most negative start",
       [](Canvas& c) { c.fill_arc(0, 0, 4, 4, kMin, kFullTurn - 1); }, nothing},
      {"filled ellipse of the largest extent from the most negative start",
       [](Canvas& c) { c.fill_arc(0, 0, 4, 4, kMin, kMax); }, ".##...\n####..\n####..\n.##...\n"},
      {"filled sector from the largest start",
       [](Canvas& c) { c.fill_arc(0, 0, 4, 4, kMax, kFullTurn - 1); },
       ".##...\n####..\n####..\n.##...\n"},
      {"arc far off the canvas",
       [](Canvas& c) { c.draw_arc(kMin, kMin, kMin, kMin, 0, kFullTurn); }, nothing},
      {"arc of the largest box from the last coordinate",
       [](Canvas& c) { c.draw_arc(kMax, kMax, kMax, kMax, kMin, kFullTurn); }, nothing},
      {"arc of the largest box around the canvas",
       [=](Canvas& c) { c.draw_arc(-half, -half, kMax, kMax, 0, kFullTurn); }, nothing},
      {"arc of a zero box at the most negative angles",
       [](Canvas& c) { c.draw_arc(2, 1, 0, 0, kMin, kMin); }, "......\n..#...\n......\n......\n"},
      {"arc of a zero box from the largest start over a hundred turns",
       [](Canvas& c) { c.draw_arc(3, 2, 0, 0, kMax, 100 * kFullTurn); },
       "......\n......\n...#..\n......\n"},
      {"horizontal line across the whole range", [](Canvas& c) { c.draw_line(kMin, 1, kMax, 1); },
       "......\n######\n......\n......\n"},
      {"horizontal line across the whole range backwards",
       [](Canvas& c) { c.draw_line(kMax, 2, kMin, 2); }, "......\n......\n######\n......\n"},
      {"vertical line across the whole range", [](Canvas& c) { c.draw_line(4, kMin, 4, kMax); },
       "....#.\n....#.\n....#.\n....#.\n"},
      {"diagonal across the whole range", [](Canvas& c) { c.draw_line(kMin, kMin, kMax, kMax); },
       "#.....\n.#....\n..#...\n...#..\n"},
      {"diagonal across the whole range backwards",
       [](Canvas& c) { c.draw_line(kMax, kMax, kMin, kMin); }, "#.....\n.#....\n..#...\n...#..\n"},
      {"anti-diagonal passing beside the canvas",
       [](Canvas& c) { c.draw_line(kMin, kMax, kMax, kMin); }, nothing},
      {"almost horizontal line across the whole range",
       [](Canvas& c) { c.draw_line(kMin, -1, kMax, 1); }, "######\n......\n......\n......\n"},
      {"almost vertical line across the whole range",
       [](Canvas& c) { c.draw_line(-1, kMin, 1, kMax); }, "#.....\n#.....\n#.....\n#.....\n"},
      {"line along the most negative column",
       [](Canvas& c) { c.draw_line(kMin, kMin, kMin, kMax); }, nothing},
      {"diagonal with the widest run",
       [](Canvas& c) {
         c.set_line_width(kMax);
         c.draw_line(0, 0, kMax, kMax);
       },
       "#.....\n##....\n###...\n####..\n"},
      {"anti-diagonal with the widest run",
       [](Canvas& c) {
         c.set_line_width(kMax);
         // The points satisfy x + y = -1, so in columns 0 to 5 they lie just above the canvas and
         // a thin line misses it. Slopes of 45 degrees widen downwards, so the huge run covers
         // every row.
         c.draw_line(kMin, kMax, kMax, kMin);
       },
       everything},
      {"steep line with the widest run",
       [](Canvas& c) {
         c.set_line_width(kMax);
         c.draw_line(3, kMin, 3, kMax);
       },
       "...###\n...###\n...###\n...###\n"},
      {"line with the most negative width",
       [](Canvas& c) {
         c.set_line_width(kMin);
         c.draw_line(0, 0, 5, 3);
       },
       nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = inked_canvas(6, 4);
    c.draw(canvas);
    EXPECT_EQ(picture(canvas), c.expected);
  }
}

}  // namespace
}  // namespace tarnic
