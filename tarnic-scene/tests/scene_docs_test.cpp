// The documentation's example scene files stay readable, and the JSON Schema editors use is the
// one the registry gives: every widget type and every field with its kind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_document.hpp"
#include "scene_schema.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"

namespace tarnic::detail {
namespace {

// Holds the files of the source tree's docs directory, found through a compile-time macro, against
// the library as built. The example tests parse scenes from disk and render one after another or
// inspect a widget. The schema tests compare the committed text with a newly generated one, then
// parse the committed file and walk its JSON. Those walks never see the generated string, so in
// update mode they check a new schema only after the comparison test has written it.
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
  // Without this, an empty directory would pass with nothing checked.
  EXPECT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) {
    SceneFile scene;
    const Status status = read_scene_file(file, scene);
    ASSERT_TRUE(status.ok()) << status.error();
    // The size is copied first because the scene is moved into the render below.
    const std::int32_t width = scene.width;
    const std::int32_t height = scene.height;
    // Named, so it lives through the render to the end of this iteration, and built while the
    // scene still holds its palette.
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
  // A widget of another type makes the reference cast throw, which fails the test.
  const auto& slider = dynamic_cast<const Mp3EqSlider&>(*scene.widgets[0]);
  EXPECT_EQ(slider.gain_db, -6.0);
  EXPECT_TRUE(slider.core().focused);
  EXPECT_EQ(slider.label, "250");
  EXPECT_EQ(scene.name, "eq-slider-focused");
}

// A missing or malformed file makes the parse throw, so the calling test fails rather than going
// on with an empty document.
nlohmann::json schema() {
  std::ifstream in(kDocs / "scene.schema.json");
  return nlohmann::json::parse(in);
}

// Only the exact value "1" turns updating on; unset, "0" and "true" all leave the file alone.
bool update_mode() {
  const char* update = std::getenv("TARNIC_UPDATE_GOLDENS");
  return update != nullptr && std::string_view(update) == "1";
}

// With TARNIC_UPDATE_GOLDENS=1 the generated schema replaces the committed one.
TEST(SceneSchema, IsTheOneTheRegistryGives) {
  const std::filesystem::path path = kDocs / "scene.schema.json";
  const std::string generated = scene_schema();
  // The temporary stream closes at the end of this statement, so the read below gets the complete
  // new text.
  if (update_mode()) std::ofstream(path, std::ios::binary) << generated;
  std::ifstream in(path, std::ios::binary);
  const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(committed == generated)
      << "docs/scene.schema.json differs from the registry's; regenerate it with "
         "TARNIC_UPDATE_GOLDENS=1 ctest -R SceneSchema";
}

TEST(SceneSchema, ListsTheWidgetTypesOfTheRegistry) {
  std::vector<std::string> names;
  for (const WidgetType& type : widget_types()) names.emplace_back(type.name);
  const nlohmann::json document = schema();
  const nlohmann::json& types = document.at("$defs").at("widget").at("properties").at("type");
  // Vectors compare in order, so the enum must also follow the registry's order.
  EXPECT_EQ(types.at("enum").get<std::vector<std::string>>(), names);
}

// Each array of the schema, found anywhere in it, with its "maxItems" or none.
void collect_arrays(const nlohmann::json& node, const std::string& path,
                    std::vector<std::pair<std::string, nlohmann::json>>& out) {
  // The object check comes first because value() throws on other nodes. A property that is itself
  // called "type" holds an object and so doesn't match.
  if (node.is_object() && node.value("type", nlohmann::json()) == "array") {
    out.emplace_back(path, node.value("maxItems", nlohmann::json()));
  }
  if (!node.is_structured()) return;
  // Array elements get their index as key, so a path can read "/a/0/b".
  for (const auto& [key, child] : node.items()) collect_arrays(child, path + "/" + key, out);
}

// The lists the reader caps say so: the widgets, the events and every list field (the palette's
// colours, the points and the channels are capped closer).
TEST(SceneSchema, CapsEveryListAsTheReaderDoes) {
  std::vector<std::pair<std::string, nlohmann::json>> arrays;
  collect_arrays(schema(), "", arrays);
  const std::set<std::string> capped_by_the_reader = {
      "/properties/widgets", "/properties/events", "/$defs/float_list", "/$defs/real_list"};
  std::set<std::string> found;
  for (const auto& [path, max_items] : arrays) {
    // A missing cap arrives as null and is skipped here, since converting it to a number below
    // would throw.
    if (!max_items.is_number_unsigned()) {
      ADD_FAILURE() << path << " has no maxItems";
      continue;
    }
    if (!capped_by_the_reader.contains(path)) {
      EXPECT_LT(max_items.get<std::size_t>(), kMaxJsonItems) << path;
      continue;
    }
    found.insert(path);
    EXPECT_EQ(max_items, kMaxJsonItems) << path;
  }
  // Catches an expected list that is gone or renamed, which the loop alone would pass over.
  EXPECT_EQ(found, capped_by_the_reader);
}

TEST(SceneSchema, GivesEachTypeTheFieldsOfTheRegistryWithTheirKinds) {
  const nlohmann::json document = schema();
  for (const WidgetType& type : widget_types()) {
    const nlohmann::json& properties =
        document.at("$defs").at(std::string(type.name)).at("properties");
    std::set<std::string> expected = {"type", "id"};
    for (const WidgetField& field : scene_fields(type)) {
      expected.emplace(field.name);
      const std::string kind = "#/$defs/" + std::string(field_type_name(field.type));
      // An absent field becomes an empty object and then an empty reference, so the failure names
      // the field instead of throwing.
      const nlohmann::json property =
          properties.value(std::string(field.name), nlohmann::json::object());
      EXPECT_EQ(property.value("$ref", ""), kind) << type.name << "." << field.name;
    }
    std::set<std::string> listed;
    for (const auto& [name, value] : properties.items()) listed.insert(name);
    // Equality works both ways: a property the registry lacks fails as well.
    EXPECT_EQ(listed, expected) << type.name;
  }
}

}  // namespace
}  // namespace tarnic::detail
