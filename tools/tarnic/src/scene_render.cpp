#include "scene_render.hpp"

#include <string>
#include <utility>

#ifdef TARNIC_TOOL_TEXT
#include "tarnic/text.hpp"
#endif

namespace tarnic::tool {
namespace {

#ifdef TARNIC_TOOL_TEXT
// A canvas cannot forget the font an earlier scene set, and the widths of texts read it: a canvas
// holding one is replaced, any other cleared and given a new canvas's colour and line width.
void start_as_new(const SceneFile& scene, Canvas& canvas) {
  if (canvas.font()) {
    canvas = Canvas(scene.width, scene.height, scene.background);
    return;
  }
  canvas.reset_clip();
  canvas.clear(scene.background);
  canvas.set_color(0);
  canvas.set_line_width(1);
}

Status load_typeface(std::string_view font_file, Typeface& typeface) {
  if (font_file.empty()) return Typeface::load_default(kDefaultPixelSize, typeface);
  return Typeface::load(font_file, kDefaultPixelSize, typeface);
}
#endif

}  // namespace

SceneRenderer canvas_renderer() {
  return [](SceneFile scene, Canvas& canvas) { render_scene(std::move(scene), canvas); };
}

Status text_renderer([[maybe_unused]] SceneRenderer& out,
                     [[maybe_unused]] std::string_view font_file) {
#ifdef TARNIC_TOOL_TEXT
  Typeface typeface;
  if (Status loaded = load_typeface(font_file, typeface); !loaded.ok()) return loaded;
  out = [typeface = std::move(typeface)](SceneFile scene, Canvas& canvas) {
    start_as_new(scene, canvas);
    TextPainter painter(canvas, typeface);
    paint_scene(std::move(scene), painter);
  };
  return {};
#else
  return Status::failure("--text needs tarnic-text, which this build of tarnic leaves out");
#endif
}

}  // namespace tarnic::tool
