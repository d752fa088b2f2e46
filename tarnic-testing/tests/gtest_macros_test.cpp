// EXPECT_MATCHES_GOLDEN and ASSERT_MATCHES_GOLDEN, and their _WITH forms, pass on a match and
// fail, non-fatally or fatally, with exactly the message of the match, for pictures and traces
// alike; a golden the update mode writes shows in the test's output and properties.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "golden_support.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/testing/gtest.hpp"

namespace tarnic::testing {
namespace {

namespace fs = std::filesystem;

// Drives the golden macros with one small canvas and recorded painters, against goldens in a
// scratch directory made anew for each test. Passing uses run directly, so a wrong failure fails
// the test itself. Uses that must fail run inside the fixture's interceptor, which collects the
// failure, and the test then checks how many there are, their kind and their text. The expected
// text comes from calling the match function again on the same input, so files and environment
// must not change between the two calls.
class GoldenMacros : public ::testing::Test {
 protected:
  // Gathers the failures `assertion` reports in `results`, so that this test does not fail.
  template <typename Assertion>
  static void intercept(Assertion assertion, ::testing::TestPartResultArray& results) {
    // The reporter's destructor puts the previous one back when this function returns, so checks
    // made after it count for the test again.
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // A failed ASSERT_ macro returns from the function it stands in. Inside a callable that ends
    // only the callable, and the calling test can go on to inspect the results.
    assertion();
  }

  // Must stay above the members below: they are initialised in order of declaration, and the path
  // and the output variable are built from it.
  test::ScratchDir scratch_{"tarnic-golden-macros"};
  const fs::path dir_ = scratch_.path();
  test::ScopedEnv update_{"TARNIC_UPDATE_GOLDENS", nullptr};
  test::ScopedEnv output_{"TARNIC_GOLDEN_OUTPUT", (dir_ / "out").c_str()};
  test::ScopedEnv golden_dir_{"TARNIC_GOLDEN_DIR", nullptr};
  const Canvas canvas_{2, 2, 0x123456};
};

TEST_F(GoldenMacros, PassOnAMatch) {
  const fs::path golden = dir_ / "shot.png";
  ASSERT_TRUE(write_png(golden.string(), canvas_, {}).ok());
  RecordingPainter painter;
  painter.fill_rect(0, 0, 1, 1);
  const fs::path trace = dir_ / "trace.txt";
  // The picture golden was written directly, but the trace golden is produced by the update mode.
  // The variable is cleared again before the macros run, so that they compare with the file and
  // cannot pass by writing it.
  update_.set("1");
  ASSERT_TRUE(match_trace_golden(painter, trace).matched);
  update_.set(nullptr);

  EXPECT_MATCHES_GOLDEN(canvas_, golden);
  ASSERT_MATCHES_GOLDEN(canvas_, golden);
  EXPECT_MATCHES_GOLDEN(painter, trace);
  ASSERT_MATCHES_GOLDEN(painter, trace);
  EXPECT_MATCHES_GOLDEN(painter.text(), trace);
  ASSERT_MATCHES_GOLDEN(std::string_view(painter.text()), trace);
}

TEST_F(GoldenMacros, WithFormsUseTheirOptions) {
  GoldenOptions options;
  options.golden_dir = dir_;
  // The golden does not exist yet, so this call creates it and passes. The checks below compare
  // with that file.
  options.update_mode = UpdateMode::Missing;
  EXPECT_MATCHES_GOLDEN_WITH(canvas_, "shot.png", options);
  EXPECT_TRUE(fs::exists(dir_ / "shot.png"));
  Canvas changed = canvas_;
  // One step in blue from the canvas colour, 0x57 against 0x56: within a tolerance of 1, but a
  // mismatch at the tolerance of 0 used at the end.
  changed.set_color(0x123457);
  changed.fill_rect(0, 0, 1, 1);
  options.update_mode = UpdateMode::None;
  options.channel_tolerance = 1;
  ASSERT_MATCHES_GOLDEN_WITH(changed, "shot.png", options);

  RecordingPainter painter;
  painter.fill_rect(0, 0, 1, 1);
  options.update_mode = UpdateMode::All;
  EXPECT_MATCHES_GOLDEN_WITH(painter, "trace.txt", options);
  options.update_mode = UpdateMode::None;
  ASSERT_MATCHES_GOLDEN_WITH(painter.text(), "trace.txt", options);

  ::testing::TestPartResultArray results;
  options.channel_tolerance = 0;
  intercept([&] { EXPECT_MATCHES_GOLDEN_WITH(changed, "shot.png", options); }, results);
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results.GetTestPartResult(0).message(),
            match_golden(changed, "shot.png", options).message);
}

// The properties a test recorded, by name.
std::vector<std::pair<std::string, std::string>> properties_of_this_test() {
  // Works only while a test is running, since current_test_info() is null outside one.
  const ::testing::TestResult& result =
      *::testing::UnitTest::GetInstance()->current_test_info()->result();
  std::vector<std::pair<std::string, std::string>> properties;
  for (int i = 0; i < result.test_property_count(); ++i) {
    properties.emplace_back(result.GetTestProperty(i).key(), result.GetTestProperty(i).value());
  }
  return properties;
}

TEST_F(GoldenMacros, EachGoldenTheUpdateWritesIsALineAndAProperty) {
  // The bare names below resolve against this directory, and the reported paths are expected to be
  // the full ones.
  golden_dir_.set(dir_.c_str());
  RecordingPainter painter;
  painter.fill_rect(0, 0, 1, 1);
  ::testing::internal::CaptureStdout();
  update_.set("all");
  EXPECT_MATCHES_GOLDEN(canvas_, "a.png");
  EXPECT_MATCHES_GOLDEN(painter, "b.txt");
  // Matching goldens are not rewritten, so they are not reported either.
  EXPECT_MATCHES_GOLDEN(canvas_, "a.png");
  update_.set(nullptr);
  // Ends the capture, so it comes after the last macro whose output matters and before the checks,
  // whose own failures should stay visible.
  const std::string output = ::testing::internal::GetCapturedStdout();
  const std::string a = (dir_ / "a.png").string();
  const std::string b = (dir_ / "b.txt").string();
  EXPECT_EQ(output, "[ GOLDEN   ] wrote the missing golden picture " + a +
                        "\n[ GOLDEN   ] wrote the missing golden trace " + b + "\n");
  // GoogleTest overwrites the value of a key recorded twice, so the second golden needs a key of
  // its own to be kept.
  EXPECT_THAT(properties_of_this_test(),
              ::testing::ElementsAre(std::pair<std::string, std::string>("golden_written", a),
                                     std::pair<std::string, std::string>("golden_written_2", b)));
}

TEST_F(GoldenMacros, ExpectFailsAndGoesOnWithTheResultsMessage) {
  const fs::path golden = dir_ / "missing.png";
  bool went_on = false;
  ::testing::TestPartResultArray results;
  intercept(
      [&] {
        EXPECT_MATCHES_GOLDEN(canvas_, golden);
        went_on = true;
      },
      results);
  EXPECT_TRUE(went_on);
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(results.GetTestPartResult(0).nonfatally_failed());
  // The golden is still missing, because no update mode is set, so this second match meets the
  // same state as the macro did.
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
        // Reached only if the macro fails to return, which the check of the flag below would show.
        went_on = true;
      },
      results);
  EXPECT_FALSE(went_on);
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(results.GetTestPartResult(0).fatally_failed());
  EXPECT_EQ(results.GetTestPartResult(0).message(), match_trace_golden(painter, trace).message);
}

}  // namespace
}  // namespace tarnic::testing
