// Writes the scene fuzzer's seeds from the widget registry: for every type TYPE a file
// FOLDER/TYPE.json with one widget of that type, its fields at their defaults but its lists empty
// (so that each seed fits the fuzzer's longest input), on a canvas small enough for it to paint.
// fuzz/run.sh adds them to the copy of the seed corpus, so that a new type is fuzzed with no edit.
// Files of those names are replaced; nothing else is touched.
//
//   scene_seeds FOLDER
//
// Exit status: 0 when every file was written, 1 when one could not be (the message names it and
// the files before it stay), 2 for a wrong command line.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"

namespace {

constexpr std::int32_t kCanvasWidth = 64;
constexpr std::int32_t kCanvasHeight = 48;

void empty_lists(tarnic::Widget& widget) {
  tarnic::for_each_field(widget, [](std::string_view, auto& value) {
    using T = std::remove_cvref_t<decltype(value)>;
    if constexpr (std::is_same_v<T, std::vector<float>> || std::is_same_v<T, std::vector<double>>) {
      value.clear();
    }
  });
}

/// A scene holding one widget of `type` over most of the canvas.
std::string seed_scene(const tarnic::WidgetType& type) {
  tarnic::SceneFile scene;
  scene.width = kCanvasWidth;
  scene.height = kCanvasHeight;
  std::unique_ptr<tarnic::Widget> widget =
      type.make(4, 4, kCanvasWidth - 8, kCanvasHeight - 8, 0);
  empty_lists(*widget);
  scene.widgets.push_back(std::move(widget));
  scene.ids.emplace_back("a");
  return tarnic::write_scene(scene);
}

bool write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scene_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  for (const tarnic::WidgetType& type : tarnic::widget_types()) {
    const std::filesystem::path file = folder / (std::string(type.name) + ".json");
    if (!write_text(file, seed_scene(type))) {
      std::fprintf(stderr, "scene_seeds: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
