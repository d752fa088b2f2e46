/*
 * Escapes text for markup, JSON and URLs, keeping no state between calls. The markup and JSON
 * forms share one loop that walks the text by UTF-8 sequence and hands each ordinary ASCII
 * character to a callback with the format's own replacements. URLs are encoded byte by byte
 * instead, with no check that the bytes are valid UTF-8.
 */
#include "report_text.hpp"

#include <cstddef>
#include <cstdint>

namespace tarnic::tool {
namespace {

constexpr std::string_view kHex = "0123456789abcdef";

// `backslash` as the format writes one.
void append_hex_escape(std::string& out, unsigned char byte, std::string_view backslash) {
  out += backslash;
  out += 'x';
  out += kHex[byte >> 4U];
  out += kHex[byte & 0xFU];
}

// The length of the valid UTF-8 sequence at `at`, or 0 where the byte starts none (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t sequence_length(std::string_view text, std::size_t at) {
  // Converted to unsigned because a plain char may be signed, and bytes from 0x80 would then
  // compare as negative.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  // C0 and C1 could only start overlong forms, and 80 to BF only continue a sequence, so these
  // leads fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07U;
  } else {
    return 0;
  }
  // Checked before any further byte is read, so a sequence cut off at the end of the text never
  // reads past it.
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0U) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, with length
    // 3.
    code = (code << 6U) | (byte(k) & 0x3FU);
  }
  // E0 80 80 has the right shape but decodes to 0, below the 0x800 that needs three bytes, and is
  // refused.
  const std::uint32_t smallest = length == 3 ? 0x800 : (length == 4 ? 0x10000 : 0x80);
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Calls `plain(c)` for each byte that shows as itself, and escapes the others as \xNN.
template <typename Plain>
std::string escape_each(std::string_view text, std::string_view backslash, Plain plain) {
  std::string out;
  out.reserve(text.size());
  // Each branch moves on by at least one byte. A bad byte takes up only itself, so valid text
  // right after it is kept.
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = sequence_length(text, at);
    const bool control = byte < 0x20 ? byte != '\t' && byte != '\n' : byte == 0x7F;
    if (length == 0 || control) {
      append_hex_escape(out, byte, backslash);
      ++at;
    } else if (length == 1) {
      plain(out, text[at]);
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace

std::string markup_text(std::string_view text) {
  return escape_each(text, "\\", [](std::string& out, char c) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  });
}

std::string json_string(std::string_view text) {
  // JSON knows no \x escape, so the backslash is doubled; a parser then gives back the same \xNN
  // that the markup shows.
  return '"' + escape_each(text, "\\\\", [](std::string& out, char c) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }) + '"';
}

std::string url_path(std::string_view path) {
  std::string out;
  for (const char c : path) {
    // Unsigned, so that the shift below gives an index from 0 to 15.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
    if (unreserved) {
      out += c;
    } else {
      // A space becomes %20, and the two bytes C3 A9 become %C3%A9.
      out += '%';
      out += "0123456789ABCDEF"[byte >> 4U];
      out += "0123456789ABCDEF"[byte & 0xFU];
    }
  }
  return out;
}

}  // namespace tarnic::tool
