#pragma once

/// \file
/// `SceneHost`: owns a scene and routes pointer and key input to its widgets as desktop toolkits
/// do, and records what each event changed on screen, so that a host repaints only that.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {

/// Routes input to the widgets of a scene and keeps the damage it causes.
///
/// Routing:
/// - a press goes to the topmost widget under the pointer (the last in paint order whose
///   `contains` answers true) that accepts it; once one accepts, every other widget loses
///   `focused`. A press no widget accepts changes nothing.
/// - while a widget is pressed (`is_pressed`, set by an accepted button-1 press) it holds the
///   pointer: it receives every motion and the next release, wherever the pointer is. Otherwise
///   a motion or a release goes to the topmost widget under the pointer.
/// - every motion sets `hovered` on the topmost widget under the pointer and clears it on all
///   others.
/// - keys go to the focused widget; without one they are not handled.
/// - `focus_next` and `focus_previous` (Tab and Shift+Tab) move the focus through the visible,
///   enabled widgets in paint order, wrapping at either end.
///
/// Damage: after each event, every widget whose painting changed (its painter calls differ from
/// those before the event) adds the rectangle that holds both its old and its new painting,
/// clipped to the canvas. Repainting those rectangles gives the same pixels as a full repaint.
/// A change of state that leaves the painting as it was (a click counter, `hovered`) damages
/// nothing. The calls compared are those made on a painter of the canvas's size, with the drawing
/// state each widget reads before it sets it (the colour, line width or font the one before left),
/// so that a widget painting in a state a changed widget left is repainted too. The extent of a
/// call is the box the canvas answers as its reach (`Canvas::fill_rect_reach` and the others):
/// strokes with their line width, arcs two pixels beyond their box, and a text, which the canvas
/// does not draw but a text painter may, from 32 pixels above its baseline to 16 below and 16 to
/// either side of its `text_width`. The host sees only the changes its own events make: a widget
/// changed through `scene()` is not repainted until an event changes its painting again.
///
/// Cost: the host keeps an index of where the widgets of the library's types lie and which of
/// them hold a flag, so that an event costs the widgets it reaches, those near the pointer and
/// those too large for the index, not the whole scene; widgets of a host's own types are asked at
/// every event, as their `contains` and flags may answer anything, and so is every widget for a
/// point more than 2^20 pixels from the origin. A change made through `scene()`
/// reaches the routing of the next event, which first checks every widget against the index.
class SceneHost {
 public:
  /// Hosts `scene` on a width x height canvas whose background is `background`. Sizes below 1
  /// become 1, as a canvas makes them. Every widget pointer of `scene` must be set: a null one
  /// stops the program with a message naming its index.
  SceneHost(Scene scene, std::int32_t width, std::int32_t height, Rgb background);
  ~SceneHost();
  /// Takes the scene, state and index of `other`, which may then only be destroyed or assigned to.
  SceneHost(SceneHost&& other) noexcept;
  /// Takes the scene, state and index of `other`, which may then only be destroyed or assigned to.
  SceneHost& operator=(SceneHost&& other) noexcept;

  /// The widgets in paint order. The widgets may be changed through it: the next event sees the
  /// change. To change a widget after a later event, call `scene()` again rather than keep the
  /// reference, so that the host knows to look.
  [[nodiscard]] const Scene& scene() const noexcept;
  /// Canvas width in pixels, at least 1.
  [[nodiscard]] std::int32_t width() const noexcept { return width_; }
  /// Canvas height in pixels, at least 1.
  [[nodiscard]] std::int32_t height() const noexcept { return height_; }
  /// The colour the canvas is cleared to before the widgets paint.
  [[nodiscard]] Rgb background() const noexcept { return background_; }

  /// A pointer press at (x, y) in canvas pixels; answers whether a widget accepted it.
  bool press(std::int32_t x, std::int32_t y, std::int32_t button);
  /// A pointer release; answers what the receiving widget answered, false without one.
  bool release(std::int32_t x, std::int32_t y, std::int32_t button);
  /// A pointer motion; answers what the receiving widget answered, false without one.
  bool motion(std::int32_t x, std::int32_t y);
  /// A key for the focused widget; answers what it answered, false without one.
  bool key(Key key);
  /// Moves the focus to the next focusable widget (Tab); answers whether the focus moved.
  bool focus_next();
  /// Moves the focus to the previous focusable widget (Shift+Tab); answers whether it moved.
  bool focus_previous();

  /// Index of the focused widget, if any: the topmost, should several have the flag.
  [[nodiscard]] std::optional<std::size_t> focused() const noexcept;
  /// Index of the widget holding the pointer (the topmost pressed one), if any.
  [[nodiscard]] std::optional<std::size_t> captured() const noexcept;
  /// Index of the hovered widget (the topmost, should several have the flag), if any.
  [[nodiscard]] std::optional<std::size_t> hovered() const noexcept;

  /// The rectangles damaged since the last `take_damage`, none empty, all inside the canvas.
  [[nodiscard]] std::span<const Rect> damage() const noexcept { return damage_; }
  /// Answers the damage and forgets it.
  std::vector<Rect> take_damage();

  /// Clears `canvas` to the background and paints every widget in order, starting from the
  /// drawing state of a new canvas: no clip, colour 0, line width 1 and, for the widgets, no font.
  void paint(Canvas& canvas) const;
  /// Makes the painter calls of `paint` for every widget in order, for a recording painter or
  /// one that draws text; each widget's calls lie between `begin_widget` with its rectangle and
  /// `end_widget`.
  void paint(Painter& painter) const;
  /// Repaints the damage onto `canvas`, which must hold this host's last full paint and the
  /// repaints since, then forgets the damage: each rectangle is cleared to the background and
  /// every widget paints again, clipped to it.
  void repaint_damage(Canvas& canvas);
  /// Repaints the damage as `repaint_damage(canvas)` does, with the widgets painting on
  /// `painter`, which draws onto `canvas` and honours its clip (a text painter over it): the
  /// pixels a full paint on such a painter gives, provided it draws each call within the call's
  /// extent (see Damage).
  void repaint_damage(Canvas& canvas, Painter& painter);

 private:
  /// The drawing state a painter holds between two calls.
  struct DrawingState {
    Rgb color = 0;
    std::int32_t line_width = 1;
    std::optional<Font> font;
    friend bool operator==(const DrawingState&, const DrawingState&) = default;
  };
  /// One widget's last painting: its calls and the state they read, in a binary form (two
  /// paintings with the same form set the same pixels), the extent of those calls, and the state
  /// the widget leaves to the next.
  struct Painting {
    std::vector<std::uint8_t> calls;
    PixelBox extent;
    DrawingState after;
  };

  /// What the host knows of the widgets between events (see Cost), defined where it is kept.
  struct Tracking;
  enum class Flag : std::uint8_t { Hovered, Pressed, Focused };

  [[nodiscard]] Painting paint_record(std::size_t index, const DrawingState& before) const;
  /// Paints the touched widgets again, and any after them that the state they leave reaches,
  /// and damages those whose painting changed.
  void note_changes(std::vector<std::size_t> touched);
  void add_damage(const PixelBox& extent);
  [[nodiscard]] std::optional<std::size_t> topmost_containing(std::int32_t x,
                                                              std::int32_t y) const;
  [[nodiscard]] std::optional<std::size_t> topmost_where(Flag flag) const;
  /// Widgets that may hold `flag`, ascending: those the index knows to, the host's own types,
  /// and `also`; valid until the next call.
  [[nodiscard]] const std::vector<std::size_t>& may_hold(Flag flag,
                                                         std::span<const std::size_t> also);
  /// Brings the index up to date after `scene()` was called.
  void catch_up();
  void rebuild_tracking();
  void track(std::size_t index);
  void track_flags(std::size_t index);
  [[nodiscard]] bool tracking_is_current() const noexcept;
  bool move_focus(bool forwards);
  void paint_widgets(Canvas& canvas) const;

  Scene scene_;
  std::vector<Rect> damage_;
  std::int32_t width_;
  std::int32_t height_;
  Rgb background_;
  std::vector<Painting> paintings_;
  std::unique_ptr<Tracking> tracking_;
};

}  // namespace tarnic
