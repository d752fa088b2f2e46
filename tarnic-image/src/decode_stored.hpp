#pragma once

// The image data as one stream over the IDAT chunks, and the check of the streams made of stored
// deflate blocks, as the core writes them, whose checksum the decoder takes itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "decode_chunks.hpp"
#include "tarnic/status.hpp"

namespace tarnic::decoding {

/// "the IDAT chunks from byte B to E", the way faults of the image data are placed.
std::string image_data_place(const Layout& layout);

// The data of the IDAT chunks, which the walk found whole and next to each other, as one stream.
class ImageData {
 public:
  ImageData(Bytes file, const Layout& layout)
      : file_(file), next_chunk_(layout.image_data_begin), end_(layout.image_data_end) {}

  // Hands the next `count` bytes to `take` in pieces that each lie in one chunk; false when the
  // stream holds fewer.
  template <typename Take>
  bool take(std::size_t count, Take&& take) {
    while (count > 0) {
      if (left_ == 0 && !enter_next_chunk()) return false;
      const std::size_t piece = std::min(count, left_);
      take(file_.subspan(at_, piece));
      at_ += piece;
      left_ -= piece;
      count -= piece;
    }
    return true;
  }

  bool read(std::uint8_t* out, std::size_t count) {
    return take(count, [&out](Bytes piece) { out = std::copy(piece.begin(), piece.end(), out); });
  }

  bool at_end() {
    while (left_ == 0) {
      if (!enter_next_chunk()) return true;
    }
    return false;
  }

 private:
  bool enter_next_chunk() {
    if (next_chunk_ >= end_) return false;
    left_ = big_endian(file_.data() + next_chunk_);
    at_ = next_chunk_ + 8;
    next_chunk_ = at_ + left_ + 4;
    return true;
  }

  Bytes file_;
  std::size_t next_chunk_;
  std::size_t end_;
  std::size_t at_ = 0;
  std::size_t left_ = 0;
};

/// Whether the zlib stream is made of stored blocks only, as the core's files are; for one that
/// is, `fault` tells whether its Adler-32 is wrong.
bool is_stored_stream(Bytes file, const Layout& layout, Status& fault);

}  // namespace tarnic::decoding
