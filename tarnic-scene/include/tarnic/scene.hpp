#pragma once

/// \file
/// Scene files: a canvas, its widgets with every field, and the input events applied to them
/// before painting, read from and written as JSON; the built-in scenes by name; the events played
/// through a `SceneHost`; the picture and the trace of a scene. The format is described in
/// docs/scene-format.md, and docs/scene.schema.json holds it for editors.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/host.hpp"
#include "tarnic/status.hpp"
#include "tarnic/tokens.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {

/// One input event of a scene file, in canvas pixels: a `click` is already taken apart into its
/// press and release, and positions relative to a widget made absolute. A `drag` stays one event,
/// played as its press, motions and release (`play_events`), so that long drags cost no memory.
struct SceneEvent {
  /// What the event is; `FocusNext` and `FocusPrevious` are the Tab and Shift+Tab keys, and a
  /// `Drag` presses at (`x`, `y`), moves `steps` times evenly towards (`to_x`, `to_y`) and
  /// releases there.
  enum class Kind : std::uint8_t { Press, Release, Motion, Key, FocusNext, FocusPrevious, Drag };
  Kind kind = Kind::Press;  ///< What the event is.
  std::int32_t x = 0;       ///< Pointer column of a press, release or motion; where a drag starts.
  std::int32_t y = 0;       ///< Pointer row of a press, release or motion; where a drag starts.
  std::int32_t button = 1;  ///< Button of a press, release or drag.
  Key key{KeyTag::Left, 0};  ///< The key of a `Key` event.
  std::int32_t to_x = 0;    ///< Column where a drag ends.
  std::int32_t to_y = 0;    ///< Row where a drag ends.
  /// The motions of a drag, the last one at its end; fewer than 1 plays as 1.
  std::int32_t steps = 1;
  /// Equal when every member is; `Key` has no comparison of its own, so its two are compared.
  friend bool operator==(const SceneEvent& a, const SceneEvent& b) noexcept {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.button == b.button &&
           a.key.tag == b.key.tag && a.key.payload == b.key.payload && a.to_x == b.to_x &&
           a.to_y == b.to_y && a.steps == b.steps;
  }
};

/// How `tarnic check` matches a scene's picture with its golden, the file's `check` object: each
/// member left empty is left to the command line, and without either the match is exact.
struct SceneCheck {
  /// A pixel differs when one of its channels differs by more than this, 0 to 255.
  std::optional<std::int32_t> channel_tolerance;
  /// The picture matches while at most this many pixels differ.
  std::optional<std::uint64_t> allowed_pixels;
  /// The picture matches while at most this share of its pixels differ, 0 to 1.
  std::optional<double> allowed_ratio;
  /// Equal when every member is.
  friend bool operator==(const SceneCheck&, const SceneCheck&) = default;
};

/// A scene read from a file or built in: what `tarnic render` paints.
struct SceneFile {
  /// The name goldens and pictures are named after: the file's stem, or the built-in's name.
  std::string name;
  std::int32_t width = 0;      ///< The canvas's width in pixels.
  std::int32_t height = 0;     ///< The canvas's height in pixels.
  Rgb background = 0x111827;   ///< The colour the canvas is cleared to before the widgets paint.
  /// The palette active while the events are applied and the widgets paint; none when absent.
  std::optional<Palette> palette;
  /// The widgets in paint order, with the state the file gives them (events not yet applied).
  Scene widgets;
  /// Each widget's `id` from the file, empty where it has none; as many as `widgets`.
  std::vector<std::string> ids;
  /// The events, applied in order through a `SceneHost` before painting.
  std::vector<SceneEvent> events;
  /// How `tarnic check` matches the scene; no member set when the file has no `check`.
  SceneCheck check;
};

/// The built-in scenes' names: "mp3", "video", "combined".
std::span<const std::string_view> builtin_scene_names() noexcept;

/// The built-in scene `name` on the canvas orbisnap paints it on, or nothing for another name.
std::optional<SceneFile> builtin_scene(std::string_view name);

/// Reads the scene file at `path`. On failure `scene` is unchanged and the error text is
/// "FILE:LINE:COLUMN: what is wrong" (lines and columns from 1, columns in bytes), FILE being
/// the path as given; an unknown name comes with the closest known one ("did you mean ...?").
Status read_scene_file(const std::filesystem::path& path, SceneFile& scene);

/// Reads a scene from `text` as `read_scene_file` does, naming the input `file_name` in errors
/// and as the scene's name (its stem).
Status parse_scene(std::string_view text, std::string_view file_name, SceneFile& scene);

/// Sets the field `name` of `widget` (its scene-file name) from `value`, the field's JSON as a
/// scene file gives it, with the checks the scene reader makes of it. On failure `widget` is
/// unchanged and the error is the reader's "WHERE.NAME: what is wrong", `where` naming the widget
/// ("widgets[3]"); an unknown name comes with the closest known one.
Status set_field(Widget& widget, std::string_view name, std::string_view value,
                 std::string_view where);

/// The scene as a scene file: canvas, palette, every field of every widget, its ids and its
/// events, in a fixed order and layout. Reading it back gives the same scene.
std::string write_scene(const SceneFile& scene);

/// Each field of `widget` by its scene-file name, with its value as a scene file writes it, in
/// the order a scene file lists them: what the gallery's index shows.
std::vector<std::pair<std::string, std::string>> describe_fields(const Widget& widget);

/// "; did you mean \"CLOSEST\"?" for the candidate closest to `name`, ignoring ASCII case, or
/// empty when none is close (at most a third of the longer name's length in edits, one at least):
/// the suggestion scene-file errors end with.
std::string did_you_mean(std::string_view name, std::span<const std::string_view> candidates);

/// The event a drag plays at `step`: its press at 0, its motions from 1 to `steps` (each
/// coordinate `step / steps` of the way, rounded towards the start, the last at the end), and its
/// release at the end at `steps + 1`; `steps` below 1 counts as 1.
SceneEvent drag_step(const SceneEvent& drag, std::int32_t step) noexcept;

/// The number of motions a drag plays: its `steps`, or 1 when that is below 1.
[[nodiscard]] constexpr std::int32_t drag_motions(const SceneEvent& drag) noexcept {
  return drag.steps < 1 ? 1 : drag.steps;
}

/// Calls `play` with each event of `events` as a host receives it, in order: a drag as its
/// press, its motions and its release (`drag_step`), every other event as it is.
template <typename Play>
void play_events(std::span<const SceneEvent> events, Play&& play) {
  for (const SceneEvent& event : events) {
    if (event.kind != SceneEvent::Kind::Drag) {
      play(event);
      continue;
    }
    const std::int32_t last = drag_motions(event) + 1;
    for (std::int32_t step = 0; step <= last; ++step) play(drag_step(event, step));
  }
}

/// Applies `events` to `host` in order, as `play_events` plays them.
void apply_events(std::span<const SceneEvent> events, SceneHost& host);

/// Makes a palette (or none) the active one for its lifetime and restores the one before. The
/// active palette belongs to the process: scenes with different palettes cannot paint at once.
class ScopedPalette {
 public:
  /// Activates `palette`, or clears the active palette for none.
  explicit ScopedPalette(const std::optional<Palette>& palette);
  /// Activates the palette that was active before.
  ~ScopedPalette();
  ScopedPalette(const ScopedPalette&) = delete;
  ScopedPalette& operator=(const ScopedPalette&) = delete;

 private:
  std::shared_ptr<const Palette> previous_;
};

/// The scene's widgets after its events, painted onto a new canvas: the picture of
/// `tarnic render`. The scene's palette must be active (`ScopedPalette`).
Canvas render_scene(SceneFile scene);

/// The same picture painted onto `canvas`, which must have the scene's size: a caller rendering
/// many scenes keeps one canvas instead of making one each time.
void render_scene(SceneFile scene, Canvas& canvas);

/// The painter calls of the same paint made on `painter`, starting from a new canvas's drawing
/// state; the caller clears its target first.
void paint_scene(SceneFile scene, Painter& painter);

/// The painter calls of the same paint, one line each: the text of `tarnic trace`.
std::string trace_scene(SceneFile scene);

namespace detail {
struct ParallelPool;
}  // namespace detail

/// Paints a host's frames in bands of rows on several threads, each frame exactly as
/// `SceneHost::paint(Canvas&)` paints it: the same pixels, padding included, and the same drawing
/// state left on the canvas, whatever the threads do when.
///
/// Each band, the calling thread's included, clears its rows and paints every widget on a view of
/// the frame clipped to them, which answers those rows as its `paint_area`: the widgets work out
/// their calls in every band, and draw only what lands in it. So each widget's `paint` runs on
/// several threads at once, as the standard library calls a type's const operations: the
/// library's widgets allow it, and a host's own type must too (a `paint` that changes nothing a
/// call on another thread reads). The bands start even and then move, frame by frame, towards an
/// equal share of the rows' cost as the frames before measured it; where they lie changes no
/// pixel. The threads are started once, wait between frames (spinning briefly first, so that a
/// stream of frames costs no wake-up) and end with the painter.
class ParallelPainter {
 public:
  /// The most threads a painter uses.
  static constexpr std::uint32_t kMostThreads = 64;

  /// Paints on `threads` threads, the calling one included: 0 asks for one per hardware thread,
  /// more than kMostThreads get kMostThreads, and 1 paints on the calling thread alone, exactly as
  /// `SceneHost::paint` does. Where a thread cannot be started (or the platform has none), the
  /// painter uses those it could start, down to the calling thread alone.
  explicit ParallelPainter(std::uint32_t threads = 0);
  /// Ends the threads.
  ~ParallelPainter();
  ParallelPainter(const ParallelPainter&) = delete;
  ParallelPainter& operator=(const ParallelPainter&) = delete;

  /// The threads it paints on, the calling one included: at least 1.
  [[nodiscard]] std::uint32_t threads() const noexcept;

  /// Clears `canvas` to the host's background and paints every widget, as `host.paint(canvas)`
  /// does; a canvas of fewer rows than threads leaves some threads without a band. Not to be
  /// called from two threads at once, nor while the host changes. What a widget's `paint` throws
  /// is thrown once every band has stopped (the topmost band's, where several throw), and the
  /// canvas then holds part of the frame.
  void paint(const SceneHost& host, Canvas& canvas);

 private:
  std::unique_ptr<detail::ParallelPool> pool_;
};

/// One frame painted as `host.paint(canvas)` paints it, on `threads` threads as a
/// `ParallelPainter` of that many would: it starts and ends them, which costs about as much as
/// painting the frame, so a host painting many frames keeps a `ParallelPainter` instead.
void paint_parallel(const SceneHost& host, Canvas& canvas, std::uint32_t threads);

}  // namespace tarnic
