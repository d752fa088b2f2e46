// Every call the three scenes make, matched against the traces under tests/goldens/: a change to
// what any widget draws, text included, shows as a unified diff of the calls. Renew the traces on
// purpose with TARNIC_UPDATE_GOLDENS=1; on a mismatch the new trace goes to golden-actual/ in the
// build directory.

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/testing.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;

struct SceneTrace {
  const char* file;
  Scene (*build)();
};

void PrintTo(const SceneTrace& trace, std::ostream* os) { *os << trace.file; }

class SceneGoldens : public ::testing::TestWithParam<SceneTrace> {};

TEST_P(SceneGoldens, MakeTheCallsOfTheirTraces) {
  RecordingPainter painter;
  test::paint_scene(GetParam().build(), painter);
  testing::GoldenOptions options;
  options.output_dir = fs::path(TARNIC_BINARY_DIR) / "golden-actual";
  const testing::GoldenResult result = testing::match_trace_golden(
      painter, fs::path(TARNIC_SOURCE_DIR) / "tests" / "goldens" / GetParam().file, options);
  EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneGoldens,
                         ::testing::Values(SceneTrace{"mp3.trace", build_mp3_scene},
                                           SceneTrace{"video.trace", build_video_scene},
                                           SceneTrace{"combined.trace", build_combined_scene}),
                         [](const auto& info) {
                           const std::string file = info.param.file;
                           return file.substr(0, file.find('.'));
                         });

}  // namespace
}  // namespace tarnic
