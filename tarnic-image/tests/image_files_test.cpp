// tarnic-image's write_png saves as the core's does: the same parents created, the same refusals
// and error texts, whatever the compression.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.hpp"
#include "tarnic/image.hpp"
#include "tarnic/png.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;

// Each test runs once per compression on a fresh fixture, so a path written under one is created
// anew under the next.
class ImageFiles : public ::testing::TestWithParam<PngCompression> {
 protected:
  test::ScratchDir scratch_{"tarnic-image-files"};
  // Built from `scratch_`, so it must stay declared after it: members initialise in declaration
  // order.
  const fs::path dir_ = scratch_.path();
  const Canvas canvas_{3, 2, 0x38BDF8};
};

TEST_P(ImageFiles, CreatesParentsAndWritesAFileThatReadsBack) {
  // The test makes neither `a` nor `b`, so the write succeeds only if `write_png` creates both.
  const std::string path = (dir_ / "a" / "b" / "shot.png").string();
  ASSERT_TRUE(write_png(path, canvas_, {GetParam()}).ok());
  Image image;
  ASSERT_TRUE(read_png(path, image).ok());
  EXPECT_EQ(image, (Image{3, 2, std::vector<Rgb>(6, 0x38BDF8)}));
}

TEST_P(ImageFiles, RefusesAsTheCoreWriterDoes) {
  // The temporary stream closes at the end of the statement, leaving a regular file where the
  // first path needs a directory.
  std::ofstream(dir_ / "file") << "not a directory";
  // The NUL is appended as a counted string, since a literal would end at it and lose ".png".
  const std::string paths[] = {(dir_ / "file" / "shot.png").string(),
                               (dir_ / "nul").string() + std::string(1, '\0') + ".png"};
  for (const std::string& path : paths) {
    // Without options this is the core's writer, whose error text sets the expectation.
    const Status core = write_png(path, canvas_);
    const Status image = write_png(path, canvas_, {GetParam()});
    ASSERT_FALSE(core.ok());
    EXPECT_FALSE(image.ok());
    EXPECT_EQ(image.error(), core.error());
  }
}

INSTANTIATE_TEST_SUITE_P(Compressions, ImageFiles,
                         ::testing::Values(PngCompression::Stored, PngCompression::Fast,
                                           PngCompression::Best),
                         [](const auto& info) {
                           // Every case returns `std::string` so that the lambda's deduced return
                           // type agrees.
                           switch (info.param) {
                             case PngCompression::Stored: return std::string("stored");
                             case PngCompression::Fast: return std::string("fast");
                             default: return std::string("best");
                           }
                         });

}  // namespace
}  // namespace tarnic
