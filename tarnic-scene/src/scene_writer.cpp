// Writing scene files: a fixed order and layout, so that the same scene always gives the same
// text and a diff of two files shows what differs.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scene_values.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"

namespace tarnic {
namespace {

// How the writer spells values: reals, floats, colours and quoted texts.
using namespace detail;

// Widths are counted in bytes, so text outside ASCII uses up the line faster than it looks on
// screen.
constexpr std::size_t kLineLength = 100;
// Widget members sit six spaces deep and the items of a wrapped list eight. `FieldFormatter`
// computes its prefix from the first, so the indent that is printed and the width that is measured
// stay in step.
constexpr std::string_view kWidgetIndent = "      ";
constexpr std::string_view kListIndent = "        ";

// The members written together on one line: the rectangle and the five flags.
constexpr std::array<std::string_view, 4> kRectangle = {"x", "y", "w", "h"};
// `widget_lines` joins only neighbours, so these names share a line because `visit_fields` visits
// the five flags one after another at the very end.
constexpr std::array<std::string_view, 5> kFlags = {"visible", "enabled", "focused", "pressed",
                                                    "hovered"};

// One overload for each type a field or list item can have. The static type alone picks the
// spelling, so a field type added to the table needs an overload here too.
std::string format_scalar(bool value) { return value ? "true" : "false"; }
std::string format_scalar(std::int32_t value) { return std::to_string(value); }
// `std::to_string` widens the byte to an integer, so 65 is written as 65 and not as the letter A.
std::string format_scalar(std::uint8_t value) { return std::to_string(value); }
std::string format_scalar(std::uint32_t value) { return std::to_string(value); }
std::string format_scalar(std::uint64_t value) { return std::to_string(value); }
std::string format_scalar(double value) { return format_real(value); }
// Kept apart from double: widened first, 0.1f would need the digits 0.10000000149011612 to read
// back, while the shortest text for the float is 0.1.
std::string format_scalar(float value) { return format_float(value); }
std::string format_scalar(const std::string& value) { return quote(value); }
// The `Colour` wrapper is what leads here. A bare `Rgb` is a `std::uint32_t` and would be written
// in decimal, 0xFF0000 as 16711680.
std::string format_scalar(Colour<const Rgb> value) { return format_colour(value.value); }

// The items of a list, each as a scene file writes it.
template <typename T>
std::vector<std::string> format_items(const std::vector<T>& values) {
  std::vector<std::string> items;
  items.reserve(values.size());
  for (const T& value : values) items.push_back(format_scalar(value));
  return items;
}

std::string join_on_one_line(const std::vector<std::string>& items) {
  std::string line = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += ", ";
    line += items[i];
  }
  return line + "]";
}

// One line when it fits after `prefix`, else as many items per line as fit, under `indent`.
std::string layout_list(const std::vector<std::string>& items, std::size_t prefix,
                        std::string_view indent, std::string_view closing_indent) {
  std::string line = join_on_one_line(items);
  // The extra 1 leaves room for the comma that may follow the list. For a widget's "samples" the
  // prefix is 6 + 7 + 4 = 17, so a list of up to 82 bytes stays on one line.
  if (prefix + line.size() + 1 <= kLineLength) return line;
  std::string out = "[\n";
  std::string current(indent);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma belongs to its item and so counts towards the width. The last item gets none,
    // since JSON allows no trailing comma.
    const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
    // A line is closed only once it holds an item. An item too long for any line therefore stands
    // alone and overflows, rather than leaving a line of bare indent before it. The 1 is the space
    // between items.
    if (current.size() > indent.size() && current.size() + 1 + item.size() > kLineLength) {
      out += current + "\n";
      current = indent;
    }
    if (current.size() > indent.size()) current += " ";
    current += item;
  }
  // The loop closes a line only when the next item does not fit, so the last line is still pending
  // here.
  return out + current + "\n" + std::string(closing_indent) + "]";
}

// Each field of a widget as "name": value text, lists laid out for a widget's member lines.
class FieldFormatter {
 public:
  // `wrap_lists` is true for scene files and false for `describe_fields`, whose values have no
  // surrounding line to fit.
  explicit FieldFormatter(bool wrap_lists) : wrap_lists_(wrap_lists) {}

  template <typename T>
  void operator()(std::string_view name, const T& value) {
    // Name and value are both turned into strings of their own, so the result stays valid after
    // the widget changes or goes away.
    fields_.emplace_back(std::string(name), format_value(name, value));
  }

  // Moves the collected fields out, so it is called once, after the visit has finished.
  std::vector<std::pair<std::string, std::string>> take() { return std::move(fields_); }

 private:
  template <typename T>
  std::string format_value(std::string_view /*name*/, const T& value) {
    return format_scalar(value);
  }

  // Chosen over the general template for vectors because it is the more specialised of the two;
  // everything else goes to `format_scalar`.
  template <typename T>
  std::string format_value(std::string_view name, const std::vector<T>& value) {
    const std::vector<std::string> items = format_items(value);
    if (!wrap_lists_) return join_on_one_line(items);
    // The member's own line: indent, the quoted name, a colon and a space.
    const std::size_t prefix = kWidgetIndent.size() + name.size() + 4;
    return layout_list(items, prefix, kListIndent, kWidgetIndent);
  }

  std::vector<std::pair<std::string, std::string>> fields_;
  bool wrap_lists_;
};

std::vector<std::pair<std::string, std::string>> formatted_fields(const Widget& widget,
                                                                  bool wrap_lists) {
  FieldFormatter formatter(wrap_lists);
  // The formatter is passed as an lvalue, so the visitor refers to this very object and the fields
  // gather in it, ready for `take`.
  for_each_field(widget, formatter);
  return formatter.take();
}

bool in_group(std::span<const std::string_view> group, std::string_view name) {
  return std::find(group.begin(), group.end(), name) != group.end();
}

// Only the name is quoted here. `value` must already be JSON text, so callers pass strings through
// `quote` first.
std::string member(std::string_view name, std::string_view value) {
  return quote(name) + ": " + std::string(value);
}

// A widget's members, one a line, except that the rectangle and the flags share a line each.
std::vector<std::string> widget_lines(const Widget& widget, const std::string& id) {
  std::vector<std::string> lines = {member("type", quote(widget.type_name()))};
  // An empty id means the widget has none, and the member is left out instead of being written as
  // an empty string.
  if (!id.empty()) lines.push_back(member("id", quote(id)));
  std::span<const std::string_view> open_group;
  for (const auto& [name, value] : formatted_fields(widget, true)) {
    const bool rectangle = in_group(kRectangle, name);
    const std::span<const std::string_view> group =
        rectangle ? std::span<const std::string_view>(kRectangle)
                  : (in_group(kFlags, name) ? std::span<const std::string_view>(kFlags)
                                            : std::span<const std::string_view>());
    // Both groups view the same constant arrays, so comparing addresses tells whether the line is
    // still open for this one. The test for empty is needed because empty spans share a null
    // address, and without it all ungrouped fields would run together. So "x" opens a line, "y",
    // "w" and "h" join it, and the next field starts its own.
    if (!group.empty() && group.data() == open_group.data()) {
      lines.back() += ", " + member(name, value);
    } else {
      lines.push_back(member(name, value));
    }
    open_group = group;
  }
  return lines;
}

std::string widget_text(const Widget& widget, const std::string& id) {
  std::string out = "    {\n";
  const std::vector<std::string> lines = widget_lines(widget, id);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The closing brace is returned without a comma or newline, because `list_text` knows whether
    // another widget follows.
    out += std::string(kWidgetIndent) + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
  }
  return out + "    }";
}

std::string point(std::int32_t x, std::int32_t y) {
  return "[" + std::to_string(x) + ", " + std::to_string(y) + "]";
}

std::string key_members(Key key) {
  // Indexed by the numeric value of the key's tag, so the order here must follow that of `KeyTag`.
  constexpr std::array<std::string_view, 4> kNames = {"left", "right", "up", "down"};
  const auto tag = static_cast<std::uint32_t>(key.tag);
  // A named key with a payload other than 0 goes on to the numeric form, since the name alone
  // would lose the payload.
  if (tag < kNames.size() && key.payload == 0) return member("key", quote(kNames[tag]));
  if (key.tag == KeyTag::Char) {
    // A payload that has no UTF-8 form, such as the surrogate 0xD800, falls through and is written
    // as the number 55296 beside its tag.
    if (const std::optional<std::string> text = encode_utf8(key.payload)) {
      return member("char", quote(*text));
    }
  }
  return member("key", std::to_string(tag)) + ", " + member("payload", std::to_string(key.payload));
}

std::string event_text(const SceneEvent& event) {
  using Kind = SceneEvent::Kind;
  switch (event.kind) {
    case Kind::Press:
    case Kind::Release:
      return "{" + member("type", quote(event.kind == Kind::Press ? "press" : "release")) + ", " +
             member("at", point(event.x, event.y)) + ", " +
             member("button", std::to_string(event.button)) + "}";
    case Kind::Motion:
      return "{" + member("type", quote("motion")) + ", " + member("at", point(event.x, event.y)) +
             "}";
    case Kind::Key: return "{" + member("type", quote("key")) + ", " + key_members(event.key) + "}";
    case Kind::FocusNext:
      // Focus moves are written as key events named "tab" and "shift+tab", the keys that stand for
      // them in a scene file.
      return "{" + member("type", quote("key")) + ", " + member("key", quote("tab")) + "}";
    case Kind::FocusPrevious:
      return "{" + member("type", quote("key")) + ", " + member("key", quote("shift+tab")) + "}";
    case Kind::Drag:
      return "{" + member("type", quote("drag")) + ", " + member("from", point(event.x, event.y)) +
             ", " + member("to", point(event.to_x, event.to_y)) + ", " +
             member("steps", std::to_string(drag_motions(event))) + ", " +
             member("button", std::to_string(event.button)) + "}";
  }
  // Reached only when `kind` matches none of the cases above.
  return {};
}

std::string palette_text(const Palette& palette) {
  std::vector<std::string> colours;
  for (const ThemeColor& colour : palette.colors) colours.push_back(format_theme_colour(colour));
  std::string out = "  \"palette\": {\n";
  out += "    " + member("name", quote(palette.name)) + ",\n";
  out += "    " + member("dark", format_scalar(palette.dark)) + ",\n";
  // The 14 is the width before the list: four spaces, eight bytes of quoted name, a colon and a
  // space. Seven colours written "#RRGGBB" make a list of 77 bytes and fit on the line; eight make
  // 88, and 14 + 88 + 1 = 103 wraps.
  out += "    \"colors\": " + layout_list(colours, 14, "      ", "    ") + "\n";
  return out + "  },\n";
}

// Only the members the scene sets, on one line; nothing at all when it sets none.
std::string check_text(const SceneCheck& check) {
  std::vector<std::string> members;
  // Tests whether a value is set, not whether it is zero: a tolerance of 0 is still written.
  if (check.channel_tolerance) {
    members.push_back(member("channel_tolerance", std::to_string(*check.channel_tolerance)));
  }
  if (check.allowed_pixels) {
    members.push_back(member("allowed_pixels", std::to_string(*check.allowed_pixels)));
  }
  if (check.allowed_ratio) {
    members.push_back(member("allowed_ratio", format_real(*check.allowed_ratio)));
  }
  if (members.empty()) return {};
  std::string out = "  \"check\": {";
  for (std::size_t i = 0; i < members.size(); ++i) out += (i > 0 ? ", " : "") + members[i];
  // Like the palette, this block ends in its own comma. Either can be absent without upsetting the
  // JSON, because "widgets" always follows.
  return out + "},\n";
}

// `format` receives the index rather than the item, since a widget also needs the id at the same
// position in another vector.
template <typename Item, typename Format>
std::string list_text(std::string_view name, const std::vector<Item>& items, Format format) {
  if (items.empty()) return "  " + quote(name) + ": []";
  std::string out = "  " + quote(name) + ": [\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += format(i) + (i + 1 < items.size() ? ",\n" : "\n");
  }
  return out + "  ]";
}

}  // namespace

// Members come in a fixed order, and "widgets" and "events" are written even when empty. Each
// widget pointer is dereferenced, so none may be null.
std::string write_scene(const SceneFile& scene) {
  std::string out = "{\n";
  out += "  " + member("width", std::to_string(scene.width)) + ",\n";
  out += "  " + member("height", std::to_string(scene.height)) + ",\n";
  out += "  " + member("background", format_colour(scene.background)) + ",\n";
  if (scene.palette) out += palette_text(*scene.palette);
  out += check_text(scene.check);
  out += list_text("widgets", scene.widgets, [&](std::size_t i) {
    // `ids` may be shorter than `widgets`; those past its end are written without an id.
    const std::string id = i < scene.ids.size() ? scene.ids[i] : std::string();
    return widget_text(*scene.widgets[i], id);
  });
  out += ",\n";
  out += list_text("events", scene.events,
                   [&](std::size_t i) { return "    " + event_text(scene.events[i]); });
  return out + "\n}\n";
}

// Gives the same names, order and spelling as a scene file, but with each list on a single line
// whatever its length.
std::vector<std::pair<std::string, std::string>> describe_fields(const Widget& widget) {
  return formatted_fields(widget, false);
}

}  // namespace tarnic
