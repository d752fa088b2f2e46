// Bad scene files: each gives "FILE:LINE:COLUMN: message" for its first problem, with the closest
// known name where one is close, and leaves the scene it was read into as it was.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tarnic/scene.hpp"

namespace tarnic {
namespace {

struct BadInput {
  std::string_view text;
  std::string_view message;
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.message; }

// A canvas and one widget, with `fields` added to the widget.
#define WIDGET(type, fields)                                                          \
  R"({"width": 10, "height": 10, "widgets": [{"type": ")" type                       \
  R"(", "x": 0, "y": 0, "w": 8, "h": 8)" fields "}]}"
// A canvas with widget 0 (id "play") and widget 1 (id "eq"), and `events`.
#define EVENTS(events)                                                                   \
  R"({"width": 10, "height": 10, "widgets": [)"                                          \
  R"({"type": "Mp3TransportButton", "id": "play", "kind": 1, "x": 0, "y": 0, "w": 4, "h": 4},)" \
  R"({"type": "Mp3EqSlider", "id": "eq", "x": 4, "y": 0, "w": 4, "h": 8}], "events": [)" events \
  "]}"

const BadInput kBadInputs[] = {
    // Not JSON, or JSON nested too deep or with a key twice.
    {"", "t.json:1:1: not JSON: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
    {"{\n  \"width\": tru\n}",
     "t.json:2:15: not JSON: syntax error while parsing value - invalid literal; last read: "
     "'\"width\": tru<U+000A>'"},
    {"{\"width\": 10,}", "t.json:1:14: not JSON: syntax error while parsing object key - "
                         "unexpected '}'; expected string literal"},
    {"{\"width\": 1e999}", "t.json:1:11: not JSON: number overflow parsing '1e999'"},
    {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]",
     "t.json:1:65: objects and arrays nest deeper than 64 levels"},
    {"{\"width\": 10,\n \"width\": 20}", "t.json:2:2: key \"width\" given twice"},
    // The canvas.
    {"[]", "t.json:1:1: expected the scene's object, got an array"},
    {R"({"width": 10, "height": 10, "widgets": [], "widht": 1})",
     "t.json:1:44: unknown key \"widht\"; did you mean \"width\"?"},
    {R"({"width": 10, "height": 10, "widgets": [], "zoom": 1})",
     "t.json:1:44: unknown key \"zoom\""},
    {R"({"width": 10, "widgets": []})", "t.json:1:1: missing key \"height\""},
    {R"({"width": 10, "height": 10})", "t.json:1:1: missing key \"widgets\""},
    {R"({"width": 0, "height": 10, "widgets": []})",
     "t.json:1:11: width: 0 is out of range [1, 16384]"},
    {R"({"width": 10, "height": 16385, "widgets": []})",
     "t.json:1:25: height: 16385 is out of range [1, 16384]"},
    {R"({"width": 10.5, "height": 10, "widgets": []})",
     "t.json:1:11: width: expected an integer, got 10.5"},
    {R"({"width": "10", "height": 10, "widgets": []})",
     "t.json:1:11: width: expected an integer, got \"10\""},
    {R"({"width": 10, "height": 10, "widgets": {}})",
     "t.json:1:40: widgets: expected a list, got an object"},
    {R"({"width": 10, "height": 10, "widgets": [], "background": "#12345"})",
     "t.json:1:58: background: expected a colour (\"#RRGGBB\", \"#AARRGGBB\" or an integer up to "
     "4294967295), got \"#12345\""},
    {R"({"width": 10, "height": 10, "widgets": [], "palette": {"colours": []}})",
     "t.json:1:56: palette: unknown key \"colours\"; did you mean \"colors\"?"},
    {R"({"width": 10, "height": 10, "widgets": [], "palette": {"colors": ["#FF00FF00"]}})",
     "t.json:1:67: palette.colors[0]: expected a colour (\"#RRGGBB\" or [red, green, blue]), got "
     "\"#FF00FF00\""},
    {R"({"width": 10, "height": 10, "widgets": [], "palette": {"colors": [[1, 2]]}})",
     "t.json:1:67: palette.colors[0]: expected a colour (\"#RRGGBB\" or [red, green, blue]), got "
     "an array"},
    {R"({"width": 10, "height": 10, "widgets": [], "palette": {"colors": [)"
     R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})",
     "t.json:1:103: palette.colors: a palette has at most 18 colours"},
    // Tolerances.
    {R"({"width": 10, "height": 10, "widgets": [], "check": {"allowed_pixel": 1}})",
     "t.json:1:54: check: unknown key \"allowed_pixel\"; did you mean \"allowed_pixels\"?"},
    {R"({"width": 10, "height": 10, "widgets": [], "check": {"channel_tolerance": 256}})",
     "t.json:1:75: check.channel_tolerance: 256 is out of range [0, 255]"},
    {R"({"width": 10, "height": 10, "widgets": [], "check": {"allowed_pixels": -1}})",
     "t.json:1:72: check.allowed_pixels: -1 is out of range [0, 18446744073709551615]"},
    {R"({"width": 10, "height": 10, "widgets": [], "check": {"allowed_ratio": 1.5}})",
     "t.json:1:71: check.allowed_ratio: 1.5 is out of range [0, 1]"},
    {R"({"width": 10, "height": 10, "widgets": [], "check": {"allowed_ratio": "nan"}})",
     "t.json:1:71: check.allowed_ratio: expected a number from 0 to 1, got \"nan\""},
    {R"({"width": 10, "height": 10, "widgets": [], "check": 3})",
     "t.json:1:53: check: expected an object, got 3"},
    // Widgets.
    {R"({"width": 10, "height": 10, "widgets": [{"type": "Mp3EqSlidr"}]})",
     "t.json:1:50: widgets[0].type: unknown widget type \"Mp3EqSlidr\"; did you mean "
     "\"Mp3EqSlider\"?"},
    {R"({"width": 10, "height": 10, "widgets": [{"type": "Slider"}]})",
     "t.json:1:50: widgets[0].type: unknown widget type \"Slider\""},
    {R"({"width": 10, "height": 10, "widgets": [{"x": 0}]})",
     "t.json:1:41: widgets[0]: missing key \"type\""},
    {R"({"width": 10, "height": 10, "widgets": [{"type": "VidSeekBar", "x": 0, "y": 0, "w": 1}]})",
     "t.json:1:41: widgets[0]: missing key \"h\""},
    {WIDGET("Mp3EqSlider", R"(, "gain": 3)"),
     "t.json:1:97: widgets[0]: unknown field \"gain\" of Mp3EqSlider"},
    {WIDGET("Mp3EqSlider", R"(, "gain_bd": 3)"),
     "t.json:1:97: widgets[0]: unknown field \"gain_bd\" of Mp3EqSlider; did you mean "
     "\"gain_db\"?"},
    {WIDGET("VidSeekBar", R"(, "title": "x")"),
     "t.json:1:96: widgets[0]: unknown field \"title\" of VidSeekBar"},
    {WIDGET("Mp3TransportButton", ""), "t.json:1:41: widgets[0]: missing key \"kind\""},
    {WIDGET("Mp3TransportButton", R"(, "kind": 256)"),
     "t.json:1:112: widgets[0].kind: 256 is out of range [0, 255]"},
    {WIDGET("Mp3EqSlider", R"(, "clicks": -1)"),
     "t.json:1:107: widgets[0].clicks: -1 is out of range [0, 4294967295]"},
    {WIDGET("VidTimestampBadge", R"(, "seconds": 18446744073709551616)"),
     "t.json:1:114: widgets[0].seconds: 18446744073709551616 is out of range [0, "
     "18446744073709551615]"},
    {WIDGET("Mp3AlbumArtTile", R"(, "hue": 2147483648)"),
     "t.json:1:108: widgets[0].hue: 2147483648 is out of range [-2147483648, 2147483647]"},
    {WIDGET("Mp3AlbumArtTile", R"(, "hue": 1.5)"),
     "t.json:1:108: widgets[0].hue: expected an integer, got 1.5"},
    {WIDGET("Mp3EqSlider", R"(, "gain_db": "loud")"),
     "t.json:1:108: widgets[0].gain_db: expected a real (a number, \"nan\", \"inf\" or \"-inf\"), "
     "got \"loud\""},
    {WIDGET("Mp3EqSlider", R"(, "gain_db": null)"),
     "t.json:1:108: widgets[0].gain_db: expected a real (a number, \"nan\", \"inf\" or \"-inf\"), "
     "got null"},
    {WIDGET("Mp3EqSlider", R"(, "label": 4)"),
     "t.json:1:106: widgets[0].label: expected a string, got 4"},
    {WIDGET("Mp3EqSlider", R"(, "focused": 1)"),
     "t.json:1:108: widgets[0].focused: expected true or false, got 1"},
    {WIDGET("Mp3EqSlider", R"(, "accent": "#GG0000")"),
     "t.json:1:107: widgets[0].accent: expected a colour (\"#RRGGBB\", \"#AARRGGBB\" or an integer "
     "up to 4294967295), got \"#GG0000\""},
    {WIDGET("Mp3Waveform", R"(, "samples": 0.5)"),
     "t.json:1:108: widgets[0].samples: expected a list, got 0.5"},
    {WIDGET("Mp3Waveform", R"(, "samples": [1, 1e39])"),
     "t.json:1:112: widgets[0].samples[1]: 1e39 is beyond the range of a 32-bit float; write "
     "\"inf\" or \"-inf\""},
    {WIDGET("Mp3SpectrumBars", R"(, "bars": [0.5, "max"])"),
     "t.json:1:115: widgets[0].bars[1]: expected a real (a number, \"nan\", \"inf\" or \"-inf\"), "
     "got \"max\""},
    {"{\"width\": 10, \"height\": 10, \"widgets\": [\n"
     "  {\"type\": \"VidSeekBar\", \"id\": \"bar\", \"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1},\n"
     "  {\"type\": \"VidSeekBar\", \"id\": \"bar\", \"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}]}",
     "t.json:3:32: widgets[1].id: \"bar\" is already the id of widgets[0]"},
    {WIDGET("VidSeekBar", R"(, "id": "")"), "t.json:1:102: widgets[0].id: an id is not empty"},
    // Events.
    {EVENTS(R"({"type": "klick", "widget": 0})"),
     "t.json:1:219: events[0].type: unknown event type \"klick\"; did you mean \"click\"?"},
    {EVENTS(R"({"widget": 0})"), "t.json:1:210: events[0]: missing key \"type\""},
    {EVENTS(R"({"type": "press"})"), "t.json:1:210: events[0]: missing key \"at\" (or \"widget\")"},
    {EVENTS(R"({"type": "click", "widget": 2})"),
     "t.json:1:238: events[0].widget: no widget 2 (widgets are numbered 0 to 1)"},
    {EVENTS(R"({"type": "click", "widget": -1})"),
     "t.json:1:238: events[0].widget: no widget -1 (widgets are numbered 0 to 1)"},
    {EVENTS(R"({"type": "click", "widget": "paly"})"),
     "t.json:1:238: events[0].widget: no widget has the id \"paly\"; did you mean \"play\"?"},
    {EVENTS(R"({"type": "click", "widget": true})"),
     "t.json:1:238: events[0].widget: expected a widget's index or id, got true"},
    {EVENTS(R"({"type": "click", "at": [1]})"),
     "t.json:1:234: events[0].at: expected a point [x, y], got an array"},
    {EVENTS(R"({"type": "click", "widget": 1, "at": [2147483647, 0]})"),
     "t.json:1:247: events[0].at: the point lies beyond the 32-bit canvas coordinates"},
    {EVENTS(R"({"type": "motion", "button": 1, "at": [0, 0]})"),
     "t.json:1:229: events[0]: unknown key \"button\" of a motion"},
    {EVENTS(R"({"type": "drag", "from": [0, 0]})"), "t.json:1:210: events[0]: missing key \"to\""},
    {EVENTS(R"({"type": "drag", "widget": "eq", "to": [0, 0], "steps": 0})"),
     "t.json:1:266: events[0].steps: 0 is out of range [1, 1000]"},
    {EVENTS(R"({"type": "key", "key": "lft"})"),
     "t.json:1:233: events[0].key: unknown key \"lft\"; did you mean \"left\"?"},
    {EVENTS(R"({"type": "key", "key": "left", "char": "a"})"),
     "t.json:1:241: events[0]: give \"key\" or \"char\", not both"},
    {EVENTS(R"({"type": "key"})"), "t.json:1:210: events[0]: missing key \"key\" (or \"char\")"},
    {EVENTS(R"({"type": "key", "key": "up", "payload": 3})"),
     "t.json:1:250: events[0].payload: \"payload\" goes with a numeric \"key\""},
    {EVENTS(R"({"type": "key", "key": 1.5})"),
     "t.json:1:233: events[0].key: expected an integer, got 1.5"},
    {EVENTS(R"({"type": "key", "char": "ab"})"),
     "t.json:1:234: events[0].char: expected a string of one character, got \"ab\""},
    {EVENTS(R"({"type": "key", "char": ""})"),
     "t.json:1:234: events[0].char: expected a string of one character, got \"\""},
};

class BadSceneFile : public testing::TestWithParam<BadInput> {};

TEST_P(BadSceneFile, IsReportedAtItsLineAndColumn) {
  SceneFile scene;
  scene.name = "untouched";
  const Status status = parse_scene(GetParam().text, "dir/t.json", scene);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "dir/" + std::string(GetParam().message));
  EXPECT_EQ(scene.name, "untouched");
  EXPECT_TRUE(scene.widgets.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BadSceneFile, testing::ValuesIn(kBadInputs));

TEST(SceneFileErrors, CountColumnsInBytesAndSkipAByteOrderMark) {
  SceneFile scene;
  // "\xC3\xA9" is one character of two bytes: "zoom" starts at byte 18 of line 2.
  const Status status = parse_scene(
      "\xEF\xBB\xBF{\"width\": 10,\n\"$schema\": \"\xC3\xA9\", \"zoom\": 1}", "t.json", scene);
  EXPECT_EQ(status.error(), "t.json:2:18: unknown key \"zoom\"");
}

TEST(SceneFileErrors, NameAFileThatCannotBeOpened) {
  SceneFile scene;
  const Status status = read_scene_file("/nonexistent/scene.json", scene);
  EXPECT_EQ(status.error(), "/nonexistent/scene.json: cannot open: No such file or directory");
}

TEST(SceneFileErrors, SurviveDeepNestingInsideAField) {
  std::string text =
      R"({"width": 10, "height": 10, "widgets": [{"type": "Mp3Waveform", "samples": )";
  text += std::string(100000, '[');
  SceneFile scene;
  const Status status = parse_scene(text, "t.json", scene);
  EXPECT_EQ(status.error(), "t.json:1:137: objects and arrays nest deeper than 64 levels");
}

}  // namespace
}  // namespace tarnic
