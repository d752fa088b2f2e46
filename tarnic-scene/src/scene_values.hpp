#pragma once

// How scene files write the values of fields: reals, colours, texts, and the limits of a canvas.
// Shared by the reader and the writer so that the two agree.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarnic/canvas.hpp"
#include "tarnic/tokens.hpp"

namespace tarnic::detail {

/// A canvas side is 1 to this many pixels: a 16384 x 16384 canvas takes 1 GiB.
inline constexpr std::int32_t kMaxCanvasSide = 16384;

/// A drag of a scene file plays at most this many motions.
inline constexpr std::int32_t kMaxDragSteps = 1000;

/// A scene file is at most this many bytes (16 MiB): reading one costs memory in proportion.
inline constexpr std::size_t kMaxSceneBytes = std::size_t{1} << 24;

/// A scene plays at most this many events, a click counting its press and release and a drag its
/// press, motions and release.
inline constexpr std::size_t kMaxSceneEvents = 1000000;

/// The shortest text that reads back as `value`: a JSON number, or "nan", "inf", "-inf" in
/// quotes. Negative zero keeps its sign as "-0.0".
std::string format_real(double value);
/// The same for a 32-bit float, shortest for the float.
std::string format_float(float value);
/// "#RRGGBB", or "#AARRGGBB" when the top byte is not zero, in quotes.
std::string format_colour(Rgb colour);
/// A palette colour: "#RRGGBB" in quotes when every channel is in [0, 255], else "[r, g, b]".
std::string format_theme_colour(ThemeColor colour);
/// `text` as a JSON string. Bytes that are not UTF-8 become U+FFFD: JSON cannot carry them.
std::string quote(std::string_view text);

/// The code point of `text` when it is exactly one UTF-8 encoded character, or nothing.
std::optional<std::uint32_t> single_code_point(std::string_view text) noexcept;
/// The UTF-8 bytes of `code`, or nothing for a surrogate or a value beyond U+10FFFF.
std::optional<std::string> encode_utf8(std::uint32_t code);

/// The colour `text` spells as "#RRGGBB" or "#AARRGGBB" (either case), or nothing.
std::optional<Rgb> parse_colour(std::string_view text) noexcept;

}  // namespace tarnic::detail
