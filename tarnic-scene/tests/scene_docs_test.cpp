// The documentation's example scene files stay readable, and the JSON Schema editors use lists
// every widget type and every field of the field table with its kind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnic/mp3.hpp"
#include "tarnic/scene.hpp"
#include "widget_fields.hpp"

namespace tarnic::detail {
namespace {

const std::filesystem::path kDocs = std::filesystem::path(TARNIC_SOURCE_DIR) / "docs";

std::vector<std::filesystem::path> example_files() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kDocs / "scenes")) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  return files;
}

TEST(DocsExamples, AreReadAndPaintedOnTheirCanvas) {
  const std::vector<std::filesystem::path> files = example_files();
  EXPECT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) {
    SceneFile scene;
    const Status status = read_scene_file(file, scene);
    ASSERT_TRUE(status.ok()) << status.error();
    const std::int32_t width = scene.width;
    const std::int32_t height = scene.height;
    const ScopedPalette palette(scene.palette);
    const Canvas canvas = render_scene(std::move(scene));
    EXPECT_EQ(canvas.width(), width) << file;
    EXPECT_EQ(canvas.height(), height) << file;
  }
}

TEST(DocsExamples, GiveTheEqSliderItsGainAndFocus) {
  SceneFile scene;
  ASSERT_TRUE(read_scene_file(kDocs / "scenes" / "eq-slider-focused.json", scene).ok());
  ASSERT_EQ(scene.widgets.size(), 1u);
  const auto& slider = dynamic_cast<const Mp3EqSlider&>(*scene.widgets[0]);
  EXPECT_EQ(slider.gain_db, -6.0);
  EXPECT_TRUE(slider.core().focused);
  EXPECT_EQ(slider.label, "250");
  EXPECT_EQ(scene.name, "eq-slider-focused");
}

nlohmann::json schema() {
  std::ifstream in(kDocs / "scene.schema.json");
  return nlohmann::json::parse(in);
}

TEST(SceneSchema, ListsTheWidgetTypesOfTheTable) {
  std::vector<std::string> names;
  for (const WidgetType& type : widget_types()) names.emplace_back(type.name);
  const nlohmann::json document = schema();
  const nlohmann::json& types = document.at("$defs").at("widget").at("properties").at("type");
  EXPECT_EQ(types.at("enum").get<std::vector<std::string>>(), names);
}

TEST(SceneSchema, GivesEachTypeTheFieldsOfTheTableWithTheirKinds) {
  const nlohmann::json document = schema();
  for (const WidgetType& type : widget_types()) {
    const nlohmann::json& properties =
        document.at("$defs").at(std::string(type.name)).at("properties");
    std::set<std::string> expected = {"type", "id"};
    for (const FieldKind& field : field_kinds(type)) {
      expected.emplace(field.name);
      const std::string kind = "#/$defs/" + std::string(field.kind);
      const nlohmann::json property =
          properties.value(std::string(field.name), nlohmann::json::object());
      EXPECT_EQ(property.value("$ref", ""), kind) << type.name << "." << field.name;
    }
    std::set<std::string> listed;
    for (const auto& [name, value] : properties.items()) listed.insert(name);
    EXPECT_EQ(listed, expected) << type.name;
  }
}

}  // namespace
}  // namespace tarnic::detail
