// The pictures under docs/ hold the pixels orbisnap paints for each scene, compressed as
// PngCompression::Best files, and are matched as goldens: by their pixels, so a change of
// compression cannot break them. A change to what any widget draws must be looked at and the
// pictures renewed on purpose: on a mismatch the rendering, a diff and the two side by side go
// to docs-actual/ in the build directory; TARNIC_UPDATE_GOLDENS=1 rewrites the pictures.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/scene.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/testing.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;

struct Picture {
  const char* file;
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

void PrintTo(const Picture& picture, std::ostream* os) { *os << picture.file; }

class DocsPictures : public ::testing::TestWithParam<Picture> {};

TEST_P(DocsPictures, HoldThePixelsTheSceneRenders) {
  const Picture& picture = GetParam();
  const Canvas rendered = test::render_scene(picture.build(), picture.width, picture.height);
  const fs::path golden = fs::path(TARNIC_SOURCE_DIR) / "docs" / picture.file;
  testing::GoldenOptions options;
  options.output_dir = fs::path(TARNIC_BINARY_DIR) / "docs-actual";
  const testing::GoldenResult result = testing::match_golden(rendered, golden, options);
  EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Scenes, DocsPictures,
                         ::testing::Values(Picture{"mp3.png", build_mp3_scene, 1024, 640},
                                           Picture{"video.png", build_video_scene, 1024, 640},
                                           Picture{"combined.png", build_combined_scene, 1536,
                                                   960}),
                         [](const auto& info) {
                           const std::string file = info.param.file;
                           return file.substr(0, file.find('.'));
                         });

}  // namespace
}  // namespace tarnic
