#pragma once

// The gallery: every widget type painted alone in its default state and in the states that tell
// what it shows (focus, a press, the ends and the middle of its main value, its flags), saved as
// pictures with an index page in HTML and in Markdown that lists each type's fields.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/status.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::tool {

/// What a gallery state shows, so that the index and its tests can tell them apart.
enum class GalleryStateKind : std::uint8_t {
  Default,  ///< The widget as constructed.
  Focused,  ///< `focused` set.
  Pressed,  ///< `pressed` set, as while button 1 is held.
  Lowest,   ///< The lowest value of the type's main value.
  Middle,   ///< A value in the middle of its range.
  Highest,  ///< The highest value.
  Flag,     ///< Another field the widget shows, such as `playing` or `selected`.
};

/// One state of a widget type: how it is named and set.
struct GalleryState {
  /// The picture's name after the type's: `TYPE-NAME.png`.
  std::string name;
  /// What the state sets, for the picture's caption ("gain_db -12").
  std::string caption;
  /// What the state shows.
  GalleryStateKind kind = GalleryStateKind::Default;
  /// Sets the state on a widget of the row's type as constructed.
  std::function<void(Widget&)> apply;
};

/// One widget type of the gallery, with its size and its states.
struct GalleryType {
  /// The type name, such as "Mp3EqSlider".
  std::string_view type;
  /// One sentence on what the widget shows.
  std::string_view summary;
  /// Width of the widget: the one it has in the built-in scenes.
  std::int32_t width = 0;
  /// Height of the widget: the one it has in the built-in scenes.
  std::int32_t height = 0;
  /// The type in the registry.
  const WidgetType* widget = nullptr;
  /// The kind its widgets are made with, where the type takes one.
  std::uint8_t kind = 0;
  /// Its states, the default first.
  std::vector<GalleryState> states;

  /// A widget of the type and `kind` on the rectangle as given, with its default fields.
  [[nodiscard]] std::unique_ptr<Widget> make(std::int32_t x, std::int32_t y, std::int32_t w,
                                             std::int32_t h) const {
    return widget->make(x, y, w, h, kind);
  }
};

/// Pixels of free background around the widget on every side of a gallery picture.
inline constexpr std::int32_t kGalleryMargin = 16;
/// The background of every gallery picture, that of the built-in scenes.
inline constexpr Rgb kGalleryBackground = 0x111827;

/// The widget types of the registry, in its order.
std::span<const GalleryType> gallery_types();

/// Whether the gallery draws the widgets' texts: with tarnic-text where it is built, in DejaVu
/// Sans at `kDefaultPixelSize`; else not at all, as the canvas draws none.
bool gallery_draws_text() noexcept;

/// The picture of `state` of `type`: the widget, set to the state, on a canvas the widget's size
/// plus `kGalleryMargin` on each side, cleared to `kGalleryBackground`, its texts drawn as
/// `gallery_draws_text` says.
Canvas render_gallery_picture(const GalleryType& type, const GalleryState& state);

/// One picture as the index shows it.
struct GalleryPicture {
  std::string file;          ///< File name, relative to the index.
  std::string caption;       ///< What the picture shows.
  std::int32_t width = 0;    ///< Width in pixels.
  std::int32_t height = 0;   ///< Height in pixels.
};

/// One widget type as the index shows it.
struct GallerySection {
  std::string type;     ///< The type name, also the section's anchor.
  std::string role;     ///< Its `WidgetRole` by name.
  std::string summary;  ///< What it shows.
  std::vector<GalleryPicture> pictures;  ///< Its pictures, the default first.
  /// Its fields with their default values, as `describe_fields` gives them.
  std::vector<std::pair<std::string, std::string>> fields;
};

/// The name of a role code, such as "Slider"; "role N" for a code without a name.
std::string role_name(WidgetRole role);

/// The index page in HTML: one self-contained document whose texts are all escaped, the pictures
/// at their own size with width and height given.
std::string gallery_index_html(std::span<const GallerySection> sections);

/// The same index in Markdown, its texts escaped so that none of them turns into markup.
std::string gallery_index_markdown(std::span<const GallerySection> sections);

/// Writes every picture of `gallery_types` as `DIR/TYPE-STATE.png` (`compression`) and
/// the index as `DIR/index.html` and `DIR/index.md`, creating `dir` if needed. `progress`, when
/// set, is called with 0 first and then after each file with the files done, out of `total`
/// each time. The files are written into the folder `DIR.tarnic-partial` beside it and moved
/// into `dir` only once all are written, so the first failure stops the run with an error naming
/// the path and leaves `dir` as it was (a folder of that name already there is an error). Where
/// the gallery draws texts and its font cannot be loaded, nothing is written. Every run writes
/// the same bytes.
Status write_gallery(const std::filesystem::path& dir,
                     const std::function<void(std::size_t done, std::size_t total)>& progress,
                     PngCompression compression = PngCompression::Best);

}  // namespace tarnic::tool
