#pragma once

// The JSON Schema of scene files, its widget types and their fields taken from the registry.

#include <string>

namespace tarnic::detail {

/// The text of docs/scene.schema.json: the canvas, palette and events as the reader takes them,
/// and a definition for every type of the registry with its scene fields.
std::string scene_schema();

}  // namespace tarnic::detail
