// The one backslash escaper of the reports, traces and files.

#include "tarnic/internal/escape.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnic::detail {
namespace {

// The letter after the backslash of a named escape; 0 for a byte without one.
char named_letter(unsigned char byte) noexcept {
  switch (byte) {
    case '"': return '"';
    case '\\': return '\\';
    case '\n': return 'n';
    case '\t': return 't';
    case '\r': return 'r';
    // The digit '0', not the value 0, so a NUL byte still counts as having a letter.
    case '\0': return '0';
    case '\b': return 'b';
    case '\f': return 'f';
    default: return 0;
  }
}

// At least `digits` hex digits of `value`, more where it needs them.
void append_hex(std::string& out, unsigned value, std::size_t digits, bool upper) {
  const std::string_view alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Two hex digits per byte of `unsigned`, so the largest value fits.
  char text[2 * sizeof value];
  std::size_t length = 0;
  // The digits come out lowest first and are appended in reverse below. Testing after the step
  // gives zero one digit.
  do {
    text[length++] = alphabet[value & 0xFu];
    value >>= 4;
  } while (value != 0);
  // The subtraction is unsigned and would wrap when the value has more digits than asked for.
  out.append(digits > length ? digits - length : 0, '0');
  while (length > 0) out += text[--length];
}

}  // namespace

void append_code(std::string& out, unsigned code, CodeForm form) {
  switch (form) {
    case CodeForm::HexByte:
      out += "\\x";
      return append_hex(out, code, 2, false);
    case CodeForm::BracedCode:
      out += "\\u{";
      append_hex(out, code, 1, false);
      out += '}';
      return;
    case CodeForm::LowerCode4:
      out += "\\u";
      return append_hex(out, code, 4, false);
    case CodeForm::UpperCode4:
      out += "\\u";
      return append_hex(out, code, 4, true);
  }
}

// On false `out` is untouched and the caller appends the byte itself.
bool append_escape(std::string& out, unsigned char byte, const EscapeStyle& style) {
  // A newline that `style.named` lacks falls through to its code, while a quote or backslash it
  // lacks stays as it is.
  if (const char letter = named_letter(byte);
      letter != 0 && style.named.find(static_cast<char>(byte)) != std::string_view::npos) {
    out += '\\';
    out += letter;
    return true;
  }
  // Bytes from 0x80 up also stay, so UTF-8 sequences pass through whole.
  if (byte >= 0x20 && !(byte == 0x7F && style.delete_is_control)) return false;
  append_code(out, byte, style.codes);
  return true;
}

std::string escaped(std::string_view text, const EscapeStyle& style) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (!append_escape(out, static_cast<unsigned char>(c), style)) out += c;
  }
  return out;
}

}  // namespace tarnic::detail
