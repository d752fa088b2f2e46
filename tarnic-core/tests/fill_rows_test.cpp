// Every variant of the canvas's fill against the rows it must write: runs up to several of the
// widest blocks and runs as long as a clear's, at every pixel offset from a cache line, one row
// and several rows apart, with guard pixels around and between the rows.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kernels.hpp"

namespace tarnic::detail {
namespace {

struct FillVariant {
  const char* name;
  FillRows fill;
  bool (*available)() noexcept;
};

void PrintTo(const FillVariant& variant, std::ostream* os) { *os << variant.name; }

bool always() noexcept { return true; }
#if TARNIC_X86_64_KERNELS
bool has_avx2() noexcept { return cpu_features().avx2; }
bool has_avx512f() noexcept { return cpu_features().avx512f; }
#endif

class FillRowsPath : public ::testing::TestWithParam<FillVariant> {
 protected:
  void SetUp() override {
    if (!GetParam().available()) GTEST_SKIP() << "this processor lacks the instructions";
  }
};

constexpr Rgb kGuard = 0xA5A5A5A5;
constexpr Rgb kColor = 0x00123456;
// A cache line of pixels: an overrun of the widest store before or after a row lands in it.
constexpr std::size_t kLine = 16;

struct Shape {
  std::size_t rows;
  std::size_t run;
  std::size_t pitch;
};

// Fills `shape` at `offset` pixels past a cache line of a line-aligned buffer and checks every
// pixel: the run of each row in the colour, everything else the guard.
void expect_fill(const FillVariant& variant, const Shape& shape, std::size_t offset) {
  const std::size_t span = shape.rows == 0 ? 0 : (shape.rows - 1) * shape.pitch + shape.run;
  std::vector<Rgb> storage(kLine + offset + span + 2 * kLine, kGuard);
  const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
  const std::size_t to_line = (kLine - address / sizeof(Rgb) % kLine) % kLine;
  Rgb* const first = storage.data() + to_line + kLine + offset;
  variant.fill(first, shape.pitch, shape.rows, shape.run, kColor);
  for (std::size_t i = 0; i < storage.size(); ++i) {
    const std::ptrdiff_t at = storage.data() + i - first;
    const bool inside = at >= 0 && static_cast<std::size_t>(at) < span &&
                        static_cast<std::size_t>(at) % shape.pitch < shape.run;
    ASSERT_EQ(storage[i], inside ? kColor : kGuard)
        << shape.rows << " rows of " << shape.run << " pixels " << shape.pitch
        << " apart at +" << offset << ", pixel " << at;
  }
}

TEST_P(FillRowsPath, WritesExactlyTheRunsOfShortRowsAtEveryAlignment) {
  for (std::size_t run = 0; run <= 70; ++run) {
    for (std::size_t offset = 0; offset < kLine; ++offset) {
      expect_fill(GetParam(), {1, run, run + 1}, offset);
      expect_fill(GetParam(), {3, run, run + 5}, offset);
    }
  }
}

// Lengths around where a fill could change its method, up to a clear of the combined scene's
// canvas (1552 x 960 pixels) in one run.
TEST_P(FillRowsPath, WritesExactlyTheRunsOfLongRowsAndWholeCanvases) {
  const Shape shapes[] = {{1, 1023, 1024}, {1, 1024, 1024}, {2, 1025, 1031},
                          {3, 1552, 1552 + 7}, {1, 6000, 6000}, {1, 1552 * 960, 1552 * 960}};
  for (const Shape& shape : shapes) {
    for (const std::size_t offset : {0, 1, 7, 15}) expect_fill(GetParam(), shape, offset);
  }
}

TEST_P(FillRowsPath, WritesNothingForNoRowsOrEmptyRuns) {
  expect_fill(GetParam(), {0, 100, 100}, 3);
  expect_fill(GetParam(), {4, 0, 9}, 3);
}

const FillVariant kVariants[] = {
    FillVariant{"portable", fill_rows_portable, always},
#if TARNIC_X86_64_KERNELS
    FillVariant{"avx2", fill_rows_avx2, has_avx2},
    FillVariant{"avx512", fill_rows_avx512, has_avx512f},
#endif
};

INSTANTIATE_TEST_SUITE_P(Variants, FillRowsPath, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<FillVariant>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tarnic::detail
