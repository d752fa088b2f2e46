// The three scenes orbisnap paints, as scene files.

#include <array>

#include "tarnic/mp3.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

// Matches a name to its widget builder and canvas size, and `scene_of` wraps the widgets in a
// `SceneFile` with no palette, events or check; a name added here also needs its own branch in
// `builtin_scene`.
constexpr std::array<std::string_view, 3> kBuiltinNames = {"mp3", "video", "combined"};
constexpr Rgb kBuiltinBackground = 0x111827;

SceneFile scene_of(std::string_view name, Scene widgets, std::int32_t width,
                   std::int32_t height) {
  SceneFile scene;
  scene.name = std::string(name);
  scene.width = width;
  scene.height = height;
  scene.background = kBuiltinBackground;
  // Sized before `widgets` is moved from: `ids` needs one entry per widget, each empty here.
  scene.ids.resize(widgets.size());
  scene.widgets = std::move(widgets);
  return scene;
}

}  // namespace

// The span views a constant with static storage, so it stays valid after the call.
std::span<const std::string_view> builtin_scene_names() noexcept { return kBuiltinNames; }

std::optional<SceneFile> builtin_scene(std::string_view name) {
  if (name == "mp3") return scene_of(name, build_mp3_scene(), 1024, 640);
  if (name == "video") return scene_of(name, build_video_scene(), 1024, 640);
  if (name == "combined") return scene_of(name, build_combined_scene(), 1536, 960);
  return std::nullopt;
}

}  // namespace tarnic
