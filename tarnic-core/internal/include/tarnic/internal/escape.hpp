#pragma once

// Backslash escapes of the bytes of a text, for the reports, traces and files that show a text
// byte for byte. The formats differ only in which bytes get a named escape, how a control code is
// written and whether DEL counts as a control.

#include <string>
#include <string_view>

namespace tarnic::detail {

/// How a control code is written.
enum class CodeForm {
  HexByte,     ///< `\x1f`: two lower-case hex digits
  BracedCode,  ///< `\u{1f}`: as few lower-case hex digits as the code needs, in braces
  LowerCode4,  ///< `\u001f`: four lower-case hex digits
  UpperCode4,  ///< `\u001F`: four upper-case hex digits
};

/// Which bytes a format escapes, and how.
struct EscapeStyle {
  /// The bytes written as a backslash and a letter or themselves: any of `"`, `\`, newline (n),
  /// tab (t), carriage return (r), NUL (0), backspace (b) and form feed (f).
  std::string_view named;
  CodeForm codes = CodeForm::HexByte;
  /// Whether DEL (0x7F) is escaped like the control bytes below 0x20.
  bool delete_is_control = true;
};

/// Appends the escape of `byte` and answers true, or appends nothing and answers false for a byte
/// that shows as itself: one neither in `style.named` nor a control byte.
bool append_escape(std::string& out, unsigned char byte, const EscapeStyle& style);

/// Appends `code` written in `form`, for a control code a caller finds beyond single bytes.
void append_code(std::string& out, unsigned code, CodeForm form);

/// `text` with every byte `append_escape` escapes replaced by its escape.
std::string escaped(std::string_view text, const EscapeStyle& style);

}  // namespace tarnic::detail
