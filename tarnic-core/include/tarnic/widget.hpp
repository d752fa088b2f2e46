#pragma once

/// \file
/// The widget framework: the `Widget` interface through which hosts paint widgets and feed them
/// input, the `WidgetCore` state every widget shares, and the records its operations pass.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/status.hpp"

namespace tarnic {

/// A rectangle in canvas pixels.
struct Rect {
  /// Left edge.
  std::int32_t x = 0;
  /// Top edge.
  std::int32_t y = 0;
  /// Width as stored; zero or negative covers nothing.
  std::int32_t width = 0;
  /// Height as stored; zero or negative covers nothing.
  std::int32_t height = 0;

  /// Equal when all four values are.
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// Classification code of a widget. Codes 1, 2, 3, 6, 8 and 10 are valid too; no widget of this
/// library answers them.
enum class WidgetRole : std::uint8_t {
  Button = 0,
  Slider = 4,
  ListRow = 5,
  Plot = 7,
  Gauge = 9,
  Tile = 11,
};

/// Key identity; codes without a name here are valid and ignored by every widget.
enum class KeyTag : std::uint32_t { Left = 0, Right = 1, Up = 2, Down = 3, Char = 17 };

/// A key event; `payload` is the code point of a `Char` key.
struct Key {
  /// Which key; a tag without a name here is ignored by every widget.
  KeyTag tag;
  /// The Unicode code point of a `Char` key; 0 and unused for the others.
  std::uint32_t payload = 0;
};

/// One entry of a `PaintContext`.
struct PaintEntry {
  /// Bytes a host names the entry with.
  std::vector<std::uint8_t> key;
  /// The entry's bytes.
  std::vector<std::uint8_t> data;
  /// Flags of the host's own choosing.
  std::uint64_t flags = 0;
};

/// Passed to every `paint` call; the library's widgets neither read nor extend it.
struct PaintContext {
  /// Entries a host hands to its own widgets; empty unless it adds some.
  std::vector<PaintEntry> entries;
  /// A machine word a host hands to its own widgets; 0 unless it sets one.
  std::uintptr_t word = 0;
};

/// The state every widget shares. Widths and heights are stored as given, even zero or negative.
struct WidgetCore {
  /// A free text for the host; no widget of this library sets or draws it.
  std::string text;
  /// A second free text for the host; no widget of this library sets or draws it.
  std::string description;
  /// The widget's type name; the hit test treats names containing "Badge" or "Chip" as pills.
  std::string name;
  /// Left edge in canvas pixels.
  std::int32_t x = 0;
  /// Top edge in canvas pixels.
  std::int32_t y = 0;
  /// Width in pixels; below 1 the widget is empty for painting and hit tests.
  std::int32_t w = 0;
  /// Height in pixels; below 1 the widget is empty for painting and hit tests.
  std::int32_t h = 0;
  /// The value of a value-carrying widget; the library's widgets keep theirs in their own fields.
  double value = 0.0;
  /// Lower bound of `value`.
  double min = 0.0;
  /// Upper bound of `value`.
  double max = 100.0;
  /// Step size, stored and answered; nothing in the library steps by it.
  double step = 1.0;
  /// Painting and hit tests happen only while set.
  bool visible = true;
  /// Presses are accepted only while set.
  bool enabled = true;
  /// Set by an accepted press, cleared by nothing in the library; a panel shows it in its accent.
  bool focused = false;
  /// Set by an accepted button-1 press, cleared by every release; drags act only while set.
  bool pressed = false;
  /// Answered by `Widget::is_hovered`; nothing in the library sets it.
  bool hovered = false;

  /// State for the widget type `name` on the rectangle as given (no size is checked): no texts,
  /// value 0 in [0, 100] with step 1, visible and enabled, neither focused, pressed nor hovered.
  WidgetCore(std::string_view name, std::int32_t x, std::int32_t y, std::int32_t width,
             std::int32_t height);

  /// The stored width, even zero or negative.
  [[nodiscard]] std::int32_t width() const noexcept { return w; }
  /// The stored height, even zero or negative.
  [[nodiscard]] std::int32_t height() const noexcept { return h; }

  /// The value `set_value` would store for `v`: `min` when min >= max, else v limited to the
  /// range (NaN stays NaN). A NaN bound stops the program.
  [[nodiscard]] double clamp_value(double v) const;

  /// Whether (px, py) lies on the widget: an inclusive rectangle test without an active theme, a
  /// rounded-rectangle test (pills for badges and chips) with one. Hidden widgets contain nothing.
  [[nodiscard]] bool contains(std::int32_t px, std::int32_t py) const;
};

/// Whether the pixel centre of (px, py) lies in the rectangle with corners rounded by `radius`.
/// Zero or negative sizes contain nothing.
bool rounded_rect_contains(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y,
                           std::int32_t width, std::int32_t height, std::int32_t radius) noexcept;

// Reserved operations keep the interface's layout stable; they ignore their arguments and either do
// nothing or answer zero.
/// Declares the reserved operation `reserved_n`, which does nothing.
#define TARNIC_RESERVED_NOOP(n) \
  virtual void reserved_##n() {}
/// Declares the reserved operation `reserved_n`, which answers 0.
#define TARNIC_RESERVED_ZERO(n) \
  virtual std::uint32_t reserved_##n() const { return 0; }
/// Declares the ten reserved operations `reserved_a0` to `reserved_a9`, which do nothing.
#define TARNIC_RESERVED_NOOP_10(a)                                                              \
  TARNIC_RESERVED_NOOP(a##0) TARNIC_RESERVED_NOOP(a##1) TARNIC_RESERVED_NOOP(a##2)              \
  TARNIC_RESERVED_NOOP(a##3) TARNIC_RESERVED_NOOP(a##4) TARNIC_RESERVED_NOOP(a##5)              \
  TARNIC_RESERVED_NOOP(a##6) TARNIC_RESERVED_NOOP(a##7) TARNIC_RESERVED_NOOP(a##8)              \
  TARNIC_RESERVED_NOOP(a##9)

/// The interface through which hosts paint widgets and feed them input. Every operation with a
/// body acts on the widget's `WidgetCore` only; widget types override what makes them different.
class Widget {
 public:
  virtual ~Widget() = default;

  // 0-4: identity and access to the common state.
  /// The widget's type name, such as "Mp3EqSlider": the `name` of its `WidgetCore` too.
  [[nodiscard]] virtual std::string_view type_name() const = 0;
  /// The classification code, one constant per widget type.
  [[nodiscard]] virtual WidgetRole role() const = 0;
  /// The same text as `type_name`.
  [[nodiscard]] virtual std::string_view class_name() const = 0;
  /// The widget's shared state, which every operation with a body reads.
  [[nodiscard]] virtual const WidgetCore& core() const = 0;
  /// The same state, writable: every operation with a body changes only it.
  virtual WidgetCore& core_mut() = 0;

  // 5-31: geometry, flags, texts and the value range.
  /// Stores the rectangle as given, even a zero or negative size.
  virtual void set_bounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  ///@{
  /// Reserved (\ref reserved_operations): `reserved_6` and `reserved_7` do nothing,
  /// `reserved_8` answers 0.
  virtual void reserved_6(std::uint32_t) {}
  TARNIC_RESERVED_NOOP(7)
  TARNIC_RESERVED_ZERO(8)
  ///@}
  /// The stored rectangle.
  [[nodiscard]] virtual Rect bounds() const;
  /// Whether (x, y) lies on the widget, as `WidgetCore::contains` decides.
  [[nodiscard]] virtual bool contains(std::int32_t x, std::int32_t y) const;
  /// The stored width, even zero or negative.
  [[nodiscard]] virtual std::int32_t width() const;
  /// The stored height, even zero or negative.
  [[nodiscard]] virtual std::int32_t height() const;
  /// Shows or hides the widget: a hidden one paints nothing and contains no point.
  virtual void set_visible(bool visible);
  /// Whether the widget is shown.
  [[nodiscard]] virtual bool is_visible() const;
  /// Enables or disables the widget: a disabled one refuses every press.
  virtual void set_enabled(bool enabled);
  /// Whether the widget accepts presses.
  [[nodiscard]] virtual bool is_enabled() const;
  /// Sets or clears the focus flag, which a widget's panel shows in its accent.
  virtual void set_focused(bool focused);
  /// Whether the widget has the focus: an accepted press gives it, nothing in the library takes it.
  [[nodiscard]] virtual bool is_focused() const;
  /// Whether a button-1 press is held: set by an accepted one, cleared by every release.
  [[nodiscard]] virtual bool is_pressed() const;
  /// The hover flag; false unless a host sets `WidgetCore::hovered`.
  [[nodiscard]] virtual bool is_hovered() const;
  /// Replaces the free text with a copy of `text`; no widget of this library draws it.
  virtual void set_text(std::string_view text);
  /// The free text; empty unless a host set one.
  [[nodiscard]] virtual std::string_view text() const;
  /// Replaces the description with a copy of `description`; no widget of this library draws it.
  virtual void set_description(std::string_view description);
  /// The description; empty unless a host set one.
  [[nodiscard]] virtual std::string_view description() const;
  /// The common value; 0 for every widget of this library unless a host sets it.
  [[nodiscard]] virtual double value() const;
  /// Stores `v` limited to [min, max]; min >= max stores min. A NaN bound stops the program.
  virtual void set_value(double v);
  /// The lower bound of the value.
  [[nodiscard]] virtual double min() const;
  /// The upper bound of the value.
  [[nodiscard]] virtual double max() const;
  /// Stores both bounds, then limits the current value as `set_value` does.
  virtual void set_range(double min, double max);
  /// The step size; nothing in the library steps by it.
  [[nodiscard]] virtual double step() const;
  /// Stores the step size as given, without checks.
  virtual void set_step(double step);

  // 32-82: items and reserved slots.
  ///@{
  /// Reserved (\ref reserved_operations): `reserved_32` answers 0, `reserved_33` and
  /// `reserved_34` do nothing.
  TARNIC_RESERVED_ZERO(32)
  TARNIC_RESERVED_NOOP(33)
  TARNIC_RESERVED_NOOP(34)
  ///@}
  /// The widget's list items; empty for every widget of this library.
  [[nodiscard]] virtual std::span<const std::string> items() const;
  ///@{
  /// Reserved (\ref reserved_operations): `reserved_36` answers 0, `reserved_37` to `reserved_82`
  /// do nothing.
  TARNIC_RESERVED_ZERO(36)
  TARNIC_RESERVED_NOOP(37) TARNIC_RESERVED_NOOP(38) TARNIC_RESERVED_NOOP(39)
  TARNIC_RESERVED_NOOP_10(4) TARNIC_RESERVED_NOOP_10(5) TARNIC_RESERVED_NOOP_10(6)
  TARNIC_RESERVED_NOOP_10(7)
  TARNIC_RESERVED_NOOP(80) TARNIC_RESERVED_NOOP(81) TARNIC_RESERVED_NOOP(82)
  ///@}

  // 83-161: data loading, reserved slots and the click counter.
  /// Fails: no widget of this library plots a data series.
  virtual Status load_csv(std::string_view csv);
  ///@{
  /// Reserved (\ref reserved_operations): `reserved_84` to `reserved_149` do nothing,
  /// `reserved_150` to `reserved_159` answer 0.
  TARNIC_RESERVED_NOOP(84) TARNIC_RESERVED_NOOP(85) TARNIC_RESERVED_NOOP(86)
  TARNIC_RESERVED_NOOP(87) TARNIC_RESERVED_NOOP(88) TARNIC_RESERVED_NOOP(89)
  TARNIC_RESERVED_NOOP_10(9) TARNIC_RESERVED_NOOP_10(10) TARNIC_RESERVED_NOOP_10(11)
  TARNIC_RESERVED_NOOP_10(12) TARNIC_RESERVED_NOOP_10(13) TARNIC_RESERVED_NOOP_10(14)
  TARNIC_RESERVED_ZERO(150) TARNIC_RESERVED_ZERO(151) TARNIC_RESERVED_ZERO(152)
  TARNIC_RESERVED_ZERO(153) TARNIC_RESERVED_ZERO(154) TARNIC_RESERVED_ZERO(155)
  TARNIC_RESERVED_ZERO(156) TARNIC_RESERVED_ZERO(157) TARNIC_RESERVED_ZERO(158)
  TARNIC_RESERVED_ZERO(159)
  ///@}
  /// Completed clicks: primary presses released inside the widget.
  [[nodiscard]] virtual std::uint32_t click_count() const = 0;
  /// Reserved (\ref reserved_operations): does nothing.
  virtual void reserved_161(std::uint32_t) {}

  // 162-166: painting and input.
  /// Draws the widget; a hidden widget makes no painter call. On a painter that answers
  /// `paint_area`, as the canvas does, the widgets of this library cost at most a few clears of
  /// that area for any rectangle and field values, plus one pass over a list field
  /// (`Mp3SpectrumBars::bars`, `VidSeekBar::markers`), which any exact paint must read whole.
  virtual void paint(Painter& painter, PaintContext& context) const = 0;
  /// Answers whether the press was accepted.
  virtual bool on_button_press(std::int32_t x, std::int32_t y, std::int32_t button) = 0;
  /// Answers whether the widget had been pressed.
  virtual bool on_button_release(std::int32_t x, std::int32_t y, std::int32_t button) = 0;
  /// Answers whether the motion was handled; by default it is not.
  virtual bool on_motion(std::int32_t x, std::int32_t y);
  /// Answers whether the key was handled; by default it is not.
  virtual bool on_key(Key key);
};

#undef TARNIC_RESERVED_NOOP_10
#undef TARNIC_RESERVED_ZERO
#undef TARNIC_RESERVED_NOOP

/// Widgets in paint order; later widgets paint over earlier ones.
using Scene = std::vector<std::unique_ptr<Widget>>;

}  // namespace tarnic
