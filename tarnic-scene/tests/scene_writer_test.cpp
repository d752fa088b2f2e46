// Writing scenes: each value in the form that reads back exactly, fields in the registry's order,
// texts escaped, palettes with their channels, lines within 100 columns.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tarnic/mp3.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Searches the described fields in order and returns a copy of the first match's JSON text. An
// absent name gives "(none)", which is not valid JSON, so a comparison with a real value fails
// instead of passing by accident.
std::string field(const Widget& widget, std::string_view name) {
  for (const auto& [field_name, value] : describe_fields(widget)) {
    if (field_name == name) return value;
  }
  return "(none)";
}

TEST(DescribeFields, ListsAWidgetsFieldsInSceneFileOrder) {
  // Only the box is given, so the other values are the widget's defaults. Values are JSON text,
  // which is why strings keep their quotes.
  const Mp3EqSlider slider(1, -2, 80, 176);
  const Fields expected = {
      {"x", "1"},          {"y", "-2"},           {"w", "80"},         {"h", "176"},
      {"label", "\"1k\""}, {"gain_db", "0"},      {"clicks", "0"},     {"accent", "\"#38BDF8\""},
      {"text", "\"\""},    {"description", "\"\""}, {"name", "\"Mp3EqSlider\""},
      {"value", "0"},      {"min", "0"},          {"max", "100"},      {"step", "1"},
      {"visible", "true"}, {"enabled", "true"},   {"focused", "false"}, {"pressed", "false"},
      {"hovered", "false"}};
  EXPECT_EQ(describe_fields(slider), expected);
}

// Every type's widgets are written with exactly the registry's fields, in its order.
TEST(DescribeFields, ListsTheRegistrysFieldsOfEveryType) {
  for (const WidgetType& type : widget_types()) {
    std::vector<std::string> expected;
    for (const WidgetField& each : scene_fields(type)) expected.emplace_back(each.name);
    std::vector<std::string> written;
    // Before C++23 the made widget is destroyed before the loop body runs, so the body may read
    // only the returned list.
    for (const auto& [name, value] : describe_fields(*type.make(0, 0, 8, 8, 0))) {
      written.push_back(name);
    }
    EXPECT_EQ(written, expected) << type.name;
  }
}

struct RealCase {
  double value;
  std::string_view text;
};

// Compares text, since -0.0 equals 0.0 and NaN equals nothing as numbers. Shortest means the
// fewest digits that read back to the same double: the smallest denormal, about 4.94e-324, needs
// only "5e-324". JSON has no numbers for NaN and the infinities, hence the strings; NaN loses its
// sign.
TEST(DescribeFields, WritesRealsShortestAndTheSpecialOnesAsStrings) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const RealCase cases[] = {
      {0.1, "0.1"},
      {-0.0, "-0.0"},
      {1e21, "1e+21"},
      {123456789012345680.0, "123456789012345680"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "\"nan\""},
      {-std::numeric_limits<double>::quiet_NaN(), "\"nan\""},
      {kInf, "\"inf\""},
      {-kInf, "\"-inf\""},
  };
  for (const RealCase& real_case : cases) {
    Mp3EqSlider slider(0, 0, 1, 1);
    slider.gain_db = real_case.value;
    EXPECT_EQ(field(slider, "gain_db"), real_case.text) << real_case.text;
  }
}

// Widening 0.1F to double first would give 0.10000000149011612, so the digits must be chosen for
// float. A nonzero top byte makes the colour eight digits long, against six for the slider's
// "#38BDF8".
TEST(DescribeFields, WritesFloatsShortestForTheFloatAndColoursWithTheirTopByte) {
  Mp3Waveform waveform(0, 0, 1, 1);
  waveform.samples = {0.1F, -0.0F, std::numeric_limits<float>::denorm_min(), 16777216.0F};
  waveform.accent = 0xFF00FF00;
  EXPECT_EQ(field(waveform, "samples"), "[0.1, -0.0, 1e-45, 16777216]");
  EXPECT_EQ(field(waveform, "accent"), "\"#FF00FF00\"");
}

TEST(DescribeFields, EscapesTextsAndReplacesBytesThatAreNotUtf8) {
  Mp3PlaylistRow row(0, 0, 1, 1);
  row.title = "a\"b\\c\n\t\x01\x7F \xC3\xA9 \xF0\x9F\x8E\xB5";
  row.artist = "\xC3 \xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80 \xE2\x82";
  EXPECT_EQ(field(row, "title"), "\"a\\\"b\\\\c\\n\\t\\u0001\x7F \xC3\xA9 \xF0\x9F\x8E\xB5\"");
  EXPECT_EQ(field(row, "artist"),
            "\"\\uFFFD \\uFFFD\\uFFFD\\uFFFD \\uFFFD\\uFFFD \\uFFFD\\uFFFD\\uFFFD\\uFFFD "
            "\\uFFFD\\uFFFD\"");
}

// Uses EXPECT because ASSERT cannot return from a non-void function. After a failed parse the
// caller still gets a scene, so it must check sizes and optionals before reaching into them.
SceneFile read_back(const SceneFile& scene) {
  SceneFile again;
  const Status status = parse_scene(write_scene(scene), "again.json", again);
  EXPECT_TRUE(status.ok()) << status.error() << "\n" << write_scene(scene);
  return again;
}

TEST(WriteScene, KeepsThePaletteWithChannelsBeyondAByte) {
  SceneFile scene;
  scene.width = 2;
  scene.height = 3;
  scene.background = 0x01020304;
  Palette palette;
  palette.name = "Odd \"one\"";
  palette.dark = true;
  palette.colors[0] = {255, 0, 16};
  // None of these channels fits in a byte, so a hex colour could not hold them; the last check
  // looks for the array form.
  palette.colors[5] = {-1, 256, 2147483647};
  palette.colors[17] = {1, 2, 3};
  scene.palette = palette;
  const SceneFile again = read_back(scene);
  ASSERT_TRUE(again.palette.has_value());
  EXPECT_EQ(again.palette->name, palette.name);
  EXPECT_TRUE(again.palette->dark);
  EXPECT_EQ(again.palette->colors, palette.colors);
  EXPECT_EQ(again.background, 0x01020304u);
  EXPECT_NE(write_scene(scene).find("[-1, 256, 2147483647]"), std::string::npos);
}

TEST(WriteScene, KeepsEveryTextByteThatIsUtf8AndTheIds) {
  SceneFile scene;
  scene.width = 1;
  scene.height = 1;
  auto badge = std::make_unique<VidTimestampBadge>(0, 0, 1, 1);
  // The explicit length of 13 bytes keeps the text past its NUL; without it the string would end
  // after "nul ".
  badge->common.text = std::string("nul \0 and \xE2\x82\xAC", 13);
  scene.widgets.push_back(std::move(badge));
  scene.ids = {"clock \"one\""};
  const SceneFile again = read_back(scene);
  ASSERT_EQ(again.widgets.size(), 1u);
  EXPECT_EQ(again.widgets[0]->core().text, scene.widgets[0]->core().text);
  EXPECT_EQ(again.ids, scene.ids);
}

TEST(WriteScene, KeepsItsLinesWithin100Columns) {
  std::istringstream lines(write_scene(*builtin_scene("combined")));
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_LE(line.size(), 100u) << line;
  }
  // Guards against a nearly empty text, which would pass the width check with few lines tested.
  EXPECT_GT(count, 26u);
}

}  // namespace
}  // namespace tarnic
