/*
 * Checks the MP3 demo scene at three levels: the widget list that build_mp3_scene returns, the
 * pixels it leaves on a 1024 by 640 canvas, and a run of the built demo program with --mp3. The
 * structural tests read the widgets directly, while the pixel tests sample the canvas from
 * painted_scene. Expected positions and colours are literals, so a change of layout or palette at
 * a probed spot has to be repeated here.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "program_run.hpp"
#include "support/scene.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

constexpr std::int32_t scene_width = 1024;
constexpr std::int32_t scene_height = 640;
constexpr Rgb background = 0x111827;
constexpr Rgb panel = 0x1F2937;
constexpr Rgb idle_border = 0x33415E;
constexpr Rgb accent = 0x38BDF8;
constexpr Rgb selected_fill = 0x273449;
constexpr Rgb highlight = 0xF8FAFC;
constexpr Rgb outline = 0xE2E8F0;

Canvas painted_scene() { return test::render_scene(build_mp3_scene(), scene_width, scene_height); }

TEST(Mp3SceneTest, HoldsFourteenWidgetsInPaintOrder) {
  const Scene scene = build_mp3_scene();
  // The index in this table is the paint order, and a later test relies on it: 4 is the
  // Mp3EqSlider and 11 to 13 are the transport buttons.
  const std::array<std::string_view, 14> types = {
      "Mp3AlbumArtTile", "Mp3Waveform",     "Mp3SpectrumBars",    "Mp3PlaylistRow",
      "Mp3EqSlider",     "Mp3JogWheel",     "Mp3VuMeter",         "Mp3Crossfader",
      "Mp3BinauralDial", "Mp3SpeedKnob",    "Mp3ThemeChip",       "Mp3TransportButton",
      "Mp3TransportButton", "Mp3TransportButton"};
  // Stops on a wrong count, since the loop below indexes the scene by the length of this table.
  ASSERT_EQ(scene.size(), types.size());
  for (std::size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(scene[i]->type_name(), types[i]) << i;
  }
}

TEST(Mp3SceneTest, RectanglesFitTheCanvasWithoutOverlapping) {
  const Scene scene = build_mp3_scene();
  for (std::size_t i = 0; i < scene.size(); ++i) {
    const Rect r = scene[i]->bounds();
    EXPECT_GE(r.x, 0) << i;
    EXPECT_GE(r.y, 56) << i;  // the top strip keeps the background
    // A sum equal to 1024 or 640 passes, so a widget may reach the right or bottom edge.
    EXPECT_LE(r.x + r.width, scene_width) << i;
    EXPECT_LE(r.y + r.height, scene_height) << i;
    for (std::size_t j = i + 1; j < scene.size(); ++j) {
      EXPECT_FALSE(test::overlap(r, scene[j]->bounds())) << i << " and " << j;
    }
  }
}

TEST(Mp3SceneTest, WidgetsStartIdleWithTheTableSettings) {
  const Scene scene = build_mp3_scene();
  for (const auto& widget : scene) {
    const WidgetCore& core = widget->core();
    EXPECT_TRUE(core.visible && core.enabled) << core.name;
    EXPECT_FALSE(core.focused || core.pressed) << core.name;
    EXPECT_EQ(widget->click_count(), 0U) << core.name;
  }
  // The reference cast throws std::bad_cast if another type stands at this index, which fails the
  // test. 4.0 has an exact double value, so plain equality is enough.
  EXPECT_EQ(dynamic_cast<const Mp3EqSlider&>(*scene[4]).gain_db, 4.0);
  const std::array<std::uint8_t, 3> kinds = {0, 1, 2};
  const std::array<bool, 3> playing = {false, true, false};
  for (std::size_t i = 0; i < 3; ++i) {
    // Only the middle button, index 12, starts out playing; the pause-bar probes of the painted
    // scene depend on that.
    const auto& button = dynamic_cast<const Mp3TransportButton&>(*scene[11 + i]);
    EXPECT_EQ(button.kind, kinds[i]);
    EXPECT_EQ(button.playing, playing[i]);
    EXPECT_EQ(button.accent, accent);
  }
}

// The facts a viewer of the screenshot can check, pixel by pixel.
TEST(Mp3SceneTest, PaintedSceneShowsTheDemonstrationState) {
  const Canvas canvas = painted_scene();
  struct Probe {
    const char* what;
    std::int32_t x, y;
    Rgb color;
  };
  // Many probes sit on both sides of an edge, so a shift by one pixel fails. The crossfader shows
  // the counting: its outline starts at x 852 and ends at 852 + 14 = 866, which makes 15 columns,
  // and 851 is already bare track.
  const Probe probes[] = {
      {"top strip", 512, 55, background},
      {"album-art border", 16, 56, idle_border},
      {"first album band", 61, 64, 0x184775},
      {"record disc", 135, 118, background},
      {"centre dot", 135, 138, accent},
      // EQ slider at (95, 244), gain 4: knob centred on y 310, outlined from x 101 and y 305.
      {"EQ knob outline top", 110, 305, outline},
      {"EQ knob", 110, 310, accent},
      {"EQ knob outline left", 101, 310, outline},
      {"above the EQ knob", 110, 304, panel},
      // VU meter at (595, 244): peak line at y 284 over the unlit segment 16.
      {"above the peak line", 635, 283, 0x273449},
      {"peak line", 635, 284, highlight},
      {"peak line, second row", 668, 285, highlight},
      {"below the peak line", 635, 286, 0x273449},
      // Waveform playhead: two columns from x 358, rows 78 to 221.
      {"playhead", 358, 78, highlight},
      {"playhead right", 359, 221, highlight},
      {"left of the playhead", 357, 78, panel},
      {"right of the playhead", 360, 78, panel},
      // Crossfader knob at x 852, 14 wide, on the track (rows 338 to 341).
      {"crossfader knob edge", 852, 340, outline},
      {"crossfader knob", 853, 340, accent},
      {"crossfader far edge", 866, 340, outline},
      {"track left of the knob", 851, 340, idle_border},
      // Play/pause (centre 893, 516) is playing: pause bars at x 884 and 896 from y 498.
      {"first pause bar", 884, 498, highlight},
      {"between the bars", 890, 516, panel},
      {"second pause bar", 900, 533, highlight},
      // Playlist row and theme chip are selected.
      {"playlist border", 766, 114, accent},
      {"playlist background", 770, 118, selected_fill},
      {"playlist level bar", 805, 144, accent},
      {"chip border", 516, 496, accent},
      {"chip background", 520, 500, selected_fill},
      {"chip swatch", 534, 520, accent},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(canvas.pixel(p.x, p.y), p.color) << p.what << " at " << p.x << ", " << p.y;
  }
}

TEST(Mp3SceneTest, VuMeterLightsTwelveOfEighteenSegments) {
  const Canvas canvas = painted_scene();
  std::int32_t lit = 0;
  for (std::int32_t i = 1; i <= 18; ++i) {
    // Segment i starts at row 410 - 8 * i, so segment 1 is the lowest. The last row matters for
    // segment 16: it covers rows 282 to 287, the peak line hides 284 and 285, and row 287 still
    // shows the segment's own colour.
    const Rgb segment = canvas.pixel(635, 410 - 8 * i + 5);  // the last of its 6 rows
    // Segments 1 to 10 are green, 11 and 12 amber, and 13 to 18 unlit.
    const Rgb expected = i > 12 ? 0x273449 : i > 10 ? 0xFBBF24 : 0x34D399;
    EXPECT_EQ(segment, expected) << "segment " << i;
    if (segment != 0x273449) ++lit;
  }
  EXPECT_EQ(lit, 12);
}

TEST(Mp3SceneTest, TopStripKeepsTheBackground) {
  const Canvas canvas = painted_scene();
  for (std::int32_t y = 0; y < 56; ++y) {
    for (std::int32_t x = 0; x < scene_width; ++x) {
      // ASSERT ends the test at the first wrong pixel, where EXPECT could report up to 56 * 1024 =
      // 57344 failures.
      ASSERT_EQ(canvas.pixel(x, y), background) << x << ", " << y;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The demo, run with --mp3; orbisnap_test compares the picture it writes with the painted scene.

TEST(Mp3SceneTest, DemoWritesThePaintedSceneAndSummarisesIt) {
  const test::Outcome result = test::Sandbox().run(TARNIC_ORBISNAP, {"--mp3"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "14 widgets -> orbisnap.png (1024x640)\n");
}

}  // namespace
}  // namespace tarnic
