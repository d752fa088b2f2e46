// placeholder until the video scenes land.
#include "tarnic/video.hpp"

namespace tarnic {
Scene build_video_scene() { return {}; }
Scene build_combined_scene() { return {}; }
}  // namespace tarnic
