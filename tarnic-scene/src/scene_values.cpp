/*
 * Converts scene values to JSON text and reads colours and single characters back from text. The
 * format functions and quote return complete JSON values, with quotes where the value is a string.
 * quote and single_code_point share one strict UTF-8 decoder yet treat bad bytes differently: the
 * first replaces them, the second refuses the text. The functions keep no state, and the readers
 * report failure through an empty optional.
 */
#include "scene_values.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "tarnic/internal/decimal_text.hpp"
#include "tarnic/internal/escape.hpp"

namespace tarnic::detail {
namespace {

// Being a template keeps a float a float: 0.1f widened to double would be 0.10000000149011612. The
// tests come first because JSON has no literal for NaN or infinity, so those become strings.
template <typename Number>
std::string format_number(Number value) {
  if (std::isnan(value)) return "\"nan\"";
  if (std::isinf(value)) return value > 0 ? "\"inf\"" : "\"-inf\"";
  // JSON's "-0" is an integer and reads back as 0: a fraction keeps the sign.
  if (value == 0 && std::signbit(value)) return "-0.0";
  return detail::shortest_text(value);
}

struct Utf8Sequence {
  std::size_t length = 0;  // 0: not a valid sequence
  std::uint32_t code = 0;
};

// The valid UTF-8 sequence at the start of `text`, or a length of 0.
Utf8Sequence utf8_sequence(std::string_view text) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unchecked, so `text` must not be empty; both callers see to that.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  std::uint32_t code = 0;
  // 0xC0 and 0xC1 are left out, as they could only start overlong forms of codes below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return {};
    // Each further byte adds six bits: E2 82 AC starts with 0x2, then gives 0x82 and 0x20AC.
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return {};
  return {length, code};
}

// JSON's escapes: DEL is no control there.
constexpr EscapeStyle kJsonEscapes{"\"\\\n\t\r\b\f", CodeForm::UpperCode4, false};

int hex_digit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string format_real(double value) { return format_number(value); }
std::string format_float(float value) { return format_number(value); }

std::string format_colour(Rgb colour) {
  std::array<char, 16> text{};
  // A zero top byte is dropped: 0x00FF0000 is written as `#FF0000`, which parse_colour reads back
  // as the same value.
  if (colour > 0xFFFFFFu) {
    std::snprintf(text.data(), text.size(), "\"#%08X\"", static_cast<unsigned>(colour));
  } else {
    std::snprintf(text.data(), text.size(), "\"#%06X\"", static_cast<unsigned>(colour));
  }
  return text.data();
}

std::string format_theme_colour(ThemeColor colour) {
  const auto in_byte = [](std::int32_t channel) { return channel >= 0 && channel <= 255; };
  // One channel outside a byte puts all three in the list form, so red 300 gives `[300, 0, 0]`;
  // shifted into a colour it would spill over its neighbours.
  if (in_byte(colour.r) && in_byte(colour.g) && in_byte(colour.b)) {
    const auto rgb = (static_cast<Rgb>(colour.r) << 16) | (static_cast<Rgb>(colour.g) << 8) |
                     static_cast<Rgb>(colour.b);
    return format_colour(rgb);
  }
  return "[" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
         std::to_string(colour.b) + "]";
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8_sequence(text.substr(i)).length;
    if (length == 0) {
      // Only one byte is skipped, so a valid character right after a bad byte is kept.
      out += "\\uFFFD";
      ++i;
    } else if (append_escape(out, byte, kJsonEscapes)) {
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out + "\"";
}

std::optional<std::uint32_t> single_code_point(std::string_view text) noexcept {
  if (text.empty()) return std::nullopt;
  const Utf8Sequence sequence = utf8_sequence(text);
  // A bad sequence has length 0, which no non-empty text matches, so this one test refuses both
  // bad bytes and text left over.
  if (sequence.length != text.size()) return std::nullopt;
  return sequence.code;
}

// Refuses the same codes as utf8_sequence, so whatever it encodes can be decoded again.
std::optional<std::string> encode_utf8(std::uint32_t code) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
  const auto byte = [](std::uint32_t bits) { return static_cast<char>(bits); };
  if (code < 0x80) return std::string(1, byte(code));
  if (code < 0x800) return std::string{byte(0xC0 | (code >> 6)), byte(0x80 | (code & 0x3F))};
  if (code < 0x10000) {
    return std::string{byte(0xE0 | (code >> 12)), byte(0x80 | ((code >> 6) & 0x3F)),
                       byte(0x80 | (code & 0x3F))};
  }
  return std::string{byte(0xF0 | (code >> 18)), byte(0x80 | ((code >> 12) & 0x3F)),
                     byte(0x80 | ((code >> 6) & 0x3F)), byte(0x80 | (code & 0x3F))};
}

std::optional<Rgb> parse_colour(std::string_view text) noexcept {
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  Rgb colour = 0;
  for (const char c : text.substr(1)) {
    const int digit = hex_digit(c);
    if (digit < 0) return std::nullopt;
    colour = (colour << 4) | static_cast<Rgb>(digit);
  }
  return colour;
}

}  // namespace tarnic::detail
