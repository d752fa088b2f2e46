// Bad scene files: each gives "FILE:LINE:COLUMN: message" for its first problem, with the closest
// known name where one is close, and leaves the scene it was read into as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "support/parser_words.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

// Feeds malformed or out-of-range scene text to parse_scene and compares the whole error string,
// position included. The table kBadInputs holds one-off mistakes and also checks that the target
// scene is left alone; single tests then cover byte order marks, long tokens, numbers and deep
// nesting. The table kLimits builds a scene around a number and tries it at the largest accepted
// value and one above. Expected columns are counted in the finished text, so a change to the
// WIDGET or EVENTS macro, or to the canvas and slider_field helpers, moves the columns of the
// cases built with them.
struct BadInput {
  std::string_view text;
  std::string_view message;
};

// A failing case is shown by the message it expects, which tells the table's rows apart better
// than the scene text.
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

// Messages leave out the "dir/" that the test puts in front. An unknown key is reported at the
// key, a bad value at the value, and a missing key at the opening brace of its object. With WIDGET
// that brace is at column 41 and the type's value at 50. A field added to "Mp3EqSlider" starts at
// 97, but at 96 for "VidSeekBar", whose name is one letter shorter. With EVENTS the first event
// starts at column 210.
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
    {R"({"width": 10, "w\u0069dth": 20})", "t.json:1:15: key \"width\" given twice"},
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
  // A marker that a default scene would not have: without it, a failed read that reset the scene
  // would go unnoticed.
  scene.name = "untouched";
  const Status status = parse_scene(GetParam().text, "dir/t.json", scene);
  ASSERT_FALSE(status.ok());
  // The path must appear exactly as it was passed in, directory included, and not cut down to the
  // file name.
  EXPECT_EQ(status.error(), "dir/" + std::string(GetParam().message));
  EXPECT_EQ(scene.name, "untouched");
  EXPECT_TRUE(scene.widgets.empty());
}

// No name generator is given, so the cases are numbered by their place in the table, and inserting
// a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, BadSceneFile, testing::ValuesIn(kBadInputs));

TEST(SceneFileErrors, CountColumnsInBytesAndSkipAByteOrderMark) {
  SceneFile scene;
  // "\xC3\xA9" is one character of two bytes: "zoom" starts at byte 18 of line 2.
  const Status status = parse_scene(
      "\xEF\xBB\xBF{\"width\": 10,\n\"$schema\": \"\xC3\xA9\", \"zoom\": 1}", "t.json", scene);
  EXPECT_EQ(status.error(), "t.json:2:18: unknown key \"zoom\"");
}

TEST(SceneFileErrors, RefuseAnythingButWhiteSpaceAfterTheDocumentANulByteToo) {
  using namespace std::string_view_literals;
  SceneFile scene;
  // The sv suffix keeps the literal's full length. Converted from a plain C string, the view would
  // end at the NUL, and the text after it would never reach the reader.
  const Status status = parse_scene(
      "{\"width\": 10, \"height\": 10, \"widgets\": []}\n\0junk {{{{"sv, "t.json", scene);
  EXPECT_EQ(status.error(),
            "t.json:2:1: a NUL byte after the value: only white space may follow it");
}

// Long strings and fractions are checked before the parser sees them, and it is shown them short:
// every error, in them or after them (whose words quote them), is still the parser's own at its
// place, and what it accepts reads whole.
TEST(SceneFileErrors, AroundLongTokensAreTheParsersOwn) {
  const std::string a(300, 'a');
  const std::string digits(300, '7');
  // An unfinished widget: each case below adds fields and then closes, or fails to close, the
  // widget, the list and the scene.
  const std::string head = R"({"width": 10, "height": 10, "widgets": [{"type": "Mp3PlaylistRow",)"
                           R"( "x": 0, "y": 0, "w": 8, "h": 8,)";
  const std::string cases[] = {
      // After a long string or fraction, on the same line and the next.
      head + R"( "title": ")" + a + R"(", x}]})",
      head + R"( "title": ")" + a + "\\u00e9\\n\xC3\xA9\xF0\x9F\x8E\xB5\\ud83c\\udfb5\"\n, ]}",
      head + R"( "title": ")" + a + R"(", "artist": ")" + a + R"(" 1}]})",
      R"({"width": 0.)" + digits + R"(, "height": tru})",
      R"({"width": -0.)" + digits + "\n}}",
      // In them: each thing the parser refuses in a string, and fractions it reads otherwise.
      head + R"( "title": ")" + a + "\x01\"}]}",
      head + R"( "title": ")" + a + R"(\x"}]})",
      head + R"( "title": ")" + a + R"(\u12G4"}]})",
      head + R"( "title": ")" + a + R"(\udc00"}]})",
      head + R"( "title": ")" + a + R"(\ud800\u0041"}]})",
      head + R"( "title": ")" + a + R"(\ud800x"}]})",
      head + R"( "title": ")" + a + "\xC0\x80\"}]}",
      head + R"( "title": ")" + a + "\xED\xA0\x80\"}]}",
      head + R"( "title": ")" + a + "\xF4\x90\x80\x80\"}]}",
      head + R"( "title": ")" + a + "\xE2\x82\"}]}",
      head + R"( "title": ")" + a,
      R"({"width": 0.)" + digits + R"(e, "height": 1})",
      R"({"width": 0.)" + digits + R"(.5, "height": 1})",
      R"({"width": 01.)" + digits + R"(, "height": 1})",
      R"({"width": 1.)" + digits + R"(x, "height": 1})",
  };
  for (const std::string& text : cases) {
    SceneFile scene;
    const Status status = parse_scene(text, "t.json", scene);
    // An accepted text has no error to compare, so the test stops here instead of going on to a
    // misleading mismatch.
    ASSERT_FALSE(status.ok());
    // The expected words are computed from the same full text, so a shortened token that leaked
    // into the message, or shifted the column, would show as a difference.
    EXPECT_EQ(status.error(), test::parser_words(text, "t.json"));
  }
  // The accepting side: one long string that ends in an escape and one without any must both come
  // back whole, not in the short form shown to the parser.
  SceneFile scene;
  const Status status = parse_scene(
      head + R"( "title": ")" + a + "\\u00e9\", \"artist\": \"" + a + "\"}]}", "t.json", scene);
  ASSERT_TRUE(status.ok()) << status.error();
  const auto& row = dynamic_cast<const Mp3PlaylistRow&>(*scene.widgets.at(0));
  EXPECT_EQ(row.title, a + "\u00e9");
  EXPECT_EQ(row.artist, a);
  // The key is quoted in full although it is 300 letters long. The second one starts at column
  // 322: 14 characters come before the first key, the key with its quotes takes 302, and ": 1, "
  // takes 5.
  EXPECT_EQ(parse_scene(R"({"width": 10, ")" + a + R"(": 1, ")" + a + R"(": 2})", "t.json", scene)
                .error(),
            "t.json:1:322: key \"" + a + "\" given twice");
}

// An integer field written with a fraction of zero or an exponent is read from its digits, not
// through a double, which holds neither 18446744073709550000 nor the largest uint64.
TEST(SceneNumbers, IntegerFieldsReadIntegerValuedRealsExactly) {
  // The third value has 21 digits and fits in 64 bits only once the exponent has removed the last
  // one, so the digits cannot simply be gathered into a uint64 first. 9007199254740993 is 2^53 +
  // 1, which a double would turn into ...992. A zero stays zero however large its exponent, and
  // minus zero is allowed in an unsigned field because its value is 0.
  const struct {
    const char* written;
    std::uint64_t seconds;
  } cases[] = {
      {"18446744073709550000.0", 18446744073709550000u},
      {"1.8446744073709551615e19", 18446744073709551615u},
      {"184467440737095516150e-1", 18446744073709551615u},
      {"9007199254740993.0", 9007199254740993u},
      {"1e3", 1000},
      {"0.0e999999999999", 0},
      {"-0.0", 0},
  };
  for (const auto& c : cases) {
    // Names the number in any failure below, since the loop runs the same lines for all of them.
    SCOPED_TRACE(c.written);
    SceneFile scene;
    const Status read = parse_scene(
        std::string(R"({"width": 10, "height": 10, "widgets": [{"type": "VidTimestampBadge", )"
                    R"("x": 0, "y": 0, "w": 4, "h": 4, "seconds": )") +
            c.written + "}]}",
        "t.json", scene);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(dynamic_cast<const VidTimestampBadge&>(*scene.widgets[0]).seconds, c.seconds);
  }
}

TEST(SceneNumbers, IntegerValuedRealsOutOfRangeOrWithAFractionAreRefused) {
  // 1.8446744073709551616e19 is 2^64, one more than the field holds, and -2147483649.0 is one less
  // than the smallest int32. 1e400 is beyond even a double, so the error comes from the JSON
  // parser and names no field. 1.5e0 still has a fraction once its exponent is applied, so it is
  // refused as a non-integer and not for its range.
  const struct {
    const char* field;
    const char* error;
  } cases[] = {
      {R"("seconds": 1.8446744073709551616e19)",
       "t.json:1:114: widgets[0].seconds: 1.8446744073709551616e19 is out of range [0, "
       "18446744073709551615]"},
      {R"("seconds": 1e400)", "t.json:1:114: not JSON: number overflow parsing '1e400'"},
      {R"("seconds": 1.5e0)", "t.json:1:114: widgets[0].seconds: expected an integer, got 1.5e0"},
      {R"("seconds": -1.0)",
       "t.json:1:114: widgets[0].seconds: -1.0 is out of range [0, 18446744073709551615]"},
      {R"("x": -2147483649.0)",
       "t.json:1:100: widgets[0].x: -2147483649.0 is out of range [-2147483648, 2147483647]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The field at the end, after the rectangle's other sides; "x" unless the case gives it.
    const bool gives_x = std::string_view(c.field).starts_with("\"x\"");
    // "x" is left out when the case supplies it, as giving it twice would be reported as a
    // duplicate key. That also moves the field eight columns to the left: the value of "seconds"
    // is at column 114, that of "x" at 100.
    const std::string text =
        std::string(R"({"width": 10, "height": 10, "widgets": [{"type": "VidTimestampBadge", )") +
        (gives_x ? "" : R"("x": 0, )") + R"("y": 0, "w": 4, "h": 4, )";
    SceneFile scene;
    EXPECT_EQ(parse_scene(text + c.field + "}]}", "t.json", scene).error(), c.error);
  }
}

TEST(SceneNumbers, MinusZeroIsANegativeZeroForARealField) {
  SceneFile scene;
  // The value is written -0, without a fraction. An integer zero has no sign, so a reader that
  // took it as an integer and converted it would return plus zero.
  ASSERT_TRUE(parse_scene(R"({"width": 10, "height": 10, "widgets": [{"type": "Mp3EqSlider", )"
                          R"("x": 0, "y": 0, "w": 4, "h": 4, "gain_db": -0}]})",
                          "t.json", scene)
                  .ok());
  // Comparing with -0.0 would also accept plus zero, so the sign bit is read directly.
  EXPECT_TRUE(std::signbit(dynamic_cast<const Mp3EqSlider&>(*scene.widgets[0]).gain_db));
}

TEST(SceneNumbers, ACanvasSideBeyondSixtyFourBitsGivesTheSidesRange) {
  SceneFile scene;
  // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds. The message must
  // still quote the number as written and give the range of a canvas side, not that of the wider
  // type.
  EXPECT_EQ(parse_scene(R"({"width": 9223372036854775808, "height": 10, "widgets": []})",
                        "t.json", scene)
                .error(),
            "t.json:1:11: width: 9223372036854775808 is out of range [1, 16384]");
}

// A widget's centre, where an event names it without a point, is computed in 64 bits: one beyond
// int32 is refused as a point given there would be, never wrapped.
TEST(SceneNumbers, AWidgetCentreBeyondThirtyTwoBitsIsRefused) {
  SceneFile scene;
  // Half the width added to x gives about 3.2 billion, past the int32 maximum of 2147483647,
  // although x and w are each valid. The error stands at the event, because the widget alone is
  // acceptable and the event has no "at" of its own to point to.
  EXPECT_EQ(parse_scene(R"({"width": 10, "height": 10, "widgets": [{"type": "Mp3EqSlider", )"
                        R"("x": 2147483647, "y": 0, "w": 2147483647, "h": 4}], )"
                        R"("events": [{"type": "click", "widget": 0}]})",
                        "t.json", scene)
                .error(),
            "t.json:1:128: events[0]: the centre of the widget lies beyond the 32-bit canvas "
            "coordinates; give \"at\"");
}

TEST(SceneFileErrors, NameAFileThatCannotBeOpened) {
  SceneFile scene;
  const Status status = read_scene_file("/nonexistent/scene.json", scene);
  // The part after "cannot open: " is the system's text for a missing file, so the case relies on
  // /nonexistent being absent.
  EXPECT_EQ(status.error(), "/nonexistent/scene.json: cannot open: No such file or directory");
}

TEST(SceneFileErrors, SurviveDeepNestingInsideAField) {
  std::string text =
      R"({"width": 10, "height": 10, "widgets": [{"type": "Mp3Waveform", "samples": )";
  // The scene, the widget list and the widget already make three levels, so 61 brackets reach the
  // limit of 64 and the 62nd is refused. The first bracket is at column 76, which puts that one at
  // 137. The limit has to act while reading: a reader that recursed through all 100000 could
  // exhaust its stack, and the missing closing brackets would otherwise be reported instead.
  text += std::string(100000, '[');
  SceneFile scene;
  const Status status = parse_scene(text, "t.json", scene);
  EXPECT_EQ(status.error(), "t.json:1:137: objects and arrays nest deeper than 64 levels");
}


// Every documented limit: its largest value is read, and the next is refused where it is written.
struct Limit {
  const char* name;
  // Has to give valid JSON for both largest and largest + 1, so that the size of the value is the
  // only thing that can be refused.
  std::function<std::string(std::uint64_t)> scene;  // a scene with the value at its place
  std::uint64_t largest;
  std::string refused;  // the error for largest + 1
};

// The decimal digits of `n`, or of 2^64 for the 0 that uint64's largest + 1 wraps to.
std::string digits(std::uint64_t n) { return n == 0 ? "18446744073709551616" : std::to_string(n); }

// Only the name is printed: the scene is a function, and its text can run to 16 MiB.
void PrintTo(const Limit& limit, std::ostream* out) { *out << limit.name; }

// The width comes first, so its value is at column 11 whatever follows. The second argument is
// pasted in as finished JSON members, without a check or a comma of its own.
std::string canvas(const std::string& width, const std::string& rest = "\"widgets\": []") {
  return "{\"width\": " + width + ", \"height\": 10, " + rest + "}";
}

// A count of 3 and the item "0" give "0,0,0", and a count of 0 gives an empty string. There is no
// space after the comma, so each item advances the column by its own length plus one; expected
// positions such as the 200179 below rest on that.
std::string repeated(std::uint64_t count, const std::string& item) {
  std::string items;
  for (std::uint64_t i = 0; i < count; ++i) items += (i == 0 ? "" : ",") + item;
  return items;
}

std::string slider_field(const std::string& field) {
  // The field goes last, just before the closing brace. A caller may therefore close the widget
  // itself and open another, as the list items case does.
  return canvas("10", R"("widgets": [{"type": "Mp3EqSlider", "x": 0, "y": 0, "w": 4, "h": 4, )" +
                          field + "}]");
}

// Each row has a name, a scene builder, the largest accepted value and the error for the next one.
// The position in that error is where the value or the surplus item is written.
const Limit kLimits[] = {
    {"canvas side", [](std::uint64_t n) { return canvas(digits(n)); }, 16384,
     "t.json:1:11: width: 16385 is out of range [1, 16384]"},
    {"drag steps",
     [](std::uint64_t n) {
       // Both ends of the drag are given as points, so the scene needs no widget for the event to
       // refer to.
       return canvas("10", R"("widgets": [], "events": [{"type": "drag", "from": [0, 0], )"
                           R"("to": [5, 5], "steps": )" + digits(n) + "}]");
     },
     1000, "t.json:1:111: events[0].steps: 1001 is out of range [1, 1000]"},
    {"list items (the widgets and every list field)",
     [](std::uint64_t n) {
       // The text closes the slider early and opens an Mp3Waveform, whose closing brace is then
       // the one added by slider_field. The first sample is at column 179 and each takes two
       // characters, so the item after the 100000th is at 179 + 200000 = 200179.
       return slider_field("\"name\": \"x\"}, {\"type\": \"Mp3Waveform\", \"x\": 0, \"y\": 0, "
                           "\"w\": 4, \"h\": 4, \"samples\": [" + repeated(n, "0") + "]");
     },
     100000, "t.json:1:200179: a list holds at most 100000 items"},
    {"palette colours",
     [](std::uint64_t n) {
       // The first colour is at column 67, and each takes ten characters with its comma, so the
       // 19th is at 67 + 180 = 247.
       return canvas("10", "\"widgets\": [], \"palette\": {\"colors\": [" +
                               repeated(n, "\"#000000\"") + "]}");
     },
     18, "t.json:1:247: palette.colors: a palette has at most 18 colours"},
    {"events",
     [](std::uint64_t n) {
       // 998 drags of 1002 events each, then clicks of two and a motion for an odd count.
       const std::string drag = R"({"type": "drag", "from": [0, 0], "to": [5, 5], "steps": 1000})";
       // 998 * 1002 is 999996. The limit of 1000000 leaves 4, which two clicks fill; 1000001
       // leaves 5, so a motion is added as entry 998 + 2 + 1 = 1001, which the message calls
       // events[1000]. The builder suits only counts near the limit: below 999996 the unsigned
       // subtraction wraps, and with fewer than two events left the comma before the clicks would
       // have nothing after it.
       const std::uint64_t rest = n - 998 * 1002;
       std::string events = repeated(998, drag) + "," +
                            repeated(rest / 2, R"({"type": "click", "at": [1, 1]})");
       if (rest % 2 != 0) events += R"(,{"type": "motion", "at": [1, 1]})";
       return canvas("10", "\"widgets\": [], \"events\": [" + events + "]");
     },
     1000000,
     "t.json:1:61995: events[1000]: more than 1000000 events, clicks and drags taken apart"},
    {"file bytes",
     [](std::uint64_t n) {
       const std::string scene = canvas("10");
       // Spaces after the closing brace are allowed, so the padding changes only the size. The
       // error points at the first byte too many, 2^24 + 1 = 16777217. n must not be less than the
       // length of the scene, or the subtraction would wrap.
       return scene + std::string(n - scene.size(), ' ');
     },
     std::uint64_t{1} << 24, "t.json:1:16777217: a scene file is at most 16777216 bytes"},
    {"int32 rectangle",
     [](std::uint64_t n) {
       // The height is written last in the widget, so its number can grow without moving any other
       // column.
       return canvas("10", R"("widgets": [{"type": "Mp3VuMeter", "x": 0, "y": 0, "w": 4, "h": )" +
                               digits(n) + "}]");
     },
     2147483647,
     "t.json:1:93: widgets[0].h: 2147483648 is out of range [-2147483648, 2147483647]"},
    {"uint8 kind",
     [](std::uint64_t n) {
       // "kind" is required for this type, so the builder has to write it in any case, and the
       // limit is tried on that value.
       return canvas("10", R"("widgets": [{"type": "Mp3TransportButton", "x": 0, "y": 0, "w": 4, )"
                           R"("h": 4, "kind": )" + digits(n) + "}]");
     },
     255, "t.json:1:112: widgets[0].kind: 256 is out of range [0, 255]"},
    {"uint32 clicks",
     [](std::uint64_t n) { return slider_field("\"clicks\": " + digits(n)); }, 4294967295,
     "t.json:1:107: widgets[0].clicks: 4294967296 is out of range [0, 4294967295]"},
    {"uint64 seconds",
     [](std::uint64_t n) {
       // The largest value here is the top of the counter itself, so the next one arrives as 0.
       // This builder has to go through digits to write it as 2^64; std::to_string would give a
       // valid 0, and nothing would be refused.
       return canvas("10", R"("widgets": [{"type": "VidTimestampBadge", "x": 0, "y": 0, "w": 4, )"
                           R"("h": 4, "seconds": )" + digits(n) + "}]");
     },
     std::numeric_limits<std::uint64_t>::max(),
     "t.json:1:114: widgets[0].seconds: 18446744073709551616 is out of range [0, "
     "18446744073709551615]"},
};

class SceneLimit : public testing::TestWithParam<Limit> {};

TEST_P(SceneLimit, HoldsItsLargestValueAndRefusesTheNext) {
  const Limit& limit = GetParam();
  SceneFile scene;
  const Status largest = parse_scene(limit.scene(limit.largest), "t.json", scene);
  // EXPECT and not ASSERT, so a failure at the largest value does not hide the result for the next
  // one.
  EXPECT_TRUE(largest.ok()) << largest.error();
  // The scene still holds what the first parse read. Only the error is looked at afterwards, so
  // that content does not matter here.
  const Status next = parse_scene(limit.scene(limit.largest + 1), "t.json", scene);
  EXPECT_EQ(next.error(), limit.refused);
}

// The cases are numbered by their place in the table; the limits' own names contain spaces, which
// GoogleTest does not allow in a test name.
INSTANTIATE_TEST_SUITE_P(Table, SceneLimit, testing::ValuesIn(kLimits));

}  // namespace
}  // namespace tarnic
