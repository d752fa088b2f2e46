// The PNG decoder.

#include <cstdint>
#include <span>

#include "tarnic/image.hpp"

namespace tarnic {

Status decode_png(std::span<const std::uint8_t> /*bytes*/, Image& out) {
  out = Image{};
  return Status::failure("not built yet");
}

}  // namespace tarnic
