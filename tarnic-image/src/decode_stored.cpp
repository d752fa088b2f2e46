// The image data as one stream, and the streams of stored blocks.

#include "decode_stored.hpp"

#include <cstdint>
#include <string>

#include "tarnic/internal/checksum.hpp"

namespace tarnic::decoding {
namespace {

bool is_zlib_header(const std::uint8_t (&header)[2]) {
  const bool deflate = (header[0] & 0x0F) == 8 && (header[0] >> 4) <= 7;
  const bool preset_dictionary = (header[1] & 0x20) != 0;
  return deflate && !preset_dictionary && (header[0] * 256 + header[1]) % 31 == 0;
}

}  // namespace

std::string image_data_place(const Layout& layout) {
  return "the IDAT chunks from byte " + std::to_string(layout.image_data_begin) + " to " +
         std::to_string(layout.image_data_end);
}

// The bytes of a stored stream lie in the file, so its checksum is taken here, with the core's
// fast one, and libspng is spared taking it again.
bool is_stored_stream(Bytes file, const Layout& layout, Status& fault) {
  ImageData data(file, layout);
  std::uint8_t header[2];
  if (!data.read(header, 2) || !is_zlib_header(header)) return false;
  std::uint32_t adler = 1;
  const auto sum = [&adler](Bytes piece) { adler = detail::adler32_update(adler, piece); };
  for (bool last = false; !last;) {
    std::uint8_t block[5];
    if (!data.read(block, 5) || (block[0] & 0x06) != 0) return false;
    last = (block[0] & 1) != 0;
    const std::uint32_t length = block[1] | std::uint32_t{block[2]} << 8;
    const std::uint32_t complement = block[3] | std::uint32_t{block[4]} << 8;
    if ((length ^ complement) != 0xFFFF || !data.take(length, sum)) return false;
  }
  std::uint8_t trailer[4];
  if (!data.read(trailer, 4) || !data.at_end()) return false;
  if (const std::uint32_t stored = big_endian(trailer); stored != adler) {
    fault = Status::failure("broken zlib stream in " + image_data_place(layout) +
                            ": Adler-32 stored " + hex(stored) + ", computed " + hex(adler));
  }
  return true;
}

}  // namespace tarnic::decoding
