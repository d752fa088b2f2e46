// The search for the points of an arc in an interval of the turn, against a plain walk over every
// index.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../src/arc_steps.hpp"

namespace tarnic::detail {
namespace {

struct Walk {
  std::int64_t step, offset, modulus, last;

  [[nodiscard]] std::int64_t residue(std::int64_t i) const {
    const std::int64_t value = (step % modulus * (i % modulus) + offset % modulus) % modulus;
    return value < 0 ? value + modulus : value;
  }
  [[nodiscard]] bool in(std::int64_t i, std::int64_t low, std::int64_t high) const {
    return residue(i) >= low && residue(i) <= high;
  }
  [[nodiscard]] std::int64_t next_in(std::int64_t from, std::int64_t low, std::int64_t high) const {
    for (std::int64_t i = from; i <= last; ++i) {
      if (in(i, low, high)) return i;
    }
    return -1;
  }
};

TEST(ArcSteps, NextIndexInAnIntervalIsTheFirstOneAWalkFinds) {
  std::mt19937 random(7);
  const auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    const std::int64_t modulus = uniform(1, uniform(0, 1) == 0 ? 40 : 5000);
    // Steps of either sign, small or near the modulus (which turn backwards), and multiples of it.
    std::int64_t step = uniform(-3 * modulus, 3 * modulus);
    if (round % 7 == 0) step = modulus * uniform(-2, 2) + uniform(-2, 2);
    const Walk walk{step, uniform(-100000, 100000), modulus, uniform(0, 3 * modulus)};
    const StepResidues residues(walk.step, walk.offset, walk.modulus, walk.last);
    std::int64_t low = uniform(0, modulus - 1);
    std::int64_t high = uniform(0, modulus - 1);
    if (low > high) std::swap(low, high);
    if (round % 5 == 0) high = std::min(modulus - 1, low + uniform(0, 3));
    const std::int64_t from = uniform(0, walk.last + 1);
    ASSERT_EQ(residues.residue(from % (walk.last + 1)), walk.residue(from % (walk.last + 1)));
    const std::int64_t next = residues.next_in(from, low, high);
    ASSERT_EQ(next, walk.next_in(from, low, high))
        << "step " << walk.step << ", offset " << walk.offset << ", modulus " << modulus
        << ", last " << walk.last << ", interval " << low << " .. " << high << ", from " << from;
    if (next < 0) continue;
    const std::int64_t end = residues.stretch_end(next, low, high);
    ASSERT_GE(end, next);
    ASSERT_LE(end, walk.last);
    for (std::int64_t i = next; i <= end; ++i) ASSERT_TRUE(walk.in(i, low, high)) << i;
  }
}

TEST(ArcSteps, NextIndexOfTheLargestArcIsExact) {
  // The largest extent: N = 2 x 33554431 + 8 points, residues modulo 23040 N.
  const std::int64_t last = 2 * 33554431 + 8;
  const std::int64_t modulus = 23040 * last;
  const std::int64_t step = 2147483647;
  const StepResidues residues(step, std::int64_t{-2147483647 - 1} * last, modulus, last);
  const Walk walk{step, std::int64_t{-2147483647 - 1} * last, modulus, last};
  // Intervals around the residue of a point far along the arc, searched from two million points
  // before it: the search must find the first point in the interval, at the latest that one.
  const std::int64_t target = 40000000;
  for (const std::int64_t width : {0, 1, 1000, 100000, 3000000, 1000000000}) {
    const std::int64_t low = std::max<std::int64_t>(walk.residue(target) - width / 2, 0);
    const std::int64_t high = std::min(low + width, modulus - 1);
    const std::int64_t from = target - 2000000;
    const std::int64_t next = residues.next_in(from, low, high);
    EXPECT_EQ(next, walk.next_in(from, low, high)) << "width " << width;
    EXPECT_LE(next, target) << "width " << width;
  }
}


// The largest gap between neighbouring residues around the turn, from the sorted residues.
std::int64_t sorted_largest_gap(const Walk& walk) {
  std::vector<std::int64_t> residues;
  for (std::int64_t i = 0; i <= walk.last; ++i) residues.push_back(walk.residue(i));
  std::sort(residues.begin(), residues.end());
  std::int64_t gap = residues.front() + walk.modulus - residues.back();
  for (std::size_t k = 1; k < residues.size(); ++k) {
    gap = std::max(gap, residues[k] - residues[k - 1]);
  }
  return gap;
}

TEST(ArcSteps, LargestGapBoundsEveryGapAndIsNoMoreThanTwiceTheLargest) {
  std::mt19937 random(8);
  const auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    const std::int64_t modulus = uniform(1, uniform(0, 1) == 0 ? 60 : 20000);
    // Steps sharing factors with the modulus repeat their residues before the last index.
    std::int64_t step = uniform(-3 * modulus, 3 * modulus);
    if (round % 5 == 0) step = modulus / std::max<std::int64_t>(uniform(1, 12), 1) * uniform(-3, 3);
    const Walk walk{step, uniform(-1000, 1000), modulus, uniform(1, round % 3 == 0 ? 30 : 3000)};
    const std::int64_t largest = sorted_largest_gap(walk);
    const std::int64_t bound = largest_gap(walk.step, walk.modulus, walk.last);
    ASSERT_GE(bound, largest) << "step " << step << ", modulus " << modulus << ", last "
                              << walk.last;
    ASSERT_LE(bound, 2 * largest) << "step " << step << ", modulus " << modulus << ", last "
                                  << walk.last;
  }
}

}  // namespace
}  // namespace tarnic::detail
