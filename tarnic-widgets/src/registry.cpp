/*
 * Holds a compile-time table of the audio and video widget types and answers questions about it at
 * run time. A row pairs field descriptions with pointers to members of one concrete widget class.
 * Since rows of different classes have different types, they are flattened into uniform entries of
 * plain data and function pointers, found by the widget's type name. Visiting a widget hands out
 * its rectangle, then its own fields, then its shared state, the order in which the scene field
 * lists are built too. The tables are constants with static storage, so the spans and pointers
 * handed out stay valid for the whole run.
 */
#include "tarnic/registry.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

// A colour member, told apart from the uint32 members whose type it shares.
template <typename W>
struct ColourMember {
  Rgb W::*member;
};

// One alternative for each member type a field may have. The pointer's exact type picks the
// alternative, so a bare Rgb pointer would be taken for a uint32 one; the ColourMember wrapper
// keeps the two apart. A new member type needs an alternative here, a line in type_of and a name
// in field_type_name.
template <typename W>
using Member = std::variant<bool W::*, std::int32_t W::*, std::uint8_t W::*, std::uint32_t W::*,
                            std::uint64_t W::*, double W::*, std::vector<float> W::*,
                            std::vector<double> W::*, std::string W::*, ColourMember<W>>;

// One line of a row: `info` is what callers get to see, while the other two members need the
// concrete type W and are used only by the walking code below.
template <typename W>
struct Field {
  WidgetField info;
  Member<W> member;
  // Null when no other field follows this one; keep_own_in_step tests for that before calling.
  void (*keep_in_step)(W&) = nullptr;

  /// The field as the type's main value, shown at `lowest`, `middle` and `highest`.
  constexpr Field showing(double lowest, double middle, double highest) const {
    // Works on a copy and returns it, so that the call can be chained onto field() inside a
    // constant expression, before or after keeping().
    Field shown = *this;
    shown.info.shown = ShownValues{lowest, middle, highest};
    return shown;
  }

  /// The field with `follower`, which `keep` sets as input keeps it in step.
  constexpr Field keeping(std::string_view follower, void (*keep)(W&)) const {
    // `follower` is only a name for callers to read, and nothing checks it against the row; the
    // change itself is made by `keep`. A lambda passed here must capture nothing, or it would not
    // convert to the function pointer.
    Field kept = *this;
    kept.info.in_step = follower;
    kept.keep_in_step = keep;
    return kept;
  }
};

// The tests match exact types. A type without a line here runs off the end without a return, which
// a constant expression does not allow, so a row using it fails to compile instead of getting a
// wrong type.
template <typename T>
constexpr FieldType type_of() {
  if constexpr (std::is_same_v<T, bool>) return FieldType::Bool;
  if constexpr (std::is_same_v<T, std::int32_t>) return FieldType::Int32;
  if constexpr (std::is_same_v<T, std::uint8_t>) return FieldType::Uint8;
  if constexpr (std::is_same_v<T, std::uint32_t>) return FieldType::Uint32;
  if constexpr (std::is_same_v<T, std::uint64_t>) return FieldType::Uint64;
  if constexpr (std::is_same_v<T, double>) return FieldType::Real;
  if constexpr (std::is_same_v<T, std::vector<float>>) return FieldType::FloatList;
  if constexpr (std::is_same_v<T, std::vector<double>>) return FieldType::RealList;
  if constexpr (std::is_same_v<T, std::string>) return FieldType::Text;
}

/// A field, with the values that mean something where not every value of its type does.
template <typename W, typename T>
constexpr Field<W> field(std::string_view name, T W::*member, std::string_view range = {}) {
  // `range` is descriptive text: nothing here parses it or holds a value to it. Both the FieldType
  // and the variant alternative come from T, so the two cannot disagree.
  return {{name, type_of<T>(), range, {}, {}}, Member<W>(member)};
}

// Colours must be entered through this function. Given to field() they would still compile, but be
// described as Uint32 and reach the visitor as plain numbers.
template <typename W>
constexpr Field<W> colour(std::string_view name, Rgb W::*member) {
  return {{name, FieldType::Colour, {}, {}, {}}, Member<W>(ColourMember<W>{member})};
}

// N is part of the type, so two rows differ in type by their widget and by their field count;
// entry() removes both differences.
template <typename W, std::size_t N>
struct Row {
  std::string_view name;
  WidgetFamily family;
  std::string_view summary;
  std::array<Field<W>, N> fields;
  // Empty for types without kinds, which is how audio() and video() leave it. The span does not
  // own its elements, so they must outlive the row.
  std::span<const WidgetKind> kinds;
};

// W is named by the caller and the fields are deduced; their number becomes N, so a row never
// states its own length. A field made from another widget's member is a Field of another type and
// does not compile here.
template <typename W, typename... Fields>
constexpr Row<W, sizeof...(Fields)> audio(std::string_view name, std::string_view summary,
                                          Fields... fields) {
  return {name, WidgetFamily::Audio, summary, {fields...}, {}};
}

template <typename W, typename... Fields>
constexpr Row<W, sizeof...(Fields)> video(std::string_view name, std::string_view summary,
                                          Fields... fields) {
  return {name, WidgetFamily::Video, summary, {fields...}, {}};
}

// An empty value that carries a type, so that row() can be overloaded per widget and kRow can pick
// the overload from W alone.
template <typename W>
struct Tag {};

// ---------------------------------------------------------------------------------------------
// The table: one row per type, its fields in declaration order. A type is added here and in the
// list of types below; a field of a type in its row and nowhere else.

constexpr auto core_rectangle() {
  using C = WidgetCore;
  // The array type is deduced, which works because field() yields the same Field<WidgetCore>
  // whatever the member's own type is.
  return std::array{field("x", &C::x), field("y", &C::y), field("w", &C::w), field("h", &C::h)};
}

// Kept apart from the rectangle so that a widget's own fields can be placed between the two.
constexpr auto core_state() {
  using C = WidgetCore;
  return std::array{field("text", &C::text),       field("description", &C::description),
                    field("name", &C::name),       field("value", &C::value),
                    field("min", &C::min),         field("max", &C::max),
                    field("step", &C::step),       field("visible", &C::visible),
                    field("enabled", &C::enabled), field("focused", &C::focused),
                    field("pressed", &C::pressed), field("hovered", &C::hovered)};
}

// Rows list only what the widget adds. The rectangle and the shared state are joined on later and
// must not be repeated here, or they would be visited twice.
constexpr auto row(Tag<Mp3EqSlider>) {
  using W = Mp3EqSlider;
  return audio<W>("Mp3EqSlider", "A vertical gain slider for one equaliser band.",
                  field("label", &W::label),
                  field("gain_db", &W::gain_db, "[-12, 12]").showing(-12.0, 0.0, 12.0),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

constexpr auto row(Tag<Mp3VuMeter>) {
  using W = Mp3VuMeter;
  return audio<W>("Mp3VuMeter", "An 18-segment level meter with a peak-hold line.",
                  field("level", &W::level, "0 to 1").showing(0.0, 0.5, 1.0),
                  field("peak", &W::peak, "0 to 1"), field("clicks", &W::clicks),
                  colour("accent", &W::accent));
}

// Of the two values only the playhead is shown at a range; the samples are a list and stay as they
// are.
constexpr auto row(Tag<Mp3Waveform>) {
  using W = Mp3Waveform;
  return audio<W>("Mp3Waveform",
                  "A waveform of one-pixel columns, in the accent up to the playhead.",
                  field("samples", &W::samples, "-1 to 1"),
                  field("playhead", &W::playhead, "[0, 1]").showing(0.0, 0.5, 1.0),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

constexpr auto row(Tag<Mp3SpectrumBars>) {
  using W = Mp3SpectrumBars;
  return audio<W>("Mp3SpectrumBars",
                  "A row of level bars with caps: red above 0.85, amber above 0.6.",
                  field("bars", &W::bars, "[0, 1]").showing(0.0, 0.5, 1.0),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

constexpr auto row(Tag<Mp3Crossfader>) {
  using W = Mp3Crossfader;
  return audio<W>("Mp3Crossfader", "A horizontal A/B crossfader.",
                  field("position", &W::position, "[-1, 1]").showing(-1.0, 0.0, 1.0),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

constexpr auto row(Tag<Mp3PlaylistRow>) {
  using W = Mp3PlaylistRow;
  return audio<W>("Mp3PlaylistRow",
                  "One playlist row: number, now-playing glyph, title, artist, duration.",
                  field("title", &W::title), field("artist", &W::artist),
                  field("duration", &W::duration), field("clicks", &W::clicks),
                  field("track_number", &W::track_number), colour("accent", &W::accent),
                  field("playing", &W::playing), field("selected", &W::selected));
}

// Clicks turn the hue by 30 degrees: 330 is the last value they reach.
constexpr auto row(Tag<Mp3AlbumArtTile>) {
  using W = Mp3AlbumArtTile;
  return audio<W>("Mp3AlbumArtTile",
                  "A square cover-art placeholder of colour bands with a record disc.",
                  field("title", &W::title), field("clicks", &W::clicks),
                  field("hue", &W::hue, "[0, 360)").showing(0, 180, 330),
                  colour("accent", &W::accent));
}

constexpr auto row(Tag<Mp3BinauralDial>) {
  using W = Mp3BinauralDial;
  return audio<W>("Mp3BinauralDial", "A binaural-beat dial whose pointer shows the beat.",
                  field("carrier_hz", &W::carrier_hz, "[40, 1000]"),
                  field("beat_hz", &W::beat_hz, "[0, 40]").showing(0.0, 20.0, 40.0),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

// The middle value is halfway along the range, (0.5 + 2.0) / 2 = 1.25, which is also what a press
// at half the knob's width selects: 0.5 * 1.5 + 0.5.
constexpr auto row(Tag<Mp3SpeedKnob>) {
  using W = Mp3SpeedKnob;
  return audio<W>("Mp3SpeedKnob", "A playback-speed knob from 0.5x to 2x.",
                  field("speed", &W::speed, "[0.5, 2.0]").showing(0.5, 1.25, 2.0),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

// A click moves to the next preset and takes its accent; assigning the index alone would not.
constexpr auto row(Tag<Mp3ThemeChip>) {
  using W = Mp3ThemeChip;
  return audio<W>("Mp3ThemeChip", "A chip naming one of the 20 theme presets, with its swatch.",
                  field("clicks", &W::clicks),
                  field("theme_index", &W::theme_index, "[0, 20)")
                      .showing(0, 10, 19)
                      .keeping("accent",
                               [](W& chip) { chip.accent = theme_accent(chip.theme_index); }),
                  colour("accent", &W::accent), field("selected", &W::selected));
}

// At namespace scope because the row keeps only a span of it: an array local to row() would be
// gone by the time the span is read.
constexpr std::array kTransportKinds = {WidgetKind{Mp3TransportButton::Previous, "Previous"},
                                        WidgetKind{Mp3TransportButton::PlayPause, "PlayPause"},
                                        WidgetKind{Mp3TransportButton::Next, "Next"}};

// `kind` comes first: it is what the button is, and its constructor takes it.
constexpr auto row(Tag<Mp3TransportButton>) {
  using W = Mp3TransportButton;
  // Not const, since audio() leaves the kinds empty and they are filled in afterwards. The shown
  // values are the kinds' own numbers converted to double, so they follow the constants if those
  // change.
  auto button = audio<W>("Mp3TransportButton",
                         "A round transport button: previous, play/pause or next.",
                         field("kind", &W::kind).showing(W::Previous, W::PlayPause, W::Next),
                         field("clicks", &W::clicks), colour("accent", &W::accent),
                         field("playing", &W::playing));
  button.kinds = kTransportKinds;
  return button;
}

// A quarter turn each way, to four decimals: the marker straight up and straight down.
constexpr auto row(Tag<Mp3JogWheel>) {
  using W = Mp3JogWheel;
  return audio<W>("Mp3JogWheel", "A jog wheel with 24 ticks and a marker.",
                  field("angle", &W::angle).showing(-1.5708, 0.0, 1.5708),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

constexpr auto row(Tag<VidVideoTile>) {
  using W = VidVideoTile;
  return video<W>("VidVideoTile",
                  "A video thumbnail card with a play or pause glyph and a caption strip.",
                  field("title", &W::title), field("clicks", &W::clicks),
                  colour("accent", &W::accent), field("selected", &W::selected),
                  field("playing", &W::playing));
}

constexpr auto row(Tag<VidTransportBar>) {
  using W = VidTransportBar;
  return video<W>("VidTransportBar",
                  "A player control strip: play/pause, skips, stop, a readout and a speaker.",
                  field("clicks", &W::clicks), colour("accent", &W::accent),
                  field("playing", &W::playing), field("muted", &W::muted));
}

constexpr auto row(Tag<VidVolumeSlider>) {
  using W = VidVolumeSlider;
  return video<W>("VidVolumeSlider", "A horizontal volume slider with a speaker.",
                  field("volume", &W::volume, "[0, 1]").showing(0.0, 0.5, 1.0),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

// The middle is halfway between the ends: (0.25 + 2.0) / 2 = 1.125.
constexpr auto row(Tag<VidSpeedDial>) {
  using W = VidSpeedDial;
  return video<W>("VidSpeedDial", "A circular playback-speed dial from 0.25x to 2x.",
                  field("speed", &W::speed, "[0.25, 2.0]").showing(0.25, 1.125, 2.0),
                  field("clicks", &W::clicks), colour("accent", &W::accent));
}

constexpr auto row(Tag<VidTimestampBadge>) {
  using W = VidTimestampBadge;
  return video<W>("VidTimestampBadge", "A dark strip with a recording dot, the time and the date.",
                  field("seconds", &W::seconds), field("clicks", &W::clicks),
                  colour("rec_color", &W::rec_color), field("recording", &W::recording));
}

constexpr auto row(Tag<VidMotionBadge>) {
  using W = VidMotionBadge;
  return video<W>("VidMotionBadge", "A motion status badge, quiet or in alarm.",
                  field("clicks", &W::clicks), colour("alert_color", &W::alert_color),
                  field("idle", &W::idle));
}

constexpr auto row(Tag<VidPlaylistRow>) {
  using W = VidPlaylistRow;
  return video<W>("VidPlaylistRow",
                  "One entry of a video playlist: thumbnail, play triangle, title, duration.",
                  field("title", &W::title), field("duration", &W::duration),
                  field("clicks", &W::clicks), colour("accent", &W::accent),
                  field("selected", &W::selected));
}

// Input keeps the buffered stretch at or beyond the position.
constexpr auto row(Tag<VidSeekBar>) {
  using W = VidSeekBar;
  return video<W>(
      "VidSeekBar", "A seek bar with buffered and played stretches, chapter posts and a thumb.",
      field("markers", &W::markers, "[0, 1]"),
      field("position", &W::position, "[0, 1]")
          .showing(0.0, 0.5, 1.0)
          .keeping("buffered",
                   [](W& bar) {
                     // The inner max lifts the buffered end to the position and the outer min caps
                     // it at full length. With the position at 0.5, a buffered end of 0.3 becomes
                     // 0.5 and one of 0.8 stays.
                     bar.buffered = std::min(std::max(bar.buffered, bar.position), 1.0);
                   }),
      field("buffered", &W::buffered, "position <= buffered <= 1"), field("clicks", &W::clicks),
      colour("accent", &W::accent));
}

// The post never moves: nothing is shown at a range.
constexpr auto row(Tag<VidChapterMarker>) {
  using W = VidChapterMarker;
  return video<W>("VidChapterMarker",
                  "A chapter card with a progress bar and a flag post at one third.",
                  field("title", &W::title), field("start_seconds", &W::start_seconds),
                  field("clicks", &W::clicks), field("chapter", &W::chapter),
                  colour("accent", &W::accent));
}

constexpr auto row(Tag<VidGridCell>) {
  using W = VidGridCell;
  return video<W>("VidGridCell", "One camera cell of a video wall.", field("clicks", &W::clicks),
                  field("camera", &W::camera), colour("accent", &W::accent),
                  field("selected", &W::selected));
}

// Unlike the row of Mp3ThemeChip, this one has no colour field, so the index names no follower.
constexpr auto row(Tag<VidThemeSwatch>) {
  using W = VidThemeSwatch;
  return video<W>("VidThemeSwatch", "A theme picker card in the colour of one of the 20 presets.",
                  field("clicks", &W::clicks),
                  field("theme_index", &W::theme_index, "[0, 20)").showing(0, 10, 19),
                  field("selected", &W::selected));
}

// The middle value is 6 and not the arithmetic middle 4.5, because a shown layout has to be one of
// the choices.
constexpr auto row(Tag<VidLayoutSwitcher>) {
  using W = VidLayoutSwitcher;
  return video<W>("VidLayoutSwitcher",
                  "A chooser among the wall layouts 1, 4, 6 and 8, as miniature grids.",
                  field("clicks", &W::clicks),
                  field("layout", &W::layout, "among the choices").showing(1, 6, 8),
                  colour("accent", &W::accent));
}

// ---------------------------------------------------------------------------------------------
// Walking the table.

template <typename T>
struct IsColourMember : std::false_type {};
// Matches the wrapper for whichever widget it belongs to, so that visit_members can tell a colour
// at compile time.
template <typename W>
struct IsColourMember<ColourMember<W>> : std::true_type {};

// `Object` is W or const W; the visitor's constness matches it.
template <typename Object, typename Fields, typename Visitor>
void visit_members(Object& object, const Fields& fields, Visitor& visitor) {
  // Calls the visitor once per field, in table order, with a reference into the object itself, so
  // a visitor of a mutable widget can write through it. The lambda is compiled for each
  // alternative of Member, so the visitor needs a field() that accepts each of those types, even
  // ones that W does not use.
  for (const auto& entry : fields) {
    std::visit(
        [&](auto member) {
          // Has to be decided at compile time: the wrapper is no pointer to member, so
          // `object.*member` would not compile for it. ColourRef lets the visitor tell a colour
          // from a uint32 of the same type.
          if constexpr (IsColourMember<decltype(member)>::value) {
            visitor.field(entry.info.name, typename Visitor::ColourRef{object.*(member.member)});
          } else {
            visitor.field(entry.info.name, object.*member);
          }
        },
        entry.member);
  }
}

// One constant per widget type. Because it is a variable and not a call, spans and references into
// its fields stay valid.
template <typename W>
constexpr auto kRow = row(Tag<W>{});

// Joins the public part of several field arrays into one array whose length is the sum of theirs.
// For Mp3ThemeChip's scene list that is 4 rectangle fields, 4 of its own and 12 of state, 20 in
// all.
template <typename... Arrays>
constexpr auto infos(const Arrays&... arrays) {
  std::array<WidgetField, (std::tuple_size_v<Arrays> + ...)> all{};
  std::size_t i = 0;
  // Generic, since the arrays hold Field types of different widgets; `i` is shared by reference,
  // so each array continues where the one before it stopped. The comma fold below runs left to
  // right, which keeps the order of the arguments.
  const auto append = [&](const auto& fields) {
    for (const auto& field : fields) all[i++] = field.info;
  };
  (append(arrays), ...);
  return all;
}

constexpr auto kCoreFields = infos(core_rectangle(), core_state());

template <typename W>
constexpr auto kOwnFields = infos(kRow<W>.fields);

// The order must stay that of visit_fields, so that the nth description belongs to the nth field
// visited.
template <typename W>
constexpr auto kSceneFields = infos(core_rectangle(), kRow<W>.fields, core_state());

template <typename W>
void visit_own_fields(Widget& widget, FieldVisitor<Widget>& visitor) {
  // The entry was chosen by name, so the cast checks that the object really is a W. If it is not,
  // its own fields are left out instead of being read through a wrong type.
  if (auto* typed = dynamic_cast<W*>(&widget)) visit_members(*typed, kRow<W>.fields, visitor);
}

// A twin of the function above and not a shared template, because each has to match one exact
// function pointer type in Entry.
template <typename W>
void visit_own_fields_const(const Widget& widget, FieldVisitor<const Widget>& visitor) {
  if (const auto* typed = dynamic_cast<const W*>(&widget)) {
    visit_members(*typed, kRow<W>.fields, visitor);
  }
}

// Does nothing for a name that is not among W's own fields, for a field without a follower, or for
// an object that is not a W. Names of core fields therefore have no effect either.
template <typename W>
void keep_own_in_step(Widget& widget, std::string_view name) {
  auto* typed = dynamic_cast<W*>(&widget);
  for (const Field<W>& field : kRow<W>.fields) {
    if (typed != nullptr && field.info.name == name && field.keep_in_step != nullptr) {
      field.keep_in_step(*typed);
    }
  }
}

template <typename W>
std::unique_ptr<Widget> make(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                             std::uint8_t kind) {
  // Chosen at compile time, as the five-argument call would not compile for a widget whose
  // constructor takes only a rectangle. For such a widget `kind` is ignored.
  if constexpr (std::is_constructible_v<W, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        std::uint8_t>) {
    return std::make_unique<W>(x, y, w, h, kind);
  } else {
    return std::make_unique<W>(x, y, w, h);
  }
}

// A row with its widget type removed: one struct type for all the widgets, so that they fit in one
// array. The function pointers lead back to code that knows the type.
struct Entry {
  WidgetType type;
  // Rectangle, own fields and state together, whereas the field list inside `type` holds the
  // widget's own fields only.
  std::span<const WidgetField> scene_fields;
  void (*visit)(Widget&, FieldVisitor<Widget>&);
  void (*visit_const)(const Widget&, FieldVisitor<const Widget>&);
  void (*keep_in_step)(Widget&, std::string_view);
};

template <typename W>
constexpr Entry entry() {
  // The values are positional and must follow the member order of WidgetType and Entry. The field
  // lists are taken as spans of the variable templates above, so nothing is copied or built at run
  // time.
  return {{kRow<W>.name, kRow<W>.family, kRow<W>.summary, &make<W>, kOwnFields<W>, kRow<W>.kinds},
          kSceneFields<W>,
          &visit_own_fields<W>,
          &visit_own_fields_const<W>,
          &keep_own_in_step<W>};
}

// The audio set, then the video set, each in the order of its header.
constexpr std::array kEntries = {
    entry<Mp3EqSlider>(),       entry<Mp3VuMeter>(),         entry<Mp3Waveform>(),
    entry<Mp3SpectrumBars>(),   entry<Mp3Crossfader>(),      entry<Mp3PlaylistRow>(),
    entry<Mp3AlbumArtTile>(),   entry<Mp3BinauralDial>(),    entry<Mp3SpeedKnob>(),
    entry<Mp3ThemeChip>(),      entry<Mp3TransportButton>(), entry<Mp3JogWheel>(),
    entry<VidVideoTile>(),      entry<VidTransportBar>(),    entry<VidVolumeSlider>(),
    entry<VidSpeedDial>(),      entry<VidTimestampBadge>(),  entry<VidMotionBadge>(),
    entry<VidPlaylistRow>(),    entry<VidSeekBar>(),         entry<VidChapterMarker>(),
    entry<VidGridCell>(),       entry<VidThemeSwatch>(),     entry<VidLayoutSwitcher>(),
};

// Copies the public part out of the entries, since callers get one contiguous span of WidgetType.
// Index i means the same widget in both arrays, and scene_fields relies on that.
constexpr std::array<WidgetType, kEntries.size()> types_of_entries() {
  std::array<WidgetType, kEntries.size()> types{};
  for (std::size_t i = 0; i < kEntries.size(); ++i) types[i] = kEntries[i].type;
  return types;
}

constexpr std::array kTypes = types_of_entries();

// A linear search by exact, case-sensitive name; the first match wins. Gives null for an unknown
// name, which callers must test for.
const Entry* find_entry(std::string_view name) noexcept {
  const auto found = std::find_if(kEntries.begin(), kEntries.end(),
                                  [name](const Entry& e) { return e.type.name == name; });
  return found == kEntries.end() ? nullptr : &*found;
}

}  // namespace

// There is no default case, so that a compiler can warn when a new FieldType is left without a
// name.
std::string_view field_type_name(FieldType type) noexcept {
  switch (type) {
    case FieldType::Bool: return "bool";
    case FieldType::Int32: return "int32";
    case FieldType::Uint8: return "uint8";
    case FieldType::Uint32: return "uint32";
    case FieldType::Uint64: return "uint64";
    case FieldType::Real: return "real";
    case FieldType::FloatList: return "float_list";
    case FieldType::RealList: return "real_list";
    case FieldType::Text: return "text";
    case FieldType::Colour: return "colour";
  }
  // Reached only by a value that is none of the enumerators above; the caller then gets an empty
  // name.
  return {};
}

// A widget whose type name is not in the table still has its rectangle and state visited; only the
// middle step drops out.
void visit_fields(Widget& widget, FieldVisitor<Widget>& visitor) {
  visit_members(widget.core_mut(), core_rectangle(), visitor);
  if (const Entry* found = find_entry(widget.type_name())) found->visit(widget, visitor);
  visit_members(widget.core_mut(), core_state(), visitor);
}

// The same walk for a widget that may not be changed: it reads through core() and hands out const
// references.
void visit_fields(const Widget& widget, FieldVisitor<const Widget>& visitor) {
  visit_members(widget.core(), core_rectangle(), visitor);
  if (const Entry* found = find_entry(widget.type_name())) found->visit_const(widget, visitor);
  visit_members(widget.core(), core_state(), visitor);
}

// To be called after the field `name` has been assigned, because the follower is worked out from
// the value now in the widget. After theme_index is set to 3 on an Mp3ThemeChip, for example, this
// sets its accent to theme_accent(3).
void keep_in_step(Widget& widget, std::string_view name) {
  if (const Entry* found = find_entry(widget.type_name())) found->keep_in_step(widget, name);
}

std::span<const WidgetType> widget_types() noexcept { return kTypes; }

// The result points into kTypes itself, so passing it on to scene_fields avoids a second search.
// Null when the name is unknown.
const WidgetType* find_widget_type(std::string_view name) noexcept {
  const auto found = std::find_if(kTypes.begin(), kTypes.end(),
                                  [name](const WidgetType& t) { return t.name == name; });
  return found == kTypes.end() ? nullptr : &*found;
}

// The rectangle followed directly by the state, with no widget's own fields in between.
std::span<const WidgetField> core_fields() noexcept { return kCoreFields; }

std::span<const WidgetField> scene_fields(const WidgetType& type) noexcept {
  // The reader asks once per widget, mostly with a type of the table itself: no search then.
  const std::less<const WidgetType*> before;
  // Tests whether `type` lies in the half-open range of the table. std::less orders unrelated
  // pointers consistently, which the built-in < does not promise for a type stored outside the
  // array.
  if (!before(&type, kTypes.data()) && before(&type, kTypes.data() + kTypes.size())) {
    // The subtraction is defined only because the test above placed the pointer inside the array.
    // The ninth type, Mp3SpeedKnob, gives 8 and so reads kEntries[8].
    return kEntries[static_cast<std::size_t>(&type - kTypes.data())].scene_fields;
  }
  // A copy of a WidgetType lies outside the table and is found by its name instead; an unknown
  // name gives an empty span.
  const Entry* found = find_entry(type.name);
  return found == nullptr ? std::span<const WidgetField>{} : found->scene_fields;
}

}  // namespace tarnic
