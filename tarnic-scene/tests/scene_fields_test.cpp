// The registry's fields read from a scene file per widget type: every field of every type set to a
// value its default is not, each kind at its edges, and checked field by field.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tarnic/mp3.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

// Checks that a scene file's JSON values arrive in the right members of a widget, with one JSON
// file per entry of kCases. For each entry, read_case loads the file, expect_core checks the
// shared part, and the entry's function casts the widget to its concrete type and checks the rest.
// Two further tests run over the same table: one compares the widget read with a fresh one from
// the registry, the other writes the scene and parses it back. The last test ties the table to the
// registry, so a new type needs both an entry here and a JSON file of the same name.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();

// [0.1, -1, "inf", "-inf", "nan", 3.4028235e38, 1e-45, -0.0, 16777217, 1e-50]: each number to
// the nearest float, below the smallest float to zero.
void expect_samples(const std::vector<float>& samples) {
  // The size has to be settled before the indexing below. A failed ASSERT leaves only this helper,
  // and the calling test goes on with its other checks.
  ASSERT_EQ(samples.size(), 10u);
  // The F suffix matters: 0.1 as a double is a different number from the nearest float, so
  // comparing with plain 0.1 would fail.
  EXPECT_EQ(samples[0], 0.1F);
  EXPECT_EQ(samples[1], -1.0F);
  EXPECT_EQ(samples[2], kFloatInf);
  EXPECT_EQ(samples[3], -kFloatInf);
  // NaN is unequal to itself, so EXPECT_EQ could never pass here.
  EXPECT_TRUE(std::isnan(samples[4]));
  EXPECT_EQ(samples[5], FLT_MAX);
  // The smallest positive float is about 1.4e-45. 1e-45 lies nearer to it than to zero, so it
  // rounds up instead of vanishing.
  EXPECT_EQ(samples[6], std::numeric_limits<float>::denorm_min());
  // -0.0 == 0.0F holds, so the comparison alone would accept a lost sign; signbit tells the two
  // zeros apart.
  EXPECT_TRUE(samples[7] == 0.0F && std::signbit(samples[7]));
  // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218. The tie goes to the
  // even significand, which gives 16777216.
  EXPECT_EQ(samples[8], 16777216.0F);
  EXPECT_EQ(samples[9], 0.0F);
}

// [0.5, "nan", -2, 1e300, 5e-324].
void expect_bars(const std::vector<double>& bars) {
  ASSERT_EQ(bars.size(), 5u);
  EXPECT_EQ(bars[0], 0.5);
  EXPECT_TRUE(std::isnan(bars[1]));
  EXPECT_EQ(bars[2], -2.0);
  EXPECT_EQ(bars[3], 1e300);
  // 5e-324 is the shortest way to write the smallest positive double, about 4.94e-324, and it must
  // not be flushed to zero.
  EXPECT_EQ(bars[4], std::numeric_limits<double>::denorm_min());
}

// Every file gives the WidgetCore the same values.
void expect_core(const WidgetCore& core) {
  EXPECT_EQ(core.x, INT32_MIN);
  EXPECT_EQ(core.y, INT32_MAX);
  // An empty width and a negative height are expected back as written: reading neither clamps nor
  // refuses them.
  EXPECT_EQ(core.w, 0);
  EXPECT_EQ(core.h, -1);
  EXPECT_EQ(core.text, "core text");
  EXPECT_EQ(core.description, "about it");
  EXPECT_EQ(core.name, "Renamed");
  EXPECT_EQ(core.value, -1.5);
  EXPECT_EQ(core.min, -kInf);
  EXPECT_EQ(core.max, 1e9);
  EXPECT_EQ(core.step, 0.125);
  EXPECT_FALSE(core.visible);
  EXPECT_FALSE(core.enabled);
  EXPECT_TRUE(core.focused);
  EXPECT_TRUE(core.pressed);
  EXPECT_TRUE(core.hovered);
}

// The type string serves twice, as the registry name and as the stem of the JSON file. The check
// is a plain function pointer, which works because the lambdas in kCases capture nothing.
struct FieldCase {
  std::string_view type;
  void (*expect_own_fields)(const Widget& widget);
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its type name
// instead of a dump of the struct's bytes.
void PrintTo(const FieldCase& field_case, std::ostream* out) { *out << field_case.type; }

// Each function casts by reference, so a widget of another type throws std::bad_cast instead of
// giving a null pointer. Apart from the first entry's maximum, the click counts run from 1 to 23,
// so no two files share a value and a file read for the wrong type shows up.
const FieldCase kCases[] = {
    {"Mp3EqSlider",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3EqSlider&>(widget);
       // The minus is U+2212, not the ASCII hyphen, and the quotation marks are part of the text.
       EXPECT_EQ(w.label, "\u2212" "6 dB \"low\"");
       EXPECT_EQ(w.gain_db, -6.0);
       EXPECT_EQ(w.clicks, 4294967295u);
       // The top byte, 0x12, has to survive along with the three colour bytes; 0xABCDEF in the
       // next case leaves it zero.
       EXPECT_EQ(w.accent, 0x12345678u);
     }},
    {"Mp3VuMeter",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3VuMeter&>(widget);
       EXPECT_TRUE(std::isnan(w.level));
       EXPECT_EQ(w.peak, kInf);
       EXPECT_EQ(w.clicks, 1u);
       EXPECT_EQ(w.accent, 0xABCDEFu);
     }},
    {"Mp3Waveform",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3Waveform&>(widget);
       expect_samples(w.samples);
       EXPECT_EQ(w.playhead, -kInf);
       EXPECT_EQ(w.clicks, 2u);
       EXPECT_EQ(w.accent, 0xFFu);
     }},
    {"Mp3SpectrumBars",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3SpectrumBars&>(widget);
       expect_bars(w.bars);
       EXPECT_EQ(w.clicks, 3u);
       EXPECT_EQ(w.accent, 0u);
     }},
    {"Mp3Crossfader",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3Crossfader&>(widget);
       // The sign is checked separately because -0.0 compares equal to 0.0.
       EXPECT_TRUE(w.position == 0.0 && std::signbit(w.position));
       EXPECT_EQ(w.clicks, 4u);
       EXPECT_EQ(w.accent, 0xFFFFFFu);
     }},
    {"Mp3PlaylistRow",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3PlaylistRow&>(widget);
       EXPECT_TRUE(w.title.empty());
       EXPECT_EQ(w.artist, "tab\there");
       EXPECT_EQ(w.duration, "\u00e9t\u00e9");
       EXPECT_EQ(w.clicks, 5u);
       EXPECT_EQ(w.track_number, INT32_MIN);
       EXPECT_EQ(w.accent, 0x010203u);
       EXPECT_FALSE(w.playing);
       EXPECT_FALSE(w.selected);
     }},
    {"Mp3AlbumArtTile",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3AlbumArtTile&>(widget);
       EXPECT_EQ(w.title, "Night Bus");
       EXPECT_EQ(w.clicks, 6u);
       EXPECT_EQ(w.hue, INT32_MAX);
       EXPECT_EQ(w.accent, 0xFF0000u);
     }},
    {"Mp3BinauralDial",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3BinauralDial&>(widget);
       EXPECT_EQ(w.carrier_hz, 1e308);
       // 1e-310 is subnormal, below the smallest normal double of about 2.2e-308. Exact equality
       // shows that it is neither flushed to zero nor rounded on a detour through another type.
       EXPECT_EQ(w.beat_hz, 1e-310);
       EXPECT_EQ(w.clicks, 7u);
       EXPECT_EQ(w.accent, 0x00FF00u);
     }},
    {"Mp3SpeedKnob",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3SpeedKnob&>(widget);
       EXPECT_EQ(w.speed, 0.1);
       EXPECT_EQ(w.clicks, 8u);
       EXPECT_EQ(w.accent, 0x0000FFu);
     }},
    {"Mp3ThemeChip",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3ThemeChip&>(widget);
       EXPECT_EQ(w.clicks, 9u);
       EXPECT_EQ(w.theme_index, -1);
       EXPECT_EQ(w.accent, 0xFFFFFFFFu);
       EXPECT_FALSE(w.selected);
     }},
    {"Mp3TransportButton",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3TransportButton&>(widget);
       // 255 is the largest kind that the reader accepts.
       EXPECT_EQ(w.kind, 255);
       EXPECT_EQ(w.clicks, 10u);
       EXPECT_EQ(w.accent, 0x123456u);
       EXPECT_TRUE(w.playing);
     }},
    {"Mp3JogWheel",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const Mp3JogWheel&>(widget);
       // Seventeen significant digits are enough to name one double exactly, so the comparison
       // needs no tolerance.
       EXPECT_EQ(w.angle, -12.566370614359172);
       EXPECT_EQ(w.clicks, 11u);
       EXPECT_EQ(w.accent, 0x654321u);
     }},
    {"VidVideoTile",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidVideoTile&>(widget);
       EXPECT_EQ(w.title, "Tide");
       EXPECT_EQ(w.clicks, 12u);
       EXPECT_EQ(w.accent, 0x111111u);
       EXPECT_FALSE(w.selected);
       EXPECT_FALSE(w.playing);
     }},
    {"VidTransportBar",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidTransportBar&>(widget);
       EXPECT_EQ(w.clicks, 13u);
       EXPECT_EQ(w.accent, 0x222222u);
       EXPECT_FALSE(w.playing);
       EXPECT_TRUE(w.muted);
     }},
    {"VidVolumeSlider",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidVolumeSlider&>(widget);
       EXPECT_EQ(w.volume, 150.0);
       EXPECT_EQ(w.clicks, 14u);
       EXPECT_EQ(w.accent, 0x333333u);
     }},
    {"VidSpeedDial",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidSpeedDial&>(widget);
       // In doubles the sum is 0.30000000000000004, not 0.3, so a reader that dropped the last
       // digits would fail here.
       EXPECT_EQ(w.speed, 0.1 + 0.2);
       EXPECT_EQ(w.clicks, 15u);
       EXPECT_EQ(w.accent, 0x444444u);
     }},
    {"VidTimestampBadge",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidTimestampBadge&>(widget);
       // 2^64 - 1 has no exact double; the nearest is 2^64, so the value has to be read as an
       // integer.
       EXPECT_EQ(w.seconds, UINT64_MAX);
       EXPECT_EQ(w.clicks, 16u);
       EXPECT_EQ(w.rec_color, 0x555555u);
       EXPECT_FALSE(w.recording);
     }},
    {"VidMotionBadge",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidMotionBadge&>(widget);
       EXPECT_EQ(w.clicks, 17u);
       EXPECT_EQ(w.alert_color, 0x666666u);
       EXPECT_FALSE(w.idle);
     }},
    {"VidPlaylistRow",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidPlaylistRow&>(widget);
       EXPECT_EQ(w.title, "Fog");
       EXPECT_EQ(w.duration, "1:02:03");
       EXPECT_EQ(w.clicks, 18u);
       EXPECT_EQ(w.accent, 0x777777u);
       EXPECT_FALSE(w.selected);
     }},
    {"VidSeekBar",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidSeekBar&>(widget);
       EXPECT_TRUE(w.markers.empty());
       EXPECT_EQ(w.position, 2.0);
       EXPECT_EQ(w.buffered, -1.0);
       EXPECT_EQ(w.clicks, 19u);
       EXPECT_EQ(w.accent, 0x888888u);
     }},
    {"VidChapterMarker",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidChapterMarker&>(widget);
       EXPECT_EQ(w.title, "Coda");
       // This is 2^53 + 1, the first positive integer a double cannot hold. Read through a double
       // it would come out as 9007199254740992.
       EXPECT_EQ(w.start_seconds, 9007199254740993u);
       EXPECT_EQ(w.clicks, 20u);
       EXPECT_EQ(w.chapter, INT32_MAX);
       EXPECT_EQ(w.accent, 0x999999u);
     }},
    {"VidGridCell",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidGridCell&>(widget);
       EXPECT_EQ(w.clicks, 21u);
       EXPECT_EQ(w.camera, -4);
       EXPECT_EQ(w.accent, 0xAAAAAAu);
       EXPECT_FALSE(w.selected);
     }},
    {"VidThemeSwatch",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidThemeSwatch&>(widget);
       EXPECT_EQ(w.clicks, 22u);
       EXPECT_EQ(w.theme_index, 19);
       EXPECT_FALSE(w.selected);
     }},
    {"VidLayoutSwitcher",
     [](const Widget& widget) {
       const auto& w = dynamic_cast<const VidLayoutSwitcher&>(widget);
       EXPECT_EQ(w.clicks, 23u);
       EXPECT_EQ(w.layout, 7);
       EXPECT_EQ(w.accent, 0xBBBBBBu);
     }},
};

// The path starts at the source directory set by the build, so the tests do not depend on the
// working directory. ASSERT cannot be used in a function that returns a value, so a failed read is
// only recorded and the scene is returned anyway; callers check the number of widgets before they
// index.
SceneFile read_case(std::string_view type) {
  const std::string path =
      std::string(TARNIC_SOURCE_DIR) + "/tarnic-scene/tests/scenes/" + std::string(type) + ".json";
  SceneFile scene;
  const Status status = read_scene_file(path, scene);
  EXPECT_TRUE(status.ok()) << status.error();
  return scene;
}

class EveryField : public testing::TestWithParam<FieldCase> {};

TEST_P(EveryField, IsReadIntoItsMember) {
  const SceneFile scene = read_case(GetParam().type);
  ASSERT_EQ(scene.widgets.size(), 1u);
  const Widget& widget = *scene.widgets[0];
  // Checked before the cast in the case's function, so a wrong type gives a readable failure
  // instead of an exception.
  ASSERT_EQ(widget.type_name(), GetParam().type);
  expect_core(widget.core());
  GetParam().expect_own_fields(widget);
}

// A field of the registry that the case's file leaves out would keep its default.
TEST_P(EveryField, OfTheRegistryIsSetByTheCaseFile) {
  const SceneFile scene = read_case(GetParam().type);
  ASSERT_EQ(scene.widgets.size(), 1u);
  const WidgetType& type = *find_widget_type(GetParam().type);
  // The registry's own factory supplies the defaults, so this test follows a changed default or an
  // added field without being edited.
  const auto defaults = describe_fields(*type.make(1, 1, 1, 1, 0));
  const auto read = describe_fields(*scene.widgets[0]);
  // Both lists describe the same type, so equal positions mean the same field; the size check
  // keeps the loop inside both.
  ASSERT_EQ(read.size(), defaults.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_NE(read[i].second, defaults[i].second) << read[i].first;
  }
}

// Text is compared instead of widgets because some cases hold NaN, such as the level of
// Mp3VuMeter, and NaN never equals itself. "again.json" is only the name used in error messages.
TEST_P(EveryField, WritesAndReadsBackToTheSameText) {
  const std::string text = write_scene(read_case(GetParam().type));
  SceneFile again;
  const Status status = parse_scene(text, "again.json", again);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(write_scene(again), text);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
// The type names meet both rules.
INSTANTIATE_TEST_SUITE_P(Types, EveryField, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.type); });

// Every escape of a JSON string, in a value and in keys: what the reader gets is the decoded text.
TEST(SceneStrings, AreDecodedInValuesAndKeys) {
  SceneFile scene;
  const Status status = parse_scene(
      R"({"w\u0069dth": 10, "height": 10, "widgets": [{"\u0074ype": "Mp3PlaylistRow",)"
      R"( "x": 0, "y": 0, "w": 8, "h": 8, "title": "\"\\\/\b\f\n\r\t",)"
      R"( "artist": "a\u0000b\u00e9\u20ac\ud83c\udfb5\uDBFF\uDFFFz", "duration": "\u00E9"}]})",
      "strings.json", scene);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(scene.width, 10);
  const auto& row = dynamic_cast<const Mp3PlaylistRow&>(*scene.widgets.at(0));
  EXPECT_EQ(row.title, "\"\\/\b\f\n\r\t");
  // The length is given because a plain C string would end at the NUL. The bytes are a, NUL and b
  // (3), then 2 for U+00E9, 3 for U+20AC, 4 for each surrogate pair, and z: 3 + 2 + 3 + 4 + 4 + 1
  // = 17.
  EXPECT_EQ(row.artist, std::string("a\0b\u00e9\u20ac\U0001F3B5\U0010FFFFz", 17));
  EXPECT_EQ(row.duration, "\u00e9");
}

// The reader's cases are the registry's types, each once.
TEST(SceneFields, HaveACaseForEveryRegisteredTypeOnce) {
  std::set<std::string_view> names;
  for (const WidgetType& type : widget_types()) {
    EXPECT_TRUE(names.insert(type.name).second) << type.name;
  }
  // Equal counts and the membership check below give one case per type as long as no case is
  // repeated. A repeated case would also repeat a name in the suite above, which GoogleTest
  // refuses.
  EXPECT_EQ(names.size(), std::size(kCases));
  for (const FieldCase& field_case : kCases) EXPECT_TRUE(names.contains(field_case.type));
}

}  // namespace
}  // namespace tarnic
