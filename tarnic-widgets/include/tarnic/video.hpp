#pragma once

/// \file
/// The video widget set: tile, transport bar, volume slider, speed dial, badges, playlist row,
/// seek bar, chapter marker, grid cell, theme swatch and layout switcher; the video and combined
/// scenes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {

// ---------------------------------------------------------------------------------------------
// Video widgets: tile, transport bar, volume slider, speed dial and badges.

/// `seconds` as hours, minutes and seconds joined by ":", each at least two digits ("00:12:34"
/// for 754); the hour field grows as needed ("100:00:00" for 360000).
std::string clock(std::uint64_t seconds);

/// A video thumbnail card: a dusk picture with a sun, a selection border, a play or pause glyph
/// and a caption strip. A completed click selects it and toggles `playing`.
class VidVideoTile final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidVideoTile(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidVideoTile", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The title drawn in the caption strip.
  std::string title = "Harbour dusk";
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the border while selected and of the play or pause glyph.
  Rgb accent = 0x38BDF8;
  /// Set: the border in `accent`; clear: in 0x33415E.
  bool selected = true;
  /// Set: a play triangle; clear: two pause bars.
  bool playing = true;
};

/// A player control strip: play/pause, skip back and forward, stop, a time readout and a speaker.
/// A completed click in the rightmost 60 px toggles `muted`, elsewhere `playing`.
class VidTransportBar final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidTransportBar(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidTransportBar", Button)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// 'm' toggles `muted` and a space toggles `playing`; every other key is not handled.
  bool on_key(Key key) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the play/pause control and of the sound waves.
  Rgb accent = 0x38BDF8;
  /// Set: the control shows pause bars; clear: a play triangle.
  bool playing = true;
  /// Set: the speaker shows a red cross; clear: two sound waves.
  bool muted = false;
};

/// A horizontal volume slider from 0 to 1 with its percentage and level in decibels; set by
/// pointer, drag, wheel (4 up, 5 down, 0.05 a step) and the Left and Right keys.
class VidVolumeSlider final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidVolumeSlider(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidVolumeSlider", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_motion(std::int32_t px, std::int32_t py) override;
  bool on_key(Key key) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The volume as a fraction; input keeps it in [0, 1].
  double volume = 0.65;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border, the fill bar and the knob.
  Rgb accent = 0x38BDF8;
};

/// A circular playback-speed dial from 0.25x to 2x; the pointer maps linearly across the width,
/// the wheel steps by 0.25.
class VidSpeedDial final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidSpeedDial(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidSpeedDial", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_motion(std::int32_t px, std::int32_t py) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The playback speed factor; input keeps it in [0.25, 2].
  double speed = 1.0;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border, the rim, the needle and the hub.
  Rgb accent = 0x38BDF8;
};

/// A dark strip with a recording dot and "REC", the time as `clock(seconds)` and a date. A
/// completed click toggles `recording`.
class VidTimestampBadge final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidTimestampBadge(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidTimestampBadge", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The time shown, in seconds (754 shows 00:12:34).
  std::uint64_t seconds = 754;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the recording dot and of "REC".
  Rgb rec_color = 0xFF4D4D;
  /// The recording dot and "REC" are shown while set.
  bool recording = true;
};

/// A motion status badge with a quiet look (`idle`) and a red alarm look; a completed click
/// switches between them.
class VidMotionBadge final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidMotionBadge(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidMotionBadge", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the border and the title in the quiet look.
  Rgb alert_color = 0xFBBF24;
  /// Set: the quiet look; clear: the alarm look.
  bool idle = true;
};

// ---------------------------------------------------------------------------------------------
// Video widgets: playlist row, seek bar, chapter marker, grid cell, theme swatch, layout switcher;
// the video and combined scenes.

/// One entry of a video playlist: a thumbnail with a play glyph, the title, a format line and the
/// duration. A completed click toggles `selected`.
class VidPlaylistRow final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidPlaylistRow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidPlaylistRow", ListRow)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The video title.
  std::string title = "Harbour dusk";
  /// The duration, drawn as given near the right edge.
  std::string duration = "48:10";
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the selection bar, the border and the play glyph.
  Rgb accent = 0x38BDF8;
  /// Set: a lighter background, an accent border and a left bar.
  bool selected = true;
};

/// A seek bar with buffered and played parts, chapter posts and a thumb; set by pointer (any
/// button), drag and the Left and Right keys (0.02 a step). Input keeps 0 <= `position` <=
/// `buffered` <= 1; painting clamps only the markers.
class VidSeekBar final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidSeekBar(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidSeekBar", Slider)
  /// On a painter that answers its area: a few clears of it, plus a position for each marker and
  /// one box for each column marked in it: 2^22 markers cost 5-6 ms on the machine of the
  /// README's tables, about 5 times reading the list once.
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// While pressed, follows the pointer; answers `pressed`.
  bool on_motion(std::int32_t px, std::int32_t py) override;
  bool on_key(Key key) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Chapter posts as fractions of the track; drawn limited to [0, 1].
  std::vector<double> markers = {0.0, 0.25, 0.5, 0.78};
  /// The play position as a fraction of the track.
  double position = 0.26;
  /// The buffered fraction of the track.
  double buffered = 0.58;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// Colour of the focus border, the played part and the thumb.
  Rgb accent = 0x38BDF8;
};

/// A chapter card: a progress bar with a flag post at one third, "Chapter N - title" and the
/// start time. A completed click adds one to `chapter` (wrapping at the 32-bit limits).
class VidChapterMarker final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidChapterMarker(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidChapterMarker", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// The chapter title.
  std::string title = "The crossing";
  /// The chapter's start in seconds, drawn as `clock(start_seconds)`.
  std::uint64_t start_seconds = 754;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// The chapter number drawn in the heading.
  std::int32_t chapter = 2;
  /// Colour of the focus border, the progress, the post and the flag.
  Rgb accent = 0xFBBF24;
};

/// One camera cell of a video wall: a banded scene, a selection border, a red "CAM N" label, a
/// recording dot and the time. A completed click toggles `selected`.
class VidGridCell final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidGridCell(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidGridCell", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// The camera number, drawn as "CAM " and the number.
  std::int32_t camera = 1;
  /// Colour of the border while selected.
  Rgb accent = 0x38BDF8;
  /// Set: the border in `accent`; clear: in 0x33415E.
  bool selected = true;
};

/// A theme picker card in the accent of preset `theme_index` (taken modulo 20), with its name and
/// number. A completed click moves to the next preset and selects the card.
class VidThemeSwatch final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidThemeSwatch(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidThemeSwatch", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// The preset shown; any value, used modulo 20.
  std::int32_t theme_index = 1;
  /// Set: the swatch square is outlined in the preset's accent; clear: in 0x33415E.
  bool selected = true;
};

/// The wall layouts a `VidLayoutSwitcher` offers, in tiles per view.
inline constexpr std::array<std::int32_t, 4> LAYOUT_CHOICES = {1, 4, 6, 8};

/// A chooser among the `LAYOUT_CHOICES`, each drawn as a miniature grid with its number. A press
/// (any button) selects the miniature under the pointer; Left and Right step through them.
class VidLayoutSwitcher final : public Widget {
 public:
  /// The widget on the rectangle as given, with the field values below.
  VidLayoutSwitcher(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidLayoutSwitcher", Button)
  void paint(Painter& painter, PaintContext& context) const override;
  /// On a switcher 21 to 24 px wide the miniatures have no pitch; a press there selects choice 1.
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// A `layout` that is no choice steps as if it were 1.
  bool on_key(Key key) override;

  /// The shared state, answered by `core` and `core_mut`.
  WidgetCore common;
  /// Completed clicks, wrapping at 2^32.
  std::uint32_t clicks = 0;
  /// The chosen tiles per view; input sets it to one of `LAYOUT_CHOICES`.
  std::int32_t layout = 4;
  /// Colour of the focus border and of the chosen miniature.
  Rgb accent = 0x38BDF8;
};

// ---------------------------------------------------------------------------------------------
// Scenes.

/// The video scene: 12 widgets for a 1024 x 640 canvas, in paint order.
Scene build_video_scene();
/// Both widget sets together: 26 widgets for a 1536 x 960 canvas, in paint order.
Scene build_combined_scene();

}  // namespace tarnic
