#pragma once

/// \file
/// GoogleTest assertions over goldens: `EXPECT_MATCHES_GOLDEN(actual, path)` and
/// `ASSERT_MATCHES_GOLDEN(actual, path)` run `match_golden` on a `Canvas`, or
/// `match_trace_golden` on a `RecordingPainter` or a trace's text, with the default options and
/// fail with the result's message; the `_WITH` forms take the `GoldenOptions` as a third
/// argument. A golden that a match writes in the update mode is reported in the test's output:
/// a line on standard output and a test property `golden_written` (`golden_written_2`, ... for
/// further ones in the same test) holding its path. Link `tarnic::testing_gtest`.

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tarnic/testing.hpp"

namespace tarnic::testing {

namespace detail {

/// The name of the next `golden_written` property of the running test.
inline std::string next_written_key() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  int count = 0;
  if (test != nullptr) {
    const ::testing::TestResult& result = *test->result();
    for (int i = 0; i < result.test_property_count(); ++i) {
      if (std::string_view(result.GetTestProperty(i).key()).starts_with("golden_written")) {
        ++count;
      }
    }
  }
  return count == 0 ? "golden_written" : "golden_written_" + std::to_string(count + 1);
}

/// The result as an assertion, with a golden the update mode wrote reported.
inline ::testing::AssertionResult as_assertion(const GoldenResult& result,
                                               const std::filesystem::path& golden) {
  if (!result.matched) return ::testing::AssertionFailure() << result.message;
  if (result.found != GoldenFound::Match) {
    std::cout << "[ GOLDEN   ] " << result.message << std::endl;
    ::testing::Test::RecordProperty(next_written_key(), golden.string());
  }
  return ::testing::AssertionSuccess();
}

}  // namespace detail

/// The result of `match_golden` as a GoogleTest assertion, its message the result's.
inline ::testing::AssertionResult matches_golden(const char*, const char*, const char*,
                                                 const Canvas& actual,
                                                 const std::filesystem::path& golden,
                                                 const GoldenOptions& options) {
  return detail::as_assertion(match_golden(actual, golden, options),
                              golden_path(golden, options));
}

/// The result of `match_trace_golden` as a GoogleTest assertion, its message the result's.
inline ::testing::AssertionResult matches_golden(const char*, const char*, const char*,
                                                 const RecordingPainter& actual,
                                                 const std::filesystem::path& golden,
                                                 const GoldenOptions& options) {
  return detail::as_assertion(match_trace_golden(actual, golden, options),
                              golden_path(golden, options));
}

/// The result of `match_trace_golden` on a trace's text as a GoogleTest assertion.
inline ::testing::AssertionResult matches_golden(const char*, const char*, const char*,
                                                 std::string_view trace,
                                                 const std::filesystem::path& golden,
                                                 const GoldenOptions& options) {
  return detail::as_assertion(match_trace_golden(trace, golden, options),
                              golden_path(golden, options));
}

/// The same assertions with the default options.
template <typename Actual>
::testing::AssertionResult matches_golden(const char* actual_text, const char* golden_text,
                                          const Actual& actual,
                                          const std::filesystem::path& golden) {
  return matches_golden(actual_text, golden_text, "", actual, golden, GoldenOptions{});
}

}  // namespace tarnic::testing

/// Fails the test, and goes on, unless `actual` matches the golden at `path`.
#define EXPECT_MATCHES_GOLDEN(actual, path) \
  EXPECT_PRED_FORMAT2(::tarnic::testing::matches_golden, actual, path)
/// Fails the test and returns from the function unless `actual` matches the golden at `path`.
#define ASSERT_MATCHES_GOLDEN(actual, path) \
  ASSERT_PRED_FORMAT2(::tarnic::testing::matches_golden, actual, path)
/// `EXPECT_MATCHES_GOLDEN` with the `GoldenOptions` `options`.
#define EXPECT_MATCHES_GOLDEN_WITH(actual, path, options) \
  EXPECT_PRED_FORMAT3(::tarnic::testing::matches_golden, actual, path, options)
/// `ASSERT_MATCHES_GOLDEN` with the `GoldenOptions` `options`.
#define ASSERT_MATCHES_GOLDEN_WITH(actual, path, options) \
  ASSERT_PRED_FORMAT3(::tarnic::testing::matches_golden, actual, path, options)
