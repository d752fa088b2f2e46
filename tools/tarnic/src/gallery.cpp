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
#include "tarnic/mp3.hpp"
#include "tarnic/scene.hpp"
#include "tarnic/video.hpp"
#if TARNIC_GALLERY_TEXT
#include "tarnic/text.hpp"
#endif

namespace tarnic::tool {
namespace {

using Kind = GalleryStateKind;

template <typename W>
std::unique_ptr<Widget> make_widget(std::int32_t x, std::int32_t y, std::int32_t w,
                                    std::int32_t h) {
  // The play/pause kind: the one button whose flag shows.
  if constexpr (std::is_same_v<W, Mp3TransportButton>) {
    return std::make_unique<W>(x, y, w, h, Mp3TransportButton::PlayPause);
  } else {
    return std::make_unique<W>(x, y, w, h);
  }
}

/// A state that runs `apply` on a widget of type W.
template <typename W>
GalleryState state(Kind kind, std::string name, std::string caption,
                   std::function<void(W&)> apply) {
  return {std::move(name), std::move(caption), kind,
          [apply = std::move(apply)](Widget& widget) { apply(dynamic_cast<W&>(widget)); }};
}

// Values in captions as a scene file writes them: the shortest text that reads back the same.
std::string value_text(double value) { return detail::shortest_text(value); }

std::string value_text(std::int32_t value) { return std::to_string(value); }

/// The lowest, a middle and the highest value of one field of W.
template <typename W, typename T>
std::vector<GalleryState> range(std::string_view field, T W::*member, T lowest, T middle,
                                T highest) {
  const auto at = [&](Kind kind, std::string name, T value) {
    return state<W>(kind, std::move(name), std::string(field) + " " + value_text(value),
                    [member, value](W& widget) { widget.*member = value; });
  };
  return {at(Kind::Lowest, "lowest", lowest), at(Kind::Middle, "middle", middle),
          at(Kind::Highest, "highest", highest)};
}

/// A flag of W set to `value`, named `FIELD-on` or `FIELD-off`.
template <typename W>
GalleryState flag(std::string_view field, bool W::*member, bool value) {
  std::string name = std::string(field) + (value ? "-on" : "-off");
  return state<W>(Kind::Flag, std::move(name),
                  std::string(field) + (value ? " true" : " false"),
                  [member, value](W& widget) { widget.*member = value; });
}

void append(std::vector<GalleryState>& states, GalleryState one) {
  states.push_back(std::move(one));
}

void append(std::vector<GalleryState>& states, std::vector<GalleryState> more) {
  for (GalleryState& one : more) states.push_back(std::move(one));
}

/// One row of the table: the type W at the size it has in the built-in scenes, with the default,
/// focused and pressed states and then `parts` (states, or lists of them from `range`).
template <typename W, typename... Parts>
GalleryType row(std::string_view summary, std::int32_t width, std::int32_t height,
                Parts... parts) {
  GalleryType type{make_widget<W>(0, 0, 0, 0)->type_name(), summary, width, height,
                   make_widget<W>, {}};
  type.states.push_back({"default", "default", Kind::Default, [](Widget&) {}});
  type.states.push_back(
      {"focused", "focused", Kind::Focused, [](Widget& widget) { widget.set_focused(true); }});
  type.states.push_back({"pressed", "pressed", Kind::Pressed,
                         [](Widget& widget) { widget.core_mut().pressed = true; }});
  (append(type.states, std::move(parts)), ...);
  return type;
}

// States whose setting is more than one field.

std::vector<GalleryState> spectrum_levels() {
  const auto all_at = [](Kind kind, std::string name, double level) {
    return state<Mp3SpectrumBars>(kind, std::move(name), "bars all " + value_text(level),
                                  [level](Mp3SpectrumBars& bars) {
                                    for (double& bar : bars.bars) bar = level;
                                  });
  };
  return {all_at(Kind::Lowest, "lowest", 0.0), all_at(Kind::Middle, "middle", 0.5),
          all_at(Kind::Highest, "highest", 1.0)};
}

// A click on the chip also takes the new preset's accent; assigning the index alone would not.
std::vector<GalleryState> chip_presets() {
  const auto preset = [](Kind kind, std::string name, std::int32_t index) {
    return state<Mp3ThemeChip>(kind, std::move(name), "theme_index " + value_text(index),
                               [index](Mp3ThemeChip& chip) {
                                 chip.theme_index = index;
                                 chip.accent = theme_accent(index);
                               });
  };
  return {preset(Kind::Lowest, "lowest", 0), preset(Kind::Middle, "middle", 10),
          preset(Kind::Highest, "highest", 19)};
}

std::vector<GalleryState> button_kinds() {
  const auto of_kind = [](Kind kind, std::string name, std::uint8_t code, std::string_view what) {
    return state<Mp3TransportButton>(
        kind, std::move(name), "kind " + std::to_string(code) + " (" + std::string(what) + ")",
        [code](Mp3TransportButton& button) { button.kind = code; });
  };
  return {of_kind(Kind::Lowest, "lowest", Mp3TransportButton::Previous, "Previous"),
          of_kind(Kind::Middle, "middle", Mp3TransportButton::PlayPause, "PlayPause"),
          of_kind(Kind::Highest, "highest", Mp3TransportButton::Next, "Next")};
}

// Input keeps the buffered stretch at or beyond the position; so does the gallery.
std::vector<GalleryState> seek_positions() {
  const auto seek = [](Kind kind, std::string name, double position) {
    const double buffered = std::max(VidSeekBar(0, 0, 0, 0).buffered, position);
    return state<VidSeekBar>(
        kind, std::move(name),
        "position " + value_text(position) + ", buffered " + value_text(buffered),
        [position, buffered](VidSeekBar& bar) {
          bar.position = position;
          bar.buffered = buffered;
        });
  };
  return {seek(Kind::Lowest, "lowest", 0.0), seek(Kind::Middle, "middle", 0.5),
          seek(Kind::Highest, "highest", 1.0)};
}

// A quarter turn each way, to four decimals: the marker straight up and straight down.
constexpr double kQuarterTurn = 1.5708;

// One row per widget type. A new type needs a row here: its summary, its size in the built-in
// scenes, the range of its main value and the flags it shows. Focus, a press and the default
// come with every row. Fields that only change a text are left out: the canvas draws no text.
std::vector<GalleryType> build_table() {
  using Chip = Mp3ThemeChip;
  std::vector<GalleryType> table;
  table.push_back(row<Mp3EqSlider>("A vertical gain slider for one equaliser band.", 80, 176,
                                   range("gain_db", &Mp3EqSlider::gain_db, -12.0, 0.0, 12.0)));
  table.push_back(row<Mp3VuMeter>("An 18-segment level meter with a peak-hold line.", 80, 176,
                                  range("level", &Mp3VuMeter::level, 0.0, 0.5, 1.0)));
  table.push_back(row<Mp3Waveform>(
      "A waveform of one-pixel columns, in the accent up to the playhead.", 238, 176,
      range("playhead", &Mp3Waveform::playhead, 0.0, 0.5, 1.0)));
  table.push_back(row<Mp3SpectrumBars>(
      "A row of level bars with caps: red above 0.85, amber above 0.6.", 238, 176,
      spectrum_levels()));
  table.push_back(row<Mp3Crossfader>("A horizontal A/B crossfader.", 238, 100,
                                     range("position", &Mp3Crossfader::position, -1.0, 0.0, 1.0)));
  table.push_back(row<Mp3PlaylistRow>(
      "One playlist row: number, now-playing glyph, title, artist, duration.", 238, 60,
      flag("playing", &Mp3PlaylistRow::playing, false),
      flag("selected", &Mp3PlaylistRow::selected, false)));
  table.push_back(row<Mp3AlbumArtTile>(
      "A square cover-art placeholder of colour bands with a record disc.", 238, 176,
      range("hue", &Mp3AlbumArtTile::hue, 0, 180, 330)));
  table.push_back(row<Mp3BinauralDial>("A binaural-beat dial whose pointer shows the beat.", 238,
                                       176,
                                       range("beat_hz", &Mp3BinauralDial::beat_hz, 0.0, 20.0,
                                             40.0)));
  table.push_back(row<Mp3SpeedKnob>("A playback-speed knob from 0.5x to 2x.", 238, 176,
                                    range("speed", &Mp3SpeedKnob::speed, 0.5, 1.25, 2.0)));
  table.push_back(row<Chip>("A chip naming one of the 20 theme presets, with its swatch.", 238,
                            48, chip_presets(), flag("selected", &Chip::selected, false)));
  table.push_back(row<Mp3TransportButton>(
      "A round transport button: previous, play/pause or next.", 80, 80, button_kinds(),
      flag("playing", &Mp3TransportButton::playing, true)));
  table.push_back(row<Mp3JogWheel>("A jog wheel with 24 ticks and a marker.", 238, 176,
                                   range("angle", &Mp3JogWheel::angle, -kQuarterTurn, 0.0,
                                         kQuarterTurn)));

  table.push_back(row<VidVideoTile>(
      "A video thumbnail card with a play or pause glyph and a caption strip.", 238, 176,
      flag("selected", &VidVideoTile::selected, false),
      flag("playing", &VidVideoTile::playing, false)));
  table.push_back(row<VidTransportBar>(
      "A player control strip: play/pause, skips, stop, a readout and a speaker.", 238, 60,
      flag("playing", &VidTransportBar::playing, false),
      flag("muted", &VidTransportBar::muted, true)));
  table.push_back(row<VidVolumeSlider>("A horizontal volume slider with a speaker.", 238, 100,
                                       range("volume", &VidVolumeSlider::volume, 0.0, 0.5, 1.0)));
  table.push_back(row<VidSpeedDial>("A circular playback-speed dial from 0.25x to 2x.", 238, 176,
                                    range("speed", &VidSpeedDial::speed, 0.25, 1.125, 2.0)));
  table.push_back(row<VidTimestampBadge>(
      "A dark strip with a recording dot, the time and the date.", 238, 48,
      flag("recording", &VidTimestampBadge::recording, false)));
  table.push_back(row<VidMotionBadge>("A motion status badge, quiet or in alarm.", 238, 60,
                                      flag("idle", &VidMotionBadge::idle, false)));
  table.push_back(row<VidPlaylistRow>(
      "One entry of a video playlist: thumbnail, play triangle, title, duration.", 238, 60,
      flag("selected", &VidPlaylistRow::selected, false)));
  table.push_back(row<VidSeekBar>(
      "A seek bar with buffered and played stretches, chapter posts and a thumb.", 238, 100,
      seek_positions()));
  table.push_back(row<VidChapterMarker>(
      "A chapter card with a progress bar and a flag post at one third.", 238, 176));
  table.push_back(row<VidGridCell>("One camera cell of a video wall.", 238, 176,
                                   flag("selected", &VidGridCell::selected, false)));
  table.push_back(row<VidThemeSwatch>(
      "A theme picker card in the colour of one of the 20 presets.", 238, 176,
      range("theme_index", &VidThemeSwatch::theme_index, 0, 10, 19),
      flag("selected", &VidThemeSwatch::selected, false)));
  table.push_back(row<VidLayoutSwitcher>(
      "A chooser among the wall layouts 1, 4, 6 and 8, as miniature grids.", 238, 176,
      range("layout", &VidLayoutSwitcher::layout, 1, 6, 8)));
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
  widget->paint(painter, context);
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

}  // namespace

Status write_gallery(const std::filesystem::path& dir,
                     const std::function<void(std::size_t done, std::size_t total)>& progress) {
  const std::span<const GalleryType> types = gallery_types();
  const std::size_t total = count_pictures(types) + 2;
  std::size_t done = 0;
  const auto report = [&] {
    if (progress) progress(done, total);
  };
#if TARNIC_GALLERY_TEXT
  // Pictures without their texts would pass for the gallery's own: none is written.
  if (const Status& font = gallery_typeface().loaded; !font.ok()) {
    return Status::failure("the gallery draws its texts in DejaVu Sans: " + font.error());
  }
#endif
  if (Status made = make_folder(dir); !made.ok()) return made;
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
      if (Status saved = write_png(path, picture, PngOptions{PngCompression::Best}); !saved.ok()) {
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

}  // namespace tarnic::tool
