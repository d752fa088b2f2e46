#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tarnic {

/// A design-token colour: three signed channels, nominally 0 to 255. Distinct from the canvas
/// `Rgb`.
struct ThemeColor {
  std::int32_t r = 0;
  std::int32_t g = 0;
  std::int32_t b = 0;

  constexpr ThemeColor() = default;
  constexpr ThemeColor(std::int32_t red, std::int32_t green, std::int32_t blue)
      : r(red), g(green), b(blue) {}

  friend bool operator==(const ThemeColor&, const ThemeColor&) = default;
};

/// Channel-wise blend from `a` (t = 0) to `b` (t = 1); t is limited to [0, 1], and a NaN t gives
/// 0 in every channel.
ThemeColor mix(ThemeColor a, ThemeColor b, float t) noexcept;
/// Moves `c` toward white by t in [0, 1].
ThemeColor lighten(ThemeColor c, float t) noexcept;
/// Moves `c` toward black by t in [0, 1].
ThemeColor darken(ThemeColor c, float t) noexcept;
/// WCAG 2.0 relative luminance in [0, 1]; channels are clamped to [0, 255] first.
float relative_luminance(ThemeColor c) noexcept;
/// WCAG 2.0 contrast ratio in [1, 21], symmetric in its arguments.
float contrast_ratio(ThemeColor a, ThemeColor b) noexcept;
/// `fg` when it reaches a contrast of 4.5 on every background, else the first of 100 steps toward
/// white (`prefer_light`) or black that does, else pure white or black.
ThemeColor ensure_contrast(ThemeColor fg, std::span<const ThemeColor> backgrounds,
                           bool prefer_light) noexcept;
/// Black or white, whichever contrasts more with `background`; a tie gives white.
ThemeColor best_on(ThemeColor background) noexcept;

/// Eighteen base colours and a scheme flag from which a `Theme` is derived.
struct Palette {
  std::string name;
  std::array<ThemeColor, 18> colors{};
  bool dark = false;
};

/// The readable text colours of a palette, checked against its six surface backgrounds.
std::array<ThemeColor, 17> derive_readable_colors(const Palette& palette) noexcept;

struct ShadowToken {
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  std::int32_t blur = 0;
  float opacity = 0.0F;
  ThemeColor color;

  friend bool operator==(const ShadowToken&, const ShadowToken&) = default;
};

struct LineStyle {
  ThemeColor color;
  ThemeColor accent;
  std::int32_t width = 0;

  friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

struct FrameStyle {
  ThemeColor border;
  ThemeColor fill;
  ThemeColor accent;
  std::int32_t width = 0;

  friend bool operator==(const FrameStyle&, const FrameStyle&) = default;
};

struct ExtraStyle {
  float factor = 0.0F;
  float opacity = 0.0F;
  std::int32_t size = 0;
  ThemeColor color;

  friend bool operator==(const ExtraStyle&, const ExtraStyle&) = default;
};

/// A flat set of design tokens derived from a `Palette` and a base size.
struct Theme {
  std::array<ThemeColor, 18> colors{};
  float base_size = 16.0F;
  std::array<float, 4> radius_ratios{};
  std::array<std::int32_t, 6> radii{};
  std::array<ShadowToken, 3> shadows{};
  ThemeColor surface_hover;
  ThemeColor surface_pressed;
  ThemeColor surface_raised;
  ThemeColor surface_blend;
  ThemeColor accent_hover;
  ThemeColor accent_pressed;
  LineStyle line_style;
  FrameStyle frame_style;
  std::array<std::int32_t, 8> sizes{};
  std::array<ThemeColor, 17> readable_colors{};
  ExtraStyle extra_style;
  bool dark = false;

  /// The corner radius token for a widget of this size, limited to half its width and height.
  [[nodiscard]] std::int32_t radius_for(std::int32_t width, std::int32_t height) const noexcept;

  friend bool operator==(const Theme&, const Theme&) = default;
};

/// Derives every token of a theme; a base size that is not greater than 0 (or NaN) means 16.
Theme derive_theme(const Palette& palette, float base_size) noexcept;

/// The active theme: the override if one is set, else the theme derived from the active palette
/// (cached per thread for that palette object), else none.
std::optional<Theme> current_theme();
/// The active palette, if one is set, shared with the slot.
std::shared_ptr<const Palette> current_palette();

/// Sets or clears (`std::nullopt`) the override theme.
void set_override_theme(std::optional<Theme> theme);
/// Sets or clears (nullptr) the active palette. The slot shares ownership of it, and so does the
/// theme cache of each thread that derives from it, until that thread derives from another
/// palette or ends: no palette is freed, nor its address reused, while a theme is cached for it.
void set_active_palette(std::shared_ptr<const Palette> palette);

namespace detail {
/// The shades of a palette's surface colour: the theme's surface tokens and the backgrounds its
/// readable colours are checked against.
struct SurfaceShades {
  ThemeColor hover;
  ThemeColor pressed;
  ThemeColor raised;
  ThemeColor blend;
};
SurfaceShades surface_shades(const Palette& palette) noexcept;
/// The channel rounding rule: nearest, halves away from zero, saturated to int32, NaN to 0.
std::int32_t round_channel(float value) noexcept;
/// Number of themes this thread has derived through `current_theme` (for cache checks).
std::uint64_t theme_derivations_on_this_thread() noexcept;
}  // namespace detail

}  // namespace tarnic
