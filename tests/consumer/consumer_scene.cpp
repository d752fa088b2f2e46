// A host that keeps its widget states as scene files: it writes a built-in scene, reads the text
// back, applies its events and checks that the picture is the built-in one's.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "tarnic/png.hpp"
#include "tarnic/scene.hpp"

int main(int argc, char** argv) {
  std::optional<tarnic::SceneFile> builtin = tarnic::builtin_scene("mp3");
  if (!builtin) return 1;
  const std::string text = tarnic::write_scene(*builtin);
  tarnic::SceneFile scene;
  if (const tarnic::Status read = tarnic::parse_scene(text, "mp3.json", scene); !read.ok()) {
    std::fprintf(stderr, "%s\n", read.error().c_str());
    return 1;
  }
  const tarnic::ScopedPalette palette(scene.palette);
  const tarnic::Canvas canvas = tarnic::render_scene(std::move(scene));
  const tarnic::Canvas expected = tarnic::render_scene(std::move(*builtin));
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (std::int32_t x = 0; x < canvas.width(); ++x) {
      if (canvas.pixel(x, y) != expected.pixel(x, y)) {
        std::fprintf(stderr, "the scene read back paints (%d, %d) otherwise\n", x, y);
        return 1;
      }
    }
  }
  const char* path = argc > 1 ? argv[1] : "scene.png";
  if (const tarnic::Status saved = tarnic::write_png(path, canvas); !saved.ok()) {
    std::fprintf(stderr, "%s\n", saved.error().c_str());
    return 1;
  }
  std::printf("%zu bytes of scene file -> %s\n", text.size(), path);
}
