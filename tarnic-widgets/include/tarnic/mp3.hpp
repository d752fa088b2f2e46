#pragma once

/// \file
/// The audio widget set: level meters, spectrum, crossfader, playlist row, album art, dials,
/// theme chip, transport buttons and jog wheel; the theme presets and the audio scene.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/helpers.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {

// ---------------------------------------------------------------------------------------------
/// Declares the identity operations every widget type supplies the same way: its type name (also
/// its class name), its role, its `WidgetCore` member `common` and its click counter `clicks`.
#define TARNIC_WIDGET_IDENTITY(type, widget_role)                                        \
  std::string_view type_name() const override { return type; }                            \
  WidgetRole role() const override { return WidgetRole::widget_role; }                    \
  std::string_view class_name() const override { return type; }                           \
  const WidgetCore& core() const override { return common; }                               \
  WidgetCore& core_mut() override { return common; }                                       \
  std::uint32_t click_count() const override { return clicks; }

// ---------------------------------------------------------------------------------------------
// Audio widgets: level widgets, spectrum, crossfader and playlist row.

/// The level of spectrum bar `index` of `count` at time `t`: a sine pattern that falls off towards
/// the high end (the last bar is weighted 0.35), limited to [0.02, 1].
double spectrum_level(std::uint64_t index, std::uint64_t count, double t);

/// A vertical gain slider for one equaliser band, -12 dB to +12 dB.
class Mp3EqSlider final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3EqSlider(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  /// Stores `db` limited to [-12, 12].
  void set_gain_db(double db);

  TARNIC_WIDGET_IDENTITY("Mp3EqSlider", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  /// Wheel button 4 raises the gain by 1 dB, 5 lowers it; any other button sets it from py.
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// While pressed, sets the gain from py, even outside the widget.
  bool on_motion(std::int32_t px, std::int32_t py) override;
  /// Up and Down step the gain by 1 dB.
  bool on_key(Key key) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The band label drawn under the slider.
  std::string label = "1k";
  /// Band gain in dB; input keeps it in [-12, 12].
  double gain_db = 0.0;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border, the fill bar and the knob.
  Rgb accent = 0x38BDF8;
};

/// An 18-segment level meter in green, amber and red zones with a peak-hold line.
class Mp3VuMeter final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3VuMeter(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3VuMeter", Gauge)
  void paint(Painter& painter, PaintContext& context) const override;
  /// Any accepted press, wheel steps included, sets the level from py and raises the peak to it.
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The lit fraction of the meter, 0 to 1; input keeps it there.
  double level = 0.72;
  /// Input only ever raises it.
  double peak = 0.88;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border.
  Rgb accent = 0x38BDF8;
};

/// A waveform drawn as one-pixel columns, in the accent colour up to a movable playhead.
class Mp3Waveform final : public Widget {
 public:
  /// Starts with 256 samples of a fixed test signal.
  Mp3Waveform(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3Waveform", Plot)
  void paint(Painter& painter, PaintContext& context) const override;
  /// Any accepted press sets the playhead from px.
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// While pressed, sets the playhead from px, even outside the widget.
  bool on_motion(std::int32_t px, std::int32_t py) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Amplitudes, nominally -1 to 1; an empty list draws a flat line.
  std::vector<float> samples;
  /// Position as a fraction 0 to 1 of the width.
  double playhead = 0.38;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border and of the columns up to the playhead.
  Rgb accent = 0x38BDF8;
};

/// A row of vertical level bars in three colour zones, each with a cap line.
class Mp3SpectrumBars final : public Widget {
 public:
  /// Starts with 16 bars: `spectrum_level(i, 16, 0.6)`.
  Mp3SpectrumBars(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3SpectrumBars", Plot)
  /// On a painter that answers its area: a few clears of it, plus a few steps for each bar that
  /// can reach its columns. With more bars than columns every bar stands on the same columns, and
  /// the bars are looked at from the last back until every row they reach shows its last call:
  /// 2^22 such bars cost 17-19 ms on the machine of the README's tables, about 16 times reading
  /// the list once.
  void paint(Painter& painter, PaintContext& context) const override;
  /// Any accepted press sets the bar under px (the nearest one at either end) to the height of py.
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Bar levels, drawn limited to [0, 1]; an empty list draws only the panel.
  std::vector<double> bars;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border and of the bars' lowest zone.
  Rgb accent = 0x38BDF8;
};

/// A horizontal A/B crossfader showing the two equal-power gains.
class Mp3Crossfader final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3Crossfader(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3Crossfader", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  /// Any accepted press sets the position from px.
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// While pressed, sets the position from px, even outside the widget.
  bool on_motion(std::int32_t px, std::int32_t py) override;
  /// Left and Right step the position by 0.1.
  bool on_key(Key key) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// -1 is all A, +1 all B.
  double position = -0.25;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border and the knob.
  Rgb accent = 0x38BDF8;
};

/// One playlist row: track number, play or now-playing glyph, title, artist and duration.
class Mp3PlaylistRow final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3PlaylistRow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3PlaylistRow", ListRow)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// A release inside a pressed row selects it and flips `playing`.
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The track title.
  std::string title = "Midnight Drive";
  /// The artist line.
  std::string artist = "MP3_JR Ensemble";
  /// The duration, drawn as given.
  std::string duration = "3:42";
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// The track number, drawn as given.
  std::int32_t track_number = 3;
  /// Colour of the selection border and of the glyph.
  Rgb accent = 0x38BDF8;
  /// Set: the now-playing glyph; clear: the play triangle.
  bool playing = true;
  /// Set: a highlighted background and an accent border.
  bool selected = true;
};

// ---------------------------------------------------------------------------------------------
// Audio widgets: album art, dials, theme chip, transport buttons and jog wheel; the theme table.

/// A square cover-art placeholder: eight colour bands from a base hue, a record disc and the
/// album title; each completed click turns the hue by 30 degrees.
class Mp3AlbumArtTile final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3AlbumArtTile(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3AlbumArtTile", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// A release inside a pressed tile, with any button, turns the hue by 30 degrees.
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The album title drawn under the art.
  std::string title = "Neon Skyline";
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Degrees; clicks keep it in [0, 360).
  std::int32_t hue = 210;
  /// Colour of the focus border and of the record's centre dot.
  Rgb accent = 0x38BDF8;
};

/// A binaural-beat dial: the pointer shows the beat (0 to 40 Hz), the wheel sets the carrier
/// (40 to 1000 Hz), and two lines show both tones and the beat.
class Mp3BinauralDial final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3BinauralDial(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3BinauralDial", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  /// Wheel button 4 raises the carrier by 10 Hz, 5 lowers it; any other button sets the beat
  /// from px, the whole width spanning 0 to 40 Hz.
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// While pressed, sets the beat from px, even outside the widget.
  bool on_motion(std::int32_t px, std::int32_t py) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The left-ear tone, [40, 1000] Hz.
  double carrier_hz = 200.0;
  /// The right ear hears carrier + beat; [0, 40] Hz.
  double beat_hz = 10.0;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border, the pointer and the pivot.
  Rgb accent = 0x38BDF8;
};

/// A playback-speed knob from 0.5x to 2x with seven ticks, a pointer and the speed as text.
class Mp3SpeedKnob final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3SpeedKnob(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3SpeedKnob", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  /// Wheel button 4 raises the speed by 0.05, 5 lowers it; any other button sets it from px.
  /// The result is limited to [0.5, 2].
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// While pressed, sets the speed from px, even outside the widget.
  bool on_motion(std::int32_t px, std::int32_t py) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The playback speed factor; input keeps it in [0.5, 2].
  double speed = 1.25;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border, the pointer and the pivot.
  Rgb accent = 0x38BDF8;
};

/// The twenty colour theme presets the theme chip and the video theme swatch cycle through.
extern const std::array<std::string_view, 20> THEME_NAMES;
/// Rows 0 and 15 share 0x38BDF8, the default accent of every widget.
extern const std::array<Rgb, 20> THEME_ACCENTS;

/// The name of preset `index` taken modulo 20 into [0, 20): -1 gives "Ember", 20 "Midnight".
std::string_view theme_name(std::int32_t index) noexcept;
/// The accent of preset `index` taken modulo 20 into [0, 20).
Rgb theme_accent(std::int32_t index) noexcept;

/// A chip naming one of the theme presets, with its accent swatch and its position n/20; each
/// completed click moves to the next preset and adopts its accent.
class Mp3ThemeChip final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3ThemeChip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3ThemeChip", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// A release inside a pressed chip, with any button, selects it and moves to the next preset.
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Any value; the name is that of the index taken modulo 20, the counter shows index + 1.
  std::int32_t theme_index = 0;
  /// Colour of the swatch, and of the border while selected.
  Rgb accent = 0x38BDF8;
  /// Selection, not focus, highlights the chip.
  bool selected = true;
};

/// A round transport button: previous, play/pause or next.
class Mp3TransportButton final : public Widget {
 public:
  /// A previous-track button.
  static constexpr std::uint8_t Previous = 0;
  /// Toggles `playing` on each completed click.
  static constexpr std::uint8_t PlayPause = 1;
  /// Any kind other than 0 and 1 is a next button.
  static constexpr std::uint8_t Next = 2;

  /// The widget on the rectangle as given, with the field values below.
  Mp3TransportButton(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::uint8_t kind);

  /// Stores `playing`.
  void set_playing(bool playing_now) noexcept;

  TARNIC_WIDGET_IDENTITY("Mp3TransportButton", Button)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// A release inside a pressed play/pause button, with any button, flips `playing`.
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// The ring colour.
  Rgb accent = 0x38BDF8;
  /// Play/pause only: set shows the pause bars, clear the play triangle.
  bool playing = false;
  /// `Previous`, `PlayPause`, or any other value for `Next`.
  std::uint8_t kind;
};

/// A jog wheel with 24 ticks and a marker that follows the pointer angle or turns per wheel step.
class Mp3JogWheel final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  Mp3JogWheel(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("Mp3JogWheel", Gauge)
  void paint(Painter& painter, PaintContext& context) const override;
  /// Wheel button 5 turns the marker 0.15 rad clockwise, 4 back; any other button points it at
  /// the pointer, measured from the middle of the widget (6 px above the drawn centre).
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// While pressed, points the marker at the pointer, even outside the widget.
  bool on_motion(std::int32_t px, std::int32_t py) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Radians, clockwise on screen from 3 o'clock; never wrapped or limited.
  double angle = -0.7;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border and the marker.
  Rgb accent = 0x38BDF8;
};

// ---------------------------------------------------------------------------------------------
// Scene.

/// The audio scene: 14 widgets for a 1024 x 640 canvas, in paint order.
Scene build_mp3_scene();

}  // namespace tarnic
