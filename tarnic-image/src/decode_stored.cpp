// The image data as one stream, and the streams of stored blocks.

#include "decode_stored.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "tarnic/internal/checksum.hpp"

namespace tarnic::decoding {
namespace {

// Recognises zlib streams made only of stored blocks, in two ways that apply the same tests to the
// framing. StoredStreamReader is pushed the IDAT data in file order through crc_of, a state
// machine that returns the CRC while it gathers views of the payloads, and finish then gives up
// those views if the stream ended properly. is_stored_stream instead pulls the bytes through
// ImageData after the walk. They differ on a wrong Adler-32: the reader yields nothing, while
// is_stored_stream reports a fault.
bool is_zlib_header(const std::uint8_t (&header)[2]) {
  const bool deflate = (header[0] & 0x0F) == 8 && (header[0] >> 4) <= 7;
  const bool preset_dictionary = (header[1] & 0x20) != 0;
  // The two bytes, read as a big-endian number, must divide by 31: 0x78 0x01 is 30721 = 31 * 991
  // and passes.
  return deflate && !preset_dictionary && (header[0] * 256 + header[1]) % 31 == 0;
}

}  // namespace

std::string image_data_place(const Layout& layout) {
  return "the IDAT chunks from byte " + std::to_string(layout.image_data_begin) + " to " +
         std::to_string(layout.image_data_end);
}

namespace {

std::size_t framing_bytes(bool zlib_header, bool block_header) {
  if (zlib_header) return 2;
  return block_header ? 5 : 4;
}

}  // namespace

std::uint32_t StoredStreamReader::crc_of(std::uint32_t crc, Bytes data) {
  while (!data.empty()) {
    switch (part_) {
      case Part::NotStored:
        // No state leads out of NotStored, so the rest of the stream only has its CRC taken.
        return detail::crc32_update(crc, data);
      case Part::Ended:
        // Bytes after the trailer: not a stream this reader vouches for.
        part_ = Part::NotStored;
        // Nothing has been consumed here, so the next turn of the loop still takes these bytes
        // into the CRC.
        break;
      case Part::Payload: {
        const Bytes piece = data.first(std::min(payload_left_, data.size()));
        const detail::Checksums sums = detail::checksums_update({crc, adler_}, piece);
        crc = sums.crc;
        adler_ = sums.adler;
        // The piece is a view, not a copy, so the file's bytes must outlive it.
        stored_.pieces.push_back(piece);
        stored_.total += piece.size();
        payload_left_ -= piece.size();
        data = data.subspan(piece.size());
        if (payload_left_ == 0) part_ = last_block_ ? Part::Trailer : Part::BlockHeader;
        break;
      }
      default:
        crc = take_framing(crc, data);
        break;
    }
  }
  return crc;
}

// Collects the zlib header, a block header or the trailer, which may lie across chunks.
std::uint32_t StoredStreamReader::take_framing(std::uint32_t crc, Bytes& data) {
  // With 2 bytes of a block header held from the chunk before, 5 - 2 = 3 are still needed.
  const std::size_t needed =
      framing_bytes(part_ == Part::ZlibHeader, part_ == Part::BlockHeader) - framing_held_;
  const Bytes piece = data.first(std::min(needed, data.size()));
  std::copy(piece.begin(), piece.end(), framing_ + framing_held_);
  framing_held_ += piece.size();
  data = data.subspan(piece.size());
  if (piece.size() == needed) framing_complete();
  return detail::crc32_update(crc, piece);
}

void StoredStreamReader::framing_complete() {
  framing_held_ = 0;
  switch (part_) {
    case Part::ZlibHeader: {
      const std::uint8_t header[2] = {framing_[0], framing_[1]};
      part_ = is_zlib_header(header) ? Part::BlockHeader : Part::NotStored;
      return;
    }
    case Part::BlockHeader: {
      const std::uint32_t length = framing_[1] | std::uint32_t{framing_[2]} << 8;
      const std::uint32_t complement = framing_[3] | std::uint32_t{framing_[4]} << 8;
      // Both type bits must be 0 for a stored block, and the lengths must be complements: 0x1234
      // goes with 0xEDCB.
      if ((framing_[0] & 0x06) != 0 || (length ^ complement) != 0xFFFF) {
        part_ = Part::NotStored;
        return;
      }
      last_block_ = (framing_[0] & 1) != 0;
      payload_left_ = length;
      // An empty block skips Payload, so it adds no empty piece.
      part_ = length > 0 ? Part::Payload : (last_block_ ? Part::Trailer : Part::BlockHeader);
      return;
    }
    default:
      part_ = big_endian(framing_) == adler_ ? Part::Ended : Part::NotStored;
      return;
  }
}

std::optional<StoredPieces> StoredStreamReader::finish() {
  // A stream cut short stops in another state and gives nothing too.
  if (part_ != Part::Ended) return std::nullopt;
  return std::move(stored_);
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
    // The answer is still true, so callers must look at the fault before relying on it.
    fault = Status::failure("broken zlib stream in " + image_data_place(layout) +
                            ": Adler-32 stored " + hex(stored) + ", computed " + hex(adler));
  }
  return true;
}

}  // namespace tarnic::decoding
