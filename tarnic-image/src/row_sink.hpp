#pragma once

// Where the decoder's paths write the rows they decode.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "decode_chunks.hpp"
#include "tarnic/canvas.hpp"

namespace tarnic::decoding {

// Where decoded rows go: into a whole picture, or one at a time to a caller.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // The width pixels to write row y into.
  virtual std::span<Rgb> row(std::size_t y) = 0;
  // Row y is written.
  virtual void done(std::size_t y) = 0;
  // The whole picture to write at once, or nothing when the sink keeps only a row.
  virtual std::span<Rgb> whole() = 0;
};

// The picture grows a row at a time as rows come in order, so that each row is zeroed, as a
// vector's elements must be, while it is in the cache and about to be written.
class PictureSink final : public RowSink {
 public:
  explicit PictureSink(const Header& header)
      : width_(header.width), size_(std::size_t{header.width} * header.height) {
    pixels_.reserve(size_);
  }
  std::span<Rgb> row(std::size_t y) override {
    if (pixels_.size() < (y + 1) * width_) pixels_.resize((y + 1) * width_);
    return std::span(pixels_).subspan(y * width_, width_);
  }
  void done(std::size_t) override {}
  std::span<Rgb> whole() override {
    pixels_.resize(size_);
    return pixels_;
  }
  std::vector<Rgb> take() {
    pixels_.resize(size_);
    return std::move(pixels_);
  }

 private:
  std::size_t width_;
  std::size_t size_;
  std::vector<Rgb> pixels_;
};

}  // namespace tarnic::decoding
