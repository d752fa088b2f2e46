// Writes each built-in scene as a scene file NAME.json into the directory given, for the schema
// test to validate.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tarnic/scene.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_builtin_scenes DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  for (const std::string_view name : tarnic::builtin_scene_names()) {
    std::ofstream out(directory / (std::string(name) + ".json"), std::ios::binary);
    out << tarnic::write_scene(*tarnic::builtin_scene(name));
    if (!out.flush()) {
      std::cerr << "cannot write " << (directory / name).string() << ".json\n";
      return 1;
    }
  }
  return 0;
}
