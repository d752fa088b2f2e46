// The canvas's arc operations against the literal rules, pixel for pixel, on many random arcs:
// fill_arc tests every pixel centre of the box, draw_arc takes sine and cosine at every point.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ink_picture.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/internal/elementary.hpp"

namespace tarnic {
namespace {

using test::inked_canvas;
using test::picture;
using test::Sketch;

constexpr std::int32_t kFullTurn = 23040;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct Arc {
  std::int32_t x, y, w, h, angle1, angle2;
};

/// The canvas the arcs are drawn on: a landscape one, and a portrait one so that a row limit
/// taken from the width (or a column limit from the height) shows.
struct Grid {
  std::int32_t width, height;
};

constexpr Grid kGrids[] = {{160, 120}, {90, 150}};

void PrintTo(const Grid& grid, std::ostream* os) { *os << grid.width << "x" << grid.height; }

bool in_sector(double dx, double dy, const Arc& arc) {
  if (arc.angle2 >= kFullTurn) return true;
  const double start = arc.angle1 / 64.0;
  const double end = arc.angle1 / 64.0 + arc.angle2 / 64.0;
  double a = detail::atan2(-dy, dx) * 57.29577951308232;
  if (a < 0) a += 360;
  return end <= 360 ? start <= a && a < end : a >= start || a < end - 360;
}

std::string literal_fill_arc(const Grid& grid, const Arc& arc) {
  Sketch sketch(grid.width, grid.height);
  if (arc.w <= 0 || arc.h <= 0 || std::int64_t{arc.x} + arc.w > kMax ||
      std::int64_t{arc.y} + arc.h > kMax) {
    return sketch.text();
  }
  const double cx = arc.x + arc.w / 2.0;
  const double cy = arc.y + arc.h / 2.0;
  const double rx = arc.w / 2.0;
  const double ry = arc.h / 2.0;
  // Only rows and columns near the grid can set a pixel; the rest of the box is skipped.
  const std::int64_t first_row = std::max<std::int64_t>(arc.y, -1);
  const std::int64_t last_row =
      std::min<std::int64_t>(std::int64_t{arc.y} + arc.h - 1, grid.height);
  const std::int64_t first_column = std::max<std::int64_t>(arc.x, -1);
  const std::int64_t last_column =
      std::min<std::int64_t>(std::int64_t{arc.x} + arc.w - 1, grid.width);
  for (std::int64_t r = first_row; r <= last_row; ++r) {
    for (std::int64_t c = first_column; c <= last_column; ++c) {
      const double dy = (static_cast<double>(r) + 0.5 - cy) / ry;
      const double dx = (static_cast<double>(c) + 0.5 - cx) / rx;
      if (dx * dx + dy * dy <= 1 && in_sector(dx, dy, arc)) sketch.set(c, r);
    }
  }
  return sketch.text();
}

std::int64_t literal_nearest(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  return static_cast<std::int64_t>(std::clamp<double>(rounded, kMin, kMax));
}

std::string literal_draw_arc(const Grid& grid, const Arc& arc) {
  Sketch sketch(grid.width, grid.height);
  const double cx = arc.x + arc.w / 2.0;
  const double cy = arc.y + arc.h / 2.0;
  const double rx = arc.w / 2.0;
  const double ry = arc.h / 2.0;
  const double sweep = arc.angle2 / 64.0;
  const auto n = static_cast<std::int64_t>(std::max(sweep, 1.0));
  const std::int64_t steps = 2 * n + 8;
  for (std::int64_t i = 0; i <= steps; ++i) {
    const double t =
        (static_cast<double>(i) / static_cast<double>(steps) * sweep + arc.angle1 / 64.0) *
        (std::numbers::pi / 180);
    const detail::SineCosine at = detail::sincos(t);
    sketch.set(literal_nearest(cx + at.cos * rx), literal_nearest(cy - at.sin * ry));
  }
  return sketch.text();
}

template <class Draw>
std::string canvas_pixels(const Grid& grid, Draw draw) {
  Canvas canvas = inked_canvas(grid.width, grid.height);
  draw(canvas);
  return picture(canvas);
}

// Boxes around and across the grid, of any sign and up to far larger than it, with angles from
// whole turns to random starts and extents of either sign.
std::vector<Arc> random_arcs(std::uint32_t seed, int count, std::int32_t largest_extent) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<std::int32_t> position(-200, 300);
  std::uniform_int_distribution<std::int32_t> size(-40, 400);
  std::uniform_int_distribution<std::int32_t> start(-3 * kFullTurn, 3 * kFullTurn);
  std::uniform_int_distribution<std::int32_t> extent(-largest_extent, largest_extent);
  std::vector<Arc> arcs;
  for (int i = 0; i < count; ++i) {
    Arc arc{position(generator), position(generator), size(generator), size(generator),
            start(generator), extent(generator)};
    if (i % 3 == 0) {
      arc.angle1 = 0;
      arc.angle2 = kFullTurn;
    }
    arcs.push_back(arc);
  }
  return arcs;
}

// Boxes of the scenes' sizes in whole turns, where most arcs are drawn.
std::vector<Arc> whole_turns_of_every_small_box(const Grid& grid) {
  const std::int32_t cx = grid.width / 2, cy = grid.height / 2;
  std::vector<Arc> arcs;
  for (std::int32_t w = 1; w <= 140; ++w) {
    arcs.push_back({cx - w / 2, cy - w / 2, w, w, 0, kFullTurn});
    arcs.push_back({cx - w / 2, cy - w / 3, w, (2 * w) / 3, 0, kFullTurn});
  }
  return arcs;
}

// Circles of odd sizes up to 2^27 across whose top, bottom, left or right point lies on the grid.
// Their centre is a pixel edge on both axes, so the points at 0, 90, 180 and 270 degrees lie
// within a hair of a rounding half, where a turned coordinate may round the other way than the
// library's: the canvas must take those points from the library. Starts of whole eighths of a
// turn put those points at different places in the runs of turned points.
std::vector<Arc> circles_with_points_on_rounding_halves(const Grid& grid) {
  const std::int32_t cx = grid.width / 2, cy = grid.height / 2;
  const std::int32_t bottom = grid.height - 10, right = grid.width - 10;
  std::vector<Arc> arcs;
  for (std::int32_t w = 3; w < (1 << 27); w = w * 3 + 2) {
    const std::int32_t half = w / 2;  // the centre lies at x + half + 0.5
    for (std::int32_t start = -315 * 64; start <= 45 * 64; start += 45 * 64) {
      arcs.push_back({cx - half, 10, w, w, start, kFullTurn});              // top on row 10
      arcs.push_back({cx - half, bottom - w + 1, w, w, start, kFullTurn});  // bottom 10 rows up
      arcs.push_back({10, cy - half, w, w, start, kFullTurn});              // left on column 10
      arcs.push_back({right - w + 1, cy - half, w, w, start, kFullTurn});   // right 10 columns in
    }
  }
  return arcs;
}

// Sectors of boxes from a few pixels up to the 32-bit limits, centred on, beside or far from the
// grid, with odd and even sizes (so with and without a row and a column through the centre), and
// edges on the axes, a sixty-fourth of a degree beside them, at whole turns apart, far beyond a
// turn or anywhere: each row of a sector is split by search, which must meet the literal test.
std::vector<Arc> sectors_of_boxes_of_every_size(const Grid& grid, std::uint32_t seed, int count) {
  std::mt19937 generator(seed);
  const auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(generator);
  };
  const std::int32_t special_starts[] = {0,     1,     -1,     5760,  5759,    11520, 11521,
                                         17280, 17279, 23040,  -5760, -11521,  kMax,  kMin,
                                         -23041, 46080, 1 << 24, 64,   23040 * 90};
  const std::int32_t special_extents[] = {1,     2,      5760,  5761,   11520, 23039,  17280,
                                          -1,    -5760,  kMin,  kFullTurn - 64,  40000, 23041 * 2,
                                          kMax,  11519,  64};
  const auto angle = [&](const auto& specials, std::int64_t reach) {
    if (uniform(0, 1) == 0) return specials[uniform(0, std::size(specials) - 1)];
    return static_cast<std::int32_t>(uniform(-reach, reach));
  };
  const auto size = [&] { return uniform(1, std::int64_t{1} << uniform(1, 31)); };
  // A box of the size whose centre lies near `target`, within the 32-bit coordinates.
  const auto place = [&](std::int64_t extent, std::int64_t target) {
    const std::int64_t origin = std::clamp<std::int64_t>(target - extent / 2, kMin, kMax - extent);
    return static_cast<std::int32_t>(origin);
  };
  std::vector<Arc> arcs;
  for (int i = 0; i < count; ++i) {
    const std::int64_t w = std::min<std::int64_t>(size(), kMax);
    const std::int64_t h = std::min<std::int64_t>(size(), kMax);
    // The centre on the grid, beside it, or up to the radius away, so that the grid lies near
    // the ellipse's edge.
    const auto target = [&](std::int64_t extent, std::int64_t grid) {
      switch (uniform(0, 2)) {
        case 0: return uniform(-10, grid + 10);
        case 1: return uniform(-extent / 2 - 20, extent / 2 + grid + 20);
        default: return (uniform(0, 1) == 0 ? -1 : 1) * (extent / 2 - uniform(-5, 200)) + grid / 2;
      }
    };
    arcs.push_back({place(w, target(w, grid.width)), place(h, target(h, grid.height)),
                    static_cast<std::int32_t>(w), static_cast<std::int32_t>(h),
                    angle(special_starts, 3 * kFullTurn), angle(special_extents, kFullTurn)});
  }
  return arcs;
}

// Arcs of up to a hundred turns on ellipses of every size up to the 32-bit limits, of either sign,
// that pass through a point on or beside the grid at a random angle: only the points near the
// grid are computed, found by their exact place on the turn, and those must be all that the
// literal rule sets.
std::vector<Arc> arcs_of_many_turns_past_the_grid(const Grid& grid, std::uint32_t seed,
                                                  int count) {
  std::mt19937 generator(seed);
  const auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(generator);
  };
  const auto size = [&] {
    const std::int64_t magnitude = std::min<std::int64_t>(std::int64_t{1} << uniform(0, 31), kMax);
    return uniform(-magnitude / 8, magnitude);
  };
  const std::int32_t special_starts[] = {0, kMax, kMin, kMax - 100000, 5760, -1};
  std::vector<Arc> arcs;
  for (int i = 0; i < count; ++i) {
    const std::int64_t w = size(), h = size();
    const double angle = static_cast<double>(uniform(0, 1 << 20)) / (1 << 19) * std::numbers::pi;
    const double through_x = static_cast<double>(uniform(-5, grid.width + 5));
    const double through_y = static_cast<double>(uniform(-5, grid.height + 5));
    const double cx = through_x - w / 2.0 * std::cos(angle);
    const double cy = through_y + h / 2.0 * std::sin(angle);
    const auto origin = [](double centre, std::int64_t extent) {
      const double corner = std::round(centre - static_cast<double>(extent) / 2);
      return static_cast<std::int32_t>(std::clamp<double>(corner, kMin, kMax));
    };
    const std::int32_t angle1 = uniform(0, 3) == 0 ? special_starts[uniform(0, 5)]
                                                   : static_cast<std::int32_t>(uniform(kMin, kMax));
    const auto angle2 = static_cast<std::int32_t>(uniform(-100 * kFullTurn, 100 * kFullTurn) /
                                                  (uniform(0, 1) == 0 ? 1 : 50));
    arcs.push_back({origin(cx, w), origin(cy, h), static_cast<std::int32_t>(w),
                    static_cast<std::int32_t>(h), angle1, angle2});
  }
  return arcs;
}

// The least extent that makes an arc denser than its pixels: four points for each crossing of a
// pixel edge by the whole ellipse.
std::int64_t fewest_dense_extent(std::int64_t w, std::int64_t h) {
  return 256 * (std::abs(w) + std::abs(h) + 2);
}

// Arcs of hundreds to thousands of turns, whose points lie far denser than the pixels: tiny boxes
// of -3 to 3 pixels, boxes of up to the grid's size and larger ones through it, of either sign,
// odd sizes putting the centre on a half, corners on or beside the grid, starts up to the 32-bit
// limits. Their pixels come from the crossings of the pixel halves, without computing most points.
std::vector<Arc> arcs_denser_than_their_pixels(const Grid& grid, std::uint32_t seed, int count) {
  std::mt19937 generator(seed);
  const auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(generator);
  };
  const std::int32_t special_starts[] = {0, kMax, kMin, kMax - 100000, 5760, -1, 11520 * 64};
  static_assert(std::size(special_starts) == 7);
  std::vector<Arc> arcs;
  for (int i = 0; i < count; ++i) {
    std::int64_t w = 0;
    std::int64_t h = 0;
    std::int64_t widest = 500;  // the most extent as a multiple of the fewest
    std::int64_t turns = 0;     // the most extent in turns, when chosen so
    switch (uniform(0, 5)) {
      case 0:
        w = uniform(-3, 3);
        h = uniform(-3, 3);
        break;
      case 1:
        w = uniform(-40, 200);
        h = uniform(-40, 200);
        break;
      case 2:
        w = uniform(1, 20);
        h = uniform(-60, 300);
        break;
      case 3:
        // Hardly more than the fewest points: many pixels between two crossings close together
        // get none, and the points on the crossings beside them must be computed.
        w = uniform(-400, 400);
        h = uniform(-400, 400);
        widest = 2;
        break;
      case 4:
        // Less than a turn to a few turns: the pixels of the angles the arc leaves out get no
        // point, and its ends may lie on the crossings beside them.
        w = uniform(-3, 3);
        h = uniform(-3, 3);
        turns = 4;
        break;
      default:
        w = uniform(-100, 600);
        h = uniform(-100, 600);
        break;
    }
    const std::int64_t x = uniform(-std::abs(w) - 5, grid.width + 5) - (w < 0 ? w : 0);
    const std::int64_t y = uniform(-std::abs(h) - 5, grid.height + 5) - (h < 0 ? h : 0);
    // From four points for each crossing to thousands, and at most two million points.
    const std::int64_t fewest = fewest_dense_extent(w, h);
    const std::int64_t most = turns > 0              ? std::max(fewest, turns * kFullTurn)
                              : uniform(0, 1) == 0 ? 8 * fewest
                                                   : widest * fewest;
    const std::int64_t extent = std::min<std::int64_t>(uniform(fewest, most), 64000000);
    const std::int32_t angle1 = uniform(0, 2) == 0 ? special_starts[uniform(0, 6)]
                                                   : static_cast<std::int32_t>(uniform(kMin, kMax));
    arcs.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                    static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), angle1,
                    static_cast<std::int32_t>(extent)});
  }
  return arcs;
}

// Boxes of -3 to 3 pixels with arcs of up to three turns from whole quarters: the first and last
// points lie exactly on a half where a box of odd size has its centre, and may round to a pixel
// that no angle left out of the arc reaches.
std::vector<Arc> dense_arcs_of_tiny_boxes_from_whole_quarters() {
  std::vector<Arc> arcs;
  for (std::int32_t w = -3; w <= 3; ++w) {
    for (std::int32_t h = -3; h <= 3; ++h) {
      const auto fewest = static_cast<std::int32_t>(fewest_dense_extent(w, h));
      for (std::int32_t quarter = -2; quarter <= 4; ++quarter) {
        for (const std::int32_t extent :
             {fewest, fewest + 5760, 2 * kFullTurn - 1, 3 * kFullTurn}) {
          arcs.push_back({20, 30, w, h, quarter * 5760, std::max(extent, fewest)});
        }
      }
    }
  }
  return arcs;
}

// Circles of radius ten thousand to a million with hardly more than the fewest points that make
// them dense, from the largest starts, grazing the grid's top edge or crossing it: the bands around
// the crossings grow with the radius and the start, up to a fiftieth of a pixel here.
std::vector<Arc> dense_arcs_of_huge_circles(const Grid& grid) {
  const std::int32_t cx = grid.width / 2;
  const std::int32_t through_x = grid.width * 5 / 8, through_y = grid.height / 2;
  std::vector<Arc> arcs;
  for (const std::int32_t radius : {10000, 200000, 1000000}) {
    const auto extent =
        static_cast<std::int32_t>(fewest_dense_extent(2 * radius, 2 * radius) + 1000);
    arcs.push_back({cx - radius, 2, 2 * radius, 2 * radius, kMax, extent});
    // Through a point inside at the angle whose cosine is 3/5 and sine 4/5.
    arcs.push_back({through_x - radius * 8 / 5, through_y - radius / 5, 2 * radius, 2 * radius,
                    kMin, extent});
  }
  return arcs;
}

// Starts and boxes at the 32-bit limits, where the angle or the coordinates are too large for the
// turned points to be trusted and the canvas must fall back to the library at every point.
std::vector<Arc> extremes(const Grid& grid) {
  const std::int32_t w = grid.width - 10, h = grid.height - 10;
  return {
      {0, 0, w, h, kMax, 23040},
      {0, 0, w, h, kMin, 23040},
      {0, 0, w, h, kMax - 100000, 40000},
      {kMin, kMin, kMax, kMax, 0, kFullTurn},
      {-1000000000, 0, 2000000000, 100, 0, kFullTurn},
      {kMax - 10, 40, kMax, kMax, 0, kFullTurn},
      {40, 30, 0, 0, 0, 0},
      {40, 30, -60, 50, 1000, -30000},
  };
}

enum class Operations { kFill, kBoth };

::testing::AssertionResult same_pixels(const Grid& grid, const Arc& arc,
                                       Operations operations = Operations::kBoth) {
  const auto fill = [&](Canvas& canvas) {
    canvas.fill_arc(arc.x, arc.y, arc.w, arc.h, arc.angle1, arc.angle2);
  };
  const auto draw = [&](Canvas& canvas) {
    canvas.draw_arc(arc.x, arc.y, arc.w, arc.h, arc.angle1, arc.angle2);
  };
  const bool draws = operations == Operations::kBoth;
  const char* differs = canvas_pixels(grid, fill) != literal_fill_arc(grid, arc) ? "fill_arc"
                        : draws && canvas_pixels(grid, draw) != literal_draw_arc(grid, arc)
                            ? "draw_arc"
                            : nullptr;
  if (differs == nullptr) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differs << " differs on " << grid.width << "x"
                                       << grid.height << " for " << arc.x << ", " << arc.y
                                       << ", " << arc.w << ", " << arc.h << ", " << arc.angle1
                                       << ", " << arc.angle2;
}

// Each arc drawn again and again on one canvas, which keeps the outlines of the boxes it draws
// twice, at its own place and moved: by a pixel, across the grid, far beside it, and beyond the
// corners the outlines are kept for.
::testing::AssertionResult same_pixels_again(const Grid& grid, const std::vector<Arc>& arcs) {
  constexpr std::int32_t kMoves[][2] = {{0, 0}, {1, -1}, {0, 0}, {-37, 23}, {-3000, 5},
                                        {1 << 20, -(1 << 20)}, {(1 << 20) + 1, 0}, {2, 3}};
  Canvas canvas = inked_canvas(grid.width, grid.height);
  const Rgb fresh = canvas.pixel(0, 0);
  for (const Arc& arc : arcs) {
    for (const auto [dx, dy] : kMoves) {
      const std::int64_t x = std::int64_t{arc.x} + dx;
      const std::int64_t y = std::int64_t{arc.y} + dy;
      if (x < kMin || x > kMax || y < kMin || y > kMax) continue;
      const Arc moved{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), arc.w, arc.h,
                      arc.angle1, arc.angle2};
      canvas.clear(fresh);
      canvas.draw_arc(moved.x, moved.y, moved.w, moved.h, moved.angle1, moved.angle2);
      if (picture(canvas) != literal_draw_arc(grid, moved)) {
        return ::testing::AssertionFailure()
               << "draw_arc drawn again differs on " << grid.width << "x" << grid.height
               << " for " << moved.x << ", " << moved.y << ", " << moved.w << ", " << moved.h
               << ", " << moved.angle1 << ", " << moved.angle2;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class ArcEquivalence : public ::testing::TestWithParam<Grid> {};

TEST_P(ArcEquivalence, ArcsDrawnAgainSetTheLiteralPixels) {
  EXPECT_TRUE(same_pixels_again(GetParam(), whole_turns_of_every_small_box(GetParam())));
  EXPECT_TRUE(same_pixels_again(GetParam(), random_arcs(16, 300, 2 * kFullTurn)));
  EXPECT_TRUE(same_pixels_again(GetParam(), circles_with_points_on_rounding_halves(GetParam())));
}

TEST_P(ArcEquivalence, WholeTurnsOfSmallBoxesSetTheLiteralPixels) {
  for (const Arc& arc : whole_turns_of_every_small_box(GetParam())) {
    EXPECT_TRUE(same_pixels(GetParam(), arc));
  }
}

TEST_P(ArcEquivalence, RandomArcsSetTheLiteralPixels) {
  for (const Arc& arc : random_arcs(11, 1500, 2 * kFullTurn)) {
    EXPECT_TRUE(same_pixels(GetParam(), arc));
  }
}

TEST_P(ArcEquivalence, SectorsOfBoxesOfEverySizeSetTheLiteralPixels) {
  for (const Arc& arc : sectors_of_boxes_of_every_size(GetParam(), 13, 1500)) {
    EXPECT_TRUE(same_pixels(GetParam(), arc, Operations::kFill));
  }
}

TEST_P(ArcEquivalence, ArcsOfManyTurnsSetTheLiteralPixels) {
  for (const Arc& arc : random_arcs(12, 20, 40 * kFullTurn)) {
    EXPECT_TRUE(same_pixels(GetParam(), arc));
  }
}

TEST_P(ArcEquivalence, ArcsOfManyTurnsPastTheGridSetTheLiteralPixels) {
  for (const Arc& arc : arcs_of_many_turns_past_the_grid(GetParam(), 14, 400)) {
    EXPECT_TRUE(same_pixels(GetParam(), arc));
  }
}

TEST_P(ArcEquivalence, ArcsDenserThanTheirPixelsSetTheLiteralPixels) {
  for (const Arc& arc : arcs_denser_than_their_pixels(GetParam(), 15, 300)) {
    EXPECT_TRUE(same_pixels(GetParam(), arc));
  }
  for (const Arc& arc : dense_arcs_of_tiny_boxes_from_whole_quarters()) {
    EXPECT_TRUE(same_pixels(GetParam(), arc));
  }
}

TEST_P(ArcEquivalence, HugeCirclesDenserThanTheirPixelsSetTheLiteralPixels) {
  for (const Arc& arc : dense_arcs_of_huge_circles(GetParam())) {
    EXPECT_TRUE(same_pixels(GetParam(), arc));
  }
}

TEST_P(ArcEquivalence, PointsOnRoundingHalvesSetTheLiteralPixels) {
  for (const Arc& arc : circles_with_points_on_rounding_halves(GetParam())) {
    EXPECT_TRUE(same_pixels(GetParam(), arc));
  }
}

TEST_P(ArcEquivalence, ArcsAtTheThirtyTwoBitLimitsSetTheLiteralPixels) {
  for (const Arc& arc : extremes(GetParam())) EXPECT_TRUE(same_pixels(GetParam(), arc));
}

INSTANTIATE_TEST_SUITE_P(Canvases, ArcEquivalence, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<Grid>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tarnic
