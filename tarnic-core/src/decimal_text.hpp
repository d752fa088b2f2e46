#pragma once

// Number texts of the widgets and their messages. Made with std::to_chars where the standard
// library has it for double, and otherwise with snprintf and strtod, which give the same texts: a
// WebAssembly build's libc++ lacks floating-point to_chars, and its texts must not differ.

#include <string>

namespace tarnic::detail {

/// `v` with `decimals` (>= 0) digits after the point, correctly rounded from its exact binary
/// value (ties to even); "NaN", "inf" and "-inf" for values that are not finite.
std::string fixed_text(double v, int decimals);

/// The shortest text without an exponent that reads back as `v` ("0.1", "-0", a large integer in
/// all its exact digits); "NaN", "inf" and "-inf" for values that are not finite.
std::string shortest_fixed_text(double v);

/// fixed_text made with snprintf: what a build without floating-point to_chars uses.
std::string fixed_text_by_printf(double v, int decimals);

/// shortest_fixed_text made with snprintf and strtod: what a build without floating-point
/// to_chars uses.
std::string shortest_fixed_text_by_printf(double v);

}  // namespace tarnic::detail
