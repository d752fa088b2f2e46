#pragma once

// The scenes of orbisnap with their canvas sizes, painted as the tests paint them.

#include <cstdint>

#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::bench {

struct SceneShape {
  Scene (*build)();
  std::int32_t width;
  std::int32_t height;
};

using test::paint_scene;
using test::render_scene;

inline constexpr Rgb kBackground = test::kSceneBackground;
inline constexpr std::int32_t kCombinedWidth = 1536;
inline constexpr std::int32_t kCombinedHeight = 960;

}  // namespace tarnic::bench
