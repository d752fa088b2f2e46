// Runs the built orbitrace and compares its trace with the scenes recorded here.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

// Runs orbitrace as a child process and holds its standard output, byte for byte, against text
// computed in the test's own process. trace_of paints a freshly built scene into recorders to get
// that text, so the expected traces follow the widget code linked into the test, and only the
// literal first lines pin a type name and geometry. The remaining tests cover the usage text and
// an output that fails.
std::string trace_of(const Scene& scene) {
  std::string out;
  PaintContext context;
  for (std::size_t i = 0; i < scene.size(); ++i) {
    const WidgetCore& core = scene[i]->core();
    // Numbering starts at 1, so scene[0] with x 16, y 56, w 238 and h 176 gives "widget 1
    // Mp3AlbumArtTile 16 56 238 176".
    out += "widget " + std::to_string(i + 1) + " " + std::string(scene[i]->type_name()) + " " +
           std::to_string(core.x) + " " + std::to_string(core.y) + " " + std::to_string(core.w) +
           " " + std::to_string(core.h) + "\n";
    // A new recorder per widget keeps earlier widgets' calls out of the text appended below; the
    // context is shared by the whole scene.
    RecordingPainter painter;
    scene[i]->paint(painter, context);
    out += painter.text();
  }
  return out;
}

// Without a newline, find gives npos and substr returns the whole text, so empty output stays
// empty.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(OrbitraceTest, TracesTheChosenSceneWidgetByWidget) {
  struct Case {
    std::vector<std::string> args;
    Scene (*build)();
    const char* first;
  };
  // In both pairs of flags the later one decides the scene. No flag, an unknown word or the
  // wrongly cased --MP3 leaves the combined scene.
  const Case cases[] = {
      {{"--mp3"}, build_mp3_scene, "widget 1 Mp3AlbumArtTile 16 56 238 176"},
      {{"--video", "--mp3"}, build_mp3_scene, "widget 1 Mp3AlbumArtTile 16 56 238 176"},
      {{"--video"}, build_video_scene, "widget 1 VidVideoTile 16 56 238 176"},
      {{"--combined", "--video"}, build_video_scene, "widget 1 VidVideoTile 16 56 238 176"},
      {{}, build_combined_scene, "widget 1 Mp3AlbumArtTile 16 56 238 176"},
      {{"--combined", "shot.png", "--MP3"}, build_combined_scene,
       "widget 1 Mp3AlbumArtTile 16 56 238 176"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const test::Outcome outcome = test::Sandbox().run(TARNIC_ORBITRACE, c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(first_line(outcome.out), c.first);
    EXPECT_EQ(outcome.out, trace_of(c.build()));
  }
}

TEST(OrbitraceTest, HelpPrintsTheUsageLineOnly) {
  // The second case shows that --help after a scene flag still prints no trace.
  const std::vector<std::string> cases[] = {{"--help"}, {"--mp3", "--help"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const test::Outcome outcome = test::Sandbox().run(TARNIC_ORBITRACE, args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "usage: orbitrace [--mp3|--video|--combined]\n");
  }
}

TEST(OrbitraceTest, OutputThatCannotBePrintedFailsTheRun) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no device on which every write fails";
#else
  // One case fails while printing a trace, the other while printing the usage line.
  const std::vector<std::string> cases[] = {{"--mp3"}, {"--help"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const test::Outcome outcome =
        test::Sandbox().run(TARNIC_ORBITRACE, args, test::stdout_to_full_device);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "cannot print to standard output\n");
  }
#endif
}

}  // namespace
}  // namespace tarnic
