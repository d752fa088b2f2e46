#include <memory>
#include <utility>

#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

template <typename T>
void append(Scene& scene, T widget) {
  scene.push_back(std::make_unique<T>(std::move(widget)));
}

Mp3EqSlider eq_slider_at(std::int32_t x, std::int32_t y) {
  Mp3EqSlider slider(x, y, 80, 176);
  slider.set_gain_db(4.0);
  return slider;
}

Mp3TransportButton play_pause_at(std::int32_t x, std::int32_t y) {
  Mp3TransportButton button(x, y, 80, 80, Mp3TransportButton::PlayPause);
  button.set_playing(true);
  return button;
}

}  // namespace

// A 4 x 3 grid of 238 x 176 cells with 12-pixel gaps, from (16, 56); narrower widgets sit centred
// in their cells, and the transport buttons share the centre line y = 516.
Scene build_mp3_scene() {
  Scene scene;
  append(scene, Mp3AlbumArtTile(16, 56, 238, 176));
  append(scene, Mp3Waveform(266, 56, 238, 176));
  append(scene, Mp3SpectrumBars(516, 56, 238, 176));
  append(scene, Mp3PlaylistRow(766, 114, 238, 60));
  append(scene, eq_slider_at(95, 244));
  append(scene, Mp3JogWheel(266, 244, 238, 176));
  append(scene, Mp3VuMeter(595, 244, 80, 176));
  append(scene, Mp3Crossfader(766, 282, 238, 100));
  append(scene, Mp3BinauralDial(16, 432, 238, 176));
  append(scene, Mp3SpeedKnob(266, 432, 238, 176));
  append(scene, Mp3ThemeChip(516, 496, 238, 48));
  append(scene, Mp3TransportButton(780, 484, 64, 64, Mp3TransportButton::Previous));
  append(scene, play_pause_at(853, 476));
  append(scene, Mp3TransportButton(942, 484, 64, 64, Mp3TransportButton::Next));
  return scene;
}

}  // namespace tarnic
