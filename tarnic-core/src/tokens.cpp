// placeholder until the token module lands: a plain override slot and no palette.
#include "tarnic/tokens.hpp"

namespace tarnic {
namespace {
std::optional<Theme>& override_slot() {
  static std::optional<Theme> slot;
  return slot;
}
}  // namespace
std::optional<Theme> current_theme() { return override_slot(); }
const Palette* current_palette() { return nullptr; }
void set_override_theme(std::optional<Theme> theme) { override_slot() = std::move(theme); }
void set_active_palette(const Palette*) {}
}  // namespace tarnic
