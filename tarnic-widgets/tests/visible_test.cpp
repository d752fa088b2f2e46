/*
 * Checks the arithmetic that works out which steps of a paint loop can be seen, so that the rest
 * need not be tried. The step ranges are expanded into one flag per step and compared with a plain
 * loop that tries every step with 32-bit wrapping, first on chosen edge cases and then on random
 * loops. The remaining tests cover the column and row questions built on a paint area, and the
 * limits put on that area's bounds.
 */
#include "visible.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "arith.hpp"
#include "literal_paint.hpp"

namespace tarnic::detail {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

/// The steps as the widget loops compute them: one wrapped coordinate per step.
std::vector<bool> landing_by_trying(std::int32_t origin, std::int64_t pitch, std::int64_t count,
                                    std::int64_t low, std::int64_t high) {
  std::vector<bool> lands(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    // The product is taken in 64 bits and then cut to its low 32, so the offset wraps as a 32-bit
    // coordinate does.
    const auto offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(i * pitch));
    // The wrapped sum is widened because the window bounds may lie outside 32 bits, as kMax + 1
    // does when it closes a window that includes kMax.
    const std::int64_t at = Wrap32(origin) + offset;
    lands[static_cast<std::size_t>(i)] = low <= at && at < high;
  }
  return lands;
}

// Turns the ranges into one flag per step and checks their form on the way: increasing, disjoint
// and not empty, though one may start where the last ended. Ranges must stay within 0 to count,
// the size of the flag list.
std::vector<bool> landing_by_ranges(const StepRanges& ranges, std::int64_t count) {
  std::vector<bool> lands(static_cast<std::size_t>(count));
  std::int64_t previous_end = 0;
  for (const StepRange range : ranges) {
    EXPECT_LE(previous_end, range.first) << "ranges are disjoint and increasing";
    EXPECT_LT(range.first, range.end) << "no empty range is kept";
    for (std::int64_t i = range.first; i < range.end; ++i)
      lands[static_cast<std::size_t>(i)] = true;
    previous_end = range.end;
  }
  return lands;
}

TEST(StepsLandingInTest, MatchTryingEveryStepAcrossTheWraps) {
  struct Case {
    std::int32_t origin;
    std::int64_t pitch, count, low, high;
  };
  // In the third row step 11 wraps from kMax to kMin, so steps 11 to 15 land. In the fifth, step 2
  // adds 2^31 to kMax - 3 and lands at -4, the one hit. Pitch 0 makes all steps land or none.
  const Case cases[] = {
      {0, 1, 100, 10, 20},
      {-50, 1, 100, 0, 64},
      {kMax - 10, 1, 40, kMin, kMin + 5},  // runs off the top and on at the bottom
      {kMin + 10, -1, 40, kMax - 5, std::int64_t{kMax} + 1},  // and the other way
      {kMax - 3, 1 << 30, 4, -100, 100},                      // wraps on every step
      {5, 0, 7, 0, 10},
      {5, 0, 7, 6, 10},
      {0, -3, 50, -20, 1},
      {0, 1, 0, 0, 10},
      {0, 1, 10, 5, 5},
      {kMin, std::int64_t{1} << 31, 2, kMin, kMin + 1},  // 2^32 in all: the second step wraps home
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        landing_by_ranges(steps_landing_in(c.origin, c.pitch, c.count, c.low, c.high), c.count),
        landing_by_trying(c.origin, c.pitch, c.count, c.low, c.high))
        << c.origin << " + i x " << c.pitch << " in [" << c.low << ", " << c.high << ")";
  }
}

TEST(StepsLandingInTest, MatchTryingEveryStepForRandomLoops) {
  // A fixed seed gives the same random sequence on each run, so a failure can be repeated.
  std::mt19937_64 rng(15);
  const std::int32_t anchors[] = {0, -64, kMax - 200, kMin + 200, kMax / 2, kMin / 2};
  for (int round = 0; round < 3000; ++round) {
    const std::int64_t count = std::uniform_int_distribution<std::int64_t>(0, 300)(rng);
    // Keeps count * |pitch| within 2^32, one full turn of the coordinates: 300 steps allow a pitch
    // up to 14316557. A count of 0 must not reach the division.
    const std::int64_t most = count == 0 ? kMax : (std::int64_t{1} << 32) / count;
    const std::int64_t pitch = rng() % 3 == 0
                                   ? std::uniform_int_distribution<std::int64_t>(-most, most)(rng)
                                   : std::uniform_int_distribution<std::int64_t>(-9, 9)(rng);
    // Wrap32 is needed since an anchor such as kMax - 200 plus 300 passes the 32-bit limit.
    const std::int32_t origin = Wrap32(anchors[rng() % std::size(anchors)]) +
                                std::uniform_int_distribution<int>(-300, 300)(rng);
    const std::int64_t low = std::uniform_int_distribution<std::int64_t>(-400, 100)(rng) +
                             (rng() % 4 == 0 ? std::int64_t{kMin} : 0);
    const std::int64_t high = low + std::uniform_int_distribution<std::int64_t>(0, 600)(rng) +
                              (rng() % 4 == 0 ? std::int64_t{kMax} : 0);
    ASSERT_EQ(landing_by_ranges(steps_landing_in(origin, pitch, count, low, high), count),
              landing_by_trying(origin, pitch, count, low, high))
        << origin << " + i x " << pitch << ", " << count << " steps, in [" << low << ", " << high
        << ")";
  }
}

TEST(StepsReachingColumnsTest, KeepEveryStepWithoutAnAreaAndSpansThatOverlapOne) {
  const StepRanges all = steps_reaching_columns(std::nullopt, kMin, 7, 10, 1);
  EXPECT_EQ(landing_by_ranges(all, 10), std::vector<bool>(10, true));
  const PaintArea area{0, 0, 10, 10, 1};
  // Spans 5 wide at -8, -4, 0, 4, 8, 12: those at -4 to 8 reach columns 0 to 9.
  const StepRanges reaching = steps_reaching_columns(area, -8, 4, 6, 5);
  EXPECT_EQ(landing_by_ranges(reaching, 6),
            (std::vector<bool>{false, true, true, true, true, false}));
}

TEST(ReachesRowsTest, AnswersWhetherTheRowsMeetTheArea) {
  // The area holds rows 10 to 19, its lower bound being exclusive. Six rows from 5 reach row 10;
  // five rows end at 9 and miss it.
  const PaintArea area{0, 10, 5, 20, 1};
  EXPECT_TRUE(reaches_rows(std::nullopt, -100, 1));
  EXPECT_TRUE(reaches_rows(area, 19, 1));
  EXPECT_TRUE(reaches_rows(area, 5, 6));
  EXPECT_FALSE(reaches_rows(area, 5, 5));
  EXPECT_FALSE(reaches_rows(area, 20, 100));
}

TEST(LimitedAreaTest, KeepsOrdinaryBoundsAndPullsInFarOnes) {
  Canvas canvas(7, 3);
  EXPECT_EQ(limited_area(canvas), (PaintArea{0, 0, 7, 3, 1}));
  RecordingPainter recorder;
  EXPECT_EQ(limited_area(recorder), std::nullopt);
  // Far beyond any 32-bit coordinate, yet small enough to leave 64-bit sums plenty of room. The
  // bounds below exceed it by 1 or by as much as the type allows, and the last field must pass
  // through unchanged.
  constexpr std::int64_t kFar = std::int64_t{1} << 34;
  const test::CallCounter everywhere(
      PaintArea{std::numeric_limits<std::int64_t>::min(), -kFar - 1,
                std::numeric_limits<std::int64_t>::max(), kFar + 1, -7},
      0);
  EXPECT_EQ(limited_area(everywhere), (PaintArea{-kFar, -kFar, kFar, kFar, -7}));
}

}  // namespace
}  // namespace tarnic::detail
