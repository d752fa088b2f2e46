#pragma once

// The scenes of orbisnap with their canvas sizes, and the paint pass the driver runs.

#include <cstdint>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::bench {

struct SceneShape {
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

inline constexpr Rgb kBackground = 0x111827;
inline constexpr std::int32_t kCombinedWidth = 1536;
inline constexpr std::int32_t kCombinedHeight = 960;

inline void paint(const Scene& scene, Canvas& canvas) {
  PaintContext context;
  for (const auto& widget : scene) widget->paint(canvas, context);
}

// The picture orbisnap saves for a scene.
inline Canvas render(const Scene& scene, std::int32_t width, std::int32_t height) {
  Canvas canvas(width, height);
  canvas.clear(kBackground);
  paint(scene, canvas);
  return canvas;
}

}  // namespace tarnic::bench
