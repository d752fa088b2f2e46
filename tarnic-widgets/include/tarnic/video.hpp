#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {

// ---------------------------------------------------------------------------------------------
// Video widgets: tile, transport bar, volume slider, speed dial and badges.

// @@VIDEO-I@@ (widget declarations of this family go above this line)




// ---------------------------------------------------------------------------------------------
// Video widgets: playlist row, seek bar, chapter marker, grid cell, theme swatch, layout switcher;
// the video and combined scenes.

// @@VIDEO-II@@ (widget declarations of this family go above this line)



// ---------------------------------------------------------------------------------------------
// Scenes.

/// The video scene: 12 widgets for a 1024 x 640 canvas, in paint order.
Scene build_video_scene();
/// Both widget sets together: 26 widgets for a 1536 x 960 canvas, in paint order.
Scene build_combined_scene();

}  // namespace tarnic
