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

class PictureSink final : public RowSink {
 public:
  explicit PictureSink(const Header& header)
      : width_(header.width), pixels_(std::size_t{header.width} * header.height) {}
  std::span<Rgb> row(std::size_t y) override {
    return std::span(pixels_).subspan(y * width_, width_);
  }
  void done(std::size_t) override {}
  std::span<Rgb> whole() override { return pixels_; }
  std::vector<Rgb> take() { return std::move(pixels_); }

 private:
  std::size_t width_;
  std::vector<Rgb> pixels_;
};

}  // namespace tarnic::decoding
