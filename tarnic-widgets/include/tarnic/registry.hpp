#pragma once

/// \file
/// The widget registry: every widget type of the library once, with its name, family, constructor
/// and fields, and the fields of `WidgetCore` once. Whatever lists widget types or their fields
/// (scene files and their schema, the gallery, the fuzzer, the benchmarks) walks this table, so a
/// type or field added here reaches all of them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {

/// Which of the library's two widget sets a type belongs to.
enum class WidgetFamily : std::uint8_t {
  Audio,  ///< Declared in `tarnic/mp3.hpp`.
  Video,  ///< Declared in `tarnic/video.hpp`.
};

/// How a field is stored.
enum class FieldType : std::uint8_t {
  Bool,       ///< `bool`.
  Int32,      ///< `std::int32_t`.
  Uint8,      ///< `std::uint8_t`.
  Uint32,     ///< `std::uint32_t`.
  Uint64,     ///< `std::uint64_t`.
  Real,       ///< `double`.
  FloatList,  ///< `std::vector<float>`.
  RealList,   ///< `std::vector<double>`.
  Text,       ///< `std::string`.
  Colour,     ///< `Rgb`, told apart from the `std::uint32_t` it shares its type with.
};

/// The name scene files and their schema give `type`: "bool", "int32", "uint8", "uint32",
/// "uint64", "real", "float_list", "real_list", "text" or "colour".
std::string_view field_type_name(FieldType type) noexcept;

/// Three values of a field that together show what it does.
struct ShownValues {
  double lowest = 0.0;   ///< The lowest value, or one end.
  double middle = 0.0;   ///< A value between.
  double highest = 0.0;  ///< The highest value, or the other end.
};

/// One data field of a widget.
struct WidgetField {
  /// The member's C++ name, also its key in a scene file.
  std::string_view name;
  /// How it is stored.
  FieldType type = FieldType::Bool;
  /// The values that mean something, as the widget catalogue states them ("[-12, 12]"); empty
  /// where any value of the type does.
  std::string_view range;
  /// On the type's main value alone (at most one field of a type, none of the core), three values
  /// that show what it does: one end, a middle and the other end; a list takes each for every
  /// element.
  std::optional<ShownValues> shown;
  /// The field input keeps in step with this one, which `keep_in_step` sets; empty for most.
  std::string_view in_step;
};

/// One value of a constructor's `kind`, by the name of its constant in the type's header.
struct WidgetKind {
  /// The value.
  std::uint8_t code = 0;
  /// The constant's name, such as "PlayPause".
  std::string_view name;
};

/// One widget type of the library.
struct WidgetType {
  /// The type name, as `Widget::type_name` answers it; also the C++ class name.
  std::string_view name;
  /// The set the type belongs to.
  WidgetFamily family = WidgetFamily::Audio;
  /// One sentence on what a widget of the type shows.
  std::string_view summary;
  /// A widget of the type on the rectangle as given, with its default fields; `kind` is used only
  /// where the type takes one. A widget made so holds the default of every field.
  std::unique_ptr<Widget> (*make)(std::int32_t x, std::int32_t y, std::int32_t w,
                                  std::int32_t h, std::uint8_t kind) = nullptr;
  /// The type's own fields in declaration order, its `WidgetCore` member left out, except that a
  /// constructor's `kind` comes first: it is what the widget is.
  std::span<const WidgetField> fields;
  /// The kinds the constructor tells apart; empty where it takes no `kind`. A type that takes one
  /// also stores it in its field `kind`.
  std::span<const WidgetKind> kinds;

  /// Whether the constructor takes a `kind`.
  [[nodiscard]] bool takes_kind() const noexcept { return !kinds.empty(); }
};

/// The 24 widget types, the audio set first, each set in the order of its header.
std::span<const WidgetType> widget_types() noexcept;

/// The type named `name`, or null.
const WidgetType* find_widget_type(std::string_view name) noexcept;

/// The fields of `WidgetCore` in scene-file order: x, y, w, h, then text, description, name,
/// value, min, max, step and the flags visible, enabled, focused, pressed, hovered.
std::span<const WidgetField> core_fields() noexcept;

/// Every field of a widget of `type` in scene-file order: x, y, w, h, the type's own fields, then
/// the other fields of `core_fields()`. A type whose name is not in the registry has none.
std::span<const WidgetField> scene_fields(const WidgetType& type) noexcept;

/// A colour field, told apart from the `std::uint32_t` fields that `Rgb` shares its type with.
/// `T` is `Rgb` or `const Rgb`.
template <typename T>
struct Colour {
  /// The field.
  T& value;
};

/// Receives each field of a widget by name and reference. `Self` is `Widget` for a visit that
/// may change the fields, `const Widget` for one that reads them.
template <typename Self>
class FieldVisitor {
 public:
  /// A reference to a field of type `T` whose constness follows the widget's.
  template <typename T>
  using Ref = std::conditional_t<std::is_const_v<Self>, const T&, T&>;
  /// A colour whose constness follows the widget's.
  using ColourRef = Colour<std::conditional_t<std::is_const_v<Self>, const Rgb, Rgb>>;

  virtual void field(std::string_view name, Ref<bool> value) = 0;                ///< A flag.
  virtual void field(std::string_view name, Ref<std::int32_t> value) = 0;        ///< An int32.
  virtual void field(std::string_view name, Ref<std::uint8_t> value) = 0;        ///< A uint8.
  virtual void field(std::string_view name, Ref<std::uint32_t> value) = 0;       ///< A uint32.
  virtual void field(std::string_view name, Ref<std::uint64_t> value) = 0;       ///< A uint64.
  virtual void field(std::string_view name, Ref<double> value) = 0;              ///< A real.
  virtual void field(std::string_view name, Ref<std::vector<float>> value) = 0;  ///< Floats.
  virtual void field(std::string_view name, Ref<std::vector<double>> value) = 0;  ///< Reals.
  virtual void field(std::string_view name, Ref<std::string> value) = 0;         ///< A text.
  virtual void field(std::string_view name, ColourRef value) = 0;                ///< A colour.

 protected:
  ~FieldVisitor() = default;
};

/// Sets, after field `name` of `widget` was assigned, the field input keeps in step with it
/// (`WidgetField::in_step`) as input would: a seek bar's `buffered` to at least its `position`
/// and at most 1, a theme chip's `accent` to that of its preset. For any other field, and a type
/// not in the registry, nothing changes.
void keep_in_step(Widget& widget, std::string_view name);

/// Visits every field of `widget` in scene-file order (`scene_fields`). A widget of a type not in
/// the registry shows only the fields of its `WidgetCore`.
void visit_fields(Widget& widget, FieldVisitor<Widget>& visitor);
/// Visits every field of `widget` for reading, in the same order.
void visit_fields(const Widget& widget, FieldVisitor<const Widget>& visitor);

namespace detail {
/// Hands each field a visitor receives on to a callable.
template <typename Self, typename F>
class ForwardingVisitor final : public FieldVisitor<Self> {
  using Base = FieldVisitor<Self>;
  template <typename T>
  using Ref = typename Base::template Ref<T>;

 public:
  explicit ForwardingVisitor(F& f) : f_(f) {}
  void field(std::string_view n, Ref<bool> v) override { f_(n, v); }
  void field(std::string_view n, Ref<std::int32_t> v) override { f_(n, v); }
  void field(std::string_view n, Ref<std::uint8_t> v) override { f_(n, v); }
  void field(std::string_view n, Ref<std::uint32_t> v) override { f_(n, v); }
  void field(std::string_view n, Ref<std::uint64_t> v) override { f_(n, v); }
  void field(std::string_view n, Ref<double> v) override { f_(n, v); }
  void field(std::string_view n, Ref<std::vector<float>> v) override { f_(n, v); }
  void field(std::string_view n, Ref<std::vector<double>> v) override { f_(n, v); }
  void field(std::string_view n, Ref<std::string> v) override { f_(n, v); }
  void field(std::string_view n, typename Base::ColourRef v) override { f_(n, v); }

 private:
  F& f_;
};
}  // namespace detail

/// Calls `f(name, value)` for every field of `widget` as `visit_fields` visits them, `value`
/// being one of the visitor's reference types: a generic lambda takes them all.
template <typename Self, typename F>
  requires std::is_same_v<std::remove_const_t<Self>, Widget>
void for_each_field(Self& widget, F&& f) {
  detail::ForwardingVisitor<Self, std::remove_reference_t<F>> visitor(f);
  visit_fields(widget, visitor);
}

}  // namespace tarnic
