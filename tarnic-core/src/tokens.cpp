// placeholder until the token module lands: no theme is ever active.
#include "tarnic/tokens.hpp"

namespace tarnic {
std::optional<Theme> current_theme() { return std::nullopt; }
const Palette* current_palette() { return nullptr; }
}  // namespace tarnic
