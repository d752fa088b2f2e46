#pragma once

// The image data as one stream over the IDAT chunks, and the check of the streams made of stored
// deflate blocks, as the core writes them, whose checksum the decoder takes itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

/// Follows the image data chunk by chunk while the walk takes the chunks' CRCs, and finds the
/// payloads of a stream of stored blocks and their Adler-32 in the same pass over the bytes.
class StoredStreamReader {
 public:
  /// The CRC continued over the data of the next IDAT chunk.
  std::uint32_t crc_of(std::uint32_t crc, Bytes data);
  /// The payloads of a stream of stored blocks that ended at the last chunk with the right
  /// Adler-32; nothing for any other stream.
  std::optional<StoredPieces> finish();

 private:
  enum class Part { ZlibHeader, BlockHeader, Payload, Trailer, Ended, NotStored };

  std::uint32_t take_framing(std::uint32_t crc, Bytes& data);
  void framing_complete();

  Part part_ = Part::ZlibHeader;
  std::uint8_t framing_[5] = {};
  std::size_t framing_held_ = 0;
  std::size_t payload_left_ = 0;
  bool last_block_ = false;
  std::uint32_t adler_ = 1;
  StoredPieces stored_;
};

/// Reads the payloads of a stream of stored blocks in order, across the pieces.
class StoredCursor {
 public:
  explicit StoredCursor(const StoredPieces& stored) : pieces_(stored.pieces) {}

  /// The next `count` bytes where they lie in one piece, moving past them; null, without moving,
  /// where they do not.
  const std::uint8_t* contiguous(std::size_t count) {
    skip_ended_pieces();
    if (piece_ == pieces_.size() || pieces_[piece_].size() - at_ < count) return nullptr;
    const std::uint8_t* bytes = pieces_[piece_].data() + at_;
    at_ += count;
    return bytes;
  }

  /// Hands the next `count` bytes to `take` piece by piece, moving past them; the pieces must
  /// hold them.
  template <typename Take>
  void take(std::size_t count, Take&& take) {
    while (count > 0) {
      skip_ended_pieces();
      const std::size_t n = std::min(count, pieces_[piece_].size() - at_);
      take(pieces_[piece_].subspan(at_, n));
      at_ += n;
      count -= n;
    }
  }

 private:
  void skip_ended_pieces() {
    while (piece_ < pieces_.size() && at_ == pieces_[piece_].size()) {
      ++piece_;
      at_ = 0;
    }
  }

  const std::vector<Bytes>& pieces_;
  std::size_t piece_ = 0;
  std::size_t at_ = 0;
};

/// Whether the zlib stream is made of stored blocks only, as the core's files are; for one that
/// is, `fault` tells whether its Adler-32 is wrong.
bool is_stored_stream(Bytes file, const Layout& layout, Status& fault);

}  // namespace tarnic::decoding
