// Picture goldens: the canvas against the golden decoded row by row, and only when they differ
// the whole comparison, with the rendering, the diff and the side-by-side picture in the output
// folder.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "golden_files.hpp"
#include "image_compare.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::testing {
namespace {

namespace fs = std::filesystem;

// Used for the pictures of a failure; a golden itself is written with options.golden_compression.
constexpr PngOptions kBest{PngCompression::Best};
// The low 24 bits of a pixel; what lies above them takes no part in a comparison.
constexpr Rgb kColourBits = 0xFFFFFF;

// Copies the canvas row after row without padding, so that pixel (x, y) lands at index x + y *
// width, where compare_images looks for it.
Image image_of(const Canvas& canvas) {
  Image image;
  image.width = static_cast<std::uint32_t>(canvas.width());
  image.height = static_cast<std::uint32_t>(canvas.height());
  image.pixels.reserve(std::size_t{image.width} * std::size_t{image.height});
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (const Rgb pixel : canvas.row(y)) image.pixels.push_back(pixel & kColourBits);
  }
  return image;
}

// The target rectangle is the whole canvas, which has the picture's own size, so no scaling is
// asked for. The picture must have pixels: the caller turns an empty one away first.
Canvas canvas_of(const Image& image) {
  Canvas canvas(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
  canvas.draw_image(0, 0, canvas.width(), canvas.height(), image.pixels);
  return canvas;
}

std::string size_text(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// What a failed match gives: the text, and the pictures it writes.
class PictureFailure {
 public:
  // Takes the resolved golden path, since the default output folder and the file names are derived
  // from it.
  PictureFailure(const fs::path& golden, const GoldenOptions& options, std::string text)
      : outputs_(golden, options), text_(std::move(text)) {}

  // A folder that cannot be made ends the write quietly here, because make_folder has already put
  // its error in the notes. A failed write_png likewise becomes a note, so the match still reports
  // its own failure.
  void write(std::string_view suffix, const Canvas& picture) {
    if (!outputs_.make_folder().ok()) return;
    const fs::path file = outputs_.file(suffix);
    outputs_.report(file, write_png(file.string(), picture, kBest));
  }
  void write(std::string_view suffix, const Image& picture, std::string_view what) {
    // diff_picture and labelled_side_by_side return a picture instead of a status, so an empty one
    // stands for "not built" and gets a line in the message instead of a file.
    if (picture.pixels.empty()) {
      text_ += "\n  no " + std::string(what) + " picture: it would exceed " +
               std::to_string(kMostDecodedPixels) + " pixels";
      return;
    }
    write(suffix, canvas_of(picture));
  }
  void write_comparison(const Image& expected, const Image& actual, std::int32_t tolerance) {
    write(".diff.png", detail::diff_picture(expected, actual, tolerance), "diff");
    write(".side-by-side.png", detail::labelled_side_by_side(expected, actual, tolerance),
          "side-by-side");
  }
  // Call it after the last write: the notes are copied into the message at this point, and a later
  // note would be lost.
  GoldenResult result(GoldenFound found, const ImageDiff& diff = {}) const {
    return {false, text_ + outputs_.notes(), found, diff};
  }

 private:
  detail::Outputs outputs_;
  std::string text_;
};

// On success the result counts as matched but keeps the state the golden was found in. That pair,
// matched with something other than Match, is how as_assertion recognises a golden that was
// written and reports it.
GoldenResult write_golden(const Canvas& actual, const fs::path& golden, std::string_view what,
                          const GoldenOptions& options, GoldenFound found,
                          const ImageDiff& diff = {}) {
  const Status written = write_png(golden.string(), actual, {options.golden_compression});
  if (!written.ok()) {
    return {false, "cannot update the golden picture: " + written.error(), found, diff};
  }
  return {true, std::string(what) + " golden picture " + golden.string(), found, diff};
}

// Meant for pictures of equal size. The box is half-open: a single differing pixel at column 3,
// row 5 reads as columns [3, 4) and rows [5, 6).
std::string mismatch_text(const fs::path& golden, const ImageDiff& diff,
                          const GoldenOptions& options) {
  return "golden picture " + golden.string() + " differs from the rendering in " +
         std::to_string(diff.differing) + " pixels (" + std::to_string(options.allowed_pixels) +
         " allowed, channel tolerance " + std::to_string(options.channel_tolerance) +
         "), within columns [" + std::to_string(diff.left) + ", " + std::to_string(diff.right) +
         ") and rows [" + std::to_string(diff.top) + ", " + std::to_string(diff.bottom) +
         "); largest channel difference " + std::to_string(diff.max_channel_delta);
}

// Goes from the cheapest answer to the dearest: missing, identical, damaged, within tolerance,
// different. The mode is consulted only where a golden fails to match, so even UpdateMode::All
// leaves an accepted golden untouched on disk.
GoldenResult match_picture(const Canvas& canvas, const fs::path& golden,
                           const GoldenOptions& options) {
  UpdateMode mode = UpdateMode::None;
  // Asked before anything else, so that a bad value in the environment fails the match instead of
  // being taken for "do not update".
  if (const Status asked = update_mode(options, mode); !asked.ok()) {
    return {false, asked.error(), GoldenFound::Nothing, {}};
  }
  if (detail::golden_missing(golden)) {
    if (detail::writes(mode, GoldenFound::Missing)) {
      return write_golden(canvas, golden, "wrote the missing", options, GoldenFound::Missing);
    }
    PictureFailure failure(golden, options,
                           "golden picture " + golden.string() + " does not exist. " +
                               detail::how_to_create());
    failure.write(".actual.png", canvas);
    return failure.result(GoldenFound::Missing);
  }
  // The common case, settled without holding the golden or a copy of the canvas as a picture.
  if (holds_same_pixels(canvas, golden)) return {true, {}, GoldenFound::Match, {}};
  Image expected;
  // A false from holds_same_pixels does not tell a different golden from an unreadable one, so the
  // file is examined and decoded again, this time for its error text. The check comes first to
  // keep read_png from opening something like a FIFO.
  Status read = detail::check_golden_file(golden);
  if (read.ok()) read = read_png(golden.string(), expected);
  if (!read.ok()) {
    if (detail::writes(mode, GoldenFound::Damaged)) {
      return write_golden(canvas, golden, "replaced the damaged", options, GoldenFound::Damaged);
    }
    PictureFailure failure(golden, options,
                           "golden picture " + golden.string() + " is damaged: " + read.error());
    failure.write(".actual.png", canvas);
    return failure.result(GoldenFound::Damaged);
  }
  const Image actual = image_of(canvas);
  const ImageDiff diff = detail::compare_images(expected, actual, options.channel_tolerance);
  // A size difference fails whatever allowed_pixels says. Otherwise the limit is inclusive: with
  // 10 allowed, 10 differing pixels pass and 11 fail. A pixel counts as differing only when a
  // channel is off by more than the tolerance.
  if (!diff.size_differs && diff.differing <= options.allowed_pixels) {
    return {true, {}, GoldenFound::Match, diff};
  }
  if (detail::writes(mode, GoldenFound::Different)) {
    return write_golden(canvas, golden, "replaced the different", options, GoldenFound::Different,
                        diff);
  }
  const std::string text =
      diff.size_differs ? "golden picture " + golden.string() + " is " +
                              size_text(expected.width, expected.height) +
                              " pixels, the rendering " + size_text(actual.width, actual.height)
                        : mismatch_text(golden, diff, options);
  PictureFailure failure(golden, options, text);
  failure.write(".actual.png", canvas);
  failure.write_comparison(expected, actual, options.channel_tolerance);
  return failure.result(GoldenFound::Different, diff);
}

}  // namespace

// Brings buffers that last for this one call; the other overload takes the caller's, which can
// serve several comparisons.
bool holds_same_pixels(const Canvas& canvas, const fs::path& golden) {
  PngRowBuffers buffers;
  return holds_same_pixels(canvas, golden, buffers);
}

// Exact comparison without any tolerance, made while the golden is decoded, so only its encoded
// bytes are held whole. False also covers a golden that cannot be read or decoded.
bool holds_same_pixels(const Canvas& canvas, const fs::path& golden, PngRowBuffers& buffers) {
  std::string bytes;
  if (!detail::read_text_file(golden, bytes).ok()) return false;
  bool same = false;
  const Status decoded = decode_png_rows(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
      [&](std::uint32_t width, std::uint32_t height) {
        // Both sides are compared as signed 64-bit values, so a width of 4294967295 stays that
        // number and cannot pass for -1.
        same = std::int64_t{width} == canvas.width() && std::int64_t{height} == canvas.height();
      },
      [&](std::uint32_t y, std::span<const Rgb> pixels) {
        // Needed for more than speed: with another size, the canvas row could be missing or
        // shorter than the decoded one.
        if (!same) return;
        const std::span<const Rgb> row = canvas.row(static_cast<std::int32_t>(y));
        Rgb differences = 0;
        // XOR leaves the bits in which two pixels differ and OR gathers them over the row:
        // 0x112233 against 0x112234 adds 0x000007. One test after the loop then settles the row,
        // with the bits above the colour masked off.
        for (std::size_t x = 0; x < pixels.size(); ++x) differences |= pixels[x] ^ row[x];
        same = (differences & kColourBits) == 0;
      },
      buffers);
  // The status matters even if the rows seen so far agreed, since decoding may fail after them.
  return decoded.ok() && same;
}

// Resolves the path, then turns any std::exception on the way into a failed result with
// GoldenFound::Nothing. The message of such a failure names the path as the caller gave it.
GoldenResult match_golden(const Canvas& actual, const fs::path& golden,
                          const GoldenOptions& options) {
  try {
    return match_picture(actual, golden_path(golden, options), options);
  } catch (const std::exception& error) {
    return {false, "cannot match golden picture " + golden.string() + ": " + error.what(),
            GoldenFound::Nothing, {}};
  }
}

}  // namespace tarnic::testing
