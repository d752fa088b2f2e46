#pragma once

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
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

/// Classification code of a widget.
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
  KeyTag tag;
  std::uint32_t payload = 0;
};

/// One entry of a `PaintContext`.
struct PaintEntry {
  std::vector<std::uint8_t> key;
  std::vector<std::uint8_t> data;
  std::uint64_t flags = 0;
};

/// Passed to every `paint` call; the library's widgets neither read nor extend it.
struct PaintContext {
  std::vector<PaintEntry> entries;
  std::uintptr_t word = 0;
};

/// The state every widget shares. Widths and heights are stored as given, even zero or negative.
struct WidgetCore {
  std::string text;
  std::string description;
  /// The widget's type name; the hit test treats names containing "Badge" or "Chip" as pills.
  std::string name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  double value = 0.0;
  double min = 0.0;
  double max = 100.0;
  double step = 1.0;
  bool visible = true;
  bool enabled = true;
  bool focused = false;
  bool pressed = false;
  bool hovered = false;

  WidgetCore(std::string_view name, std::int32_t x, std::int32_t y, std::int32_t width,
             std::int32_t height);

  [[nodiscard]] std::int32_t width() const noexcept { return w; }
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
#define TARNIC_RESERVED_NOOP(n) \
  virtual void reserved_##n() {}
#define TARNIC_RESERVED_ZERO(n) \
  virtual std::uint32_t reserved_##n() const { return 0; }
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
  [[nodiscard]] virtual std::string_view type_name() const = 0;
  [[nodiscard]] virtual WidgetRole role() const = 0;
  /// The same text as `type_name`.
  [[nodiscard]] virtual std::string_view class_name() const = 0;
  [[nodiscard]] virtual const WidgetCore& core() const = 0;
  virtual WidgetCore& core_mut() = 0;

  // 5-31: geometry, flags, texts and the value range.
  virtual void set_bounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  virtual void reserved_6(std::uint32_t) {}
  TARNIC_RESERVED_NOOP(7)
  TARNIC_RESERVED_ZERO(8)
  [[nodiscard]] virtual Rect bounds() const;
  [[nodiscard]] virtual bool contains(std::int32_t x, std::int32_t y) const;
  [[nodiscard]] virtual std::int32_t width() const;
  [[nodiscard]] virtual std::int32_t height() const;
  virtual void set_visible(bool visible);
  [[nodiscard]] virtual bool is_visible() const;
  virtual void set_enabled(bool enabled);
  [[nodiscard]] virtual bool is_enabled() const;
  virtual void set_focused(bool focused);
  [[nodiscard]] virtual bool is_focused() const;
  [[nodiscard]] virtual bool is_pressed() const;
  [[nodiscard]] virtual bool is_hovered() const;
  virtual void set_text(std::string_view text);
  [[nodiscard]] virtual std::string_view text() const;
  virtual void set_description(std::string_view description);
  [[nodiscard]] virtual std::string_view description() const;
  [[nodiscard]] virtual double value() const;
  /// Stores `v` limited to [min, max]; min >= max stores min. A NaN bound stops the program.
  virtual void set_value(double v);
  [[nodiscard]] virtual double min() const;
  [[nodiscard]] virtual double max() const;
  /// Stores both bounds, then limits the current value as `set_value` does.
  virtual void set_range(double min, double max);
  [[nodiscard]] virtual double step() const;
  virtual void set_step(double step);

  // 32-82: items and reserved slots.
  TARNIC_RESERVED_ZERO(32)
  TARNIC_RESERVED_NOOP(33)
  TARNIC_RESERVED_NOOP(34)
  /// The widget's list items; empty for every widget of this library.
  [[nodiscard]] virtual std::span<const std::string> items() const;
  TARNIC_RESERVED_ZERO(36)
  TARNIC_RESERVED_NOOP(37) TARNIC_RESERVED_NOOP(38) TARNIC_RESERVED_NOOP(39)
  TARNIC_RESERVED_NOOP_10(4) TARNIC_RESERVED_NOOP_10(5) TARNIC_RESERVED_NOOP_10(6)
  TARNIC_RESERVED_NOOP_10(7)
  TARNIC_RESERVED_NOOP(80) TARNIC_RESERVED_NOOP(81) TARNIC_RESERVED_NOOP(82)

  // 83-161: data loading, reserved slots and the click counter.
  /// Fails: no widget of this library plots a data series.
  virtual Status load_csv(std::string_view csv);
  TARNIC_RESERVED_NOOP(84) TARNIC_RESERVED_NOOP(85) TARNIC_RESERVED_NOOP(86)
  TARNIC_RESERVED_NOOP(87) TARNIC_RESERVED_NOOP(88) TARNIC_RESERVED_NOOP(89)
  TARNIC_RESERVED_NOOP_10(9) TARNIC_RESERVED_NOOP_10(10) TARNIC_RESERVED_NOOP_10(11)
  TARNIC_RESERVED_NOOP_10(12) TARNIC_RESERVED_NOOP_10(13) TARNIC_RESERVED_NOOP_10(14)
  TARNIC_RESERVED_ZERO(150) TARNIC_RESERVED_ZERO(151) TARNIC_RESERVED_ZERO(152)
  TARNIC_RESERVED_ZERO(153) TARNIC_RESERVED_ZERO(154) TARNIC_RESERVED_ZERO(155)
  TARNIC_RESERVED_ZERO(156) TARNIC_RESERVED_ZERO(157) TARNIC_RESERVED_ZERO(158)
  TARNIC_RESERVED_ZERO(159)
  /// Completed clicks: primary presses released inside the widget.
  [[nodiscard]] virtual std::uint32_t click_count() const = 0;
  virtual void reserved_161(std::uint32_t) {}

  // 162-166: painting and input.
  /// Draws the widget; a hidden widget makes no painter call.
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
