#pragma once

// The field table: every widget type of the library by name, how to make one, and each of its
// public data fields by its C++ name, reachable through one visitor. Reading, writing and
// describing scene files all walk it, so a field added to the table is read, written and shown.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::detail {

/// A colour field, told apart from the `std::uint32_t` fields that `Rgb` shares its type with.
/// `T` is `Rgb` or `const Rgb`.
template <typename T>
struct Colour {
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

/// Visits every field of `widget` in the order a scene file lists them: x, y, w, h, the type's
/// own fields in declaration order, then text, description, name, value, min, max, step and the
/// flags visible, enabled, focused, pressed, hovered. A widget of a type not in the table shows
/// only the fields of its `WidgetCore`.
void visit_fields(Widget& widget, FieldVisitor<Widget>& visitor);
/// Visits every field of `widget` for reading, in the same order.
void visit_fields(const Widget& widget, FieldVisitor<const Widget>& visitor);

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

/// Calls `f(name, value)` for every field of `widget` as `visit_fields` visits them, `value`
/// being one of the visitor's reference types: a generic lambda takes them all.
template <typename Self, typename F>
  requires std::is_same_v<std::remove_const_t<Self>, Widget>
void for_each_field(Self& widget, F&& f) {
  ForwardingVisitor<Self, std::remove_reference_t<F>> visitor(f);
  visit_fields(widget, visitor);
}

/// One widget type of the table.
struct WidgetType {
  /// The type name, as `Widget::type_name` answers it.
  std::string_view name;
  /// Whether the constructor takes a `kind` (`Mp3TransportButton`).
  bool takes_kind = false;
  /// A widget of the type on the rectangle as given, with its default fields; `kind` is used only
  /// where `takes_kind` is set.
  std::unique_ptr<Widget> (*make)(std::int32_t x, std::int32_t y, std::int32_t w,
                                  std::int32_t h, std::uint8_t kind) = nullptr;
};

/// The 24 widget types, the audio set first, each set in the order of its header.
std::span<const WidgetType> widget_types() noexcept;

/// The type named `name`, or null.
const WidgetType* find_widget_type(std::string_view name) noexcept;

/// The field names of widgets of `type`, which must be one of `widget_types()`, in scene-file
/// order.
std::span<const std::string_view> field_names(const WidgetType& type);

/// A field's name and its kind: "bool", "int32", "uint8", "uint32", "uint64", "real",
/// "float_list", "real_list", "text" or "colour", as docs/scene.schema.json names them.
struct FieldKind {
  std::string_view name;
  std::string_view kind;
};
/// The fields of widgets of `type` with their kinds, in scene-file order.
std::vector<FieldKind> field_kinds(const WidgetType& type);

}  // namespace tarnic::detail
