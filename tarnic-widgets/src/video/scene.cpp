#include <cstdint>
#include <memory>
#include <utility>

#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

/// Constructs a widget, appends it and hands it back for any setting the scene gives it.
template <typename W, typename... Extra>
W& add(Scene& scene, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
       Extra... extra) {
  auto widget = std::make_unique<W>(x, y, w, h, extra...);
  W& added = *widget;
  scene.push_back(std::move(widget));
  return added;
}

}  // namespace

// Four 238 x 176 columns at x = 16, 266, 516 and 766 and rows at y = 56, 244 and 432; lower
// widgets sit centred vertically in their cell.
Scene build_video_scene() {
  Scene scene;
  add<VidVideoTile>(scene, 16, 56, 238, 176);
  add<VidGridCell>(scene, 266, 56, 238, 176);
  add<VidLayoutSwitcher>(scene, 516, 56, 238, 176);
  add<VidPlaylistRow>(scene, 766, 114, 238, 60);
  add<VidSeekBar>(scene, 16, 282, 238, 100);
  add<VidChapterMarker>(scene, 266, 244, 238, 176);
  add<VidSpeedDial>(scene, 516, 244, 238, 176);
  add<VidVolumeSlider>(scene, 766, 282, 238, 100);
  add<VidTransportBar>(scene, 16, 490, 238, 60);
  add<VidTimestampBadge>(scene, 266, 496, 238, 48);
  add<VidMotionBadge>(scene, 516, 490, 238, 60);
  add<VidThemeSwatch>(scene, 766, 432, 238, 176);
  return scene;
}

// Six columns at x = 16 + 250 * i and rows at y = 56 + 222 * j: audio in rows 1 and 3, video in
// rows 2 and 4. Narrow and low widgets sit centred in their cell; the three transport buttons
// share the line y = 584 in the last column of row 3.
Scene build_combined_scene() {
  using Button = Mp3TransportButton;
  Scene scene;
  add<Mp3AlbumArtTile>(scene, 16, 56, 238, 176);
  add<Mp3Waveform>(scene, 266, 56, 238, 176);
  add<Mp3SpectrumBars>(scene, 516, 56, 238, 176);
  add<Mp3PlaylistRow>(scene, 766, 114, 238, 60);
  add<Mp3EqSlider>(scene, 1095, 56, 80, 176).set_gain_db(4.0);
  add<Mp3JogWheel>(scene, 1266, 56, 238, 176);

  add<VidVideoTile>(scene, 16, 278, 238, 176);
  add<VidGridCell>(scene, 266, 278, 238, 176);
  add<VidLayoutSwitcher>(scene, 516, 278, 238, 176);
  add<VidPlaylistRow>(scene, 766, 336, 238, 60);
  add<VidSeekBar>(scene, 1016, 316, 238, 100);
  add<VidChapterMarker>(scene, 1266, 278, 238, 176);

  add<Mp3VuMeter>(scene, 95, 500, 80, 176);
  add<Mp3Crossfader>(scene, 266, 538, 238, 100);
  add<Mp3BinauralDial>(scene, 516, 500, 238, 176);
  add<Mp3SpeedKnob>(scene, 766, 500, 238, 176);
  add<Mp3ThemeChip>(scene, 1016, 564, 238, 48);
  add<Button>(scene, 1280, 552, 64, 64, Button::Previous);
  add<Button>(scene, 1353, 544, 80, 80, Button::PlayPause).set_playing(true);
  add<Button>(scene, 1442, 552, 64, 64, Button::Next);

  add<VidTransportBar>(scene, 16, 780, 238, 60);
  add<VidVolumeSlider>(scene, 266, 760, 238, 100);
  add<VidSpeedDial>(scene, 516, 722, 238, 176);
  add<VidTimestampBadge>(scene, 766, 786, 238, 48);
  add<VidMotionBadge>(scene, 1016, 780, 238, 60);
  add<VidThemeSwatch>(scene, 1266, 722, 238, 176);
  return scene;
}

}  // namespace tarnic
