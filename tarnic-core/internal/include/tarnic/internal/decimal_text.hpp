#pragma once

// Number texts of the widgets and their messages. Made with std::to_chars where the standard
// library has it for double, and otherwise with snprintf and strtod, which give the same texts: a
// WebAssembly build's libc++ lacks floating-point to_chars, and its texts must not differ.

#include <string>
#include <string_view>

namespace tarnic::detail {

/// `v` with `decimals` (>= 0) digits after the point, correctly rounded from its exact binary
/// value (ties to even); "NaN", "inf" and "-inf" for values that are not finite.
std::string fixed_text(double v, int decimals);

/// The shortest text without an exponent that reads back as `v` ("0.1", "-0", a large integer in
/// all its exact digits); "NaN", "inf" and "-inf" for values that are not finite.
std::string shortest_fixed_text(double v);

/// The shortest text that reads back as `v`, in fixed or exponent form ("1e+22"), whichever is
/// shorter, fixed on a tie: what std::to_chars(first, last, v) writes; "NaN", "inf" and "-inf"
/// for values that are not finite.
std::string shortest_text(double v);
/// The same for a float: the fewest digits that read back as that float.
std::string shortest_text(float v);

/// How reading the text of a number ended.
enum class ReadStatus { Ok, OutOfRange, Invalid };

/// The whole of `text`, a decimal number as std::from_chars reads one ("-1.5e-3", no leading
/// "+"), correctly rounded into `out`: OutOfRange when it overflows or rounds to zero from a
/// value that is not zero, Invalid when not all of `text` is the number; `out` changes only on Ok.
ReadStatus read_real(std::string_view text, double& out);
/// The same for a float.
ReadStatus read_real(std::string_view text, float& out);

/// read_real made with strtod and strtof: what a build without floating-point from_chars uses.
ReadStatus read_real_by_strtod(std::string_view text, double& out);
/// read_real of a float made with strtof.
ReadStatus read_real_by_strtod(std::string_view text, float& out);

/// fixed_text made with snprintf: what a build without floating-point to_chars uses.
std::string fixed_text_by_printf(double v, int decimals);

/// shortest_fixed_text made with snprintf and strtod: what a build without floating-point
/// to_chars uses.
std::string shortest_fixed_text_by_printf(double v);

/// shortest_text made with snprintf and strtod: what a build without floating-point to_chars
/// uses.
std::string shortest_text_by_printf(double v);
/// shortest_text of a float made with snprintf and strtof.
std::string shortest_text_by_printf(float v);

}  // namespace tarnic::detail
