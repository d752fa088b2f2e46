/*
 * Pairs twenty theme names with accent colours in two parallel tables, and looks either up by an
 * index of any value, wrapped to a row.
 */
#include <cstddef>

#include "tarnic/mp3.hpp"

namespace tarnic {
namespace {

/// Row of `index` taken modulo 20 into [0, 20); a negative index counts back from the end.
std::size_t theme_row(std::int32_t index) noexcept {
  // Signed on purpose: with an unsigned count a negative index would be converted before the
  // remainder. Here -1 gives -1 + 20 = 19, the last row.
  const std::int32_t count = static_cast<std::int32_t>(THEME_NAMES.size());
  return static_cast<std::size_t>((index % count + count) % count);
}

}  // namespace

const std::array<std::string_view, 20> THEME_NAMES = {
    "Midnight", "Dracula",  "Nord",   "Monokai", "Tokyo Night", "Catppuccin", "Gruvbox",
    "Solarized", "One Dark", "GitHub Dark", "Vinyl", "Cassette", "Neon",     "Sunset",
    "Forest",   "Ocean",    "Mono",   "Paper",   "Arctic",      "Ember",
};

// Row i belongs to THEME_NAMES[i], so reorder both together.
const std::array<Rgb, 20> THEME_ACCENTS = {
    0x38BDF8, 0xBD93F9, 0x88C0D0, 0xA6E22E, 0x7AA2F7, 0xCBA6F7, 0xFABD2F,
    0x2AA198, 0x61AFEF, 0x58A6FF, 0xF59E0B, 0xFB7185, 0x22D3EE, 0xFB923C,
    0x4ADE80, 0x38BDF8, 0xE5E7EB, 0xD97706, 0xA5F3FC, 0xF87171,
};

std::string_view theme_name(std::int32_t index) noexcept { return THEME_NAMES[theme_row(index)]; }

Rgb theme_accent(std::int32_t index) noexcept { return THEME_ACCENTS[theme_row(index)]; }

}  // namespace tarnic
