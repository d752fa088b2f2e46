/*
 * Keeps the pressed state between a button's press and release, counting a click when button 1
 * comes up inside a pressed widget.
 */
#include "tarnic/mp3.hpp"

namespace tarnic {

bool handle_press(WidgetCore& core, std::int32_t px, std::int32_t py, std::int32_t button) {
  if (!core.enabled || !core.contains(px, py)) return false;
  core.focused = true;
  if (button == 1) core.pressed = true;
  return true;
}

bool handle_release(WidgetCore& core, std::uint32_t& clicks, std::int32_t px, std::int32_t py,
                    std::int32_t button) {
  const bool was_pressed = core.pressed;
  // Cleared whichever button comes up, inside or outside.
  core.pressed = false;
  if (button == 1 && was_pressed && core.contains(px, py)) ++clicks;  // unsigned: wraps at 2^32
  return was_pressed;
}

}  // namespace tarnic
