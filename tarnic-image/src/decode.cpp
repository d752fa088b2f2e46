// The PNG decoder. The file's chunk structure is walked first (decode_chunks.cpp), so that every
// fault found there is reported with its chunk and byte position and nothing is allocated for a
// header that has not been checked. The pictures this library writes then take the fast path
// (decode_fast.cpp); any other file, and one the fast path cannot judge, goes through libspng
// (decode_general.cpp).

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decode_chunks.hpp"
#include "decode_fast.hpp"
#include "decode_general.hpp"
#include "row_sink.hpp"
#include "tarnic/image.hpp"

namespace tarnic {
namespace {

using decoding::Bytes;
using decoding::decode_fast;
using decoding::decode_with_libspng;
using decoding::FastScratch;
using decoding::fault;
using decoding::Header;
using decoding::Layout;
using decoding::PictureSink;
using decoding::takes_fast_path;
using decoding::walk_chunks;

class HandedRowSink final : public decoding::RowSink {
 public:
  HandedRowSink(const Header& header, const PngRowHandler& handler, std::vector<Rgb>& line)
      : handler_(handler), line_(line) {
    line_.resize(header.width);
  }
  std::span<Rgb> row(std::size_t) override { return line_; }
  void done(std::size_t y) override { handler_(static_cast<std::uint32_t>(y), line_); }
  std::span<Rgb> whole() override { return {}; }

 private:
  const PngRowHandler& handler_;
  std::vector<Rgb>& line_;
};

enum class Path { Fastest, LibspngOnly };

// Walks the chunks, then decodes into the sink the sink's `make` creates once the header is known,
// the fast path in the scratch `scratch_of` gives after it.
template <typename ScratchOf, typename MakeSink, typename Finish>
Status decode_into(Bytes file, Path path, ScratchOf&& scratch_of, MakeSink&& make,
                   Finish&& finish) {
  Layout layout;
  if (Status walked = walk_chunks(file, layout); !walked.ok()) return walked;
  try {
    auto sink = make(layout.header);
    FastScratch& scratch = scratch_of();
    const bool fast = path == Path::Fastest && takes_fast_path(layout) &&
                      decode_fast(file, layout, sink, scratch);
    if (!fast) {
      if (Status decoded = decode_with_libspng(file, layout, sink); !decoded.ok()) return decoded;
    }
    finish(layout.header, sink);
    return {};
  } catch (const std::bad_alloc&) {
    return fault("out of memory for " + std::to_string(layout.header.width) + " x " +
                 std::to_string(layout.header.height) + " pixels");
  }
}

Status decode_picture(Bytes file, Path path, Image& out) {
  out = Image{};
  std::optional<FastScratch> scratch;
  return decode_into(
      file, path, [&scratch]() -> FastScratch& { return scratch.emplace(); },
      [](const Header& header) { return PictureSink(header); },
      [&out](const Header& header, PictureSink& sink) {
        out.width = header.width;
        out.height = header.height;
        out.pixels = sink.take();
      });
}

}  // namespace

struct PngRowBuffers::Parts {
  FastScratch scratch;
  std::vector<Rgb> line;
};

PngRowBuffers::PngRowBuffers() noexcept = default;
PngRowBuffers::PngRowBuffers(PngRowBuffers&& other) noexcept = default;
PngRowBuffers& PngRowBuffers::operator=(PngRowBuffers&& other) noexcept = default;
PngRowBuffers::~PngRowBuffers() = default;

Status decode_png(std::span<const std::uint8_t> bytes, Image& out) {
  return decode_picture(bytes, Path::Fastest, out);
}

Status decode_png_rows(std::span<const std::uint8_t> bytes, const PngSizeHandler& size,
                       const PngRowHandler& row) {
  PngRowBuffers buffers;
  return decode_png_rows(bytes, size, row, buffers);
}

Status decode_png_rows(std::span<const std::uint8_t> bytes, const PngSizeHandler& size,
                       const PngRowHandler& row, PngRowBuffers& buffers) {
  return decode_into(
      bytes, Path::Fastest,
      [&buffers]() -> FastScratch& { return buffers.parts_->scratch; },
      [&](const Header& header) {
        size(header.width, header.height);
        if (!buffers.parts_) buffers.parts_ = std::make_unique<PngRowBuffers::Parts>();
        return HandedRowSink(header, row, buffers.parts_->line);
      },
      [](const Header&, HandedRowSink&) {});
}

Status detail::decode_png_with_libspng(std::span<const std::uint8_t> bytes, Image& out) {
  return decode_picture(bytes, Path::LibspngOnly, out);
}

}  // namespace tarnic
