#pragma once

// A JSON document that remembers where each value and key starts in its text, so that a scene
// file's errors can name a line and a column. nlohmann_json parses; this only keeps positions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnic::detail {

struct JsonMember;

/// A JSON value and the byte offset in its text where it starts.
struct JsonValue {
  /// What the value is; a number is `Integer` when negative, `Unsigned` when not, and `Real`
  /// when it has a fraction or an exponent or fits neither.
  enum class Type : std::uint8_t { Null, Boolean, Integer, Unsigned, Real, String, Array, Object };
  Type type = Type::Null;
  std::size_t offset = 0;         ///< Byte offset of the value's first character.
  bool boolean = false;           ///< The value of a `Boolean`.
  std::int64_t integer = 0;       ///< The value of an `Integer`.
  std::uint64_t unsigned_integer = 0;  ///< The value of an `Unsigned`.
  double real = 0.0;  ///< The nearest double to a `Real`: infinite when beyond the range.
  std::string text;               ///< A string's value, or a number as written.
  std::vector<JsonValue> items;   ///< The elements of an `Array`.
  std::vector<JsonMember> members;  ///< The members of an `Object`, in the text's order.

  /// Whether the value is a number of any of the three types.
  [[nodiscard]] bool is_number() const noexcept;
  /// The member named `key` of an object, or null.
  [[nodiscard]] const JsonMember* find(std::string_view key) const noexcept;
};

/// One member of a JSON object.
struct JsonMember {
  std::string key;
  std::size_t key_offset = 0;  ///< Byte offset of the key's opening quote.
  JsonValue value;
};

/// Where and why a text failed to parse.
struct JsonError {
  std::size_t offset = 0;
  std::string message;
};

/// Objects and arrays nest at most this deep: a scene file needs four levels.
inline constexpr std::size_t kMaxJsonDepth = 64;

/// An array holds at most this many items: the most widgets a scene may have, and more than any
/// list a widget's field needs. A longer one is refused while it is read, before its items cost
/// memory.
inline constexpr std::size_t kMaxJsonItems = 100000;

/// Parses `text` as one JSON value (a UTF-8 byte order mark first is skipped). On failure
/// `error` tells where and why: not JSON, nested deeper than `kMaxJsonDepth`, an array of more
/// than `kMaxJsonItems` items, a key given twice in one object, or anything but white space after
/// the value (a NUL byte included).
bool parse_json(std::string_view text, JsonValue& document, JsonError& error);

/// The 1-based line and column (in bytes) of `offset` in `text`.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};
/// The line and column of `offset`; an offset past the end is the end.
TextPosition text_position(std::string_view text, std::size_t offset) noexcept;

}  // namespace tarnic::detail
