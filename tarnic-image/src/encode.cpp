// The PNG encoder: stored, fast and best compression.

#include <cstdint>
#include <vector>

#include "tarnic/image.hpp"
#include "tarnic/options.hpp"

namespace tarnic {

std::vector<std::uint8_t> encode_png(const Canvas& canvas, const PngOptions& /*options*/) {
  return detail::encode_png(canvas);
}

}  // namespace tarnic
