#include <fcntl.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: orbisnap [out.png] [--mp3|--video|--combined]\n";
constexpr const char* kVersion = "orbisnap 0.1.0\n";

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Decoded {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
  std::string error;
};

Decoded decode_png(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
    decoded.error = image.message;
    return decoded;
  }
  image.format = PNG_FORMAT_RGB;
  decoded.width = image.width;
  decoded.height = image.height;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) {
    decoded.error = image.message;
  }
  png_image_free(&image);
  return decoded;
}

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
    default:
      return {build_combined_scene(), 1536, 960};
  }
}

// The scene painted the way the demo paints it, as the RGB bytes a decoder gives back.
std::vector<std::uint8_t> painted_rgb(const Expected& expected) {
  Canvas canvas(expected.width, expected.height);
  canvas.clear(0x111827);
  PaintContext context;
  for (const auto& widget : expected.scene) {
    widget->paint(canvas, context);
  }
  std::vector<std::uint8_t> rgb;
  for (const Rgb pixel : canvas.pixels()) {
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(pixel >> 16),
                           static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)});
  }
  return rgb;
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Each test runs the demo in a fresh, empty working directory; its console output is captured
// beside that directory so that the directory holds only what the demo wrote.
class Orbisnap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "tarnic-orbisnap-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    root_ = name;
    work_ = root_ / "work";
    fs::create_directory(work_);
  }
  void TearDown() override { fs::remove_all(root_); }

  Outcome run(std::vector<std::string> args) const {
    const std::string work = work_.string();
    const std::string out = (root_ / "stdout").string();
    const std::string err = (root_ / "stderr").string();
    std::vector<char*> argv{const_cast<char*>(TARNIC_ORBISNAP)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (::chdir(work.c_str()) == 0 && ::dup2(out_fd, 1) == 1 && ::dup2(err_fd, 2) == 2) {
        ::execv(argv[0], argv.data());
      }
      ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {};
    return {WEXITSTATUS(status), read_text(out), read_text(err)};
  }

  // Every regular file below the working directory, relative to it.
  std::set<std::string> written_files() const {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(work_)) {
      if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(work_).string());
    }
    return files;
  }

  fs::path root_;
  fs::path work_;
};

struct SnapCase {
  const char* name;
  std::vector<std::string> args;
  SceneKind scene;
  std::string path;
};

void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class OrbisnapSnap : public Orbisnap, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(OrbisnapSnap, PaintsTheChosenSceneToTheChosenPathAndSummarises) {
  const SnapCase& c = GetParam();
  const Expected expected = expected_scene(c.scene);
  const Outcome result = run(c.args);

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::to_string(expected.scene.size()) + " widgets -> " + c.path + " (" +
                            std::to_string(expected.width) + "x" +
                            std::to_string(expected.height) + ")\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(written_files(), std::set<std::string>{c.path});

  const Decoded decoded = decode_png(work_ / c.path);
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, static_cast<std::uint32_t>(expected.width));
  EXPECT_EQ(decoded.height, static_cast<std::uint32_t>(expected.height));
  EXPECT_TRUE(decoded.rgb == painted_rgb(expected)) << "pixels differ from the scene painted here";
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
    EXPECT_TRUE(written_files().empty());
  }
}

TEST_F(Orbisnap, UnwritablePathReportsTheQuotedWriterErrorWithStatus101) {
  std::ofstream(work_ / "blocker") << "x";
  // A directory in the file's place cannot be written even by root; its odd name shows the quoting.
  const std::string odd = "q\"\\\t\x01\xc2\x85.png";
  fs::create_directory(work_ / odd);
  struct Case {
    std::string path;
    std::string err;
  };
  const Case cases[] = {
      {"blocker/x.png", "write png: \"Not a directory (os error 20)\"\n"},
      {odd,
       "write png: \"cannot write screenshot q\\\"\\\\\\t\\u{1}\\u{85}.png: Is a directory "
       "(os error 21)\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome result = run({c.path});
    EXPECT_EQ(result.status, 101);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(written_files(), std::set<std::string>{"blocker"});
  }
}

}  // namespace
}  // namespace tarnic
