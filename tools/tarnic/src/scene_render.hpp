#pragma once

// How render and check turn a scene into a picture: with the canvas alone, or with the scene's
// texts drawn by tarnic-text (--text), so that both commands give the same pixels for a flag.

#include <functional>
#include <string_view>

#include "tarnic/canvas.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/status.hpp"

namespace tarnic::tool {

/// Paints a scene, after its events, onto a canvas of the scene's size that may hold an earlier
/// picture; the scene's palette must be active. May be called from several threads at once.
using SceneRenderer = std::function<void(SceneFile scene, Canvas& canvas)>;

/// The canvas alone, as `render_scene` paints it.
SceneRenderer canvas_renderer();

/// The texts too, in the font file `font_file` (DejaVu Sans as tarnic-text finds it where empty)
/// at the pixel size the widget layouts are drawn for, each scene on a canvas in the state of a
/// new one. An error names the font that cannot be loaded, or says that this build leaves
/// tarnic-text out; `out` is then unchanged.
Status text_renderer(SceneRenderer& out, std::string_view font_file = {});

}  // namespace tarnic::tool
