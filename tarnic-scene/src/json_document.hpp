#pragma once

// A JSON document read straight from its text, so that a scene file's errors can name a line and
// a column and reading it costs little more memory than the text. nlohmann_json checks the text
// once, building nothing; the values are then found, decoded and converted from the text as the
// reader reaches them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tarnic::detail {

class JsonDocument;
class JsonItems;
struct JsonMember;

/// A JSON value and the byte offset in its text where it starts. A scalar holds its value; an
/// array or an object is read from the document when its items or members are asked for.
struct JsonValue {
  /// What the value is; a number is `Integer` when negative, `Unsigned` when not, and `Real`
  /// when it has a fraction or an exponent or fits neither.
  enum class Type : std::uint8_t { Null, Boolean, Integer, Unsigned, Real, String, Array, Object };
  Type type = Type::Null;
  std::size_t offset = 0;         ///< Byte offset of the value's first character.
  bool boolean = false;           ///< The value of a `Boolean`.
  std::int64_t integer = 0;       ///< The value of an `Integer`.
  std::uint64_t unsigned_integer = 0;  ///< The value of an `Unsigned`.
  /// The nearest double to a `Real` (the text checked that it is finite; below the smallest
  /// double it is a zero of its sign).
  double real = 0.0;
  /// A string's value, or a number as written: a piece of the document's text, or of what the
  /// document decoded beside it for a string with escapes. Valid while the document is.
  std::string_view text;
  /// The document an array's items and an object's members are read from.
  const JsonDocument* document = nullptr;

  /// Whether the value is a number of any of the three types.
  [[nodiscard]] bool is_number() const noexcept;
  /// The items of an array, read as they are reached; none for another type.
  [[nodiscard]] JsonItems items() const noexcept;
};

/// One member of a JSON object.
struct JsonMember {
  std::string_view key;        ///< The key, decoded, valid while the document is.
  std::size_t key_offset = 0;  ///< Byte offset of the key's opening quote.
  JsonValue value;             ///< Its value.
};

/// The members of an object, read from the text once, in the text's order.
class JsonObject {
 public:
  /// The members of `value`, none when it is not an object.
  explicit JsonObject(const JsonValue& value);
  /// Byte offset of the object's opening brace.
  [[nodiscard]] std::size_t offset() const noexcept { return offset_; }
  /// The member named `key`, or null.
  [[nodiscard]] const JsonMember* find(std::string_view key) const noexcept;
  /// The members in the text's order.
  [[nodiscard]] const std::vector<JsonMember>& members() const noexcept { return members_; }

 private:
  std::size_t offset_ = 0;
  std::vector<JsonMember> members_;
};

/// The items of an array, each read from the text when the iteration reaches it.
class JsonItems {
 public:
  /// Steps through the items in order.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;  ///< Read once, forwards.
    using value_type = JsonValue;                       ///< What it reads.
    using difference_type = std::ptrdiff_t;             ///< As iterators give it.
    using pointer = const JsonValue*;                   ///< What `->` gives.
    using reference = const JsonValue&;                 ///< What `*` gives.

    /// The end of any array.
    Iterator() = default;
    /// The item at `position` of `document`'s text, or the end for `npos`.
    Iterator(const JsonDocument* document, std::size_t position);
    /// The item reached.
    [[nodiscard]] const JsonValue& operator*() const noexcept { return value_; }
    /// The item reached, for its members.
    [[nodiscard]] const JsonValue* operator->() const noexcept { return &value_; }
    /// Steps to the next item, or to the end.
    Iterator& operator++();
    /// Equal at the same item, or both at the end.
    friend bool operator==(const Iterator& a, const Iterator& b) noexcept {
      return a.position_ == b.position_;
    }

   private:
    const JsonDocument* document_ = nullptr;
    std::size_t position_ = std::string_view::npos;
    JsonValue value_;
  };

  /// No items.
  JsonItems() = default;
  /// The items of the array whose bracket is at `offset` of `document`'s text.
  JsonItems(const JsonDocument* document, std::size_t offset) noexcept
      : document_(document), offset_(offset) {}
  /// The first item.
  [[nodiscard]] Iterator begin() const;
  /// Past the last item.
  [[nodiscard]] Iterator end() const noexcept { return {}; }
  /// How many items there are: each is stepped over to count them.
  [[nodiscard]] std::size_t size() const;
  /// The item at `index`, reached by stepping over those before it: for the first few.
  [[nodiscard]] JsonValue operator[](std::size_t index) const;

 private:
  const JsonDocument* document_ = nullptr;
  std::size_t offset_ = 0;
};

/// Where and why a text failed to parse.
struct JsonError {
  std::size_t offset = 0;
  std::string message;
};

/// A text that `parse_json` found to be one JSON value. It refers to the text, which must
/// outlive it, and keeps only the strings with escapes it decodes.
class JsonDocument {
 public:
  /// An empty document, for `parse_json` to fill.
  JsonDocument() = default;
  // Its values point at it: it stays where it was parsed.
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  /// The value of the whole text.
  [[nodiscard]] JsonValue root() const;
  /// The value that starts at `offset` of the text.
  [[nodiscard]] JsonValue value_at(std::size_t offset) const;
  /// The offset just past the value that starts at `offset`.
  [[nodiscard]] std::size_t value_end(std::size_t offset) const noexcept;
  /// The offset of the next non-space character from `offset` on.
  [[nodiscard]] std::size_t skip_space(std::size_t offset) const noexcept;
  /// The decoded text of the string whose opening quote is at `offset`.
  [[nodiscard]] std::string_view string_at(std::size_t offset) const;
  /// The document's text.
  [[nodiscard]] std::string_view text() const noexcept { return text_; }

 private:
  friend bool parse_json(std::string_view text, JsonDocument& document, JsonError& error);
  std::string_view text_;
  std::size_t root_ = 0;
  // Strings with escapes, decoded; a deque keeps each where it is as more are added.
  mutable std::deque<std::string> decoded_;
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
/// the value (a NUL byte included). The document refers to `text`, which must outlive it.
bool parse_json(std::string_view text, JsonDocument& document, JsonError& error);

/// The 1-based line and column (in bytes) of `offset` in `text`.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};
/// The line and column of `offset`; an offset past the end is the end.
TextPosition text_position(std::string_view text, std::size_t offset) noexcept;

}  // namespace tarnic::detail
