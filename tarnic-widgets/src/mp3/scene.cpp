// placeholder until the audio scene lands.
#include "tarnic/mp3.hpp"

namespace tarnic {
Scene build_mp3_scene() { return {}; }
}  // namespace tarnic
