// The video and combined scenes: their widgets, layout and settings, what painting them draws, and
// the demo's summary for them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.hpp"
#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

// Written in upper-case hex here, while the recorded calls use lower case; `hex` bridges the two
// when colours are compared.
constexpr Rgb background = 0x111827;
constexpr Rgb accent = 0x38BDF8;
constexpr Rgb idle_border = 0x33415E;

// One expected widget: its position in the list is its place in paint order, and `rect` is its
// exact bounds in scene pixels.
struct Placed {
  const char* type;
  Rect rect;
};

// The video scene's four columns of 238 and rows of 176, lower widgets centred in their cell.
const std::vector<Placed> video_layout = {
    {"VidVideoTile", {16, 56, 238, 176}},       {"VidGridCell", {266, 56, 238, 176}},
    {"VidLayoutSwitcher", {516, 56, 238, 176}}, {"VidPlaylistRow", {766, 114, 238, 60}},
    {"VidSeekBar", {16, 282, 238, 100}},        {"VidChapterMarker", {266, 244, 238, 176}},
    {"VidSpeedDial", {516, 244, 238, 176}},     {"VidVolumeSlider", {766, 282, 238, 100}},
    {"VidTransportBar", {16, 490, 238, 60}},    {"VidTimestampBadge", {266, 496, 238, 48}},
    {"VidMotionBadge", {516, 490, 238, 60}},    {"VidThemeSwatch", {766, 432, 238, 176}},
};

// Columns start every 250 pixels from 16 and rows every 222 from 56. Smaller widgets are centred:
// the 80 wide equaliser slider in the column at 1016 starts at 1016 + (238 - 80) / 2 = 1095. The
// three transport buttons share one cell, and the last one ends at 1442 + 64 = 1506, two pixels
// past the column's edge at 1504.
const std::vector<Placed> combined_layout = {
    {"Mp3AlbumArtTile", {16, 56, 238, 176}},      {"Mp3Waveform", {266, 56, 238, 176}},
    {"Mp3SpectrumBars", {516, 56, 238, 176}},     {"Mp3PlaylistRow", {766, 114, 238, 60}},
    {"Mp3EqSlider", {1095, 56, 80, 176}},         {"Mp3JogWheel", {1266, 56, 238, 176}},
    {"VidVideoTile", {16, 278, 238, 176}},        {"VidGridCell", {266, 278, 238, 176}},
    {"VidLayoutSwitcher", {516, 278, 238, 176}},  {"VidPlaylistRow", {766, 336, 238, 60}},
    {"VidSeekBar", {1016, 316, 238, 100}},        {"VidChapterMarker", {1266, 278, 238, 176}},
    {"Mp3VuMeter", {95, 500, 80, 176}},           {"Mp3Crossfader", {266, 538, 238, 100}},
    {"Mp3BinauralDial", {516, 500, 238, 176}},    {"Mp3SpeedKnob", {766, 500, 238, 176}},
    {"Mp3ThemeChip", {1016, 564, 238, 48}},       {"Mp3TransportButton", {1280, 552, 64, 64}},
    {"Mp3TransportButton", {1353, 544, 80, 80}},  {"Mp3TransportButton", {1442, 552, 64, 64}},
    {"VidTransportBar", {16, 780, 238, 60}},      {"VidVolumeSlider", {266, 760, 238, 100}},
    {"VidSpeedDial", {516, 722, 238, 176}},       {"VidTimestampBadge", {766, 786, 238, 48}},
    {"VidMotionBadge", {1016, 780, 238, 60}},     {"VidThemeSwatch", {1266, 722, 238, 176}},
};

// `width` and `height` are the picture size that every widget must fit in, and `args` is the
// command line that makes the demo draw the same scene.
struct SceneCase {
  const char* name;
  Scene (*build)();
  const std::vector<Placed>* layout;
  std::int32_t width, height;
  std::int32_t right, bottom;  // the outermost widget edges
  std::vector<std::string> args;
};

// The demo test indexes its summaries in step with this array, so the order of the two must match.
// With no arguments the demo draws the combined scene.
const SceneCase scene_cases[] = {
    {"video", build_video_scene, &video_layout, 1024, 640, 1004, 608, {"--video"}},
    {"combined", build_combined_scene, &combined_layout, 1536, 960, 1506, 898, {}},
};

TEST(VideoScenesTest, HoldTheirWidgetsInPaintOrderFreshAndApart) {
  for (const SceneCase& c : scene_cases) {
    SCOPED_TRACE(c.name);
    const Scene scene = c.build();
    // Stops here on a mismatch, because the loop uses the scene's index to read the layout table.
    ASSERT_EQ(scene.size(), c.layout->size());
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    for (std::size_t i = 0; i < scene.size(); ++i) {
      const Widget& widget = *scene[i];
      const Placed& placed = (*c.layout)[i];
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(widget.type_name(), placed.type);
      EXPECT_EQ(widget.bounds(), placed.rect);
      // A scene hands out its widgets unused: shown and enabled, with no focus, press or click
      // yet.
      EXPECT_TRUE(widget.is_visible() && widget.is_enabled());
      EXPECT_FALSE(widget.is_focused() || widget.is_pressed());
      EXPECT_EQ(widget.click_count(), 0u);
      const Rect r = widget.bounds();
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= c.width && r.y + r.height <= c.height);
      right = std::max(right, r.x + r.width);
      bottom = std::max(bottom, r.y + r.height);
      // Comparing with the earlier widgets alone is enough, since each pair then comes up once.
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(test::overlap(r, scene[j]->bounds())) << "overlaps widget " << j + 1;
      }
    }
    // The bounds check above only sets a limit; these two pin the exact extent, for example 766 +
    // 238 = 1004 for the video scene.
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(bottom, c.bottom);
  }
}

TEST(VideoScenesTest, CombinedSceneShowsEveryTypeAndAppliesItsSettings) {
  const Scene scene = build_combined_scene();
  std::set<std::string_view> types;
  for (const auto& widget : scene) types.insert(widget->type_name());
  // 26 widgets but 24 types, as the transport button appears three times.
  EXPECT_EQ(types.size(), 24u);

  // Index 4 is the slider's place in `combined_layout`. The cast gives null for another type, so a
  // reordered scene fails on the assertion instead of dereferencing it.
  const auto* eq = dynamic_cast<const Mp3EqSlider*>(scene.at(4).get());
  ASSERT_NE(eq, nullptr);
  EXPECT_EQ(eq->gain_db, 4.0);
  const std::uint8_t kinds[] = {Mp3TransportButton::Previous, Mp3TransportButton::PlayPause,
                                Mp3TransportButton::Next};
  // The three buttons stand at indices 17 to 19 of the combined layout, left to right as previous,
  // play/pause and next.
  for (std::size_t i = 0; i < 3; ++i) {
    const auto* button = dynamic_cast<const Mp3TransportButton*>(scene.at(17 + i).get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, kinds[i]);
    EXPECT_EQ(button->playing, i == 1) << "only the middle button plays";
  }
}

// --- What painting the scenes draws ------------------------------------------------------------

std::vector<std::string> record(const Scene& scene) {
  // One painter serves the whole scene, so the calls form a single list in paint order, which lets
  // `drawn_in` follow the colour from call to call.
  RecordingPainter painter;
  PaintContext context;
  for (const auto& widget : scene) widget->paint(painter, context);
  return painter.calls();
}

// Spells a colour as the recorded `set_color` calls do, in lower case and padded to six digits:
// 0x38BDF8 becomes "0x38bdf8". `drawn_in` compares these strings directly, so the format must stay
// the same as the painter's.
std::string hex(Rgb color) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06x", static_cast<unsigned>(color));
  return text;
}

// Whether `call` was made while `color` was the drawing colour.
bool drawn_in(const std::vector<std::string>& calls, const std::string& call, Rgb color) {
  std::string current;
  for (const std::string& line : calls) {
    // Skips the ten characters of "set_color " and keeps the colour that follows.
    if (line.rfind("set_color ", 0) == 0) current = line.substr(10);
    // A call that occurs several times passes if one of them was made in `color`. A call made
    // before the first `set_color` cannot match, because `current` is still empty.
    if (line == call && current == hex(color)) return true;
  }
  return false;
}

// A single point with the colour expected there; `what` names the painted part in the failure
// message.
struct Pixel {
  std::int32_t x, y;
  Rgb color;
  const char* what;
};

// A rectangle that must be filled with one colour, with `x` and `y` as its top left pixel.
struct Block {
  std::int32_t x, y, w, h;
  Rgb color;
  const char* what;
};

// A recorded call, spelled exactly as the painter logs it, and the colour that must be current
// when it is made.
struct Drawn {
  std::string call;
  Rgb color;
};

void expect_pixels(const Canvas& canvas, const std::vector<Pixel>& pixels) {
  for (const Pixel& p : pixels) {
    // Both sides are turned into text so that a failure shows the colours in hex.
    EXPECT_EQ(hex(canvas.pixel(p.x, p.y)), hex(p.color))
        << p.what << " at (" << p.x << ", " << p.y << ")";
  }
}

void expect_blocks(const Canvas& canvas, const std::vector<Block>& blocks) {
  for (const Block& b : blocks) {
    // Counts the wrong pixels first, so a 21 by 21 block in the wrong colour reports one failure
    // with a count instead of 441 failures. The right and bottom edges are exclusive.
    std::int32_t wrong = 0;
    for (std::int32_t y = b.y; y < b.y + b.h; ++y) {
      for (std::int32_t x = b.x; x < b.x + b.w; ++x) wrong += canvas.pixel(x, y) != b.color;
    }
    EXPECT_EQ(wrong, 0) << b.what << " at (" << b.x << ", " << b.y << ")";
  }
}

void expect_calls(const std::vector<std::string>& calls, const std::vector<Drawn>& drawn) {
  for (const Drawn& d : drawn) EXPECT_TRUE(drawn_in(calls, d.call, d.color)) << d.call;
}

TEST(VideoScenesTest, PaintingTheVideoSceneDrawsItsDemonstrationState) {
  const Scene scene = build_video_scene();
  const Canvas canvas = test::render_scene(scene, 1024, 640);
  // Points are absolute scene positions, so they move with the layout. The seek thumb at (82, 340)
  // is the centre of the 18 wide arc checked below: 73 + 9 and 331 + 9. The tile's border is
  // probed at 16 and again at 18, which needs a border at least three pixels thick.
  expect_pixels(canvas, {
                            {28, 68, accent, "tile play triangle"},
                            {28, 86, accent, "tile play triangle"},
                            {44, 77, accent, "tile play triangle"},
                            {16, 56, accent, "tile border"},
                            {18, 58, accent, "tile border, third ring"},
                            {266, 56, accent, "grid cell border"},
                            {516, 56, idle_border, "layout switcher frame"},
                            {766, 114, accent, "playlist row border"},
                            {768, 140, accent, "playlist row selection bar"},
                            {966, 119, 0x273449, "selected playlist row background"},
                            {16, 282, idle_border, "seek bar frame"},
                            {82, 340, accent, "seek thumb"},
                            {266, 244, idle_border, "chapter marker frame"},
                            {516, 244, idle_border, "speed dial frame"},
                            {635, 336, accent, "speed needle start"},
                            {687, 318, accent, "speed needle end"},
                            {766, 282, idle_border, "volume slider frame"},
                            {16, 490, idle_border, "transport bar frame"},
                            {766, 432, idle_border, "theme swatch frame"},
                            {780, 462, 0xBD93F9, "theme swatch square outline"},
                            {500, 20, background, "top margin"},
                        });
  // The four cells of the 2 by 2 layout are 24 pixels apart and 21 wide, leaving a gap of 3. They
  // are in the accent while the single-cell layout beside them is not, which shows which layout is
  // selected.
  expect_blocks(canvas, {
                            {581, 90, 21, 21, accent, "layout 4 cell"},
                            {605, 90, 21, 21, accent, "layout 4 cell"},
                            {581, 114, 21, 21, accent, "layout 4 cell"},
                            {605, 114, 21, 21, accent, "layout 4 cell"},
                            {528, 90, 46, 21, 0x64748B, "layout 1 cell"},
                            {30, 509, 6, 22, accent, "transport pause bar"},
                            {40, 509, 6, 22, accent, "transport pause bar"},
                        });
  // Texts and round thumbs are matched as recorded calls together with their colour, so both the
  // wording and the position must agree exactly.
  expect_calls(record(scene), {
                                  {R"(draw_text 26 221 "Harbour dusk")", 0xF1F5F9},
                                  {R"(draw_text 279 77 "CAM 1")", 0xF1F5F9},
                                  {"fill_arc 73 331 18 18 0 23040", accent},
                                  {"fill_arc 886 334 16 16 0 23040", accent},
                                  {R"(draw_text 906 486 "Dracula")", 0xF1F5F9},
                                  {R"(draw_text 906 504 "2/20")", 0x94A3B8},
                              });
}

TEST(VideoScenesTest, PaintingTheCombinedSceneDrawsItsDemonstrationState) {
  const Scene scene = build_combined_scene();
  const Canvas canvas = test::render_scene(scene, 1536, 960);
  // The same widgets as in the video scene, moved to other cells, so each point is shifted by the
  // widget's own offset. The tile goes from y = 56 to 278, and its triangle's tip from 77 to 77 +
  // 222 = 299; the speed dial goes from 244 to 722, and its needle's start from 336 to 814.
  expect_pixels(canvas, {
                            {28, 290, accent, "tile play triangle"},
                            {28, 308, accent, "tile play triangle"},
                            {44, 299, accent, "tile play triangle"},
                            {635, 814, accent, "speed needle start"},
                            {687, 796, accent, "speed needle end"},
                            {516, 278, idle_border, "layout switcher frame"},
                            {1266, 722, idle_border, "theme swatch frame"},
                        });
  // Two diagonal cells stand for the four checked in the video scene.
  expect_blocks(canvas, {
                            {30, 799, 6, 22, accent, "transport pause bar"},
                            {40, 799, 6, 22, accent, "transport pause bar"},
                            {581, 312, 21, 21, accent, "layout 4 cell"},
                            {605, 336, 21, 21, accent, "layout 4 cell"},
                        });
  // The swatch moved by 500 across and 290 down, which takes its label from (906, 486) to (1406,
  // 776).
  expect_calls(record(scene), {
                                  {R"(draw_text 1406 776 "Dracula")", 0xF1F5F9},
                                  {R"(draw_text 1278 320 "Chapter 2 - The crossing")", 0xF1F5F9},
                              });
}

// --- The demo ----------------------------------------------------------------------------------
// orbisnap_test compares the pictures it writes with the painted scenes.

TEST(VideoScenesTest, DemoSummarisesAndSavesTheScenesAsPainted) {
  // In the order of `scene_cases`; the counts equal the lengths of the two layout tables.
  const char* summaries[] = {"12 widgets -> orbisnap.png (1024x640)\n",
                             "26 widgets -> orbisnap.png (1536x960)\n"};
  for (std::size_t i = 0; i < std::size(scene_cases); ++i) {
    const SceneCase& c = scene_cases[i];
    SCOPED_TRACE(c.name);
    const test::Outcome result = test::Sandbox().run(TARNIC_ORBISNAP, c.args);
    EXPECT_EQ(result.status, 0);
    // The whole output is compared, so an extra line printed by the demo fails here too.
    EXPECT_EQ(result.out, summaries[i]);
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
}  // namespace tarnic
