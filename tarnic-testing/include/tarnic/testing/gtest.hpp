#pragma once

/// \file
/// GoogleTest assertions over goldens: `EXPECT_MATCHES_GOLDEN(canvas, path)` and
/// `ASSERT_MATCHES_GOLDEN(canvas, path)` run `match_golden` on a `Canvas` (or
/// `match_trace_golden` on a `RecordingPainter`) with the default options and fail with the
/// result's message. Link `tarnic::testing_gtest`.

#include <filesystem>

#include <gtest/gtest.h>

#include "tarnic/testing.hpp"

namespace tarnic::testing {

/// The result of `match_golden` as a GoogleTest assertion, its message the result's.
inline ::testing::AssertionResult matches_golden(const char*, const char*, const Canvas& actual,
                                                 const std::filesystem::path& golden) {
  const GoldenResult result = match_golden(actual, golden);
  if (result.matched) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.message;
}

/// The result of `match_trace_golden` as a GoogleTest assertion, its message the result's.
inline ::testing::AssertionResult matches_golden(const char*, const char*,
                                                 const RecordingPainter& actual,
                                                 const std::filesystem::path& golden) {
  const GoldenResult result = match_trace_golden(actual, golden);
  if (result.matched) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.message;
}

}  // namespace tarnic::testing

/// Fails the test, and goes on, unless `canvas` matches the golden at `path`.
#define EXPECT_MATCHES_GOLDEN(canvas, path) \
  EXPECT_PRED_FORMAT2(::tarnic::testing::matches_golden, canvas, path)
/// Fails the test and returns from the function unless `canvas` matches the golden at `path`.
#define ASSERT_MATCHES_GOLDEN(canvas, path) \
  ASSERT_PRED_FORMAT2(::tarnic::testing::matches_golden, canvas, path)
