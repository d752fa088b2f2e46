// Reading scene files: the JSON checked by nlohmann_json, then the scene read straight from the
// text, every value checked, the first problem reported with its line and column.

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "tarnic/internal/decimal_text.hpp"
#include "json_document.hpp"
#include "scene_values.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"

namespace tarnic {
namespace {

// The reader's and writer's own pieces: the positioned document and values.
using namespace detail;

// The names a scene's top level may use. check_keys refuses the rest and draws its suggestions
// from the same list, so a new key has to be added here as well as read in read_scene or
// read_canvas.
constexpr std::array<std::string_view, 8> kSceneKeys = {
    "$schema", "width", "height", "background", "palette", "check", "widgets", "events"};
// The three limits a "check" object may set. Each is optional, and read_check leaves the default
// of an absent one alone.
constexpr std::array<std::string_view, 3> kCheckKeys = {"channel_tolerance", "allowed_pixels",
                                                        "allowed_ratio"};
constexpr std::array<std::string_view, 3> kPaletteKeys = {"name", "dark", "colors"};
// Used only to suggest a name for an unknown type. What is accepted is decided by the comparisons
// in read_event, so a new type needs a branch there too.
constexpr std::array<std::string_view, 6> kEventTypes = {"press", "release", "motion",
                                                         "click", "drag",    "key"};
// Shared by press, release and click. A motion has a list of its own because it takes no "button".
constexpr std::array<std::string_view, 4> kPointerKeys = {"type", "widget", "at", "button"};
constexpr std::array<std::string_view, 3> kMotionKeys = {"type", "widget", "at"};
constexpr std::array<std::string_view, 6> kDragKeys = {"type", "from", "to",
                                                       "widget", "steps", "button"};
constexpr std::array<std::string_view, 4> kKeyKeys = {"type", "key", "char", "payload"};
// The first four stand in the order of kTags in read_key, which pairs the two by index, so neither
// may be reordered alone. The last two are handled before that loop and are listed here for the
// suggestions.
constexpr std::array<std::string_view, 6> kKeyNames = {"left", "right", "up",
                                                       "down", "tab",   "shift+tab"};

// Counted in bytes, not characters. A string of exactly 40 bytes is still shown in full.
constexpr std::size_t kShownTextLength = 40;

// How a value is shown in a message: numbers as written, short strings quoted.
std::string describe(const JsonValue& value) {
  // The number types share the default branch, which gives the text as the file spells it: 1e3 is
  // reported as 1e3, not as 1000.
  switch (value.type) {
    case JsonValue::Type::Null: return "null";
    case JsonValue::Type::Boolean: return value.boolean ? "true" : "false";
    case JsonValue::Type::String:
      if (value.text.size() <= kShownTextLength) return quote(value.text);
      return "a string of " + std::to_string(value.text.size()) + " bytes";
    case JsonValue::Type::Array: return "an array";
    case JsonValue::Type::Object: return "an object";
    default: return std::string(value.text);
  }
}

// A number written with a fraction or an exponent, converted from its text to `T`. Beyond the
// range of T is an error; below its smallest magnitude it is the zero of its sign.
template <std::floating_point T>
std::optional<T> decimal_value(const JsonValue& value) {
  T out{};
  // The conversion works on the text rather than on value.real, so a float is rounded once from
  // the decimal digits and not a second time from a double.
  const tarnic::detail::ReadStatus read = tarnic::detail::read_real(value.text, out);
  if (read == tarnic::detail::ReadStatus::Ok) return out;
  // OutOfRange covers both ends, and the size of the parsed double tells them apart. For a float,
  // -1e-50 is below 1 in magnitude and becomes -0, while 1e50 falls through to the empty result
  // that callers report as an error.
  if (read == tarnic::detail::ReadStatus::OutOfRange && std::fabs(value.real) < 1) {
    return std::copysign(T{0}, static_cast<T>(value.real));
  }
  return std::nullopt;
}

// JSON has no literal for these three values, so real fields accept them as strings. The spelling
// must match exactly: "NaN" or "+inf" gives nothing and ends as a type error in the caller.
template <std::floating_point T>
std::optional<T> special_value(std::string_view text) {
  if (text == "nan") return std::numeric_limits<T>::quiet_NaN();
  if (text == "inf") return std::numeric_limits<T>::infinity();
  if (text == "-inf") return -std::numeric_limits<T>::infinity();
  return std::nullopt;
}

// An integer as its sign and magnitude, so that every int64 and uint64 has one.
struct WholeNumber {
  // May be true together with a magnitude of 0, as for -0.0, so code that refuses negatives has to
  // decide about that case itself. narrowed takes it as 0.
  bool negative = false;
  std::uint64_t magnitude = 0;
};

// The exponent beyond which no digits can make a whole number of 64 bits.
constexpr std::int64_t kLargestUsefulExponent = 1000000;

// The whole number a JSON number with a fraction or an exponent spells, read from its digits (a
// double cannot hold every uint64): nothing when it has a fraction, `beyond` when its magnitude
// exceeds 64 bits.
std::optional<WholeNumber> exact_whole_number(std::string_view text, bool& beyond) {
  // The text must already have passed the JSON parser, since the loops below take each remaining
  // character for a digit. The number is treated as a digit string times a power of ten: 1.25e3
  // becomes "125" with exponent 1, then "1250".
  beyond = false;
  WholeNumber number;
  number.negative = text.starts_with('-');
  if (number.negative) text.remove_prefix(1);
  const std::size_t mark = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, mark);
  std::int64_t exponent = 0;
  if (mark != std::string_view::npos) {
    std::string_view digits = text.substr(mark + 1);
    const bool down = digits.starts_with('-');
    if (down || digits.starts_with('+')) digits.remove_prefix(1);
    for (const char digit : digits) {
      // The cap is applied after each digit, so an exponent of any length stays far below the
      // int64 limit instead of overflowing it.
      exponent = std::min<std::int64_t>(exponent * 10 + (digit - '0'), kLargestUsefulExponent);
    }
    if (down) exponent = -exponent;
  }
  const std::size_t point = mantissa.find('.');
  std::string digits(mantissa.substr(0, point));
  if (point != std::string_view::npos) {
    const std::string_view fraction = mantissa.substr(point + 1);
    // Moving the fraction's digits behind the whole part is balanced by lowering the exponent by
    // their count. 1.5e1 gives "15" with exponent 1 - 1 = 0, which is 15.
    digits += fraction;
    exponent -= static_cast<std::int64_t>(fraction.size());
  }
  // Without leading zeros, an empty string means the value is zero whatever the exponent, and
  // otherwise the first digit is nonzero, which the two branches below rely on. For zeros alone
  // the search returns npos, and the min turns that into erasing the whole string.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) return number;
  if (exponent < 0) {
    // A negative exponent cuts digits off the end, and the value is whole only if those are all
    // zeros. 1200e-2 drops "00" and leaves "12"; 125e-1 would drop a "5", so it has no whole
    // value.
    const auto dropped = static_cast<std::size_t>(std::min<std::int64_t>(
        -exponent, static_cast<std::int64_t>(digits.size())));
    if (-exponent > static_cast<std::int64_t>(digits.size()) ||
        digits.find_first_not_of('0', digits.size() - dropped) != std::string::npos) {
      // Also reached when there are more places to drop than digits, as in 5e-3. Cutting exactly
      // all the digits ends here too, since the first one is nonzero, so at least one digit is
      // left for the conversion below.
      return std::nullopt;
    }
    digits.resize(digits.size() - dropped);
  } else if (exponent > 20) {
    // With a nonzero first digit and more than 20 zeros to follow, the value is at least 10^21,
    // past the 64-bit limit of about 1.8 * 10^19. Stopping here spares appending up to a million
    // zeros only for the conversion to fail.
    beyond = true;
    return number;
  } else {
    digits.append(static_cast<std::size_t>(exponent), '0');
  }
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), number.magnitude);
  // Values the exponent test lets through can still overflow: 1e20 has an exponent of 20 and is
  // caught here. The magnitude holds no usable value then, so callers must look at `beyond` before
  // they look at the number.
  beyond = error != std::errc{} || end != digits.data() + digits.size();
  return number;
}

// Whether `number` lies in T's range, and then T's value of it.
template <std::integral T>
std::optional<T> narrowed(const WholeNumber& number) noexcept {
  using Unsigned = std::make_unsigned_t<T>;
  // Compared in uint64, where the maximum of every T up to 64 bits fits, so neither range test
  // below can overflow.
  const auto largest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  if (!number.negative) {
    if (number.magnitude > largest) return std::nullopt;
    return static_cast<T>(number.magnitude);
  }
  // Minus zero is zero for unsigned types as well, so -0 is accepted where -1 is refused.
  if (number.magnitude == 0) return T{0};
  if constexpr (std::is_signed_v<T>) {
    // The negative side reaches one further than the positive. For an int8, largest is 127 and a
    // magnitude of 128 passes; the next statement then computes -127 - 1 = -128.
    if (number.magnitude > largest + 1) return std::nullopt;
    // -(magnitude - 1) - 1 stays within T all the way down to its minimum.
    return static_cast<T>(-static_cast<T>(static_cast<Unsigned>(number.magnitude - 1)) - 1);
  }
  // Reached only for an unsigned T with a number below zero.
  return std::nullopt;
}

// How many events a host receives for `events`: a drag counts its press, motions and release.
std::size_t played_count(std::span<const SceneEvent> events) noexcept {
  std::size_t count = 0;
  // A drag of four motions counts 6 here, although it takes a single entry in the scene.
  // read_events holds this total, not the number of entries, to the limit.
  for (const SceneEvent& event : events) {
    count += event.kind == SceneEvent::Kind::Drag
                 ? static_cast<std::size_t>(drag_motions(event)) + 2
                 : std::size_t{1};
  }
  return count;
}

// How many events `events` are read as, a click being two, so that they take their memory once.
std::size_t event_count(const JsonItems& events) {
  // Runs before the events have been checked, so it only sizes a reservation. An entry without a
  // type, or with an unknown one, counts as one here and is reported later by read_event.
  std::size_t count = 0;
  for (const JsonValue& event : events) {
    const JsonObject object(event);
    const JsonMember* type = object.find("type");
    count += type != nullptr && type->value.text == "click" ? 2 : 1;
  }
  return count;
}

// Reads one scene; the first problem found stops it, and `failure` tells where and why.
class SceneReader {
 public:
  // The error object is held by reference and has to outlive the reader. A reader serves a single
  // scene, because the ids it has met stay in widget_of_id_.
  explicit SceneReader(JsonError& failure) : failure_(failure) {}

  // Fills `scene` as it goes, so a failure leaves it half read. parse_scene therefore passes a
  // scratch scene and hands it on only after success.
  bool read_scene(const JsonValue& root, SceneFile& scene);
  // Sets one named field of a widget that exists already; set_field is its caller. Unlike
  // read_fields, it treats a name the widget lacks as an error.
  bool read_field(const JsonValue& value, Widget& widget, std::string_view name,
                  const std::string& where);
  bool read_fields(const JsonObject& object, Widget& widget, const std::string& where);

 private:
  // Its result is always false, so a caller can record the problem and give up in one return
  // statement. The offset counts bytes from the start of the text, and located turns it into a
  // line and column.
  bool fail(std::size_t offset, std::string message) {
    failure_ = {offset, std::move(message)};
    return false;
  }

  // Points at the event that crossed the limit, not at the start of the list.
  bool too_many_events(const JsonValue& event, const std::string& where) {
    return fail(event.offset, where + ": more than " + std::to_string(kMaxSceneEvents) +
                                  " events, clicks and drags taken apart");
  }

  // `what` is put into the sentence as it stands, so it brings its own article: "a list", "an
  // object".
  bool expect(const JsonValue& value, JsonValue::Type type, const std::string& where,
              std::string_view what) {
    if (value.type == type) return true;
    return fail(value.offset, where + ": expected " + std::string(what) + ", got " +
                                  describe(value));
  }

  // An empty `where` means the top level of the scene and leaves out the prefix; an empty `owner`
  // leaves out the "of ..." ending.
  bool check_keys(const JsonObject& object, std::span<const std::string_view> known,
                  const std::string& where, std::string_view noun, std::string_view owner = {});
  // A null result means the failure has been recorded already, so the caller just returns false
  // without a message of its own.
  const JsonValue* required(const JsonObject& object, std::string_view key,
                            const std::string& where);

  // One reader per kind of field; the registry's visitor picks it by the field's type.
  bool read_value(const JsonValue& value, const std::string& where, bool& out);
  // Succeeds even for a whole number too large for 64 bits and sets `beyond` instead. The message
  // has to name the range of the target, which only the caller knows.
  bool read_whole_number(const JsonValue& value, const std::string& where, WholeNumber& out,
                         bool& beyond);
  // bool satisfies std::integral too. It is shut out so that it stays with its own overload, which
  // takes true and false but no numbers.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  bool read_value(const JsonValue& value, const std::string& where, T& out);
  bool read_value(const JsonValue& value, const std::string& where, double& out);
  bool read_value(const JsonValue& value, const std::string& where, float& out);
  template <typename T>
  bool read_value(const JsonValue& value, const std::string& where, std::vector<T>& out);
  bool read_value(const JsonValue& value, const std::string& where, std::string& out);
  // Taken by value, unlike the other targets: read_canvas passes a temporary made from
  // scene.background and relies on the write to out.value arriving there.
  bool read_value(const JsonValue& value, const std::string& where, Colour<Rgb> out);
  bool read_theme_colour(const JsonValue& value, const std::string& where, ThemeColor& out);

  bool read_canvas(const JsonObject& root, SceneFile& scene);
  bool read_side(const JsonObject& root, std::string_view key, std::int32_t& out);
  bool read_palette(const JsonValue& value, Palette& out);
  bool read_check(const JsonValue& value, SceneCheck& out);
  bool read_ratio(const JsonValue& value, const std::string& where, double& out);
  bool read_widgets(const JsonValue& value, SceneFile& scene);
  bool read_widget(const JsonValue& value, const std::string& where, SceneFile& scene);
  bool read_id(const JsonObject& widget, const std::string& where, SceneFile& scene);
  bool read_events(const JsonValue& value, SceneFile& scene);
  bool read_event(const JsonValue& value, const std::string& where, SceneFile& scene);
  bool read_pointer_event(const JsonObject& value, const std::string& where,
                          std::string_view type, SceneFile& scene);
  bool read_drag(const JsonObject& value, const std::string& where, SceneFile& scene);
  bool read_key_event(const JsonObject& value, const std::string& where, SceneFile& scene);
  bool read_key(const JsonValue& value, const JsonValue* payload, const std::string& where,
                SceneEvent& event);
  // `out` is a plain pointer to a widget the scene goes on owning. It is used only while one event
  // is read, when the list of widgets no longer changes.
  bool read_widget_ref(const JsonValue& value, const std::string& where,
                       const SceneFile& scene, const Widget*& out);
  bool read_point(const JsonValue& value, const std::string& where, const Widget* widget,
                  std::int32_t& x, std::int32_t& y);
  bool read_position(const JsonObject& event, std::string_view key, const std::string& where,
                     const Widget* widget, std::int32_t& x, std::int32_t& y);

  // Written by fail alone. Since every reader returns at its first false, the message kept is that
  // of the first problem.
  JsonError& failure_;
  // Each id's widget: ids are checked and looked up in constant time, however many there are.
  std::unordered_map<std::string, std::size_t> widget_of_id_;
};

// Every key of `object` must be a known one: "unknown NOUN \"KEY\" of OWNER", and a suggestion.
bool SceneReader::check_keys(const JsonObject& object, std::span<const std::string_view> known,
                             const std::string& where, std::string_view noun,
                             std::string_view owner) {
  // Members are tried one after another and the first unknown one is reported at its key, in the
  // form: events[0]: unknown key "too" of a drag. A suggestion follows if did_you_mean finds one.
  for (const JsonMember& member : object.members()) {
    if (std::find(known.begin(), known.end(), member.key) != known.end()) continue;
    const std::string prefix = where.empty() ? std::string() : where + ": ";
    const std::string suffix = owner.empty() ? std::string() : " of " + std::string(owner);
    return fail(member.key_offset, prefix + "unknown " + std::string(noun) + " " +
                                       quote(member.key) + suffix +
                                       did_you_mean(member.key, known));
  }
  return true;
}

// A missing key has no position of its own, so the error points at the object that should hold it.
const JsonValue* SceneReader::required(const JsonObject& object, std::string_view key,
                                       const std::string& where) {
  if (const JsonMember* member = object.find(key)) return &member->value;
  const std::string prefix = where.empty() ? std::string() : where + ": ";
  fail(object.offset(), prefix + "missing key \"" + std::string(key) + "\"");
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Field values.

bool SceneReader::read_value(const JsonValue& value, const std::string& where, bool& out) {
  // Only the JSON literals pass; 0 and 1 are refused as numbers.
  if (!expect(value, JsonValue::Type::Boolean, where, "true or false")) return false;
  out = value.boolean;
  return true;
}

bool SceneReader::read_whole_number(const JsonValue& value, const std::string& where,
                                    WholeNumber& out, bool& beyond) {
  beyond = false;
  if (value.type == JsonValue::Type::Integer) {
    out.negative = value.integer < 0;
    // The magnitude in unsigned arithmetic, where the minimum's has room.
    const auto bits = static_cast<std::uint64_t>(value.integer);
    // Two's complement negation in unsigned arithmetic: for -5, bits is 2^64 - 5, its complement
    // is 4, and adding 1 gives 5. Negating the int64 itself would overflow for its minimum.
    out.magnitude = out.negative ? ~bits + 1 : bits;
    return true;
  }
  if (value.type == JsonValue::Type::Unsigned) {
    out = {false, value.unsigned_integer};
    return true;
  }
  if (value.type == JsonValue::Type::Real) {
    // 1e3 or 4.0 is an integer too, as JSON Schema counts them.
    if (const std::optional<WholeNumber> whole = exact_whole_number(value.text, beyond)) {
      out = *whole;
      return true;
    }
  }
  // Shared by values that are not numbers and by numbers with a fraction; describe shows the
  // latter as written.
  return fail(value.offset, where + ": expected an integer, got " + describe(value));
}

template <std::integral T>
  requires(!std::same_as<T, bool>)
bool SceneReader::read_value(const JsonValue& value, const std::string& where, T& out) {
  WholeNumber number;
  bool beyond = false;
  if (!read_whole_number(value, where, number, beyond)) return false;
  // `beyond` is tested before the number is narrowed, because the magnitude means nothing when it
  // is set. A widget's kind of 256 fails in narrowed and gives: widgets[0].kind: 256 is out of
  // range [0, 255].
  if (const std::optional<T> narrow = beyond ? std::nullopt : narrowed<T>(number)) {
    out = *narrow;
    return true;
  }
  return fail(value.offset, where + ": " + std::string(value.text) + " is out of range [" +
                                std::to_string(+std::numeric_limits<T>::min()) + ", " +
                                std::to_string(+std::numeric_limits<T>::max()) + "]");
}

// "-0" is an integer to the parser, and a negative zero to a real field.
template <std::floating_point T>
T integer_real(const JsonValue& value) {
  const auto real = static_cast<T>(value.integer);
  return value.integer == 0 && value.text.starts_with('-') ? -real : real;
}

bool SceneReader::read_value(const JsonValue& value, const std::string& where, double& out) {
  // Stays empty for a type or string that no line below accepts, which leads to the general
  // message at the end. A number out of range is reported inside its own branch, because the
  // advice differs.
  std::optional<double> read;
  if (value.type == JsonValue::Type::Integer) read = integer_real<double>(value);
  // An integer a double cannot hold exactly is rounded here, not refused: a real field takes any
  // integer the parser delivers.
  if (value.type == JsonValue::Type::Unsigned) read = static_cast<double>(value.unsigned_integer);
  if (value.type == JsonValue::Type::String) read = special_value<double>(value.text);
  if (value.type == JsonValue::Type::Real) {
    read = decimal_value<double>(value);
    if (!read) {
      return fail(value.offset, where + ": " + std::string(value.text) +
                                    " is beyond the range of a real; write \"inf\" or \"-inf\"");
    }
  }
  if (!read) {
    return fail(value.offset, where + ": expected a real (a number, \"nan\", \"inf\" or "
                                      "\"-inf\"), got " + describe(value));
  }
  out = *read;
  return true;
}

// Runs the same steps as the double overload but with the limits of a float, so 1e39 is refused
// here and accepted there. Reading through the double overload and casting would lose that check
// and round twice.
bool SceneReader::read_value(const JsonValue& value, const std::string& where, float& out) {
  std::optional<float> read;
  if (value.type == JsonValue::Type::Integer) read = integer_real<float>(value);
  if (value.type == JsonValue::Type::Unsigned) read = static_cast<float>(value.unsigned_integer);
  if (value.type == JsonValue::Type::String) read = special_value<float>(value.text);
  if (value.type == JsonValue::Type::Real) {
    read = decimal_value<float>(value);
    if (!read) {
      return fail(value.offset, where + ": " + std::string(value.text) +
                                    " is beyond the range of a 32-bit float; write \"inf\" or "
                                    "\"-inf\"");
    }
  }
  if (!read) {
    return fail(value.offset, where + ": expected a number, \"nan\", \"inf\" or \"-inf\", got " +
                                  describe(value));
  }
  out = *read;
  return true;
}

template <typename T>
bool SceneReader::read_value(const JsonValue& value, const std::string& where,
                             std::vector<T>& out) {
  if (!expect(value, JsonValue::Type::Array, where, "a list")) return false;
  const JsonItems list = value.items();
  // The items go into a list of their own that replaces the field only when all have been read, so
  // a bad item leaves the old contents in place. An empty list empties the field.
  std::vector<T> items(list.size());
  std::size_t i = 0;
  for (const JsonValue& item : list) {
    // The overload is chosen by T, so a list of lists recurses and its messages read like "[2][0]"
    // after the field's name.
    if (!read_value(item, where + "[" + std::to_string(i) + "]", items[i])) return false;
    ++i;
  }
  out = std::move(items);
  return true;
}

bool SceneReader::read_value(const JsonValue& value, const std::string& where,
                             std::string& out) {
  if (!expect(value, JsonValue::Type::String, where, "a string")) return false;
  // The field gets its own copy of the characters, so it no longer depends on the parsed document.
  out = value.text;
  return true;
}

// The number form is stricter than that of integer fields. A negative number, or one written as
// 1e3 or 4.0, arrives with another type than Unsigned and is refused.
bool SceneReader::read_value(const JsonValue& value, const std::string& where, Colour<Rgb> out) {
  if (value.type == JsonValue::Type::String) {
    if (const std::optional<Rgb> colour = parse_colour(value.text)) {
      out.value = *colour;
      return true;
    }
  }
  // The range test comes before the cast, which would otherwise cut a larger number down to some
  // other colour without a word.
  if (value.type == JsonValue::Type::Unsigned && std::in_range<Rgb>(value.unsigned_integer)) {
    out.value = static_cast<Rgb>(value.unsigned_integer);
    return true;
  }
  return fail(value.offset, where + ": expected a colour (\"#RRGGBB\", \"#AARRGGBB\" or an "
                                    "integer up to 4294967295), got " + describe(value));
}

bool SceneReader::read_theme_colour(const JsonValue& value, const std::string& where,
                                    ThemeColor& out) {
  if (value.type == JsonValue::Type::String) {
    const std::optional<Rgb> colour = parse_colour(value.text);
    // Theme colours have no alpha, so an eight-digit string with any alpha bits set is refused by
    // this limit and falls through to the error at the end.
    if (colour && *colour <= 0xFFFFFFu) {
      // Cuts one byte out of the packed colour. "#336699" is 0x336699, and the shifts by 16, 8 and
      // 0 give 51, 102 and 153.
      const auto channel = [&](int shift) {
        return static_cast<std::int32_t>((*colour >> shift) & 0xFFu);
      };
      out = {channel(16), channel(8), channel(0)};
      return true;
    }
  }
  const JsonItems channels = value.items();
  if (value.type == JsonValue::Type::Array && channels.size() == 3) {
    // The && chain stops at the first bad channel, so its message, with the index in it, is the
    // one kept. Channels read before it have been written to `out` by then.
    return read_value(channels[0], where + "[0]", out.r) &&
           read_value(channels[1], where + "[1]", out.g) &&
           read_value(channels[2], where + "[2]", out.b);
  }
  return fail(value.offset, where + ": expected a colour (\"#RRGGBB\" or [red, green, blue]), "
                                    "got " + describe(value));
}

// ---------------------------------------------------------------------------------------------
// The canvas, the palette and the widgets.

bool SceneReader::read_scene(const JsonValue& value, SceneFile& scene) {
  if (value.type != JsonValue::Type::Object) {
    return fail(value.offset, "expected the scene's object, got " + describe(value));
  }
  const JsonObject root(value);
  // Unknown keys are looked for before any value is read, so a misspelt "width" is reported as an
  // unknown key, with its suggestion, rather than as a missing one.
  if (!check_keys(root, kSceneKeys, "", "key")) return false;
  // Only the type is checked. The contents have no effect on how the scene is read.
  if (const JsonMember* schema = root.find("$schema")) {
    if (!expect(schema->value, JsonValue::Type::String, "$schema", "a string")) return false;
  }
  if (!read_canvas(root, scene)) return false;
  const JsonValue* widgets = required(root, "widgets", "");
  // Widgets come before events whatever their order in the file: an event may name a widget by
  // index or id, and may take its position from the widget's rectangle.
  if (widgets == nullptr || !read_widgets(*widgets, scene)) return false;
  const JsonMember* events = root.find("events");
  return events == nullptr || read_events(events->value, scene);
}

// Width and height are required; the other three members are optional and keep what the SceneFile
// started with when they are absent.
bool SceneReader::read_canvas(const JsonObject& root, SceneFile& scene) {
  if (!read_side(root, "width", scene.width) || !read_side(root, "height", scene.height)) {
    return false;
  }
  if (const JsonMember* background = root.find("background")) {
    // The temporary wrapper picks the colour overload of read_value. Passing the field directly
    // would pick the plain integer overload, which takes no "#RRGGBB" string.
    if (!read_value(background->value, "background", Colour<Rgb>{scene.background})) {
      return false;
    }
  }
  if (const JsonMember* palette = root.find("palette")) {
    // The palette is read into a local, so the scene has one only if the whole object was sound.
    // When the key is absent, scene.palette stays as it was.
    Palette read;
    if (!read_palette(palette->value, read)) return false;
    scene.palette = std::move(read);
  }
  if (const JsonMember* check = root.find("check")) return read_check(check->value, scene.check);
  return true;
}

bool SceneReader::read_check(const JsonValue& value, SceneCheck& out) {
  if (!expect(value, JsonValue::Type::Object, "check", "an object")) return false;
  const JsonObject object(value);
  if (!check_keys(object, kCheckKeys, "check", "key")) return false;
  if (const JsonMember* tolerance = object.find("channel_tolerance")) {
    // The type of the local sets the accepted range: as an uint8 the tolerance goes from 0 to 255.
    // Each limit is handed over only after it has been read without error.
    std::uint8_t read = 0;
    if (!read_value(tolerance->value, "check.channel_tolerance", read)) return false;
    out.channel_tolerance = read;
  }
  if (const JsonMember* pixels = object.find("allowed_pixels")) {
    std::uint64_t read = 0;
    if (!read_value(pixels->value, "check.allowed_pixels", read)) return false;
    out.allowed_pixels = read;
  }
  if (const JsonMember* ratio = object.find("allowed_ratio")) {
    double read = 0;
    if (!read_ratio(ratio->value, "check.allowed_ratio", read)) return false;
    out.allowed_ratio = read;
  }
  return true;
}

bool SceneReader::read_ratio(const JsonValue& value, const std::string& where, double& out) {
  // Without this test the strings for real fields would get through to read_value, whose message
  // for a bad string also offers "nan" and "inf", neither of which is a ratio.
  if (value.type == JsonValue::Type::String) {
    return fail(value.offset, where + ": expected a number from 0 to 1, got " + describe(value));
  }
  if (!read_value(value, where, out)) return false;
  // Written so that a NaN would fail both comparisons and be refused. `out` is already set at this
  // point, which does no harm because read_check passes a local.
  if (out >= 0 && out <= 1) return true;
  return fail(value.offset, where + ": " + std::string(value.text) + " is out of range [0, 1]");
}

// Goes through read_whole_number rather than the int32 overload so that the message gives the
// canvas limits and not those of an int32.
bool SceneReader::read_side(const JsonObject& root, std::string_view key, std::int32_t& out) {
  const JsonValue* side = required(root, key, "");
  if (side == nullptr) return false;
  const std::string where(key);
  WholeNumber value;
  bool beyond = false;
  if (!read_whole_number(*side, where, value, beyond)) return false;
  // `beyond` has to come first, since the magnitude is not usable when it is set. Zero is refused
  // along with the negatives, so an accepted side is at least 1 and fits the cast below.
  if (beyond || value.negative || value.magnitude < 1 ||
      value.magnitude > static_cast<std::uint64_t>(kMaxCanvasSide)) {
    return fail(side->offset, where + ": " + std::string(side->text) + " is out of range [1, " +
                                  std::to_string(kMaxCanvasSide) + "]");
  }
  out = static_cast<std::int32_t>(value.magnitude);
  return true;
}

// Starts from the defaults in `out` and overwrites what the file gives. A shorter "colors" list
// changes only the leading entries and leaves the rest as they were.
bool SceneReader::read_palette(const JsonValue& value, Palette& out) {
  if (!expect(value, JsonValue::Type::Object, "palette", "an object")) return false;
  const JsonObject object(value);
  if (!check_keys(object, kPaletteKeys, "palette", "key")) return false;
  if (const JsonMember* name = object.find("name")) {
    if (!read_value(name->value, "palette.name", out.name)) return false;
  }
  if (const JsonMember* dark = object.find("dark")) {
    if (!read_value(dark->value, "palette.dark", out.dark)) return false;
  }
  const JsonMember* colors = object.find("colors");
  if (colors == nullptr) return true;
  if (!expect(colors->value, JsonValue::Type::Array, "palette.colors", "a list")) return false;
  const JsonItems items = colors->value.items();
  if (items.size() > out.colors.size()) {
    // The count is checked before any colour is written. The error points at the first surplus
    // entry, which exists because the list is longer than the palette.
    return fail(items[out.colors.size()].offset,
                "palette.colors: a palette has at most " + std::to_string(out.colors.size()) +
                    " colours");
  }
  std::size_t i = 0;
  for (const JsonValue& item : items) {
    const std::string where = "palette.colors[" + std::to_string(i) + "]";
    if (!read_theme_colour(item, where, out.colors[i])) return false;
    ++i;
  }
  return true;
}

bool SceneReader::read_widgets(const JsonValue& value, SceneFile& scene) {
  if (!expect(value, JsonValue::Type::Array, "widgets", "a list")) return false;
  // Taken at their size, not grown by doubling: a scene of many small widgets is mostly these.
  const JsonItems widgets = value.items();
  const std::size_t count = widgets.size();
  scene.widgets.reserve(count);
  // widgets and ids run in parallel: read_widget adds one entry to each, so the same index names
  // the same widget in both. A widget without an id has an empty string in ids.
  scene.ids.reserve(count);
  std::size_t i = 0;
  for (const JsonValue& widget : widgets) {
    if (!read_widget(widget, "widgets[" + std::to_string(i) + "]", scene)) return false;
    ++i;
  }
  return true;
}

bool SceneReader::read_widget(const JsonValue& widget_value, const std::string& where,
                              SceneFile& scene) {
  if (!expect(widget_value, JsonValue::Type::Object, where, "an object")) return false;
  const JsonObject value(widget_value);
  // The type is read first because the rest depends on it: which names are known, whether a kind
  // is needed and which widget is made.
  const JsonValue* type_value = required(value, "type", where);
  if (type_value == nullptr ||
      !expect(*type_value, JsonValue::Type::String, where + ".type", "a widget type")) {
    return false;
  }
  const WidgetType* type = find_widget_type(type_value->text);
  if (type == nullptr) {
    // Gathered only on failure, to offer the closest registered type.
    std::vector<std::string_view> names;
    for (const WidgetType& known : widget_types()) names.push_back(known.name);
    return fail(type_value->offset, where + ".type: unknown widget type " +
                                        describe(*type_value) +
                                        did_you_mean(type_value->text, names));
  }
  // "type" and "id" are keys of the file and not fields of the widget, so they are added by hand.
  // All other names, the rectangle's included, must come from scene_fields, or check_keys would
  // refuse them.
  std::vector<std::string_view> known = {"type", "id"};
  for (const WidgetField& field : scene_fields(*type)) known.push_back(field.name);
  if (!check_keys(value, known, where, "field", type->name)) return false;

  // Read ahead of the other fields because make needs the rectangle before there is a widget to
  // set fields on. All four sides are required, in the order make takes them.
  std::array<std::int32_t, 4> rectangle{};
  constexpr std::array<std::string_view, 4> kRectangle = {"x", "y", "w", "h"};
  for (std::size_t i = 0; i < rectangle.size(); ++i) {
    const JsonValue* side = required(value, kRectangle[i], where);
    if (side == nullptr ||
        !read_value(*side, where + "." + std::string(kRectangle[i]), rectangle[i])) {
      return false;
    }
  }
  // Stays 0 for types that take no kind; for those that do, the key is required.
  std::uint8_t kind = 0;
  if (type->takes_kind()) {
    const JsonValue* kind_value = required(value, "kind", where);
    if (kind_value == nullptr || !read_value(*kind_value, where + ".kind", kind)) return false;
  }
  std::unique_ptr<Widget> widget =
      type->make(rectangle[0], rectangle[1], rectangle[2], rectangle[3], kind);
  // The id comes last because read_id already enters it in the map and in scene.ids. The widget
  // must be added straight after, with no way to fail in between, or the two lists would fall out
  // of step.
  if (!read_fields(value, *widget, where) || !read_id(value, where, scene)) return false;
  scene.widgets.push_back(std::move(widget));
  return true;
}

// The members of `object` that name fields of `widget`, each into its field.
bool SceneReader::read_fields(const JsonObject& object, Widget& widget, const std::string& where) {
  bool ok = true;
  for_each_field(widget, [&](std::string_view name, auto&& field) {
    // for_each_field cannot be left early, so `ok` turns the remaining visits into no-ops. Without
    // that test, a later field read without error would set `ok` back to true and hide the
    // failure. Fields the object does not mention keep the value make gave them.
    const JsonMember* member = ok ? object.find(name) : nullptr;
    if (member != nullptr) ok = read_value(member->value, where + "." + std::string(name), field);
  });
  return ok;
}

// One field of a widget already made, read as `read_widget` reads it from a widget's object.
bool SceneReader::read_field(const JsonValue& value, Widget& widget, std::string_view name,
                             const std::string& where) {
  // The names are collected in a pass of their own, so that an unknown name can be told from a
  // value that failed to read, and so that there is a list to suggest from.
  std::vector<std::string_view> names;
  for_each_field(widget, [&](std::string_view field_name, auto&&) { names.push_back(field_name); });
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    // The name does not come from the JSON text, so there is no position to give and the offset is
    // 0. set_field shows only the message.
    return fail(0, where + ": unknown field " + quote(name) + " of " +
                       std::string(widget.type_name()) + did_you_mean(name, names));
  }
  bool ok = true;
  for_each_field(widget, [&](std::string_view field_name, auto&& field) {
    if (field_name == name) ok = read_value(value, where + "." + std::string(name), field);
  });
  return ok;
}

bool SceneReader::read_id(const JsonObject& widget, const std::string& where, SceneFile& scene) {
  std::string id;
  if (const JsonMember* member = widget.find("id")) {
    const JsonValue& value = member->value;
    if (!read_value(value, where + ".id", id)) return false;
    // An empty id has to be refused because an empty string in scene.ids marks a widget without
    // one.
    if (id.empty()) return fail(value.offset, where + ".id: an id is not empty");
    // The size of scene.ids is the index of the widget being read, as its entry is added only
    // below. The map gets a copy of the id, since the string itself is moved into the list
    // afterwards.
    const auto [same, added] = widget_of_id_.emplace(id, scene.ids.size());
    if (!added) {
      // emplace leaves an existing entry alone, so same->second is the earlier widget. If widgets
      // 0 and 3 share an id, the error stands at widget 3 and names widgets[0].
      return fail(value.offset, where + ".id: " + describe(value) +
                                    " is already the id of widgets[" +
                                    std::to_string(same->second) + "]");
    }
  }
  // Also runs when there is no id and then adds an empty string; skipping it would shift the ids
  // of all later widgets.
  scene.ids.push_back(std::move(id));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Events.

bool SceneReader::read_events(const JsonValue& value, SceneFile& scene) {
  if (!expect(value, JsonValue::Type::Array, "events", "a list")) return false;
  const JsonItems events = value.items();
  scene.events.reserve(event_count(events));
  // Counts events as they will be played, not as they are stored, since a short file can hold
  // drags with many motions each.
  std::size_t played = 0;
  std::size_t i = 0;
  for (const JsonValue& event : events) {
    const std::string where = "events[" + std::to_string(i++) + "]";
    const std::size_t before = scene.events.size();
    if (!read_event(event, where, scene)) return false;
    // Only the entries this event has added are counted: two for a click, one for the others.
    // Counting the whole list each time would make the work grow with the square of its length.
    played += played_count(std::span(scene.events).subspan(before));
    // Tested after adding, so a scene that plays exactly kMaxSceneEvents events is accepted and
    // the next one is refused.
    if (played > kMaxSceneEvents) return too_many_events(event, where);
  }
  return true;
}

bool SceneReader::read_event(const JsonValue& event, const std::string& where,
                             SceneFile& scene) {
  if (!expect(event, JsonValue::Type::Object, where, "an object")) return false;
  const JsonObject value(event);
  const JsonValue* type = required(value, "type", where);
  if (type == nullptr ||
      !expect(*type, JsonValue::Type::String, where + ".type", "an event type")) {
    return false;
  }
  // Each branch checks the keys against the list for its type before it reads a value, so a key
  // that belongs to another type, such as "steps" in a press, is an error and not ignored.
  const std::string_view name = type->text;
  if (name == "press" || name == "release" || name == "click") {
    return check_keys(value, kPointerKeys, where, "key", "a " + std::string(type->text)) &&
           read_pointer_event(value, where, name, scene);
  }
  if (name == "motion") {
    return check_keys(value, kMotionKeys, where, "key", "a motion") &&
           read_pointer_event(value, where, name, scene);
  }
  if (name == "drag") {
    return check_keys(value, kDragKeys, where, "key", "a drag") && read_drag(value, where, scene);
  }
  if (name == "key") {
    return check_keys(value, kKeyKeys, where, "key", "a key event") &&
           read_key_event(value, where, scene);
  }
  // Names are compared exactly, so "Press" ends here as well.
  return fail(type->offset, where + ".type: unknown event type " + describe(*type) +
                                did_you_mean(name, kEventTypes));
}

bool SceneReader::read_pointer_event(const JsonObject& value, const std::string& where,
                                     std::string_view type, SceneFile& scene) {
  // The widget is resolved before the position, because "at" is measured from its corner, and
  // without "at" its centre is used.
  const Widget* widget = nullptr;
  if (const JsonMember* ref = value.find("widget")) {
    if (!read_widget_ref(ref->value, where + ".widget", scene, widget)) return false;
  }
  SceneEvent event;
  if (!read_position(value, "at", where, widget, event.x, event.y)) return false;
  // Without the key the button keeps the default of SceneEvent. A motion cannot get here with one,
  // as its key list has refused it already.
  if (const JsonMember* button = value.find("button")) {
    if (!read_value(button->value, where + ".button", event.button)) return false;
  }
  if (type == "motion") {
    event.kind = SceneEvent::Kind::Motion;
    scene.events.push_back(event);
    return true;
  }
  // A click starts as a press and is stored as two entries. The same event is then added again as
  // a release, so both share point and button.
  event.kind = type == "release" ? SceneEvent::Kind::Release : SceneEvent::Kind::Press;
  scene.events.push_back(event);
  if (type == "click") {
    event.kind = SceneEvent::Kind::Release;
    scene.events.push_back(event);
  }
  return true;
}

// A press at `from`, `steps` motions towards `to` and a release there: one event, played later.
bool SceneReader::read_drag(const JsonObject& value, const std::string& where, SceneFile& scene) {
  const Widget* widget = nullptr;
  if (const JsonMember* ref = value.find("widget")) {
    if (!read_widget_ref(ref->value, where + ".widget", scene, widget)) return false;
  }
  SceneEvent drag;
  drag.kind = SceneEvent::Kind::Drag;
  // The number of motions when "steps" is absent.
  drag.steps = 4;
  // "from" may be left out if a widget is given, and the drag then starts at its centre. "to" is
  // always required; with a widget, both points are relative to its corner.
  if (!read_position(value, "from", where, widget, drag.x, drag.y)) return false;
  const JsonValue* to = required(value, "to", where);
  if (to == nullptr || !read_point(*to, where + ".to", widget, drag.to_x, drag.to_y)) return false;
  if (const JsonMember* member = value.find("steps")) {
    if (!read_value(member->value, where + ".steps", drag.steps)) return false;
    // read_value has only made sure that the number fits its type; this narrows it to the limits
    // of a drag. At least one motion is needed, so 0 is refused.
    if (drag.steps < 1 || drag.steps > kMaxDragSteps) {
      return fail(member->value.offset, where + ".steps: " + std::string(member->value.text) +
                                            " is out of range [1, " +
                                            std::to_string(kMaxDragSteps) + "]");
    }
  }
  if (const JsonMember* button = value.find("button")) {
    if (!read_value(button->value, where + ".button", drag.button)) return false;
  }
  // Kept as one entry however many steps it has. played_count accounts for its full length when
  // read_events checks the limit.
  scene.events.push_back(drag);
  return true;
}

bool SceneReader::read_key_event(const JsonObject& value, const std::string& where,
                                 SceneFile& scene) {
  const JsonMember* key = value.find("key");
  const JsonMember* character = value.find("char");
  const JsonMember* payload = value.find("payload");
  SceneEvent event;
  event.kind = SceneEvent::Kind::Key;
  // Checked before either is read, so giving both is reported as such even if one of the values is
  // bad too.
  if (key != nullptr && character != nullptr) {
    return fail(character->key_offset, where + ": give \"key\" or \"char\", not both");
  }
  if (character != nullptr) {
    if (payload != nullptr) {
      return fail(payload->key_offset, where + ": \"payload\" goes with a numeric \"key\"");
    }
    const JsonValue& text = character->value;
    // A value that is not a string, or a string that is not a single character, leaves this empty,
    // and both get the same message. An empty string is therefore refused.
    const std::optional<std::uint32_t> code =
        text.type == JsonValue::Type::String ? single_code_point(text.text) : std::nullopt;
    if (!code) {
      return fail(text.offset, where + ".char: expected a string of one character, got " +
                                   describe(text));
    }
    event.key = {KeyTag::Char, *code};
  } else if (key != nullptr) {
    // The payload is passed on unread, as a pointer that may be null, because only read_key knows
    // whether the key is a number and may have one.
    if (!read_key(key->value, payload == nullptr ? nullptr : &payload->value, where, event)) {
      return false;
    }
  } else {
    // Neither key is there, so the error points at the event's object.
    return fail(value.offset(), where + ": missing key \"key\" (or \"char\")");
  }
  scene.events.push_back(event);
  return true;
}

bool SceneReader::read_key(const JsonValue& value, const JsonValue* payload,
                           const std::string& where, SceneEvent& event) {
  if (value.type == JsonValue::Type::String) {
    // A named key fixes its own payload, so one given in the file is an error instead of being
    // dropped.
    if (payload != nullptr) {
      return fail(payload->offset, where + ".payload: \"payload\" goes with a numeric \"key\"");
    }
    const std::string_view name = value.text;
    // These two move the focus and are not sent as keys: they replace the Key kind set by
    // read_key_event, and event.key stays at its default.
    if (name == "tab" || name == "shift+tab") {
      event.kind = name == "tab" ? SceneEvent::Kind::FocusNext : SceneEvent::Kind::FocusPrevious;
      return true;
    }
    // Paired by index with the first four entries of kKeyNames.
    constexpr std::array<KeyTag, 4> kTags = {KeyTag::Left, KeyTag::Right, KeyTag::Up,
                                             KeyTag::Down};
    for (std::size_t i = 0; i < kTags.size(); ++i) {
      if (name != kKeyNames[i]) continue;
      event.key = {kTags[i], 0};
      return true;
    }
    return fail(value.offset, where + ".key: unknown key " + describe(value) +
                                  did_you_mean(name, kKeyNames));
  }
  std::uint32_t tag = 0;
  // Tested before the integer is read so that the message can say a name would do as well.
  if (!value.is_number()) {
    return fail(value.offset, where + ".key: expected a key name or number, got " +
                                  describe(value));
  }
  if (!read_value(value, where + ".key", tag)) return false;
  std::uint32_t code = 0;
  if (payload != nullptr && !read_value(*payload, where + ".payload", code)) return false;
  // The number becomes the tag as it stands, with no lookup among the named keys. Without a
  // payload the code is 0.
  event.key = {static_cast<KeyTag>(tag), code};
  return true;
}

bool SceneReader::read_widget_ref(const JsonValue& value, const std::string& where,
                                  const SceneFile& scene, const Widget*& out) {
  const std::size_t count = scene.widgets.size();
  if (value.type == JsonValue::Type::String) {
    // A string is always taken as an id, never as an index, so "3" looks for a widget with the id
    // 3.
    const auto found = widget_of_id_.find(std::string(value.text));
    if (found != widget_of_id_.end()) {
      out = scene.widgets[found->second].get();
      return true;
    }
    // Built only when the lookup has failed. Widgets without an id have empty entries here, which
    // would make useless suggestions.
    std::vector<std::string_view> ids;
    for (const std::string& id : scene.ids) {
      if (!id.empty()) ids.push_back(id);
    }
    return fail(value.offset, where + ": no widget has the id " + describe(value) +
                                  did_you_mean(value.text, ids));
  }
  // An index must be written as a plain integer: 1.0 has the type Real and ends at the last
  // message of this method.
  if (value.type == JsonValue::Type::Unsigned && value.unsigned_integer < count) {
    out = scene.widgets[static_cast<std::size_t>(value.unsigned_integer)].get();
    return true;
  }
  if (value.type == JsonValue::Type::Unsigned || value.type == JsonValue::Type::Integer) {
    // Covers negative numbers and those past the end. An empty scene has its own wording, because
    // count - 1 would wrap around to a huge number.
    const std::string range = count == 0 ? "the scene has no widgets"
                                         : "widgets are numbered 0 to " + std::to_string(count - 1);
    return fail(value.offset,
                where + ": no widget " + std::string(value.text) + " (" + range + ")");
  }
  return fail(value.offset, where + ": expected a widget's index or id, got " + describe(value));
}

// A point [x, y]: canvas pixels, or relative to the top-left corner of `widget` when one is given.
bool SceneReader::read_point(const JsonValue& value, const std::string& where,
                             const Widget* widget, std::int32_t& x, std::int32_t& y) {
  const JsonItems coordinates = value.items();
  if (value.type != JsonValue::Type::Array || coordinates.size() != 2) {
    return fail(value.offset, where + ": expected a point [x, y], got " + describe(value));
  }
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  if (!read_value(coordinates[0], where + "[0]", dx) ||
      !read_value(coordinates[1], where + "[1]", dy)) {
    return false;
  }
  // Widened to 64 bits before adding, because two int32 values can add up to more than an int32
  // holds. A widget at x = 2147483640 and a coordinate of 10 give 2147483650, which the test below
  // refuses.
  const std::int64_t left = widget == nullptr ? 0 : widget->core().x;
  const std::int64_t top = widget == nullptr ? 0 : widget->core().y;
  const std::int64_t px = left + dx;
  const std::int64_t py = top + dy;
  if (!std::in_range<std::int32_t>(px) || !std::in_range<std::int32_t>(py)) {
    return fail(value.offset, where + ": the point lies beyond the 32-bit canvas coordinates");
  }
  // Written only when both coordinates fit, so a refused point leaves x and y as they were.
  x = static_cast<std::int32_t>(px);
  y = static_cast<std::int32_t>(py);
  return true;
}

// The point at `key`; without one, the centre of `widget`, and without a widget it is missing.
bool SceneReader::read_position(const JsonObject& event, std::string_view key,
                                const std::string& where, const Widget* widget, std::int32_t& x,
                                std::int32_t& y) {
  // A point in the file always wins over the centre, and with a widget it counts from that
  // widget's corner.
  if (const JsonMember* member = event.find(key)) {
    return read_point(member->value, where + "." + std::string(key), widget, x, y);
  }
  if (widget == nullptr) {
    return fail(event.offset(),
                where + ": missing key \"" + std::string(key) + "\" (or \"widget\")");
  }
  // The division drops the fraction: x = 10 and w = 25 give 10 + 12 = 22. With w = -5 the width
  // counts as 0 and the centre is x itself, 10.
  const WidgetCore& core = widget->core();
  // A negative size takes the edge as the centre; a centre beyond int32 is refused as a point
  // given there would be.
  const std::int64_t cx = std::int64_t{core.x} + std::max(core.w, 0) / 2;
  const std::int64_t cy = std::int64_t{core.y} + std::max(core.h, 0) / 2;
  if (!std::in_range<std::int32_t>(cx) || !std::in_range<std::int32_t>(cy)) {
    return fail(event.offset(), where + ": the centre of the widget lies beyond the 32-bit canvas "
                                      "coordinates; give \"" + std::string(key) + "\"");
  }
  x = static_cast<std::int32_t>(cx);
  y = static_cast<std::int32_t>(cy);
  return true;
}

std::string located(std::string_view file_name, std::string_view text, const JsonError& error) {
  // The text has to be the one that was parsed, since the offset means nothing in another. The
  // result has the form name:line:column: message.
  const TextPosition position = text_position(text, error.offset);
  return std::string(file_name) + ":" + std::to_string(position.line) + ":" +
         std::to_string(position.column) + ": " + error.message;
}

}  // namespace

Status parse_scene(std::string_view text, std::string_view file_name, SceneFile& scene) {
  JsonDocument document;
  JsonError error;
  // The size is checked before parsing, so an oversized text costs no parser work. The error
  // points at the first byte past the limit.
  if (text.size() > kMaxSceneBytes) {
    error = {kMaxSceneBytes, "a scene file is at most " + std::to_string(kMaxSceneBytes) +
                                 " bytes"};
    return Status::failure(located(file_name, text, error));
  }
  if (!parse_json(text, document, error)) return Status::failure(located(file_name, text, error));
  // The scene is built apart and moved out only once everything has been read, so a failure leaves
  // the caller's scene as it was.
  SceneFile read;
  // The name comes from the file, without directory or extension, and not from the JSON:
  // scenes/menu.json gives "menu".
  read.name = std::filesystem::path(file_name).stem().string();
  SceneReader reader(error);
  if (!reader.read_scene(document.root(), read)) {
    return Status::failure(located(file_name, text, error));
  }
  scene = std::move(read);
  return {};
}

// The value is JSON text, so a string has to come with its quotes; a bare OK would fail to parse.
// Errors name `where` and the field but give no line or column, as the text is a single value and
// not a file.
Status set_field(Widget& widget, std::string_view name, std::string_view value,
                 std::string_view where) {
  JsonDocument document;
  JsonError error;
  if (!parse_json(value, document, error)) {
    return Status::failure(std::string(where) + "." + std::string(name) + ": " + error.message);
  }
  SceneReader reader(error);
  if (!reader.read_field(document.root(), widget, name, std::string(where))) {
    // read_field has already put `where` into its message, so nothing is added here, unlike in the
    // parse error above.
    return Status::failure(error.message);
  }
  return {};
}

Status read_scene_file(const std::filesystem::path& path, SceneFile& scene) {
  const std::string name = path.string();
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    return Status::failure(name + ": cannot open: " + std::generic_category().message(errno));
  }
  std::string text;
  // The size a regular file gives, so that the text takes its memory once instead of doubling.
  std::error_code size_error;
  // A failure here is no error. Something without a size, such as a pipe, is read all the same and
  // merely goes without the reservation.
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error) {
    // Capped one byte past the limit, so a huge file does not reserve memory for contents that
    // will be refused.
    text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxSceneBytes + 1)));
  }
  std::array<char, 65536> buffer{};
  std::size_t read = 0;
  // One byte beyond the limit is enough to refuse the file, however long it goes on.
  while (text.size() <= kMaxSceneBytes &&
         (read = std::fread(buffer.data(), 1,
                            std::min(buffer.size(), kMaxSceneBytes + 1 - text.size()), file)) > 0) {
    // Each read asks for no more than what is left up to the limit plus one byte, so the text ends
    // at that length at most, and the size check in parse_scene then refuses it.
    text.append(buffer.data(), read);
  }
  // fread returns 0 both at the end of the file and on an error, and only ferror tells which. It
  // must be asked before the file is closed.
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno and so spoil the message.
  const int error = errno;
  std::fclose(file);
  if (failed) {
    return Status::failure(name + ": cannot read: " + std::generic_category().message(error));
  }
  // The name as given goes along, both for the error positions and for the name of the scene.
  return parse_scene(text, name, scene);
}

}  // namespace tarnic
