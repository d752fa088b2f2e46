// The gallery's table of widget types and their states, the pictures painted from it, and the
// run that saves them with the index pages.

#include "gallery.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarnic/internal/decimal_text.hpp"
#include "tarnic/internal/file_output.hpp"
#include "tarnic/image.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"
#if TARNIC_GALLERY_TEXT
#include "tarnic/text.hpp"
#endif

namespace tarnic::tool {
namespace {

using Kind = GalleryStateKind;

// Values in captions as a scene file writes them: the shortest text that reads back the same.
std::string value_text(double value) { return detail::shortest_text(value); }

/// Sets field `name` of `widget` to `value`, every element of a list; fields of other types than
/// numbers and lists of them are left.
void set_number(Widget& widget, std::string_view name, double value) {
  for_each_field(widget, [&](std::string_view field, auto& member) {
    using T = std::remove_cvref_t<decltype(member)>;
    if (field != name) return;
    if constexpr (std::is_arithmetic_v<T>) {
      member = static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, std::vector<double>> ||
                         std::is_same_v<T, std::vector<float>>) {
      for (auto& element : member) element = static_cast<typename T::value_type>(value);
    }
  });
}

/// The value of number field `name` of `widget`, or 0.
double number_field(const Widget& widget, std::string_view name) {
  double found = 0.0;
  for_each_field(widget, [&](std::string_view field, const auto& member) {
    if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(member)>>) {
      if (field == name) found = static_cast<double>(member);
    }
  });
  return found;
}

const WidgetField* find_field(const WidgetType& type, std::string_view name) {
  for (const WidgetField& field : type.fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

/// How a caption names `value` of `field`: a kind by its number and name, a list by the value all
/// its elements take.
std::string caption_value(const WidgetType& type, const WidgetField& field, double value) {
  switch (field.type) {
    case FieldType::Uint8:
      for (const WidgetKind& kind : type.kinds) {
        if (kind.code == value) {
          return std::to_string(kind.code) + " (" + std::string(kind.name) + ")";
        }
      }
      return std::to_string(static_cast<std::uint8_t>(value));
    case FieldType::Int32:
      return std::to_string(static_cast<std::int32_t>(value));
    case FieldType::RealList:
    case FieldType::FloatList:
      return "all " + value_text(value);
    default:
      return value_text(value);
  }
}

/// The state of `field` at `value`, with the field input keeps in step with it. The caption names
/// what is set, colours apart: the picture shows those.
GalleryState shown_state(const WidgetType& type, const WidgetField& field, Kind kind,
                         std::string name, double value, std::uint8_t made_kind) {
  const auto apply = [field_name = field.name, value](Widget& widget) {
    set_number(widget, field_name, value);
    keep_in_step(widget, field_name);
  };
  std::string caption = std::string(field.name) + " " + caption_value(type, field, value);
  const WidgetField* follower = find_field(type, field.in_step);
  if (follower != nullptr && follower->type != FieldType::Colour) {
    const std::unique_ptr<Widget> widget = type.make(0, 0, 0, 0, made_kind);
    apply(*widget);
    caption += ", " + std::string(follower->name) + " " +
               value_text(number_field(*widget, follower->name));
  }
  return {std::move(name), std::move(caption), kind, apply};
}

/// A flag set to the value it does not have by default, named `FIELD-on` or `FIELD-off`.
GalleryState flag_state(const WidgetField& field, bool value) {
  std::string name = std::string(field.name) + (value ? "-on" : "-off");
  return {std::move(name), std::string(field.name) + (value ? " true" : " false"), Kind::Flag,
          [field_name = field.name, value](Widget& widget) {
            for_each_field(widget, [&](std::string_view name, auto& member) {
              if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, bool>) {
                if (name == field_name) member = value;
              }
            });
          }};
}

/// The bool fields of a widget as made, by name.
std::vector<std::pair<std::string_view, bool>> flags_of(const Widget& widget) {
  std::vector<std::pair<std::string_view, bool>> flags;
  for_each_field(widget, [&](std::string_view name, const auto& member) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, bool>) {
      flags.emplace_back(name, member);
    }
  });
  return flags;
}

/// The kind a gallery widget is made with: the middle one, the play/pause button, whose flag
/// shows.
std::uint8_t gallery_kind(const WidgetType& type) {
  return type.takes_kind() ? type.kinds[type.kinds.size() / 2].code : 0;
}

/// The size of the first widget of `type` and `kind` in the combined scene.
Rect scene_size(const WidgetType& type, std::uint8_t kind) {
  for (const std::unique_ptr<Widget>& widget : build_combined_scene()) {
    if (widget->type_name() != type.name) continue;
    bool same_kind = true;
    for_each_field(std::as_const(*widget), [&](std::string_view name, const auto& member) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, std::uint8_t>) {
        if (name == "kind") same_kind = member == kind;
      }
    });
    if (same_kind) return widget->bounds();
  }
  return {};
}

/// A type of the registry at its size in the combined scene, with the default, focused and
/// pressed states, its main value at both ends and in the middle, and each of its own flags turned.
GalleryType gallery_type(const WidgetType& type) {
  const std::uint8_t kind = gallery_kind(type);
  const Rect size = scene_size(type, kind);
  GalleryType row{type.name, type.summary, size.width, size.height, &type, kind, {}};
  row.states.push_back({"default", "default", Kind::Default, [](Widget&) {}});
  row.states.push_back(
      {"focused", "focused", Kind::Focused, [](Widget& widget) { widget.set_focused(true); }});
  row.states.push_back({"pressed", "pressed", Kind::Pressed,
                        [](Widget& widget) { widget.core_mut().pressed = true; }});
  for (const WidgetField& field : type.fields) {
    if (!field.shown) continue;
    const ShownValues& at = *field.shown;
    row.states.push_back(shown_state(type, field, Kind::Lowest, "lowest", at.lowest, kind));
    row.states.push_back(shown_state(type, field, Kind::Middle, "middle", at.middle, kind));
    row.states.push_back(shown_state(type, field, Kind::Highest, "highest", at.highest, kind));
  }
  const std::unique_ptr<const Widget> made = type.make(0, 0, 0, 0, kind);
  for (const auto& [name, value] : flags_of(*made)) {
    const WidgetField* own = find_field(type, name);
    if (own != nullptr) row.states.push_back(flag_state(*own, !value));
  }
  return row;
}

std::vector<GalleryType> build_table() {
  std::vector<GalleryType> table;
  for (const WidgetType& type : widget_types()) table.push_back(gallery_type(type));
  return table;
}

}  // namespace

std::span<const GalleryType> gallery_types() {
  static const std::vector<GalleryType> table = build_table();
  return table;
}

#if TARNIC_GALLERY_TEXT
namespace {

// DejaVu Sans at the layouts' size, loaded once; empty, drawing no text, where it cannot be.
struct GalleryTypeface {
  Typeface typeface;
  Status loaded;
};

const GalleryTypeface& gallery_typeface() {
  static const GalleryTypeface face = [] {
    GalleryTypeface loading;
    loading.loaded = Typeface::load_default(kDefaultPixelSize, loading.typeface);
    return loading;
  }();
  return face;
}

}  // namespace
#endif

bool gallery_draws_text() noexcept {
#if TARNIC_GALLERY_TEXT
  return true;
#else
  return false;
#endif
}

Canvas render_gallery_picture(const GalleryType& type, const GalleryState& state) {
  Canvas canvas(type.width + 2 * kGalleryMargin, type.height + 2 * kGalleryMargin,
                kGalleryBackground);
  const std::unique_ptr<Widget> widget =
      type.make(kGalleryMargin, kGalleryMargin, type.width, type.height);
  state.apply(*widget);
  PaintContext context;
#if TARNIC_GALLERY_TEXT
  TextPainter painter(canvas, gallery_typeface().typeface);
  painter.begin_widget(kGalleryMargin, kGalleryMargin, type.width, type.height);
  widget->paint(painter, context);
  painter.end_widget();
#else
  widget->paint(canvas, context);
#endif
  return canvas;
}

namespace {

bool same_pixels(const Canvas& a, const Canvas& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (std::int32_t y = 0; y < a.height(); ++y) {
    if (!std::ranges::equal(a.row(y), b.row(y))) return false;
  }
  return true;
}

Status folder_failure(const std::filesystem::path& dir, int error) {
  return Status::failure("cannot create gallery folder " + dir.string() + ": " +
                         detail::describe_errno(error));
}

Status make_folder(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return folder_failure(dir, error.value());
  // An existing file of that name is no error to create_directories.
  if (!std::filesystem::is_directory(dir, error)) return folder_failure(dir, ENOTDIR);
  return {};
}

Status write_page(const std::filesystem::path& path, std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const int error = detail::write_file(path.string(), {bytes, text.size()});
  if (error == 0) return {};
  return Status::failure("cannot write gallery page " + path.string() + ": " +
                         detail::describe_errno(error));
}

std::size_t count_pictures(std::span<const GalleryType> types) {
  std::size_t pictures = 0;
  for (const GalleryType& type : types) pictures += type.states.size();
  return pictures;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The elements of a list as a scene file writes it ("[a, b, "c, d"]"), split at the commas
// outside strings; none for an empty list.
std::vector<std::string_view> list_elements(std::string_view list) {
  std::vector<std::string_view> elements;
  const std::string_view inside = list.substr(1, list.size() - 2);
  std::size_t start = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    if (in_string) {
      if (inside[i] == '\\') ++i;  // skips the escaped character, a quote among them
      else if (inside[i] == '"') in_string = false;
    } else if (inside[i] == '"') {
      in_string = true;
    } else if (inside[i] == ',') {
      elements.push_back(trimmed(inside.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (!trimmed(inside).empty()) elements.push_back(trimmed(inside.substr(start)));
  return elements;
}

// A long list, such as the waveform's 256 samples, as its first elements and their count: the
// whole of it would fill a page and tell a reader nothing more.
std::string shortened(const std::string& value) {
  constexpr std::size_t kLongest = 80;
  constexpr std::size_t kShown = 60;
  if (value.size() <= kLongest || value.front() != '[' || value.back() != ']') return value;
  const std::vector<std::string_view> elements = list_elements(value);
  std::string out = "[";
  for (const std::string_view element : elements) {
    if (out.size() + element.size() > kShown) break;
    out += element;
    out += ", ";
  }
  return out + "... " + std::to_string(elements.size()) + " values]";
}

// The section of one type without its pictures: those are added as they are written.
GallerySection section_of(const GalleryType& type) {
  const std::unique_ptr<Widget> widget =
      type.make(kGalleryMargin, kGalleryMargin, type.width, type.height);
  GallerySection section{std::string(type.type), role_name(widget->role()),
                         std::string(type.summary), {}, describe_fields(*widget)};
  for (auto& field : section.fields) field.second = shortened(field.second);
  return section;
}

// Writes the gallery's files into `dir`, which holds nothing else yet.
Status write_gallery_files(const std::filesystem::path& dir,
                           const std::function<void(std::size_t, std::size_t)>& progress,
                           PngCompression compression) {
  const std::span<const GalleryType> types = gallery_types();
  const std::size_t total = count_pictures(types) + 2;
  std::size_t done = 0;
  const auto report = [&] {
    if (progress) progress(done, total);
  };
  report();
  std::vector<GallerySection> sections;
  for (const GalleryType& type : types) {
    GallerySection section = section_of(type);
    const Canvas as_default = render_gallery_picture(type, type.states.front());
    for (const GalleryState& state : type.states) {
      const Canvas picture = render_gallery_picture(type, state);
      GalleryPicture shown{std::string(type.type) + "-" + state.name + ".png", state.caption,
                           picture.width(), picture.height()};
      // Says so where a state shows nothing, rather than leaving readers to compare pixels.
      if (state.kind != Kind::Default && same_pixels(picture, as_default)) {
        shown.caption += " (looks like the default)";
      }
      const std::string path = (dir / shown.file).string();
      if (Status saved = write_png(path, picture, PngOptions{compression}); !saved.ok()) {
        return saved;
      }
      section.pictures.push_back(std::move(shown));
      ++done;
      report();
    }
    sections.push_back(std::move(section));
  }
  if (Status page = write_page(dir / "index.html", gallery_index_html(sections)); !page.ok()) {
    return page;
  }
  ++done;
  report();
  if (Status page = write_page(dir / "index.md", gallery_index_markdown(sections)); !page.ok()) {
    return page;
  }
  ++done;
  report();
  return {};
}

// The folder beside `dir` that a run fills before anything reaches `dir`.
std::filesystem::path staging_folder(const std::filesystem::path& dir) {
  const std::filesystem::path target = dir.has_filename() ? dir : dir.parent_path();
  return target.parent_path() / (target.filename().string() + ".tarnic-partial");
}

Status file_failure(const std::filesystem::path& path, int error) {
  const std::string what = path.extension() == ".png" ? "picture " : "gallery page ";
  return Status::failure("cannot write " + what + path.string() + ": " +
                         detail::describe_errno(error));
}

// Moves every file of `from` into `to`, each replacing the file of its name there. A folder in
// the place of one is found before anything moves.
Status publish(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (Status made = make_folder(to); !made.ok()) return made;
  std::vector<std::filesystem::path> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
    names.push_back(entry.path().filename());
    std::error_code absent;
    if (std::filesystem::is_directory(to / names.back(), absent)) {
      return file_failure(to / names.back(), EISDIR);
    }
  }
  if (error) return folder_failure(from, error.value());
  for (const std::filesystem::path& name : names) {
    std::filesystem::rename(from / name, to / name, error);
    if (error) return file_failure(to / name, error.value());
  }
  return {};
}

}  // namespace

// Written into a folder of its own first and moved into `dir` only when whole, so that a failure
// leaves `dir` as it was instead of a part of a gallery.
Status write_gallery(const std::filesystem::path& dir,
                     const std::function<void(std::size_t done, std::size_t total)>& progress,
                     PngCompression compression) {
#if TARNIC_GALLERY_TEXT
  // Pictures without their texts would pass for the gallery's own: none is written.
  if (const Status& font = gallery_typeface().loaded; !font.ok()) {
    return Status::failure("the gallery draws its texts in DejaVu Sans: " + font.error());
  }
#endif
  std::error_code error;
  if (std::filesystem::exists(dir, error) && !std::filesystem::is_directory(dir, error)) {
    return folder_failure(dir, ENOTDIR);
  }
  const std::filesystem::path staging = staging_folder(dir);
  if (!std::filesystem::create_directories(staging, error)) {
    // What keeps the folder beside `dir` from being made keeps `dir` from it too.
    return error ? folder_failure(dir, error.value())
                 : Status::failure("cannot write the gallery: " + staging.string() +
                                   " is in the way; remove it");
  }
  Status written = write_gallery_files(staging, progress, compression);
  if (written.ok()) written = publish(staging, dir);
  std::filesystem::remove_all(staging, error);
  return written;
}

}  // namespace tarnic::tool
