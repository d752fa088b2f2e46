#pragma once

/// \file
/// Design tokens: theme colours and their arithmetic, palettes, the `Theme` derived from a palette,
/// and the process-wide active theme.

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
  /// Red; stored as given, even outside 0 to 255.
  std::int32_t r = 0;
  /// Green; stored as given.
  std::int32_t g = 0;
  /// Blue; stored as given.
  std::int32_t b = 0;

  /// Black.
  constexpr ThemeColor() = default;
  /// The three channels as given, unclamped.
  constexpr ThemeColor(std::int32_t red, std::int32_t green, std::int32_t blue)
      : r(red), g(green), b(blue) {}

  /// Equal when all three channels are.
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
  /// A name for the host; nothing derived from the palette reads it.
  std::string name;
  /// c0 to c17: background, primary text, surface, accent, a second background, line colour,
  /// secondary text, three further text colours (c7 to c9), and eight colours (c10 to c17) that
  /// the theme only carries.
  std::array<ThemeColor, 18> colors{};
  /// Set for a dark colour scheme.
  bool dark = false;
};

/// The readable text colours of a palette, checked against its six surface backgrounds.
std::array<ThemeColor, 17> derive_readable_colors(const Palette& palette) noexcept;

/// A drop shadow token: offset, blur, opacity and colour.
struct ShadowToken {
  /// Rightward offset in pixels.
  std::int32_t offset_x = 0;
  /// Downward offset in pixels.
  std::int32_t offset_y = 0;
  /// Blur radius in pixels.
  std::int32_t blur = 0;
  /// 0 (invisible) to 1 (opaque).
  float opacity = 0.0F;
  /// The shadow's colour.
  ThemeColor color;

  /// Equal when every field is.
  friend bool operator==(const ShadowToken&, const ShadowToken&) = default;
};

/// The style of divider lines.
struct LineStyle {
  /// The line colour: the palette's c14.
  ThemeColor color;
  /// The accent: the palette's c3.
  ThemeColor accent;
  /// Width in pixels: 1.
  std::int32_t width = 0;

  /// Equal when every field is.
  friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

/// The style of framed panels.
struct FrameStyle {
  /// The palette's line colour c5 blended a quarter of the way toward the background c0.
  ThemeColor border;
  /// The surface c2 lightened.
  ThemeColor fill;
  /// The accent: the palette's c3.
  ThemeColor accent;
  /// Border width in pixels: 2.
  std::int32_t width = 0;

  /// Equal when every field is.
  friend bool operator==(const FrameStyle&, const FrameStyle&) = default;
};

/// A further style token that themes carry and no widget of this library reads.
struct ExtraStyle {
  /// 2.5.
  float factor = 0.0F;
  /// 0.55 for a dark palette, 0.35 for a light one.
  float opacity = 0.0F;
  /// Three quarters of the base size, in pixels.
  std::int32_t size = 0;
  /// The palette's line colour c5 blended 35 % of the way toward the background c0.
  ThemeColor color;

  /// Equal when every field is.
  friend bool operator==(const ExtraStyle&, const ExtraStyle&) = default;
};

/// A flat set of design tokens derived from a `Palette` and a base size.
struct Theme {
  /// The palette's eighteen colours, in order.
  std::array<ThemeColor, 18> colors{};
  /// The size unit u that radii, shadows and sizes scale with, in pixels.
  float base_size = 16.0F;
  /// 0.65, 0.9, 0.5 and 0.35: the radii as fractions of the base size.
  std::array<float, 4> radius_ratios{};
  /// Corner radii in pixels: 10, 14, 14, 8, 6 and 0 at base size 16.
  std::array<std::int32_t, 6> radii{};
  /// Two drop shadows, the larger first, and a third without offset, blur or opacity.
  std::array<ShadowToken, 3> shadows{};
  /// The surface c2 lightened, for a hovered widget.
  ThemeColor surface_hover;
  /// The surface c2 darkened, for a pressed widget.
  ThemeColor surface_pressed;
  /// The surface blended toward the background, then lightened, for raised panels.
  ThemeColor surface_raised;
  /// The background c0 blended 35 % of the way toward the surface c2.
  ThemeColor surface_blend;
  /// The accent c3 lightened by 0.14.
  ThemeColor accent_hover;
  /// The accent c3 darkened by 0.10.
  ThemeColor accent_pressed;
  /// The divider line style.
  LineStyle line_style;
  /// The framed panel style.
  FrameStyle frame_style;
  /// Size steps in pixels: 16, 12, 12, 12, 30, 17, 13 and 11 at base size 16.
  std::array<std::int32_t, 8> sizes{};
  /// `derive_readable_colors` of the palette.
  std::array<ThemeColor, 17> readable_colors{};
  /// The further style token.
  ExtraStyle extra_style;
  /// The palette's scheme flag.
  bool dark = false;

  /// The corner radius token for a widget of this size, limited to half its width and height.
  [[nodiscard]] std::int32_t radius_for(std::int32_t width, std::int32_t height) const noexcept;

  /// Equal when every token is.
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

}  // namespace tarnic
