// The threaded run of `tarnic check`: every budget of pictures, however small, checks every scene
// with the outcomes one thread gives, a bad scene stops the run before anything is written, and
// traces are matched beside the pictures.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "check_run.hpp"
#include "progress.hpp"
#include "support/scratch_dir.hpp"
#include "tarnic/scene.hpp"

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;
using testing::GoldenFound;
using testing::GoldenResult;

class CheckRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // A scene of its own with a palette, which runs in a group of its own.
    SceneFile dusk = *builtin_scene("video");
    dusk.palette = Palette{"dusk", {}, true};
    dusk.palette->colors[2] = {56, 189, 248};
    std::ofstream(work_ / "dusk.json") << write_scene(dusk);
    for (const std::string operand : {"mp3", "video", "combined"}) {
      items_.push_back({operand, operand});
    }
    items_.push_back({"dusk", (work_ / "dusk.json").string()});
    settings_.golden_dir = work_ / "goldens";
    settings_.options.output_dir = work_ / "out";
  }

  CheckOutcome run(std::uint32_t threads, std::size_t budget, bool update) {
    settings_.threads = threads;
    settings_.picture_budget = budget;
    settings_.options.update = update;
    std::ostringstream lines;
    Progress progress(lines, items_.size(), false);
    return run_checks(items_, settings_, progress);
  }

  // A folder of its own: builds run their tests at the same time on one machine.
  test::ScratchDir scratch_{"check-run"};
  const fs::path work_ = scratch_.path();
  std::vector<CheckItem> items_;
  CheckSettings settings_;
};

TEST_F(CheckRun, EveryBudgetChecksEveryScene) {
  const std::vector<GoldenResult> written = run(1, CheckSettings{}.picture_budget, true).results;
  ASSERT_EQ(written.size(), items_.size());
  for (const GoldenResult& result : written) EXPECT_EQ(result.found, GoldenFound::Missing);
  // One byte holds no picture, one 1024 x 640 canvas fits 4 MiB but not two.
  for (const std::size_t budget : {std::size_t{1}, std::size_t{4} << 20, std::size_t{1} << 30}) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    const std::vector<GoldenResult> results = run(4, budget, false).results;
    ASSERT_EQ(results.size(), items_.size());
    for (const GoldenResult& result : results) {
      EXPECT_TRUE(result.matched) << result.message;
      EXPECT_EQ(result.found, GoldenFound::Match);
    }
  }
}

TEST_F(CheckRun, ABadSceneStopsTheRunBeforeAnythingIsWritten) {
  std::ofstream(work_ / "bad.json") << "{\"width\": 10,";
  items_.insert(items_.begin() + 1, {"bad", (work_ / "bad.json").string()});
  const CheckOutcome outcome = run(3, CheckSettings{}.picture_budget, true);
  EXPECT_TRUE(outcome.results.empty());
  ASSERT_EQ(outcome.input_errors.size(), 1u);
  EXPECT_NE(outcome.input_errors[0].find("bad.json:1:"), std::string::npos)
      << outcome.input_errors[0];
  EXPECT_FALSE(fs::exists(settings_.golden_dir));
}

// A trace golden holds what `tarnic trace` prints, and the quick pass and the palette's pass both
// match it.
TEST_F(CheckRun, TracesAreWrittenAndMatchedInBothPasses) {
  settings_.trace = true;
  const CheckOutcome written = run(2, CheckSettings{}.picture_budget, true);
  ASSERT_EQ(written.traces.size(), items_.size());
  for (const GoldenResult& trace : written.traces) EXPECT_EQ(trace.found, GoldenFound::Missing);
  SceneFile dusk;
  ASSERT_TRUE(read_scene_file(work_ / "dusk.json", dusk).ok());
  const ScopedPalette palette(dusk.palette);
  std::ifstream file(settings_.golden_dir / "dusk.trace", std::ios::binary);
  const std::string golden{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(golden, trace_scene(std::move(dusk)));

  const CheckOutcome checked = run(4, CheckSettings{}.picture_budget, false);
  ASSERT_EQ(checked.traces.size(), items_.size());
  for (const GoldenResult& trace : checked.traces) {
    EXPECT_TRUE(trace.matched) << trace.message;
    EXPECT_EQ(trace.found, GoldenFound::Match);
  }
}

}  // namespace
}  // namespace tarnic::tool
