// Which state flags of `WidgetCore` change what a widget paints, checked on every widget of the
// three built-in scenes. docs/widgets.md states the same table, so a widget that gains or loses a
// look for a flag fails here until the table and the catalogue say so.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "recording.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

using test::Calls;
using test::painted;

/// What setting a flag does to a widget's calls: "" for nothing, else "CLEAR -> SET" for the one
/// call that differs (every other call, and their number, stay the same).
struct Look {
  std::string_view type;
  std::string_view enabled;
  std::string_view focused;
  std::string_view pressed;
  std::string_view hovered;
};

// The standard panel's frame: 0x33415e while unfocused, the widget's accent while focused.
constexpr std::string_view frame_38bdf8 = "set_color 0x33415e -> set_color 0x38bdf8";
constexpr std::string_view frame_fbbf24 = "set_color 0x33415e -> set_color 0xfbbf24";
// The theme swatch frames in the accent of its preset, row 1 in the scenes.
constexpr std::string_view frame_bd93f9 = "set_color 0x33415e -> set_color 0xbd93f9";
// The transport button's disc while held.
constexpr std::string_view held_disc = "set_color 0x1f2937 -> set_color 0x273449";

constexpr Look looks[] = {
    // type                 enabled focused        pressed    hovered
    {"Mp3AlbumArtTile",     "",     frame_38bdf8,  "",        ""},
    {"Mp3Waveform",         "",     frame_38bdf8,  "",        ""},
    {"Mp3SpectrumBars",     "",     frame_38bdf8,  "",        ""},
    {"Mp3PlaylistRow",      "",     "",            "",        ""},
    {"Mp3EqSlider",         "",     frame_38bdf8,  "",        ""},
    {"Mp3JogWheel",         "",     frame_38bdf8,  "",        ""},
    {"Mp3VuMeter",          "",     frame_38bdf8,  "",        ""},
    {"Mp3Crossfader",       "",     frame_38bdf8,  "",        ""},
    {"Mp3BinauralDial",     "",     frame_38bdf8,  "",        ""},
    {"Mp3SpeedKnob",        "",     frame_38bdf8,  "",        ""},
    {"Mp3ThemeChip",        "",     "",            "",        ""},
    {"Mp3TransportButton",  "",     "",            held_disc, ""},
    {"VidVideoTile",        "",     "",            "",        ""},
    {"VidGridCell",         "",     "",            "",        ""},
    {"VidLayoutSwitcher",   "",     frame_38bdf8,  "",        ""},
    {"VidPlaylistRow",      "",     "",            "",        ""},
    {"VidSeekBar",          "",     frame_38bdf8,  "",        ""},
    {"VidChapterMarker",    "",     frame_fbbf24,  "",        ""},
    {"VidSpeedDial",        "",     frame_38bdf8,  "",        ""},
    {"VidVolumeSlider",     "",     frame_38bdf8,  "",        ""},
    {"VidTransportBar",     "",     "",            "",        ""},
    {"VidTimestampBadge",   "",     "",            "",        ""},
    {"VidMotionBadge",      "",     "",            "",        ""},
    {"VidThemeSwatch",      "",     frame_bd93f9,  "",        ""},
};

const Look* look_of(std::string_view type) {
  for (const Look& look : looks) {
    if (look.type == type) return &look;
  }
  return nullptr;
}

/// "" when the calls agree, "CLEAR -> SET" when exactly one call differs, otherwise a description
/// of the larger difference.
std::string difference(const Calls& clear, const Calls& set) {
  if (clear.size() != set.size()) {
    return std::to_string(clear.size()) + " calls -> " + std::to_string(set.size()) + " calls";
  }
  std::string found;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < clear.size(); ++i) {
    if (clear[i] == set[i]) continue;
    ++differing;
    found = clear[i] + " -> " + set[i];
  }
  return differing <= 1 ? found : std::to_string(differing) + " calls differ";
}

/// One flag of the core, with the column of the table that states its effect.
struct Flag {
  const char* name;
  bool WidgetCore::*member;
  std::string_view Look::*expected;
};

constexpr Flag flags[] = {
    {"enabled", &WidgetCore::enabled, &Look::enabled},
    {"focused", &WidgetCore::focused, &Look::focused},
    {"pressed", &WidgetCore::pressed, &Look::pressed},
    {"hovered", &WidgetCore::hovered, &Look::hovered},
};

/// The difference setting `flag` makes to what `widget` paints, the other flags as the scene left
/// them; the flag is restored afterwards.
std::string flag_difference(Widget& widget, const Flag& flag) {
  bool& state = widget.core_mut().*flag.member;
  const bool was = state;
  state = false;
  const Calls clear = painted(widget);
  state = true;
  const Calls set = painted(widget);
  state = was;
  return difference(clear, set);
}

struct BuiltScene {
  const char* name;
  Scene (*build)();
};

constexpr BuiltScene scenes[] = {
    {"audio", build_mp3_scene},
    {"video", build_video_scene},
    {"combined", build_combined_scene},
};

TEST(StateLookTest, EachFlagChangesTheCallsOfEverySceneWidgetAsTheTableStates) {
  for (const BuiltScene& built : scenes) {
    const Scene scene = built.build();
    for (std::size_t i = 0; i < scene.size(); ++i) {
      Widget& widget = *scene[i];
      const Look* look = look_of(widget.type_name());
      ASSERT_NE(look, nullptr) << widget.type_name() << " has no row in the table";
      for (const Flag& flag : flags) {
        EXPECT_EQ(flag_difference(widget, flag), look->*flag.expected)
            << built.name << " scene, widget " << i + 1 << " " << widget.type_name() << ", "
            << flag.name;
      }
    }
  }
}

// A row whose type no scene holds would go unchecked.
TEST(StateLookTest, EveryRowOfTheTableIsCheckedOnACombinedSceneWidget) {
  const Scene scene = build_combined_scene();
  for (const Look& look : looks) {
    std::size_t found = 0;
    for (const auto& widget : scene) found += widget->type_name() == look.type ? 1 : 0;
    EXPECT_GE(found, 1u) << look.type;
  }
}

}  // namespace
}  // namespace tarnic
