// The pictures under docs/ hold the pixels orbisnap paints for each scene, compressed as
// PngCompression::Best files, and are compared by their pixels, so a change of compression cannot
// break them. A change to what any widget draws must be looked at and the pictures renewed on
// purpose: on a mismatch the new rendering and a diff image go to docs-actual/ in the build
// directory.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pixels.hpp"
#include "support/png_decode.hpp"
#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;
using test::packed_pixels;

constexpr Rgb kChanged = 0xFF00FF;

struct Picture {
  const char* file;
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

void PrintTo(const Picture& picture, std::ostream* os) { *os << picture.file; }

// Whether the committed picture decodes at the rendered size, so that a diff can be drawn.
bool comparable(const test::Decoded& old_picture, const Canvas& rendered) {
  return old_picture.error.empty() &&
         old_picture.width == static_cast<std::uint32_t>(rendered.width()) &&
         old_picture.height == static_cast<std::uint32_t>(rendered.height());
}

// Changed pixels in magenta over a dimmed copy of the old picture.
Canvas diff_image(const std::vector<std::uint8_t>& old_rgb, const Canvas& rendered) {
  std::vector<Rgb> pixels = packed_pixels(rendered);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgb old = Rgb{old_rgb[3 * i]} << 16 | Rgb{old_rgb[3 * i + 1]} << 8 | old_rgb[3 * i + 2];
    pixels[i] = old == pixels[i] ? (old >> 2) & 0x3F3F3F : kChanged;
  }
  Canvas diff(rendered.width(), rendered.height());
  diff.draw_image(0, 0, diff.width(), diff.height(), pixels);
  return diff;
}

class DocsPictures : public ::testing::TestWithParam<Picture> {};

TEST_P(DocsPictures, HoldThePixelsTheSceneRenders) {
  const Picture& picture = GetParam();
  const Canvas rendered = test::render_scene(picture.build(), picture.width, picture.height);
  const fs::path committed = fs::path(TARNIC_SOURCE_DIR) / "docs" / picture.file;
  const test::Decoded old = test::decode_png(committed);
  if (comparable(old, rendered) && old.rgb == test::rgb_bytes(rendered)) return;

  const PngOptions best{PngCompression::Best};
  const fs::path out = fs::path(TARNIC_BINARY_DIR) / "docs-actual";
  const std::string renewed = (out / picture.file).string();
  ASSERT_TRUE(write_png(renewed, rendered, best).ok());
  std::string message = committed.string() + " differs from the rendering, written to " + renewed;
  if (comparable(old, rendered)) {
    const std::string diff = (out / ("diff-" + std::string(picture.file))).string();
    ASSERT_TRUE(write_png(diff, diff_image(old.rgb, rendered), best).ok());
    message += "; changed pixels in magenta in " + diff;
  } else if (!old.error.empty()) {
    message += " (" + old.error + ")";
  }
  ADD_FAILURE() << message << ". After an intended change, copy the rendering over the picture.";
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
