#include "json_document.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarnic::detail {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// nlohmann_json's exception id for a number beyond the range of a double.
constexpr int kNumberOverflow = 406;

// nlohmann_json reports no positions for the values it hands over, but it hands them over in text
// order, one token each: the scanner walks the same tokens (the parser has already checked them)
// and so knows where each starts.
class TokenScanner {
 public:
  explicit TokenScanner(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) position_ = kByteOrderMark.size();
  }

  // The offset of the next token, which the scanner then steps over.
  std::size_t next_token() noexcept {
    skip_separators();
    const std::size_t start = position_;
    skip_token();
    return start;
  }

 private:
  void skip_separators() noexcept {
    while (position_ < text_.size()) {
      const char c = text_[position_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',' && c != ':') return;
      ++position_;
    }
  }

  void skip_token() noexcept {
    if (position_ >= text_.size()) return;
    const char first = text_[position_];
    if (first == '"') {
      skip_string();
    } else if (first == '{' || first == '}' || first == '[' || first == ']') {
      ++position_;
    } else {
      // A number or a literal: both end at a separator or a bracket.
      while (position_ < text_.size() && is_word_char(text_[position_])) ++position_;
    }
  }

  void skip_string() noexcept {
    ++position_;
    while (position_ < text_.size() && text_[position_] != '"') {
      position_ += text_[position_] == '\\' ? 2 : 1;
    }
    position_ = std::min(position_ + 1, text_.size());
  }

  static bool is_word_char(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '+' || c == '-' ||
           c == '.' || c == 'E';
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

// Builds the document from nlohmann_json's events. Containers are open on `stack_`: a pointer
// stays valid because only the innermost open container grows.
class DocumentBuilder {
 public:
  DocumentBuilder(std::string_view text, JsonValue& document, JsonError& error)
      : text_(text), scanner_(text), document_(document), error_(error) {}

  bool null() {
    if (!has_room()) return false;
    add_scalar(JsonValue::Type::Null);
    return true;
  }
  bool boolean(bool value) {
    if (!has_room()) return false;
    add_scalar(JsonValue::Type::Boolean).boolean = value;
    return true;
  }
  bool number_integer(Json::number_integer_t value) {
    if (!has_room()) return false;
    add_number(JsonValue::Type::Integer).integer = value;
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    if (!has_room()) return false;
    add_number(JsonValue::Type::Unsigned).unsigned_integer = value;
    return true;
  }
  bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
    if (!has_room()) return false;
    // The text is kept too: a float is converted from it, not from the double.
    add_number(JsonValue::Type::Real).real = value;
    return true;
  }
  bool string(Json::string_t& value) {
    if (!has_room()) return false;
    add_scalar(JsonValue::Type::String).text = std::move(value);
    return true;
  }
  bool binary(Json::binary_t& /*value*/) { return false; }  // JSON text has no binary values

  bool start_object(std::size_t /*elements*/) { return open(JsonValue::Type::Object); }
  bool key(Json::string_t& key) {
    JsonMember& member = stack_.back()->members.emplace_back();
    member.key = std::move(key);
    member.key_offset = scanner_.next_token();
    pending_member_ = true;
    return true;
  }
  bool end_object() {
    scanner_.next_token();
    const bool unique = check_unique_keys(*stack_.back());
    stack_.pop_back();
    return unique;
  }
  bool start_array(std::size_t /*elements*/) { return open(JsonValue::Type::Array); }
  bool end_array() {
    scanner_.next_token();
    stack_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& exception) {
    // `position` counts the characters read, the offending one (or the end of input) included.
    error_.offset = position == 0 ? 0 : position - 1;
    // A number too large for a double is reported at its end; its start tells more.
    if (exception.id == kNumberOverflow) error_.offset = number_start(error_.offset);
    error_.message = "not JSON: " + parser_reason(exception.what());
    return false;
  }

 private:
  JsonValue& add_scalar(JsonValue::Type type) {
    JsonValue& value = place();
    value.type = type;
    value.offset = scanner_.next_token();
    return value;
  }

  JsonValue& add_number(JsonValue::Type type) {
    JsonValue& value = add_scalar(type);
    value.text = std::string(number_text(value.offset));
    return value;
  }

  // Whether the innermost array may take another item; otherwise the error is at that item.
  bool has_room() {
    if (stack_.empty() || pending_member_ ||
        stack_.back()->type != JsonValue::Type::Array ||
        stack_.back()->items.size() < kMaxJsonItems) {
      return true;
    }
    error_ = {scanner_.next_token(),
              "a list holds at most " + std::to_string(kMaxJsonItems) + " items"};
    return false;
  }
  bool open(JsonValue::Type type) {
    if (!has_room()) return false;
    JsonValue& value = place();
    value.type = type;
    value.offset = scanner_.next_token();
    if (stack_.size() >= kMaxJsonDepth) {
      error_ = {value.offset, "objects and arrays nest deeper than " +
                                  std::to_string(kMaxJsonDepth) + " levels"};
      return false;
    }
    stack_.push_back(&value);
    return true;
  }

  // Where the next value goes: the document, the member whose key came last, or an array's end.
  JsonValue& place() {
    if (stack_.empty()) return document_;
    JsonValue& container = *stack_.back();
    if (pending_member_) {
      pending_member_ = false;
      return container.members.back().value;
    }
    return container.items.emplace_back();
  }

  std::size_t number_start(std::size_t offset) const noexcept {
    offset = std::min(offset, text_.size());
    while (offset > 0 && std::string_view("0123456789+-.eE").find(text_[offset - 1]) !=
                             std::string_view::npos) {
      --offset;
    }
    return offset;
  }

  std::string_view number_text(std::size_t offset) const noexcept {
    std::size_t end = offset;
    while (end < text_.size() && text_[end] != ',' && text_[end] != ']' && text_[end] != '}' &&
           text_[end] != ' ' && text_[end] != '\n' && text_[end] != '\r' && text_[end] != '\t') {
      ++end;
    }
    return text_.substr(offset, end - offset);
  }

  // Sorting the keys finds a repeated one in n log n, however large the object.
  bool check_unique_keys(const JsonValue& object) {
    std::vector<const JsonMember*> members;
    members.reserve(object.members.size());
    for (const JsonMember& member : object.members) members.push_back(&member);
    std::stable_sort(members.begin(), members.end(),
                     [](const JsonMember* a, const JsonMember* b) { return a->key < b->key; });
    const auto repeated = std::adjacent_find(
        members.begin(), members.end(),
        [](const JsonMember* a, const JsonMember* b) { return a->key == b->key; });
    if (repeated == members.end()) return true;
    const JsonMember& second = **std::next(repeated);
    error_ = {second.key_offset, "key \"" + second.key + "\" given twice"};
    return false;
  }

  // The parser's own words without its exception's name and its position, which the caller
  // gives: "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ...".
  static std::string parser_reason(std::string_view what) {
    const std::size_t name_end = what.starts_with('[') ? what.find("] ") : std::string_view::npos;
    if (name_end != std::string_view::npos) what.remove_prefix(name_end + 2);
    if (what.starts_with("parse error")) {
      const std::size_t colon = what.find(": ");
      if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return std::string(what);
  }

  std::string_view text_;
  TokenScanner scanner_;
  JsonValue& document_;
  JsonError& error_;
  std::vector<JsonValue*> stack_;
  bool pending_member_ = false;
};

}  // namespace

bool JsonValue::is_number() const noexcept {
  return type == Type::Integer || type == Type::Unsigned || type == Type::Real;
}

const JsonMember* JsonValue::find(std::string_view key) const noexcept {
  const auto found = std::find_if(members.begin(), members.end(),
                                  [key](const JsonMember& member) { return member.key == key; });
  return found == members.end() ? nullptr : &*found;
}

bool parse_json(std::string_view text, JsonValue& document, JsonError& error) {
  // The parser takes a NUL byte for the end of the text; what follows must still be refused.
  const std::size_t nul = text.find('\0');
  const std::string_view parsed_text = text.substr(0, nul);
  JsonValue parsed;
  DocumentBuilder builder(parsed_text, parsed, error);
  try {
    if (!Json::sax_parse(parsed_text, &builder)) return false;
  } catch (const std::exception& exception) {
    // sax_parse reports its errors to the builder; only running out of memory lands here.
    error = {0, std::string("not JSON: ") + exception.what()};
    return false;
  }
  if (nul != std::string_view::npos) {
    error = {nul, "a NUL byte after the value: only white space may follow it"};
    return false;
  }
  document = std::move(parsed);
  return true;
}

TextPosition text_position(std::string_view text, std::size_t offset) noexcept {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t newline = before.rfind('\n');
  const auto lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
  return {lines + 1, offset - line_start + 1};
}

}  // namespace tarnic::detail
