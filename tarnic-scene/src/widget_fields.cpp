/*
 * Maps each widget type to its name, a factory and a list of named pointers to members, and walks
 * those lists to hand a widget's fields to a visitor. A visit goes through the rectangle, then
 * looks the widget up by `type_name` and casts it to its concrete type for its own fields, then
 * through the remaining core state. The table is built at compile time and stays constant, so
 * pointers and names taken from it remain valid while the program runs. `field_names` and
 * `field_kinds` learn a type's fields by making a sample widget and visiting it, so they follow
 * the same table.
 */
#include "widget_fields.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <variant>

#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic::detail {
namespace {

// A colour member, told apart from the uint32 members whose type it shares.
template <typename W>
struct ColourMember {
  // A wrapper is needed because a pointer to an `Rgb` member and one to a `std::uint32_t` member
  // are the same type, and the variant could not tell them apart.
  Rgb W::*member;
};

// Every type a field can have, as a pointer to a member of `W`. A new field type needs an
// alternative here, a `FieldVisitor::field` overload with its forwarding override, and a
// `kind_of`.
template <typename W>
using Member = std::variant<bool W::*, std::int32_t W::*, std::uint8_t W::*, std::uint32_t W::*,
                            std::uint64_t W::*, double W::*, std::vector<float> W::*,
                            std::vector<double> W::*, std::string W::*, ColourMember<W>>;

// All fields of one `W` have this one type whatever they hold, which is what lets a list of them
// be a plain `std::array`.
template <typename W>
struct Field {
  // Views a string literal from the table, so it outlives any widget it was reported for.
  std::string_view name;
  Member<W> member;
};

// Deduces the class and field type from the pointer, and the variant takes the matching
// alternative; a member of a type not listed in `Member` does not compile.
template <typename W, typename T>
constexpr Field<W> field(std::string_view name, T W::*member) {
  return {name, Member<W>(member)};
}

// Colours must be entered through this function. `field` would accept an `Rgb` member too, but it
// would then be visited, written and described as a plain uint32.
template <typename W>
constexpr Field<W> colour(std::string_view name, Rgb W::*member) {
  return {name, Member<W>(ColourMember<W>{member})};
}

// An empty type that carries `W` into overload resolution, so `fields_of` can be chosen without
// having a widget at hand.
template <typename W>
struct Tag {};

// ---------------------------------------------------------------------------------------------
// The table. A field added to a widget type is added here, in its type's line, and nowhere else.

constexpr auto core_rectangle() {
  using C = WidgetCore;
  // These four stay next to each other so that the writer can put them on one line.
  return std::array{field("x", &C::x), field("y", &C::y), field("w", &C::w), field("h", &C::h)};
}

constexpr auto core_state() {
  using C = WidgetCore;
  // The flags come last and together, which the writer relies on to give them a shared line.
  return std::array{field("text", &C::text),       field("description", &C::description),
                    field("name", &C::name),       field("value", &C::value),
                    field("min", &C::min),         field("max", &C::max),
                    field("step", &C::step),       field("visible", &C::visible),
                    field("enabled", &C::enabled), field("focused", &C::focused),
                    field("pressed", &C::pressed), field("hovered", &C::hovered)};
}

// The order within each of these lists is the order in which the fields are visited, and so the
// order in scene files and in `field_names`.
constexpr auto fields_of(Tag<Mp3EqSlider>) {
  using W = Mp3EqSlider;
  return std::array{field("label", &W::label), field("gain_db", &W::gain_db),
                    field("clicks", &W::clicks), colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<Mp3VuMeter>) {
  using W = Mp3VuMeter;
  return std::array{field("level", &W::level), field("peak", &W::peak),
                    field("clicks", &W::clicks), colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<Mp3Waveform>) {
  using W = Mp3Waveform;
  // The only audio type here with `samples`: a vector member is visited whole, as one list field,
  // not item by item.
  return std::array{field("samples", &W::samples), field("playhead", &W::playhead),
                    field("clicks", &W::clicks), colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<Mp3SpectrumBars>) {
  using W = Mp3SpectrumBars;
  return std::array{field("bars", &W::bars), field("clicks", &W::clicks),
                    colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<Mp3Crossfader>) {
  using W = Mp3Crossfader;
  return std::array{field("position", &W::position), field("clicks", &W::clicks),
                    colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<Mp3PlaylistRow>) {
  using W = Mp3PlaylistRow;
  return std::array{field("title", &W::title),      field("artist", &W::artist),
                    field("duration", &W::duration), field("clicks", &W::clicks),
                    field("track_number", &W::track_number), colour("accent", &W::accent),
                    field("playing", &W::playing),  field("selected", &W::selected)};
}

constexpr auto fields_of(Tag<Mp3AlbumArtTile>) {
  using W = Mp3AlbumArtTile;
  return std::array{field("title", &W::title), field("clicks", &W::clicks),
                    field("hue", &W::hue), colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<Mp3BinauralDial>) {
  using W = Mp3BinauralDial;
  return std::array{field("carrier_hz", &W::carrier_hz), field("beat_hz", &W::beat_hz),
                    field("clicks", &W::clicks), colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<Mp3SpeedKnob>) {
  using W = Mp3SpeedKnob;
  return std::array{field("speed", &W::speed), field("clicks", &W::clicks),
                    colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<Mp3ThemeChip>) {
  using W = Mp3ThemeChip;
  return std::array{field("clicks", &W::clicks), field("theme_index", &W::theme_index),
                    colour("accent", &W::accent), field("selected", &W::selected)};
}

// `kind` comes first: it is what the button is, and its constructor takes it.
constexpr auto fields_of(Tag<Mp3TransportButton>) {
  using W = Mp3TransportButton;
  return std::array{field("kind", &W::kind), field("clicks", &W::clicks),
                    colour("accent", &W::accent), field("playing", &W::playing)};
}

constexpr auto fields_of(Tag<Mp3JogWheel>) {
  using W = Mp3JogWheel;
  return std::array{field("angle", &W::angle), field("clicks", &W::clicks),
                    colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<VidVideoTile>) {
  using W = VidVideoTile;
  // Order is set type by type: `selected` precedes `playing` here, while `Mp3PlaylistRow` has them
  // the other way round.
  return std::array{field("title", &W::title), field("clicks", &W::clicks),
                    colour("accent", &W::accent), field("selected", &W::selected),
                    field("playing", &W::playing)};
}

constexpr auto fields_of(Tag<VidTransportBar>) {
  using W = VidTransportBar;
  return std::array{field("clicks", &W::clicks), colour("accent", &W::accent),
                    field("playing", &W::playing), field("muted", &W::muted)};
}

constexpr auto fields_of(Tag<VidVolumeSlider>) {
  using W = VidVolumeSlider;
  return std::array{field("volume", &W::volume), field("clicks", &W::clicks),
                    colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<VidSpeedDial>) {
  using W = VidSpeedDial;
  return std::array{field("speed", &W::speed), field("clicks", &W::clicks),
                    colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<VidTimestampBadge>) {
  using W = VidTimestampBadge;
  // A colour may have any name. What makes `rec_color` one is the call to `colour`, not its
  // spelling.
  return std::array{field("seconds", &W::seconds), field("clicks", &W::clicks),
                    colour("rec_color", &W::rec_color), field("recording", &W::recording)};
}

constexpr auto fields_of(Tag<VidMotionBadge>) {
  using W = VidMotionBadge;
  return std::array{field("clicks", &W::clicks), colour("alert_color", &W::alert_color),
                    field("idle", &W::idle)};
}

constexpr auto fields_of(Tag<VidPlaylistRow>) {
  using W = VidPlaylistRow;
  return std::array{field("title", &W::title), field("duration", &W::duration),
                    field("clicks", &W::clicks), colour("accent", &W::accent),
                    field("selected", &W::selected)};
}

constexpr auto fields_of(Tag<VidSeekBar>) {
  using W = VidSeekBar;
  return std::array{field("markers", &W::markers), field("position", &W::position),
                    field("buffered", &W::buffered), field("clicks", &W::clicks),
                    colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<VidChapterMarker>) {
  using W = VidChapterMarker;
  return std::array{field("title", &W::title), field("start_seconds", &W::start_seconds),
                    field("clicks", &W::clicks), field("chapter", &W::chapter),
                    colour("accent", &W::accent)};
}

constexpr auto fields_of(Tag<VidGridCell>) {
  using W = VidGridCell;
  return std::array{field("clicks", &W::clicks), field("camera", &W::camera),
                    colour("accent", &W::accent), field("selected", &W::selected)};
}

constexpr auto fields_of(Tag<VidThemeSwatch>) {
  using W = VidThemeSwatch;
  // No colour entry here, so this type's visits never call the colour overload.
  return std::array{field("clicks", &W::clicks), field("theme_index", &W::theme_index),
                    field("selected", &W::selected)};
}

constexpr auto fields_of(Tag<VidLayoutSwitcher>) {
  using W = VidLayoutSwitcher;
  return std::array{field("clicks", &W::clicks), field("layout", &W::layout),
                    colour("accent", &W::accent)};
}

// ---------------------------------------------------------------------------------------------
// Walking the table.

template <typename T>
struct IsColourMember : std::false_type {};
// Matches only the bare wrapper type; a const or reference form of it would count as not a colour.
template <typename W>
struct IsColourMember<ColourMember<W>> : std::true_type {};

// `Object` is W or const W; the visitor's constness matches it.
template <typename Object, typename Fields, typename Visitor>
void visit_members(Object& object, const Fields& fields, Visitor& visitor) {
  for (const auto& entry : fields) {
    // The variant is resolved at run time, but the lambda is compiled once for each alternative,
    // so `object.*member` has its exact type and selects the matching `field` overload.
    std::visit(
        [&](auto member) {
          // `member` is taken by value so that its `decltype` is the plain type. Taken by const
          // reference it would never match `IsColourMember`.
          if constexpr (IsColourMember<decltype(member)>::value) {
            // Wraps a reference to the field, not a copy, so a visitor that may change fields
            // writes straight into the widget.
            visitor.field(entry.name, typename Visitor::ColourRef{object.*(member.member)});
          } else {
            visitor.field(entry.name, object.*member);
          }
        },
        entry.member);
  }
}

template <typename W>
void visit_own_fields(Widget& widget, FieldVisitor<Widget>& visitor) {
  // The name led here, but the cast decides: if the object is not a `W`, nothing is visited. The
  // pointer form gives null instead of throwing.
  if (auto* typed = dynamic_cast<W*>(&widget)) visit_members(*typed, fields_of(Tag<W>{}), visitor);
}

// A separate function because the reading visitor is a class of its own and `Entry` needs a plain
// function pointer for each of the two.
template <typename W>
void visit_own_fields_const(const Widget& widget, FieldVisitor<const Widget>& visitor) {
  if (const auto* typed = dynamic_cast<const W*>(&widget)) {
    visit_members(*typed, fields_of(Tag<W>{}), visitor);
  }
}

// Gives every type the same signature so that one function pointer type fits them all. The caller
// owns the widget returned.
template <typename W>
std::unique_ptr<Widget> make(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                             std::uint8_t kind) {
  // The choice is made at compile time, since the call with five arguments would not compile for a
  // type whose constructor takes four. For those types `kind` is ignored.
  if constexpr (std::is_constructible_v<W, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        std::uint8_t>) {
    return std::make_unique<W>(x, y, w, h, kind);
  } else {
    return std::make_unique<W>(x, y, w, h);
  }
}

// What callers see of a type, plus the two visits that only this table uses. Plain function
// pointers let the whole table be constant.
struct Entry {
  WidgetType type;
  void (*visit)(Widget&, FieldVisitor<Widget>&);
  void (*visit_const)(const Widget&, FieldVisitor<const Widget>&);
};

// `name` must equal what the type's `type_name` answers. If they differ, `find_entry` misses and
// the type's own fields are silently left out of visits.
template <typename W>
constexpr Entry entry(std::string_view name) {
  // Set by naming the type, while `make` asks the constructor. A further type that takes a kind
  // must be added here as well, or the flag and the factory disagree.
  constexpr bool takes_kind = std::is_same_v<W, Mp3TransportButton>;
  return {{name, takes_kind, &make<W>}, &visit_own_fields<W>, &visit_own_fields_const<W>};
}

// The position of a type here is also its index in `kTypes` and in the lists of `field_names`. The
// array's size follows from the number of lines.
constexpr std::array kEntries = {
    entry<Mp3EqSlider>("Mp3EqSlider"),
    entry<Mp3VuMeter>("Mp3VuMeter"),
    entry<Mp3Waveform>("Mp3Waveform"),
    entry<Mp3SpectrumBars>("Mp3SpectrumBars"),
    entry<Mp3Crossfader>("Mp3Crossfader"),
    entry<Mp3PlaylistRow>("Mp3PlaylistRow"),
    entry<Mp3AlbumArtTile>("Mp3AlbumArtTile"),
    entry<Mp3BinauralDial>("Mp3BinauralDial"),
    entry<Mp3SpeedKnob>("Mp3SpeedKnob"),
    entry<Mp3ThemeChip>("Mp3ThemeChip"),
    entry<Mp3TransportButton>("Mp3TransportButton"),
    entry<Mp3JogWheel>("Mp3JogWheel"),
    entry<VidVideoTile>("VidVideoTile"),
    entry<VidTransportBar>("VidTransportBar"),
    entry<VidVolumeSlider>("VidVolumeSlider"),
    entry<VidSpeedDial>("VidSpeedDial"),
    entry<VidTimestampBadge>("VidTimestampBadge"),
    entry<VidMotionBadge>("VidMotionBadge"),
    entry<VidPlaylistRow>("VidPlaylistRow"),
    entry<VidSeekBar>("VidSeekBar"),
    entry<VidChapterMarker>("VidChapterMarker"),
    entry<VidGridCell>("VidGridCell"),
    entry<VidThemeSwatch>("VidThemeSwatch"),
    entry<VidLayoutSwitcher>("VidLayoutSwitcher"),
};

// Copies the public part of each entry into an array of its own, since a span needs `WidgetType`
// objects side by side and those in `kEntries` have the visit pointers between them.
constexpr std::array<WidgetType, kEntries.size()> types_of_entries() {
  std::array<WidgetType, kEntries.size()> types{};
  for (std::size_t i = 0; i < kEntries.size(); ++i) types[i] = kEntries[i].type;
  return types;
}

constexpr std::array kTypes = types_of_entries();

// Compares exactly, case included, one entry after another. The null for an unknown name is what
// makes `visit_fields` stop at the core fields.
const Entry* find_entry(std::string_view name) noexcept {
  const auto found = std::find_if(kEntries.begin(), kEntries.end(),
                                  [name](const Entry& e) { return e.type.name == name; });
  return found == kEntries.end() ? nullptr : &*found;
}

// The argument's value is never read; its static type alone picks the word.
constexpr std::string_view kind_of(const bool&) { return "bool"; }
constexpr std::string_view kind_of(const std::int32_t&) { return "int32"; }
constexpr std::string_view kind_of(const std::uint8_t&) { return "uint8"; }
constexpr std::string_view kind_of(const std::uint32_t&) { return "uint32"; }
constexpr std::string_view kind_of(const std::uint64_t&) { return "uint64"; }
constexpr std::string_view kind_of(const double&) { return "real"; }
constexpr std::string_view kind_of(const std::vector<float>&) { return "float_list"; }
constexpr std::string_view kind_of(const std::vector<double>&) { return "real_list"; }
constexpr std::string_view kind_of(const std::string&) { return "text"; }
// Takes the wrapper, so a colour answers "colour" where the number inside it would answer
// "uint32".
constexpr std::string_view kind_of(Colour<const Rgb>) { return "colour"; }

}  // namespace

void visit_fields(Widget& widget, FieldVisitor<Widget>& visitor) {
  visit_members(widget.core_mut(), core_rectangle(), visitor);
  // The lookup needs only the name, so a type missing from the table is no error: this step is
  // skipped and the visit goes on with the core state.
  if (const Entry* found = find_entry(widget.type_name())) found->visit(widget, visitor);
  visit_members(widget.core_mut(), core_state(), visitor);
}

// Must keep the same three steps in the same order as the overload above, or fields would be read
// in one order and written in another.
void visit_fields(const Widget& widget, FieldVisitor<const Widget>& visitor) {
  visit_members(widget.core(), core_rectangle(), visitor);
  if (const Entry* found = find_entry(widget.type_name())) found->visit_const(widget, visitor);
  visit_members(widget.core(), core_state(), visitor);
}

std::span<const WidgetType> widget_types() noexcept { return kTypes; }

// The pointer leads into `kTypes` itself, so it can be passed on to `field_names`, which works out
// an index from the address.
const WidgetType* find_widget_type(std::string_view name) noexcept {
  const auto found = std::find_if(kTypes.begin(), kTypes.end(),
                                  [name](const WidgetType& t) { return t.name == name; });
  return found == kTypes.end() ? nullptr : &*found;
}

// Listing a type's fields takes a widget of it, whose constructor may cost (the waveform's 256
// sines): each list is made once, for the reader asks for one per widget it reads.
std::span<const std::string_view> field_names(const WidgetType& type) {
  // Built on the first call, and the language makes that safe when several threads call at once.
  // Nothing changes the lists afterwards, so the spans returned stay valid.
  static const std::vector<std::vector<std::string_view>> lists = [] {
    std::vector<std::vector<std::string_view>> all;
    for (const WidgetType& each : kTypes) {
      // An empty rectangle and kind 0 will do, as only the names are collected. They view the
      // table's literals and survive the widget, which is destroyed at the end of each round.
      const std::unique_ptr<const Widget> widget = each.make(0, 0, 0, 0, 0);
      std::vector<std::string_view>& names = all.emplace_back();
      for_each_field(*widget, [&](std::string_view name, const auto& /*value*/) {
        names.push_back(name);
      });
    }
    return all;
  }();
  // The index is the distance from the start of `kTypes`: `Mp3Waveform`, the third entry, gives 2.
  // A copy of a `WidgetType` has an unrelated address and would index out of range, so the
  // reference must come from `widget_types` or `find_widget_type`.
  return lists[static_cast<std::size_t>(&type - kTypes.data())];
}

// Makes a widget and a new vector on every call, unlike `field_names`. It uses only `type.make`,
// which must not be null, so a copy of a table entry works here.
std::vector<FieldKind> field_kinds(const WidgetType& type) {
  const std::unique_ptr<const Widget> widget = type.make(0, 0, 0, 0, 0);
  std::vector<FieldKind> kinds;
  for_each_field(*widget, [&](std::string_view name, const auto& value) {
    kinds.push_back({name, kind_of(value)});
  });
  return kinds;
}

}  // namespace tarnic::detail
