// One field set from its JSON text, as an editor of a hosted scene sets it: accepted and refused
// exactly as the scene reader accepts and refuses the same value in a file, with its words.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"

namespace tarnic {
namespace {

struct FieldValue {
  std::string_view type;
  std::string_view field;
  std::string_view value;  // JSON, as a scene file would give it
};

void PrintTo(const FieldValue& c, std::ostream* out) {
  *out << c.type << "." << c.field << " = " << c.value;
}

const FieldValue kValues[] = {
    {"Mp3EqSlider", "gain_db", "-3.25"},
    {"Mp3EqSlider", "gain_db", "\"nan\""},
    {"Mp3EqSlider", "gain_db", "1e400"},
    {"Mp3EqSlider", "gain_db", "\"loud\""},
    {"Mp3EqSlider", "accent", "\"#ff8800\""},
    {"Mp3EqSlider", "accent", "\"#ff88\""},
    {"Mp3EqSlider", "clicks", "-1"},
    {"Mp3EqSlider", "clicks", "4294967295"},
    {"Mp3EqSlider", "clicks", "4294967296"},
    {"Mp3EqSlider", "clicks", "2.5"},
    {"Mp3EqSlider", "y", "1e3"},
    {"Mp3EqSlider", "focused", "true"},
    {"Mp3EqSlider", "focused", "1"},
    {"Mp3EqSlider", "text", "\"\\u00e9t\\u00e9\""},
    {"Mp3EqSlider", "text", "12"},
    {"Mp3TransportButton", "kind", "2"},
    {"Mp3TransportButton", "kind", "256"},
    {"Mp3Waveform", "samples", "[0.5, -1, \"inf\"]"},
    {"Mp3Waveform", "samples", "[0.5, \"x\"]"},
    {"Mp3Waveform", "samples", "0.5"},
    {"VidSeekBar", "position", "0.75"},
    {"VidTimestampBadge", "seconds", "18446744073709551615"},
};

// A scene file whose one widget of `type` gives `field` the value `value`.
std::string scene_with(const FieldValue& c) {
  const WidgetType& type = *find_widget_type(c.type);
  std::string widget = "{\"type\": \"" + std::string(c.type) + "\", \"x\": 0, ";
  if (c.field != "y") widget += "\"y\": 0, ";
  widget += "\"w\": 80, \"h\": 30, ";
  if (type.takes_kind() && c.field != "kind") widget += "\"kind\": 0, ";
  widget += "\"" + std::string(c.field) + "\": " + std::string(c.value) + "}";
  return "{\"width\": 100, \"height\": 100, \"widgets\": [" + widget + "]}";
}

std::unique_ptr<Widget> fresh(std::string_view type_name) {
  return find_widget_type(type_name)->make(0, 0, 80, 30, 0);
}

// The reader's message without the "FILE:LINE:COLUMN: " that locates it in a file.
std::string unlocated(const std::string& error) {
  std::size_t colons = 0;
  std::size_t at = 0;
  while (colons < 3 && (at = error.find(':', at)) != std::string::npos) {
    ++at;
    ++colons;
  }
  return error.substr(at + 1);
}

class SetField : public testing::TestWithParam<FieldValue> {};

TEST_P(SetField, AcceptsAndRefusesAsTheSceneReaderWithItsMessage) {
  const FieldValue& c = GetParam();
  SceneFile read;
  const Status from_file = parse_scene(scene_with(c), "edit.json", read);
  std::unique_ptr<Widget> widget = fresh(c.type);
  const auto before = describe_fields(*widget);
  const Status set = set_field(*widget, c.field, c.value, "widgets[0]");
  ASSERT_EQ(set.ok(), from_file.ok()) << (set.ok() ? from_file.error() : set.error());
  if (set.ok()) {
    EXPECT_EQ(describe_fields(*widget), describe_fields(*read.widgets[0]));
  } else {
    // Text that is not JSON is refused before the reader sees it, and named after the field.
    std::string expected = unlocated(from_file.error());
    if (expected.starts_with("not JSON")) {
      expected = "widgets[0]." + std::string(c.field) + ": " + expected;
    }
    EXPECT_EQ(set.error(), expected);
    EXPECT_EQ(describe_fields(*widget), before) << "a refused value changes nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SetField, testing::ValuesIn(kValues));

TEST(SetFieldErrors, NameTheFieldAndSuggestAKnownOne) {
  std::unique_ptr<Widget> widget = fresh("Mp3EqSlider");
  EXPECT_EQ(set_field(*widget, "gain_dbb", "1", "widgets[4]").error(),
            "widgets[4]: unknown field \"gain_dbb\" of Mp3EqSlider; did you mean \"gain_db\"?");
  EXPECT_EQ(set_field(*widget, "type", "\"VidSeekBar\"", "widgets[4]").error(),
            "widgets[4]: unknown field \"type\" of Mp3EqSlider");
  EXPECT_EQ(set_field(*widget, "gain_db", "loud", "widgets[4]").error().rfind(
                "widgets[4].gain_db: not JSON: ", 0),
            0u);
  EXPECT_FALSE(set_field(*widget, "gain_db", "1 2", "widgets[4]").ok());
  EXPECT_FALSE(set_field(*widget, "gain_db", "", "widgets[4]").ok());
}

}  // namespace
}  // namespace tarnic
