/*
 * Blends theme colours and derives from a palette a set of colours adjusted to read on its
 * surfaces. Blending works per channel in floats and returns to integers through round_channel;
 * lighten and darken are blends towards white and black. Contrast goes from channel values through
 * a table of linear values to luminance, then to the WCAG ratio. derive_readable_colors joins the
 * two: surface_shades supplies backgrounds, and ensure_contrast shifts a colour until it reads on
 * them.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "tarnic/tokens.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/internal/rounding.hpp"
#include "tarnic/internal/tokens.hpp"

namespace tarnic {
namespace {

constexpr ThemeColor black{0, 0, 0};
constexpr ThemeColor white{255, 255, 255};
constexpr float min_contrast = 4.5F;

// A NaN amount survives the limiting and turns every channel into 0.
float limit_unit(float t) noexcept { return std::clamp(t, 0.0F, 1.0F); }

// The difference is taken in 64 bits so that channels far outside 0..255 cannot overflow.
std::int32_t mix_channel(std::int32_t a, std::int32_t b, float t) noexcept {
  const auto difference = static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a);
  return detail::round_channel(static_cast<float>(difference) * t + static_cast<float>(a));
}

float linear_of_byte(std::int32_t byte) noexcept {
  const float s = static_cast<float>(byte) / 255.0F;
  // Bytes 0 to 10 take the straight segment: 10 / 255 is 0.0392 and 11 / 255 is 0.0431.
  if (s <= 0.03928F) {
    return s / 12.92F;
  }
  return detail::pow((s + 0.055F) / 1.055F, 2.4F);
}

// Every channel is limited to 0..255 first, so the 256 linear values are worked out once: deriving
// a palette's readable colours asks for thousands of them.
float linear_channel(std::int32_t value) noexcept {
  static const std::array<float, 256> linear = [] {
    std::array<float, 256> values{};
    for (std::size_t byte = 0; byte < values.size(); ++byte) {
      values[byte] = linear_of_byte(static_cast<std::int32_t>(byte));
    }
    return values;
  }();
  return linear[static_cast<std::size_t>(std::clamp(value, 0, 255))];
}

// NaN compares false, so a ratio that is not a number fails.
bool readable_on_all(ThemeColor fg, std::span<const ThemeColor> backgrounds) noexcept {
  return std::all_of(backgrounds.begin(), backgrounds.end(), [fg](ThemeColor background) {
    return contrast_ratio(fg, background) >= min_contrast;
  });
}

}  // namespace

namespace detail {

std::int32_t round_channel(float value) noexcept {
  // Has to precede the cast: a NaN would pass both range tests below, and converting it to an
  // integer is undefined.
  if (std::isnan(value)) {
    return 0;
  }
  const float rounded = round_half_away(value);
  // 2^31 is exactly representable; every float below it and at or above -2^31 fits in int32.
  if (rounded >= 2147483648.0F) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded < -2147483648.0F) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

SurfaceShades surface_shades(const Palette& palette) noexcept {
  const auto& c = palette.colors;
  const float hover = palette.dark ? 0.10F : 0.35F;
  const float pressed = palette.dark ? 0.06F : 0.04F;
  return {
      .hover = lighten(c[2], hover),
      .pressed = darken(c[2], pressed),
      .raised = lighten(mix(c[0], c[2], 0.55F), hover / 2.0F),
      .blend = mix(c[0], c[2], 0.35F),
  };
}

}  // namespace detail

ThemeColor mix(ThemeColor a, ThemeColor b, float t) noexcept {
  const float u = limit_unit(t);
  return {mix_channel(a.r, b.r, u), mix_channel(a.g, b.g, u), mix_channel(a.b, b.b, u)};
}

ThemeColor lighten(ThemeColor c, float t) noexcept { return mix(c, white, t); }

ThemeColor darken(ThemeColor c, float t) noexcept { return mix(c, black, t); }

float relative_luminance(ThemeColor c) noexcept {
  return (0.2126F * linear_channel(c.r) + 0.7152F * linear_channel(c.g)) +
         0.0722F * linear_channel(c.b);
}

float contrast_ratio(ThemeColor a, ThemeColor b) noexcept {
  const float la = relative_luminance(a);
  const float lb = relative_luminance(b);
  // The 0.05 keeps the divisor above zero: white against black gives 1.05 / 0.05 = 21, equal
  // colours give 1.
  return (std::max(la, lb) + 0.05F) / (std::min(la, lb) + 0.05F);
}

// Returns fg untouched if it already passes, as it does for an empty span. Otherwise the first 1%
// step towards the target that passes on every background wins, which keeps the result near fg.
ThemeColor ensure_contrast(ThemeColor fg, std::span<const ThemeColor> backgrounds,
                           bool prefer_light) noexcept {
  if (readable_on_all(fg, backgrounds)) {
    return fg;
  }
  const ThemeColor target = prefer_light ? white : black;
  for (int k = 1; k <= 100; ++k) {
    const float step = std::min(1.0F, static_cast<float>(k) / 100.0F);
    // Mixed from fg itself, not from the previous candidate, so channel rounding does not build
    // up.
    const ThemeColor candidate = mix(fg, target, step);
    if (readable_on_all(candidate, backgrounds)) {
      return candidate;
    }
  }
  // Step 100 already tried the target itself, so a result from here is below 4.5 on some
  // background.
  return target;
}

// A tie goes to white. The better ratio is at least the square root of 21, about 4.58, so the pick
// clears min_contrast without a search.
ThemeColor best_on(ThemeColor background) noexcept {
  return contrast_ratio(black, background) > contrast_ratio(white, background) ? black : white;
}

// The result is positional: moving an entry gives its colour to another role.
std::array<ThemeColor, 17> derive_readable_colors(const Palette& palette) noexcept {
  const auto& c = palette.colors;
  const detail::SurfaceShades shades = detail::surface_shades(palette);
  const std::array<ThemeColor, 6> surfaces{c[0],          c[2],          shades.hover,
                                           shades.pressed, shades.raised, shades.blend};
  const bool light = palette.dark;
  const auto readable = [&](ThemeColor fg) { return ensure_contrast(fg, surfaces, light); };
  const std::array<ThemeColor, 1> second_background{c[4]};
  return {
      c[0],
      c[2],
      c[0],
      c[0],
      readable(c[1]),
      readable(c[6]),
      c[5],
      c[3],
      readable(c[3]),
      best_on(c[3]),
      c[3],
      best_on(c[3]),
      c[4],
      ensure_contrast(c[1], second_background, light),
      readable(c[7]),
      readable(c[8]),
      readable(c[9]),
  };
}

}  // namespace tarnic
