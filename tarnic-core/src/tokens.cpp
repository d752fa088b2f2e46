#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

#include "tarnic/tokens.hpp"
#include "tarnic/internal/tokens.hpp"

namespace tarnic {
namespace {

constexpr ThemeColor black{0, 0, 0};

// Scales the base size in single precision before rounding, as every size token does.
std::int32_t scaled(float k, float u) noexcept { return detail::round_channel(k * u); }

std::array<std::int32_t, 6> derive_radii(float u) noexcept {
  return {scaled(0.65F, u), scaled(0.9F, u), scaled(0.9F, u), scaled(0.5F, u), scaled(0.35F, u), 0};
}

std::array<ShadowToken, 3> derive_shadows(const Palette& palette, float u) noexcept {
  const bool dark = palette.dark;
  const ThemeColor shade = dark ? black : darken(palette.colors[6], 0.35F);
  return {
      ShadowToken{0, scaled(0.375F, u), scaled(0.875F, u), dark ? 0.45F : 0.22F, shade},
      ShadowToken{0, scaled(0.125F, u), scaled(0.375F, u), dark ? 0.35F : 0.18F, shade},
      ShadowToken{0, 0, 0, 0.0F, shade},
  };
}

std::array<std::int32_t, 8> derive_sizes(float u) noexcept {
  return {scaled(1.0F, u),    scaled(0.75F, u),   scaled(0.75F, u),   scaled(0.75F, u),
          scaled(1.875F, u),  scaled(1.0625F, u), scaled(0.8125F, u), scaled(0.6875F, u)};
}

FrameStyle derive_frame_style(const Palette& palette) noexcept {
  const auto& c = palette.colors;
  return {mix(c[5], c[0], 0.25F), lighten(c[2], palette.dark ? 0.22F : 0.6F), c[3], 2};
}

ExtraStyle derive_extra_style(const Palette& palette, float u) noexcept {
  const auto& c = palette.colors;
  return {2.5F, palette.dark ? 0.55F : 0.35F, scaled(0.75F, u), mix(c[5], c[0], 0.35F)};
}

// Both slots are only ever held for the copy or the exchange. The value a write replaces is
// released after the lock, so a palette's destructor never runs while readers wait.
template <typename T>
class GuardedSlot {
 public:
  T read() const {
    const std::shared_lock lock(mutex_);
    return value_;
  }

  void write(T value) {
    const std::unique_lock lock(mutex_);
    value_.swap(value);
  }

 private:
  mutable std::shared_mutex mutex_;
  T value_{};
};

// Constructed on first use, so a static initialiser elsewhere may already ask for the theme.
GuardedSlot<std::optional<Theme>>& override_slot() {
  static GuardedSlot<std::optional<Theme>> slot;
  return slot;
}

GuardedSlot<std::shared_ptr<const Palette>>& palette_slot() {
  static GuardedSlot<std::shared_ptr<const Palette>> slot;
  return slot;
}

// The cache shares ownership of the palette it derived from: while it knows a palette by its
// address, no other palette can be given that address.
struct CachedTheme {
  std::shared_ptr<const Palette> palette;
  Theme theme;
};

// A thread's cache releases its palette when the thread ends. A theme asked for after that, by
// the destructor of another thread-local object, is derived afresh without touching the cache.
thread_local bool cache_destroyed = false;

struct ThemeCache {
  ThemeCache() = default;
  ThemeCache(const ThemeCache&) = delete;
  ThemeCache& operator=(const ThemeCache&) = delete;
  ~ThemeCache() { cache_destroyed = true; }

  std::optional<CachedTheme> entry;
};

thread_local ThemeCache theme_cache;
thread_local std::uint64_t derivations = 0;

Theme derive_counted(const Palette& palette) noexcept {
  ++derivations;
  return derive_theme(palette, 16.0F);
}

// A palette changed in place keeps its theme: the cache compares palette objects, not colours.
Theme cached_theme_for(std::shared_ptr<const Palette> palette) {
  if (cache_destroyed) return derive_counted(*palette);
  std::optional<CachedTheme>& entry = theme_cache.entry;
  if (!entry || entry->palette != palette) {
    const Theme theme = derive_counted(*palette);
    entry = CachedTheme{std::move(palette), theme};
  }
  return entry->theme;
}

}  // namespace

Theme derive_theme(const Palette& palette, float base_size) noexcept {
  const auto& c = palette.colors;
  const float u = base_size > 0.0F ? base_size : 16.0F;
  const detail::SurfaceShades shades = detail::surface_shades(palette);
  Theme theme;
  theme.colors = c;
  theme.base_size = u;
  theme.radius_ratios = {0.65F, 0.9F, 0.5F, 0.35F};
  theme.radii = derive_radii(u);
  theme.shadows = derive_shadows(palette, u);
  theme.surface_hover = shades.hover;
  theme.surface_pressed = shades.pressed;
  theme.surface_raised = shades.raised;
  theme.surface_blend = shades.blend;
  theme.accent_hover = lighten(c[3], 0.14F);
  theme.accent_pressed = darken(c[3], 0.10F);
  theme.line_style = {c[14], c[3], 1};
  theme.frame_style = derive_frame_style(palette);
  theme.sizes = derive_sizes(u);
  theme.readable_colors = derive_readable_colors(palette);
  theme.extra_style = derive_extra_style(palette, u);
  theme.dark = palette.dark;
  return theme;
}

std::optional<Theme> current_theme() {
  if (std::optional<Theme> theme = override_slot().read()) {
    return theme;
  }
  std::shared_ptr<const Palette> palette = palette_slot().read();
  if (!palette) {
    return std::nullopt;
  }
  return cached_theme_for(std::move(palette));
}

std::shared_ptr<const Palette> current_palette() { return palette_slot().read(); }

void set_override_theme(std::optional<Theme> theme) { override_slot().write(std::move(theme)); }

void set_active_palette(std::shared_ptr<const Palette> palette) {
  palette_slot().write(std::move(palette));
}

namespace detail {

std::uint64_t theme_derivations_on_this_thread() noexcept { return derivations; }

}  // namespace detail

}  // namespace tarnic
