// The pictures under docs/ are what orbisnap writes for each scene. A change to what any widget
// draws must be looked at and the pictures renewed on purpose: on a mismatch the new rendering and
// a diff image go to docs-actual/ in the build directory.

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/options.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

namespace fs = std::filesystem;

// Each case paints a scene on a fresh canvas, encodes it as PNG and compares the bytes with the
// committed file. Equal bytes end the test at once. Otherwise the new rendering is written before
// the old file is decoded, so a missing, unreadable or differently sized old picture still leaves
// a rendering to look at and only costs the diff. The parameter list at the end supplies the file
// name, the scene builder and the canvas size.
constexpr Rgb kChanged = 0xFF00FF;

struct Picture {
  const char* file;
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Picture;
// a failing case is then shown by its file name instead of a dump of the struct's bytes.
void PrintTo(const Picture& picture, std::ostream* os) { *os << picture.file; }

Canvas render(const Picture& picture) {
  Canvas canvas(picture.width, picture.height);
  canvas.clear(0x111827);
  PaintContext context;
  // All widgets share one canvas and one context and are painted in scene order, so later widgets
  // cover earlier ones.
  for (const auto& widget : picture.build()) widget->paint(canvas, context);
  return canvas;
}

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty vector, which then counts as a mismatch and not as
  // an error of its own.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The committed picture's pixels, or nothing when it does not decode at the rendered size.
std::vector<Rgb> decode(const std::vector<std::uint8_t>& png, const Canvas& like) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return {};
  // Has to come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which computes the buffer from it: three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // The size is checked before any pixels are read, because diff_image indexes the old pixels by
  // positions in the rendering.
  const bool read = image.width == static_cast<std::uint32_t>(like.width()) &&
                    image.height == static_cast<std::uint32_t>(like.height()) &&
                    png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!read) return {};
  std::vector<Rgb> pixels;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    pixels.push_back(Rgb{rgb[i]} << 16 | Rgb{rgb[i + 1]} << 8 | rgb[i + 2]);
  }
  return pixels;
}

// Changed pixels in magenta over a dimmed copy of the old picture.
Canvas diff_image(const std::vector<Rgb>& old_pixels, const Canvas& rendered) {
  std::vector<Rgb> pixels(rendered.pixels().begin(), rendered.pixels().end());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The shift quarters each channel, and the mask drops the bits that slid in from the channel
    // above: 0x111827 becomes 0x044609, then 0x040609.
    pixels[i] = old_pixels[i] == pixels[i] ? (old_pixels[i] >> 2) & 0x3F3F3F : kChanged;
  }
  Canvas diff(rendered.width(), rendered.height());
  diff.draw_image(0, 0, diff.width(), diff.height(), pixels);
  return diff;
}

class DocsPictures : public ::testing::TestWithParam<Picture> {};

TEST_P(DocsPictures, MatchWhatTheSceneRendersByteForByte) {
  const Picture& picture = GetParam();
  const Canvas rendered = render(picture);
  // Here expected is the fresh encoding and actual holds the committed file's bytes.
  const std::vector<std::uint8_t> expected = detail::encode_png(rendered);
  const fs::path committed = fs::path(TARNIC_SOURCE_DIR) / "docs" / picture.file;
  const std::vector<std::uint8_t> actual = read_bytes(committed);
  if (actual == expected) return;

  const fs::path out = fs::path(TARNIC_BINARY_DIR) / "docs-actual";
  const std::string renewed = (out / picture.file).string();
  ASSERT_TRUE(write_png(renewed, rendered).ok());
  std::string message = committed.string() + " differs from the rendering, written to " + renewed;
  if (const std::vector<Rgb> old_pixels = decode(actual, rendered); !old_pixels.empty()) {
    const std::string diff = (out / ("diff-" + std::string(picture.file))).string();
    ASSERT_TRUE(write_png(diff, diff_image(old_pixels, rendered)).ok());
    message += "; changed pixels in magenta in " + diff;
  }
  ADD_FAILURE() << message << ". After an intended change, copy the rendering over the picture.";
}

INSTANTIATE_TEST_SUITE_P(Scenes, DocsPictures,
                         ::testing::Values(Picture{"mp3.png", build_mp3_scene, 1024, 640},
                                           Picture{"video.png", build_video_scene, 1024, 640},
                                           Picture{"combined.png", build_combined_scene, 1536,
                                                   960}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // extension is cut: "combined.png" gives "combined".
                           const std::string file = info.param.file;
                           return file.substr(0, file.find('.'));
                         });

}  // namespace
}  // namespace tarnic
