// EXPECT_MATCHES_GOLDEN and ASSERT_MATCHES_GOLDEN pass on a match and fail, non-fatally or
// fatally, with exactly the message of the match, for pictures and traces alike.

#include <filesystem>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "golden_support.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/testing/gtest.hpp"

namespace tarnic::testing {
namespace {

namespace fs = std::filesystem;

// Sets up the environment for the macros, which are given only a subject and a path here: the
// output folder therefore comes from the environment. `dir_` must stay above `output_`, whose
// value is built from it.
class GoldenMacros : public ::testing::Test {
 protected:
  // Gathers the failures `assertion` reports in `results`, so that this test does not fail.
  template <typename Assertion>
  static void intercept(Assertion assertion, ::testing::TestPartResultArray& results) {
    // Takes over failure reporting on this thread until the end of the function, then its
    // destructor puts the former reporter back.
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    assertion();
  }

  test::ScratchDir scratch_{"tarnic-golden-macros"};
  const fs::path dir_ = scratch_.path();
  test::ScopedEnv update_{"TARNIC_UPDATE_GOLDENS", nullptr};
  test::ScopedEnv output_{"TARNIC_GOLDEN_OUTPUT", (dir_ / "out").c_str()};
  const Canvas canvas_{2, 2, 0x123456};
};

TEST_F(GoldenMacros, PassOnAMatch) {
  const fs::path golden = dir_ / "shot.png";
  ASSERT_TRUE(write_png(golden.string(), canvas_, {}).ok());
  RecordingPainter painter;
  painter.fill_rect(0, 0, 1, 1);
  const fs::path trace = dir_ / "trace.txt";
  // The update mode is used only to create the trace golden. It must be off again before the
  // macros run, or they could pass by writing.
  update_.set("1");
  ASSERT_TRUE(match_trace_golden(painter, trace).matched);
  update_.set(nullptr);

  EXPECT_MATCHES_GOLDEN(canvas_, golden);
  ASSERT_MATCHES_GOLDEN(canvas_, golden);
  EXPECT_MATCHES_GOLDEN(painter, trace);
  ASSERT_MATCHES_GOLDEN(painter, trace);
}

TEST_F(GoldenMacros, ExpectFailsAndGoesOnWithTheResultsMessage) {
  const fs::path golden = dir_ / "missing.png";
  bool went_on = false;
  ::testing::TestPartResultArray results;
  // The assertion runs inside a lambda, so the `return` of a fatal failure leaves the lambda and
  // not the test; `went_on` then shows whether the code after the macro was reached.
  intercept(
      [&] {
        EXPECT_MATCHES_GOLDEN(canvas_, golden);
        went_on = true;
      },
      results);
  EXPECT_TRUE(went_on);
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(results.GetTestPartResult(0).nonfatally_failed());
  // Matching again gives the same text, because the failure created no golden and the output goes
  // to the same path.
  EXPECT_EQ(results.GetTestPartResult(0).message(), match_golden(canvas_, golden).message);
}

TEST_F(GoldenMacros, AssertFailsAndReturnsWithTheResultsMessage) {
  const fs::path trace = dir_ / "missing.txt";
  RecordingPainter painter;
  painter.set_color(0xFFFFFF);
  bool went_on = false;
  ::testing::TestPartResultArray results;
  intercept(
      [&] {
        ASSERT_MATCHES_GOLDEN(painter, trace);
        went_on = true;
      },
      results);
  // The fatal macro returned before the assignment, unlike the EXPECT form above.
  EXPECT_FALSE(went_on);
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(results.GetTestPartResult(0).fatally_failed());
  EXPECT_EQ(results.GetTestPartResult(0).message(), match_trace_golden(painter, trace).message);
}

}  // namespace
}  // namespace tarnic::testing
