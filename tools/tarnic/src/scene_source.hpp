#pragma once

// The SCENE operand of render, trace, scene and check: a built-in scene's name or the path of a
// scene file. A file named like a built-in is reached through a path such as ./mp3.

#include <string>
#include <string_view>

#include "tarnic/scene.hpp"
#include "tarnic/status.hpp"

namespace tarnic::tool {

/// Whether `operand` names a built-in scene rather than a file.
bool is_builtin_scene(std::string_view operand);

/// The name of the scene `operand` gives, without reading it: the built-in's name or the file's
/// stem, as `SceneFile::name` will be.
std::string scene_name(std::string_view operand);

/// Loads the built-in scene or reads the scene file; the error text is the scenes' own
/// "FILE:LINE:COLUMN: ..." for a bad file.
Status load_scene(std::string_view operand, SceneFile& scene);

}  // namespace tarnic::tool
