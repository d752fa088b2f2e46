#pragma once

// A scene laid out and painted the way orbisnap paints it: the canvas cleared to the background,
// then every widget in paint order with one paint context.

#include <cstdint>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::test {

inline constexpr Rgb kSceneBackground = 0x111827;

inline void paint_scene(const Scene& scene, Painter& painter) {
  PaintContext context;
  for (const auto& widget : scene) {
    const WidgetCore& core = widget->core();
    painter.begin_widget(core.x, core.y, core.w, core.h);
    widget->paint(painter, context);
    painter.end_widget();
  }
}

/// The picture orbisnap saves for `scene`.
inline Canvas render_scene(const Scene& scene, std::int32_t width, std::int32_t height) {
  Canvas canvas(width, height);
  canvas.clear(kSceneBackground);
  paint_scene(scene, canvas);
  return canvas;
}

/// Whether two widget rectangles share a pixel.
inline bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

}  // namespace tarnic::test
