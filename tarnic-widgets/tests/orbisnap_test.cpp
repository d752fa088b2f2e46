/*
 * Runs the built orbisnap with different arguments and checks its exit status, its console output
 * and the files it leaves behind. For a run that paints, the expected scene is built and rendered
 * again in this process, and the decoded PNG has to match it pixel for pixel. The table of cases
 * thereby also fixes how arguments are read: which flag wins, what counts as a path, and which
 * name is used without one.
 */
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.hpp"
#include "support/png_decode.hpp"
#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

using test::decode_png;
using test::Decoded;
using test::Orbisnap;
using test::Outcome;
using test::render_scene;
using test::rgb_bytes;

constexpr const char* kUsage = "usage: orbisnap [out.png] [--mp3|--video|--combined]\n";
constexpr const char* kVersion = "orbisnap 0.1.0\n";

enum class SceneKind { Mp3, Video, Combined };

struct Expected {
  Scene scene;
  std::int32_t width;
  std::int32_t height;
};

Expected expected_scene(SceneKind kind) {
  switch (kind) {
    case SceneKind::Mp3:
      return {build_mp3_scene(), 1024, 640};
    case SceneKind::Video:
      return {build_video_scene(), 1024, 640};
    // Covers Combined, the scene that is also expected when no argument is an exact flag.
    default:
      return {build_combined_scene(), 1536, 960};
  }
}

struct SnapCase {
  const char* name;
  std::vector<std::string> args;
  SceneKind scene;
  std::string path;
};

// gtest finds this overload by argument lookup and prints the case name for a failing parameter
// instead of the struct's contents.
void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class OrbisnapSnap : public Orbisnap, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(OrbisnapSnap, PaintsTheChosenSceneToTheChosenPathAndSummarises) {
  const SnapCase& c = GetParam();
  const Expected expected = expected_scene(c.scene);
  const Outcome result = run(c.args);

  EXPECT_EQ(result.status, 0);
  // For path_after_a_flag this gives "14 widgets -> shot.png (1024x640)" and a newline.
  EXPECT_EQ(result.out, std::to_string(expected.scene.size()) + " widgets -> " + c.path + " (" +
                            std::to_string(expected.width) + "x" +
                            std::to_string(expected.height) + ")\n");
  EXPECT_EQ(result.err, "");
  // Comparing the whole set also catches extra files, such as a b.png when two paths are given.
  EXPECT_EQ(written_files(), std::set<std::string>{c.path});

  const Decoded decoded = decode_png(work_ / c.path);
  // Without a decoded image the size and pixel checks below would mean nothing, so the test stops
  // here.
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, static_cast<std::uint32_t>(expected.width));
  EXPECT_EQ(decoded.height, static_cast<std::uint32_t>(expected.height));
  const Canvas painted = render_scene(expected.scene, expected.width, expected.height);
  // Comparing inside EXPECT_TRUE keeps gtest from printing both pixel buffers on a mismatch.
  EXPECT_TRUE(decoded.rgb == rgb_bytes(painted)) << "pixels differ from the scene painted here";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, OrbisnapSnap,
    ::testing::Values(
        SnapCase{"no_arguments", {}, SceneKind::Combined, "orbisnap.png"},
        SnapCase{"combined_alone", {"--combined"}, SceneKind::Combined, "orbisnap.png"},
        SnapCase{"mp3_beats_an_earlier_video", {"--video", "--mp3"}, SceneKind::Mp3,
                 "orbisnap.png"},
        SnapCase{"video_beats_combined", {"--combined", "--video"}, SceneKind::Video,
                 "orbisnap.png"},
        SnapCase{"flags_only_as_whole_exact_arguments", {"--MP3", "--mp3x", "x--video", "-video"},
                 SceneKind::Combined, "orbisnap.png"},
        SnapCase{"first_of_two_paths", {"a.png", "b.png"}, SceneKind::Combined, "a.png"},
        SnapCase{"path_after_a_flag", {"--mp3", "shot.png"}, SceneKind::Mp3, "shot.png"},
        SnapCase{"bare_extension_is_a_path", {".png"}, SceneKind::Combined, ".png"},
        SnapCase{"too_short_or_wrong_ending_is_no_path", {"png", "x.pn", "x.png.txt"},
                 SceneKind::Combined, "orbisnap.png"},
        SnapCase{"upper_case_extension_is_no_path", {"shot.PNG"}, SceneKind::Combined,
                 "orbisnap.png"},
        SnapCase{"missing_directories_are_created", {"out/dir/x.png"}, SceneKind::Combined,
                 "out/dir/x.png"}),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

TEST_F(Orbisnap, HelpAndVersionPrintTheirLineAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // --help wins over --version in either order, and both win over scene flags and paths. Every
  // entry needs at least one argument, because the trace below reads args.front().
  const Case cases[] = {
      {{"--help", "--mp3", "h.png"}, kUsage},
      {{"--version", "--help"}, kUsage},
      {{"--help", "--version"}, kUsage},
      {{"--version"}, kVersion},
      {{"v.png", "--video", "--version"}, kVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Outcome result = run(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    // The cases share the fixture's one sandbox, which is not emptied between runs, so a file left
    // by an earlier case would show up here too.
    EXPECT_TRUE(written_files().empty());
  }
}

}  // namespace
}  // namespace tarnic
