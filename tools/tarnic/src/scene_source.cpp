/*
 * Tries the operand as a built-in scene first and takes anything else for a file path, so a
 * built-in wins over a file of the same name.
 */
#include "scene_source.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace tarnic::tool {

bool is_builtin_scene(std::string_view operand) {
  const auto names = builtin_scene_names();
  return std::find(names.begin(), names.end(), operand) != names.end();
}

std::string scene_name(std::string_view operand) {
  if (is_builtin_scene(operand)) return std::string(operand);
  // Only directories and the last extension go: "a/b.x.json" gives "b.x".
  return std::filesystem::path(operand).stem().string();
}

Status load_scene(std::string_view operand, SceneFile& scene) {
  if (std::optional<SceneFile> builtin = builtin_scene(operand)) {
    scene = std::move(*builtin);
    return {};
  }
  return read_scene_file(std::filesystem::path(operand), scene);
}

}  // namespace tarnic::tool
