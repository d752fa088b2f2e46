#pragma once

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
  VidVideoTile(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidVideoTile", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  WidgetCore common;
  std::string title = "Harbour dusk";
  std::uint32_t clicks = 0;
  Rgb accent = 0x38BDF8;
  bool selected = true;
  bool playing = true;
};

/// A player control strip: play/pause, skip back and forward, stop, a time readout and a speaker.
/// A completed click in the rightmost 60 px toggles `muted`, elsewhere `playing`.
class VidTransportBar final : public Widget {
 public:
  VidTransportBar(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidTransportBar", Button)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// 'm' toggles `muted` and a space toggles `playing`; every other key is not handled.
  bool on_key(Key key) override;

  WidgetCore common;
  std::uint32_t clicks = 0;
  Rgb accent = 0x38BDF8;
  bool playing = true;
  bool muted = false;
};

/// A horizontal volume slider from 0 to 1 with its percentage and level in decibels; set by
/// pointer, drag, wheel (4 up, 5 down, 0.05 a step) and the Left and Right keys.
class VidVolumeSlider final : public Widget {
 public:
  VidVolumeSlider(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidVolumeSlider", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_motion(std::int32_t px, std::int32_t py) override;
  bool on_key(Key key) override;

  WidgetCore common;
  double volume = 0.65;
  std::uint32_t clicks = 0;
  Rgb accent = 0x38BDF8;
};

/// A circular playback-speed dial from 0.25x to 2x; the pointer maps linearly across the width,
/// the wheel steps by 0.25.
class VidSpeedDial final : public Widget {
 public:
  VidSpeedDial(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidSpeedDial", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_motion(std::int32_t px, std::int32_t py) override;

  WidgetCore common;
  double speed = 1.0;
  std::uint32_t clicks = 0;
  Rgb accent = 0x38BDF8;
};

/// A dark strip with a recording dot and "REC", the time as `clock(seconds)` and a date. A
/// completed click toggles `recording`.
class VidTimestampBadge final : public Widget {
 public:
  VidTimestampBadge(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidTimestampBadge", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  WidgetCore common;
  std::uint64_t seconds = 754;
  std::uint32_t clicks = 0;
  Rgb rec_color = 0xFF4D4D;
  bool recording = true;
};

/// A motion status badge with a quiet look (`idle`) and a red alarm look; a completed click
/// switches between them.
class VidMotionBadge final : public Widget {
 public:
  VidMotionBadge(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidMotionBadge", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  WidgetCore common;
  std::uint32_t clicks = 0;
  Rgb alert_color = 0xFBBF24;
  bool idle = true;
};

// ---------------------------------------------------------------------------------------------
// Video widgets: playlist row, seek bar, chapter marker, grid cell, theme swatch, layout switcher;
// the video and combined scenes.

/// One entry of a video playlist: a thumbnail with a play glyph, the title, a format line and the
/// duration. A completed click toggles `selected`.
class VidPlaylistRow final : public Widget {
 public:
  VidPlaylistRow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidPlaylistRow", ListRow)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  WidgetCore common;
  std::string title = "Harbour dusk";
  std::string duration = "48:10";
  std::uint32_t clicks = 0;
  Rgb accent = 0x38BDF8;
  bool selected = true;
};

/// A seek bar with buffered and played parts, chapter posts and a thumb; set by pointer (any
/// button), drag and the Left and Right keys (0.02 a step). Input keeps 0 <= `position` <=
/// `buffered` <= 1; painting clamps only the markers.
class VidSeekBar final : public Widget {
 public:
  VidSeekBar(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidSeekBar", Slider)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// While pressed, follows the pointer; answers `pressed`.
  bool on_motion(std::int32_t px, std::int32_t py) override;
  bool on_key(Key key) override;

  WidgetCore common;
  std::vector<double> markers = {0.0, 0.25, 0.5, 0.78};
  double position = 0.26;
  double buffered = 0.58;
  std::uint32_t clicks = 0;
  Rgb accent = 0x38BDF8;
};

/// A chapter card: a progress bar with a flag post at one third, "Chapter N - title" and the
/// start time. A completed click adds one to `chapter` (wrapping at the 32-bit limits).
class VidChapterMarker final : public Widget {
 public:
  VidChapterMarker(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidChapterMarker", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  WidgetCore common;
  std::string title = "The crossing";
  std::uint64_t start_seconds = 754;
  std::uint32_t clicks = 0;
  std::int32_t chapter = 2;
  Rgb accent = 0xFBBF24;
};

/// One camera cell of a video wall: a banded scene, a selection border, a red "CAM N" label, a
/// recording dot and the time. A completed click toggles `selected`.
class VidGridCell final : public Widget {
 public:
  VidGridCell(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidGridCell", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  WidgetCore common;
  std::uint32_t clicks = 0;
  std::int32_t camera = 1;
  Rgb accent = 0x38BDF8;
  bool selected = true;
};

/// A theme picker card in the accent of preset `theme_index` (taken modulo 20), with its name and
/// number. A completed click moves to the next preset and selects the card.
class VidThemeSwatch final : public Widget {
 public:
  VidThemeSwatch(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidThemeSwatch", Tile)
  void paint(Painter& painter, PaintContext& context) const override;
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;

  WidgetCore common;
  std::uint32_t clicks = 0;
  std::int32_t theme_index = 1;
  bool selected = true;
};

/// The wall layouts a `VidLayoutSwitcher` offers, in tiles per view.
inline constexpr std::array<std::int32_t, 4> LAYOUT_CHOICES = {1, 4, 6, 8};

/// A chooser among the `LAYOUT_CHOICES`, each drawn as a miniature grid with its number. A press
/// (any button) selects the miniature under the pointer; Left and Right step through them.
class VidLayoutSwitcher final : public Widget {
 public:
  VidLayoutSwitcher(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

  TARNIC_WIDGET_IDENTITY("VidLayoutSwitcher", Button)
  void paint(Painter& painter, PaintContext& context) const override;
  /// On a switcher 21 to 24 px wide the miniatures have no pitch; a press there selects choice 1.
  bool on_button_press(std::int32_t px, std::int32_t py, std::int32_t button) override;
  bool on_button_release(std::int32_t px, std::int32_t py, std::int32_t button) override;
  /// A `layout` that is no choice steps as if it were 1.
  bool on_key(Key key) override;

  WidgetCore common;
  std::uint32_t clicks = 0;
  std::int32_t layout = 4;
  Rgb accent = 0x38BDF8;
};

// ---------------------------------------------------------------------------------------------
// Scenes.

/// The video scene: 12 widgets for a 1024 x 640 canvas, in paint order.
Scene build_video_scene();
/// Both widget sets together: 26 widgets for a 1536 x 960 canvas, in paint order.
Scene build_combined_scene();

}  // namespace tarnic
