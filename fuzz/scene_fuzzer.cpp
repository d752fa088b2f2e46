// parse_scene of any text: it either fails with "FILE:LINE:COLUMN: ..." and leaves the scene as
// it was, or reads a scene that writes to a text which reads back and writes again the same. A
// small canvas is also painted after its events.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support.hpp"
#include "tarnic/scene.hpp"

namespace tarnic::fuzz {
namespace {

// Canvases up to this many pixels are painted too, so that the events run.
constexpr std::int64_t kPaintedPixels = 1 << 14;

void check_scene(std::string_view text) {
  SceneFile scene;
  const Status status = parse_scene(text, "f.json", scene);
  if (!status.ok()) {
    expect(status.error().starts_with("f.json:"), "an error names the file");
    expect(scene.widgets.empty() && scene.events.empty(), "a failed read changes nothing");
    return;
  }
  expect(scene.ids.size() == scene.widgets.size(), "an id for every widget");
  const std::string written = write_scene(scene);
  SceneFile again;
  const Status reread = parse_scene(written, "f.json", again);
  expect(reread.ok(), "a written scene reads back");
  expect(write_scene(again) == written, "a written scene writes again the same");
  if (std::int64_t{scene.width} * scene.height <= kPaintedPixels) {
    const ScopedPalette palette(scene.palette);
    (void)render_scene(std::move(scene));
  }
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarnic::fuzz::check_scene(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
