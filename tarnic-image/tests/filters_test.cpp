// Every filter applied to whole pictures and undone: the fixed filterings Smallest weighs must
// give the rows back, whichever of them it keeps.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "tarnic/internal/image/filters.hpp"

namespace tarnic::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Shape {
  std::size_t row_bytes;
  std::size_t pixel_bytes;
};

// RGB and palette rows, and rows shorter than a pixel, where the filters look left past the start.
constexpr Shape kShapes[] = {{48, 3}, {37, 1}, {1, 1}, {2, 3}};

Bytes random_rows(const Shape& shape, std::size_t height, std::uint32_t seed) {
  std::mt19937 generator(seed);
  Bytes rows(shape.row_bytes * height);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Some repeated bytes and rows, as pictures hold, among random ones.
    const bool copy_left = i % shape.row_bytes >= shape.pixel_bytes && generator() % 2 == 0;
    rows[i] = copy_left ? rows[i - shape.pixel_bytes] : static_cast<std::uint8_t>(generator());
  }
  return rows;
}

Bytes unfiltered(const Bytes& raw, std::size_t row_bytes, std::size_t pixel_bytes) {
  Bytes rows;
  Bytes row(row_bytes);
  for (std::size_t at = 0; at < raw.size(); at += row_bytes + 1) {
    row.assign(raw.begin() + static_cast<std::ptrdiff_t>(at + 1),
               raw.begin() + static_cast<std::ptrdiff_t>(at + 1 + row_bytes));
    const std::uint8_t* above = rows.empty() ? nullptr : rows.data() + rows.size() - row_bytes;
    EXPECT_TRUE(unfilter_row(raw[at], row.data(), above, row_bytes, pixel_bytes));
    rows.insert(rows.end(), row.begin(), row.end());
  }
  return rows;
}

TEST(FilterRowsBy, EveryFilterGivesTheRowsBackAndNamesItselfOnEachRow) {
  for (const Shape& shape : kShapes) {
    const Bytes rows = random_rows(shape, 9, static_cast<std::uint32_t>(shape.row_bytes));
    for (std::uint8_t type = 0; type <= 4; ++type) {
      SCOPED_TRACE(testing::Message() << shape.row_bytes << " bytes a row, filter " << int{type});
      const Bytes raw = filter_rows_by(rows, shape.row_bytes, shape.pixel_bytes, type);
      ASSERT_EQ(raw.size(), rows.size() + 9);
      for (std::size_t at = 0; at < raw.size(); at += shape.row_bytes + 1) {
        EXPECT_EQ(raw[at], type);
      }
      EXPECT_EQ(unfiltered(raw, shape.row_bytes, shape.pixel_bytes), rows);
    }
  }
}

TEST(FilterRowsBy, ChoosingPerRowGivesTheRowsBackToo) {
  for (const Shape& shape : kShapes) {
    const Bytes rows = random_rows(shape, 9, 3);
    for (const FilterChoice choice : {FilterChoice::FewestRuns, FilterChoice::SmallestSum}) {
      for (const FilterHabit habit : {FilterHabit::Free, FilterHabit::KeepsFilterAbove}) {
        const Bytes raw = filter_rows(rows, shape.row_bytes, shape.pixel_bytes, choice, habit);
        EXPECT_EQ(unfiltered(raw, shape.row_bytes, shape.pixel_bytes), rows);
      }
    }
  }
}

// The rows where the filter differs from the one above.
std::size_t filter_changes(const Bytes& raw, std::size_t row_bytes) {
  std::size_t changes = 0;
  for (std::size_t at = row_bytes + 1; at < raw.size(); at += row_bytes + 1) {
    changes += raw[at] != raw[at - row_bytes - 1] ? 1 : 0;
  }
  return changes;
}

// On random RGB rows, whose best filter changes from row to row under either score, keeping the
// filter above changes it on fewer rows; the free choice is the one Best has always made.
TEST(FilterRowsBy, KeepingTheFilterAboveChangesItLessOften) {
  const Shape& shape = kShapes[0];
  const Bytes rows = random_rows(shape, 60, 11);
  for (const FilterChoice choice : {FilterChoice::FewestRuns, FilterChoice::SmallestSum}) {
    SCOPED_TRACE(testing::Message() << "choice " << static_cast<int>(choice));
    const Bytes free = filter_rows(rows, shape.row_bytes, shape.pixel_bytes, choice);
    const Bytes kept = filter_rows(rows, shape.row_bytes, shape.pixel_bytes, choice,
                                   FilterHabit::KeepsFilterAbove);
    EXPECT_TRUE(free == filter_rows(rows, shape.row_bytes, shape.pixel_bytes, choice,
                                    FilterHabit::Free));
    EXPECT_LT(filter_changes(kept, shape.row_bytes), filter_changes(free, shape.row_bytes));
  }
}

}  // namespace
}  // namespace tarnic::detail
