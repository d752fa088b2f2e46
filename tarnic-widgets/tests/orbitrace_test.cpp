// Runs the built orbitrace and compares its trace with the scenes recorded here.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome run(const std::string& args) {
  const std::string command = std::string("'") + TARNIC_ORBITRACE + "' " + args + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  Outcome outcome;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    outcome.out.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

std::string trace_of(const Scene& scene) {
  std::string out;
  PaintContext context;
  for (std::size_t i = 0; i < scene.size(); ++i) {
    const WidgetCore& core = scene[i]->core();
    out += "widget " + std::to_string(i + 1) + " " + std::string(scene[i]->type_name()) + " " +
           std::to_string(core.x) + " " + std::to_string(core.y) + " " + std::to_string(core.w) +
           " " + std::to_string(core.h) + "\n";
    RecordingPainter painter;
    scene[i]->paint(painter, context);
    out += painter.text();
  }
  return out;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(OrbitraceTest, TracesTheChosenSceneWidgetByWidget) {
  struct Case {
    const char* args;
    Scene (*build)();
    const char* first;
  };
  const Case cases[] = {
      {"--mp3", build_mp3_scene, "widget 1 Mp3AlbumArtTile 16 56 238 176"},
      {"--video --mp3", build_mp3_scene, "widget 1 Mp3AlbumArtTile 16 56 238 176"},
      {"--video", build_video_scene, "widget 1 VidVideoTile 16 56 238 176"},
      {"--combined --video", build_video_scene, "widget 1 VidVideoTile 16 56 238 176"},
      {"", build_combined_scene, "widget 1 Mp3AlbumArtTile 16 56 238 176"},
      {"--combined shot.png --MP3", build_combined_scene, "widget 1 Mp3AlbumArtTile 16 56 238 176"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(first_line(outcome.out), c.first);
    EXPECT_EQ(outcome.out, trace_of(c.build()));
  }
}

TEST(OrbitraceTest, HelpPrintsTheUsageLineOnly) {
  for (const char* args : {"--help", "--mp3 --help"}) {
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << args;
    EXPECT_EQ(outcome.out, "usage: orbitrace [--mp3|--video|--combined]\n") << args;
  }
}

}  // namespace
}  // namespace tarnic
