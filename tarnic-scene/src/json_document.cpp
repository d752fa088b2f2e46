#include "json_document.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnic/internal/decimal_text.hpp"

namespace tarnic::detail {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// nlohmann_json's exception id for a number beyond the range of a double.
constexpr int kNumberOverflow = 406;

// nlohmann_json reports no positions for the values it hands over, but it hands them over in text
// order, one token each: the scanner walks the same tokens (the parser has already checked them)
// and so knows where each starts.
// ---------------------------------------------------------------------------------------------
// Reading the pieces of a text the parser has checked: every token is whole and well formed.

bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_number_char(char c) noexcept {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// The offset just past the string whose opening quote is at `offset`.
std::size_t string_end(std::string_view text, std::size_t offset) noexcept {
  std::size_t position = offset + 1;
  while (position < text.size() && text[position] != '"') {
    position += text[position] == '\\' ? 2 : 1;
  }
  return std::min(position + 1, text.size());
}

// The offset just past the array or object whose bracket is at `offset`.
std::size_t container_end(std::string_view text, std::size_t offset) noexcept {
  std::size_t depth = 0;
  for (std::size_t position = offset; position < text.size();) {
    const char c = text[position];
    if (c == '"') {
      position = string_end(text, position);
      continue;
    }
    if (c == '[' || c == '{') ++depth;
    if ((c == ']' || c == '}') && --depth == 0) return position + 1;
    ++position;
  }
  return text.size();
}

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0u | (code >> 6));
    out += static_cast<char>(0x80u | (code & 0x3Fu));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0u | (code >> 12));
    out += static_cast<char>(0x80u | ((code >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (code & 0x3Fu));
  } else {
    out += static_cast<char>(0xF0u | (code >> 18));
    out += static_cast<char>(0x80u | ((code >> 12) & 0x3Fu));
    out += static_cast<char>(0x80u | ((code >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (code & 0x3Fu));
  }
}

std::uint32_t hex_digits(std::string_view four) noexcept {
  std::uint32_t value = 0;
  for (const char c : four) {
    const auto digit = static_cast<std::uint32_t>(
        c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    value = value * 16 + digit;
  }
  return value;
}

// The length of the UTF-8 encoding of `code`.
std::size_t utf8_size(std::uint32_t code) noexcept {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// How many bytes `decode_escapes` makes of `raw`, so that it takes them at once.
std::size_t decoded_size(std::string_view raw) noexcept {
  std::size_t size = 0;
  for (std::size_t i = 0; i < raw.size(); ++i, ++size) {
    if (raw[i] != '\\') continue;
    if (raw[++i] != 'u') continue;
    const std::uint32_t code = hex_digits(raw.substr(i + 1, 4));
    const bool pair = code >= 0xD800 && code <= 0xDBFF;
    size += (pair ? 4 : utf8_size(code)) - 1;
    i += pair ? 10 : 4;
  }
  return size;
}

// The bytes of a string's escapes, between its quotes; the parser has paired its surrogates.
std::string decode_escapes(std::string_view raw) {
  std::string out;
  out.reserve(decoded_size(raw));
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    const char escape = raw[++i];
    switch (escape) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        std::uint32_t code = hex_digits(raw.substr(i + 1, 4));
        i += 4;
        if (code >= 0xD800 && code <= 0xDBFF) {
          // "\\uD83C\\uDFB5": the low surrogate's escape follows.
          const std::uint32_t low = hex_digits(raw.substr(i + 3, 4));
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
        append_utf8(out, code);
        break;
      }
      default: out += escape; break;  // '"', '\\' and '/' stand for themselves
    }
  }
  return out;
}

// A number's type and value from its text, as the parser would have given them: a fraction or
// an exponent, or an integer beyond 64 bits, makes a real.
void read_number(std::string_view text, JsonValue& value) {
  value.text = text;
  if (text.find_first_of(".eE") == std::string_view::npos) {
    const char* end = text.data() + text.size();
    if (text.starts_with('-')) {
      const auto [stop, error] = std::from_chars(text.data(), end, value.integer);
      if (error == std::errc{} && stop == end) {
        value.type = JsonValue::Type::Integer;
        return;
      }
    } else {
      const auto [stop, error] = std::from_chars(text.data(), end, value.unsigned_integer);
      if (error == std::errc{} && stop == end) {
        value.type = JsonValue::Type::Unsigned;
        return;
      }
    }
  }
  value.type = JsonValue::Type::Real;
  // Beyond the range of a double the parser refused the text: out of range is below it.
  if (read_real(text, value.real) != ReadStatus::Ok) {
    value.real = text.starts_with('-') ? -0.0 : 0.0;
  }
}


// ---------------------------------------------------------------------------------------------
// What nlohmann_json is shown. Its lexer copies each token into two buffers that double as they
// grow, about four times the token's length: a 16 MiB string costs 64 MiB there. So each long
// string that it would accept, and each long fraction, is shown to it short: the bytes between
// the quotes, or after a fraction's first digit, are hidden. Only what it accepts is hidden, so
// it accepts the text shown exactly when it accepts the text; its words for an error quote the
// tokens before it, so a text it refuses is parsed again as it is for them.

constexpr std::size_t kLongToken = 256;

// Bytes [at, at + length) of the text, which nlohmann_json does not see.
struct HiddenRun {
  std::size_t at = 0;
  std::size_t length = 0;
};

bool in_range(unsigned char c, unsigned char low, unsigned char high) noexcept {
  return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at `at` (its lead byte 0x80 or above), or 0.
std::size_t utf8_length(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
  };
  const unsigned char lead = byte(0);
  const auto tail = [&](std::size_t i) { return in_range(byte(i), 0x80, 0xBF); };
  if (in_range(lead, 0xC2, 0xDF)) return tail(1) ? 2 : 0;
  if (in_range(lead, 0xE0, 0xEF)) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return in_range(byte(1), low, high) && tail(2) ? 3 : 0;
  }
  if (in_range(lead, 0xF0, 0xF4)) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return in_range(byte(1), low, high) && tail(2) && tail(3) ? 4 : 0;
  }
  return 0;
}

// The code of the four hex digits at `at`, or nothing.
std::optional<std::uint32_t> hex_code(std::string_view text, std::size_t at) noexcept {
  if (at + 4 > text.size()) return std::nullopt;
  const std::string_view digits = text.substr(at, 4);
  if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    return std::nullopt;
  }
  return hex_digits(digits);
}

// The length of the valid escape at `at` (its backslash), surrogate pairs whole, or 0.
std::size_t escape_length(std::string_view text, std::size_t at) noexcept {
  const char kind = at + 1 < text.size() ? text[at + 1] : '\0';
  if (std::string_view("\"\\/bfnrt").find(kind) != std::string_view::npos && kind != '\0') {
    return 2;
  }
  if (kind != 'u') return 0;
  const std::optional<std::uint32_t> code = hex_code(text, at + 2);
  if (!code || (*code >= 0xDC00 && *code <= 0xDFFF)) return 0;
  if (*code < 0xD800 || *code > 0xDBFF) return 6;
  if (text.substr(at + 6, 2) != "\\u") return 0;
  const std::optional<std::uint32_t> low = hex_code(text, at + 8);
  return low && *low >= 0xDC00 && *low <= 0xDFFF ? 12 : 0;
}

// Just past the closing quote of the string whose opening quote is at `at`, or npos where
// nlohmann_json would refuse the string: a control character, a bad escape, a lone surrogate,
// ill-formed UTF-8, no closing quote.
std::size_t valid_string_end(std::string_view text, std::size_t at) noexcept {
  std::size_t i = at + 1;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (c == '"') return i + 1;
    if (c < 0x20) return std::string_view::npos;
    if (c == '\\') length = escape_length(text, i);
    if (c >= 0x80) length = utf8_length(text, i);
    if (length == 0) return std::string_view::npos;
    i += length;
  }
  return std::string_view::npos;
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Where the digits after the first of a long fraction start, for a number that is only
// -?(0|[1-9][0-9]{0,19}).[0-9]+ (a double, however long its fraction), or npos.
std::size_t hidden_fraction(std::string_view number) noexcept {
  std::size_t i = number.starts_with('-') ? 1 : 0;
  const std::size_t whole = i;
  while (i < number.size() && is_digit(number[i])) ++i;
  const std::size_t digits = i - whole;
  if (digits == 0 || digits > 20 || (digits > 1 && number[whole] == '0')) {
    return std::string_view::npos;
  }
  if (i >= number.size() || number[i] != '.') return std::string_view::npos;
  const std::size_t fraction = i + 1;
  for (i = fraction; i < number.size(); ++i) {
    if (!is_digit(number[i])) return std::string_view::npos;
  }
  return number.size() - fraction > kLongToken ? fraction + 1 : std::string_view::npos;
}

// The runs to hide, in order. Tokens are followed as nlohmann_json reads them up to the first it
// would refuse; nothing after that is read, so nothing after it is hidden.
std::vector<HiddenRun> hidden_runs(std::string_view text) {
  std::vector<HiddenRun> runs;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = valid_string_end(text, i);
      if (end == std::string_view::npos) break;
      if (end - i - 2 >= kLongToken) runs.push_back({i + 1, end - i - 2});
      i = end;
    } else if (c == '-' || is_digit(c)) {
      std::size_t end = i;
      while (end < text.size() && is_number_char(text[end])) ++end;
      const std::size_t hidden = hidden_fraction(text.substr(i, end - i));
      if (hidden != std::string_view::npos) runs.push_back({i + hidden, end - i - hidden});
      i = end;
    } else {
      ++i;
    }
  }
  return runs;
}

// The text as nlohmann_json is shown it: each hidden run stepped over.
class ShownText {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  ShownText(std::string_view text, std::size_t at, std::span<const HiddenRun> runs) noexcept
      : text_(text), at_(at), runs_(runs) {}

  char operator*() const noexcept { return text_[at_]; }
  ShownText& operator++() noexcept {
    ++at_;
    while (!runs_.empty() && runs_.front().at == at_) {
      at_ += runs_.front().length;
      runs_ = runs_.subspan(1);
    }
    return *this;
  }
  friend bool operator==(const ShownText& a, const ShownText& b) noexcept {
    return a.at_ == b.at_;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::span<const HiddenRun> runs_;
};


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

// Checks what nlohmann_json cannot be told: the depth, the items of each array, keys given once
// in each object. It keeps nothing of the values but the keys of the objects still open, as
// pieces of `keys_`.
class DocumentChecker {
 public:
  DocumentChecker(std::string_view text, JsonError& error)
      : text_(text), scanner_(text), error_(error) {}

  bool null() { return add_scalar(); }
  bool boolean(bool /*value*/) { return add_scalar(); }
  bool number_integer(Json::number_integer_t /*value*/) { return add_scalar(); }
  bool number_unsigned(Json::number_unsigned_t /*value*/) { return add_scalar(); }
  // The reader converts a number from its text, as it does every number.
  bool number_float(Json::number_float_t /*value*/, const Json::string_t& /*text*/) {
    return add_scalar();
  }
  // What nlohmann_json decoded may have had bytes hidden from it: keys are taken from the text.
  bool string(Json::string_t& /*value*/) { return add_scalar(); }
  bool binary(Json::binary_t& /*value*/) { return false; }  // JSON text has no binary values

  bool start_object(std::size_t /*elements*/) { return open(false); }
  bool key(Json::string_t& /*key*/) {
    Frame& object = stack_.back();
    const std::size_t offset = scanner_.next_token();
    const std::string_view raw = text_.substr(offset + 1, string_end(text_, offset) - offset - 2);
    const auto start = static_cast<std::uint32_t>(key_bytes_.size());
    key_bytes_ += raw.find('\\') == std::string_view::npos ? std::string(raw) : decode_escapes(raw);
    keys_.push_back({start, static_cast<std::uint32_t>(key_bytes_.size() - start),
                     static_cast<std::uint32_t>(offset)});
    ++object.items;
    pending_member_ = true;
    return true;
  }
  bool end_object() {
    scanner_.next_token();
    const bool unique = check_unique_keys(stack_.back());
    close();
    return unique;
  }
  bool start_array(std::size_t /*elements*/) { return open(true); }
  bool end_array() {
    scanner_.next_token();
    close();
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
  // An open array or object: how many items or members it has so far, and for an object where
  // its keys start in `keys_`.
  struct Frame {
    bool array = false;
    std::size_t items = 0;
    std::size_t first_key = 0;
    std::size_t first_key_byte = 0;
  };
  // A key of an open object: its decoded bytes in `key_bytes_`, and where it is in the text.
  struct Key {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
  };

  bool add_scalar() {
    if (!has_room()) return false;
    place();
    scanner_.next_token();
    return true;
  }

  // Whether the innermost array may take another item; otherwise the error is at that item.
  bool has_room() {
    if (stack_.empty() || pending_member_ || !stack_.back().array ||
        stack_.back().items < kMaxJsonItems) {
      return true;
    }
    error_ = {scanner_.next_token(),
              "a list holds at most " + std::to_string(kMaxJsonItems) + " items"};
    return false;
  }

  bool open(bool array) {
    if (!has_room()) return false;
    place();
    const std::size_t offset = scanner_.next_token();
    if (stack_.size() >= kMaxJsonDepth) {
      error_ = {offset, "objects and arrays nest deeper than " + std::to_string(kMaxJsonDepth) +
                            " levels"};
      return false;
    }
    stack_.push_back({array, 0, keys_.size(), key_bytes_.size()});
    return true;
  }

  void close() {
    keys_.resize(stack_.back().first_key);
    key_bytes_.resize(stack_.back().first_key_byte);
    stack_.pop_back();
  }

  // A value goes to the member whose key came last, or to the end of an array.
  void place() {
    if (pending_member_) {
      pending_member_ = false;
    } else if (!stack_.empty()) {
      ++stack_.back().items;
    }
  }

  std::size_t number_start(std::size_t offset) const noexcept {
    offset = std::min(offset, text_.size());
    while (offset > 0 && std::string_view("0123456789+-.eE").find(text_[offset - 1]) !=
                             std::string_view::npos) {
      --offset;
    }
    return offset;
  }

  std::string_view key_text(const Key& key) const noexcept {
    return std::string_view(key_bytes_).substr(key.start, key.size);
  }

  // Sorting the keys finds a repeated one in n log n, however large the object.
  bool check_unique_keys(const Frame& object) {
    const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(object.first_key);
    std::vector<Key> keys(first, keys_.end());
    std::stable_sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
      return key_text(a) < key_text(b);
    });
    const auto repeated =
        std::adjacent_find(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
          return key_text(a) == key_text(b);
        });
    if (repeated == keys.end()) return true;
    const Key& second = *std::next(repeated);
    error_ = {second.offset, "key \"" + std::string(key_text(second)) + "\" given twice"};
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
  JsonError& error_;
  std::vector<Frame> stack_;
  std::vector<Key> keys_;
  std::string key_bytes_;
  bool pending_member_ = false;
};

}  // namespace

bool JsonValue::is_number() const noexcept {
  return type == Type::Integer || type == Type::Unsigned || type == Type::Real;
}

JsonItems JsonValue::items() const noexcept {
  if (type != Type::Array) return {};
  return {document, offset};
}

JsonObject::JsonObject(const JsonValue& value) : offset_(value.offset) {
  if (value.type != JsonValue::Type::Object) return;
  const JsonDocument& document = *value.document;
  const std::string_view text = document.text();
  std::size_t position = document.skip_space(value.offset + 1);
  while (position < text.size() && text[position] == '"') {
    JsonMember member;
    member.key = document.string_at(position);
    member.key_offset = position;
    // The colon after the key, then the value.
    position = document.skip_space(document.skip_space(string_end(text, position)) + 1);
    member.value = document.value_at(position);
    members_.push_back(member);
    position = document.skip_space(document.value_end(position));
    if (position < text.size() && text[position] == ',') {
      position = document.skip_space(position + 1);
    }
  }
}

const JsonMember* JsonObject::find(std::string_view key) const noexcept {
  const auto found = std::find_if(members_.begin(), members_.end(),
                                  [key](const JsonMember& member) { return member.key == key; });
  return found == members_.end() ? nullptr : &*found;
}

JsonItems::Iterator::Iterator(const JsonDocument* document, std::size_t position)
    : document_(document), position_(position) {
  if (position_ != std::string_view::npos) value_ = document_->value_at(position_);
}

JsonItems::Iterator& JsonItems::Iterator::operator++() {
  const std::string_view text = document_->text();
  std::size_t next = document_->skip_space(document_->value_end(position_));
  if (next < text.size() && text[next] == ',') {
    *this = Iterator(document_, document_->skip_space(next + 1));
  } else {
    *this = Iterator();
  }
  return *this;
}

JsonItems::Iterator JsonItems::begin() const {
  if (document_ == nullptr) return {};
  const std::size_t first = document_->skip_space(offset_ + 1);
  if (first >= document_->text().size() || document_->text()[first] == ']') return {};
  return {document_, first};
}

std::size_t JsonItems::size() const {
  std::size_t count = 0;
  for (Iterator item = begin(); item != end(); ++item) ++count;
  return count;
}

JsonValue JsonItems::operator[](std::size_t index) const {
  Iterator item = begin();
  for (std::size_t i = 0; i < index && item != end(); ++i) ++item;
  return item == end() ? JsonValue{} : *item;
}

JsonValue JsonDocument::root() const { return value_at(root_); }

JsonValue JsonDocument::value_at(std::size_t offset) const {
  JsonValue value;
  value.offset = offset;
  value.document = this;
  const char first = offset < text_.size() ? text_[offset] : '\0';
  switch (first) {
    case '{': value.type = JsonValue::Type::Object; break;
    case '[': value.type = JsonValue::Type::Array; break;
    case '"':
      value.type = JsonValue::Type::String;
      value.text = string_at(offset);
      break;
    case 't':
    case 'f':
      value.type = JsonValue::Type::Boolean;
      value.boolean = first == 't';
      break;
    case 'n': value.type = JsonValue::Type::Null; break;
    default: read_number(text_.substr(offset, value_end(offset) - offset), value); break;
  }
  return value;
}

std::size_t JsonDocument::value_end(std::size_t offset) const noexcept {
  if (offset >= text_.size()) return text_.size();
  const char first = text_[offset];
  if (first == '"') return string_end(text_, offset);
  if (first == '{' || first == '[') return container_end(text_, offset);
  if (first == 't' || first == 'n') return std::min(offset + 4, text_.size());
  if (first == 'f') return std::min(offset + 5, text_.size());
  std::size_t end = offset;
  while (end < text_.size() && is_number_char(text_[end])) ++end;
  return end;
}

std::size_t JsonDocument::skip_space(std::size_t offset) const noexcept {
  while (offset < text_.size() && is_space(text_[offset])) ++offset;
  return offset;
}

std::string_view JsonDocument::string_at(std::size_t offset) const {
  const std::size_t end = string_end(text_, offset);
  const std::string_view raw = text_.substr(offset + 1, end - offset - 2);
  if (raw.find('\\') == std::string_view::npos) return raw;
  return decoded_.emplace_back(decode_escapes(raw));
}

namespace {

// Whether nlohmann_json and the checker accept `text`, shown with its long tokens hidden; where
// they do not, `error` is what they say of the text as it is.
bool check_json(std::string_view text, JsonError& error) {
  const std::vector<HiddenRun> hidden = hidden_runs(text);
  DocumentChecker shown_checker(text, error);
  const ShownText first(text, 0, hidden);
  const ShownText last(text, text.size(), {});
  if (Json::sax_parse(first, last, &shown_checker)) return true;
  if (hidden.empty()) return false;
  DocumentChecker checker(text, error);
  return Json::sax_parse(text, &checker);
}

}  // namespace

bool parse_json(std::string_view text, JsonDocument& document, JsonError& error) {
  // Offsets are kept in 32 bits while the text is checked.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    error = {0, "a JSON text is at most " +
                    std::to_string(std::numeric_limits<std::uint32_t>::max()) + " bytes"};
    return false;
  }
  // The parser takes a NUL byte for the end of the text; what follows must still be refused.
  const std::size_t nul = text.find('\0');
  const std::string_view parsed_text = text.substr(0, nul);
  try {
    if (!check_json(parsed_text, error)) return false;
  } catch (const std::exception& exception) {
    // sax_parse reports its errors to the checker; only running out of memory lands here.
    error = {0, std::string("not JSON: ") + exception.what()};
    return false;
  }
  if (nul != std::string_view::npos) {
    error = {nul, "a NUL byte after the value: only white space may follow it"};
    return false;
  }
  document.text_ = parsed_text;
  document.decoded_.clear();
  document.root_ =
      document.skip_space(parsed_text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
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
