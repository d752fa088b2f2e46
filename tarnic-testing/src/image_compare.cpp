// Pixel comparisons. Every size is carried as std::uint64_t: a picture of up to 2^32 - 1 pixels
// per side multiplies without overflow, and nothing is allocated for a result larger than the
// decoder's limit, so no Image, however large or inconsistent, can make these throw or crash.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "image_compare.hpp"

namespace tarnic::testing {
namespace {

using detail::kColourBits;
using detail::kSeparator;
using detail::kUncovered;

constexpr Rgb kChanged = 0xFF00FF;

struct Size {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// The size the pixels really have: a picture whose pixels do not fill it counts as 0 x 0.
Size size_of(const Image& image) {
  const std::uint64_t area = std::uint64_t{image.width} * std::uint64_t{image.height};
  if (area != image.pixels.size()) return {};
  return {image.width, image.height};
}

Rgb pixel_at(const Image& image, std::uint64_t x, std::uint64_t y) {
  return image.pixels[static_cast<std::size_t>(x + y * image.width)] & kColourBits;
}

bool covers(const Size& size, std::uint64_t x, std::uint64_t y) {
  return x < size.width && y < size.height;
}

std::int32_t channel_delta(Rgb a, Rgb b) {
  std::int32_t largest = 0;
  for (const int shift : {16, 8, 0}) {
    const auto first = static_cast<std::int32_t>((a >> shift) & 0xFF);
    const auto second = static_cast<std::int32_t>((b >> shift) & 0xFF);
    largest = std::max(largest, first > second ? first - second : second - first);
  }
  return largest;
}

std::int32_t saturated(std::uint64_t value) {
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(std::min(value, kMost));
}

// The box of the differing pixels, grown one pixel or one rectangle at a time.
class Box {
 public:
  void add(std::uint64_t left, std::uint64_t top, std::uint64_t right, std::uint64_t bottom) {
    if (left >= right || top >= bottom) return;
    left_ = std::min(left_, left);
    top_ = std::min(top_, top);
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
  }
  void store_in(ImageDiff& diff) const {
    if (right_ == 0) return;
    diff.left = saturated(left_);
    diff.top = saturated(top_);
    diff.right = saturated(right_);
    diff.bottom = saturated(bottom_);
  }

 private:
  std::uint64_t left_ = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t top_ = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t right_ = 0;
  std::uint64_t bottom_ = 0;
};

// The pixels of `picture` outside the `common` top-left area: a strip to its right and one below.
void add_uncommon(const Size& picture, const Size& common, Box& box) {
  box.add(common.width, 0, picture.width, picture.height);
  box.add(0, common.height, picture.width, picture.height);
}

// The larger width and height, or nothing when its pixels times `panels` (plus the separators)
// exceed what the decoder accepts, so that a result never costs more memory than a golden can.
bool result_size(const Image& expected, const Image& actual, std::uint64_t panels, Size& out) {
  const Size first = size_of(expected);
  const Size second = size_of(actual);
  out = {std::max(first.width, second.width), std::max(first.height, second.height)};
  if (out.width == 0 || out.height == 0) return false;
  if (out.width > kMostDecodedPixels || out.height > kMostDecodedPixels) return false;
  const std::uint64_t width = out.width * panels + (panels - 1);
  return width * out.height <= kMostDecodedPixels;
}

Rgb diff_pixel(const Image& expected, const Size& expected_size, const Image& actual,
               const Size& actual_size, std::uint64_t x, std::uint64_t y, std::int32_t tolerance) {
  const bool in_expected = covers(expected_size, x, y);
  const bool in_actual = covers(actual_size, x, y);
  if (!in_expected && !in_actual) return kUncovered;
  if (!in_expected || !in_actual) return kChanged;
  tolerance = std::max(tolerance, 0);
  const Rgb old = pixel_at(expected, x, y);
  if (channel_delta(old, pixel_at(actual, x, y)) > tolerance) return kChanged;
  return (old >> 2) & 0x3F3F3F;
}

Image blank_image(const Size& size) {
  Image image;
  image.width = static_cast<std::uint32_t>(size.width);
  image.height = static_cast<std::uint32_t>(size.height);
  image.pixels.assign(static_cast<std::size_t>(size.width * size.height), kUncovered);
  return image;
}

// Copies `picture`, clipped to its real size, into `out` with its top-left corner at column x0.
void paste(const Image& picture, Image& out, std::uint64_t x0) {
  const Size size = size_of(picture);
  for (std::uint64_t y = 0; y < size.height; ++y) {
    for (std::uint64_t x = 0; x < size.width; ++x) {
      out.pixels[static_cast<std::size_t>(x0 + x + y * out.width)] = pixel_at(picture, x, y);
    }
  }
}

}  // namespace

namespace detail {

ImageDiff compare_images(const Image& expected, const Image& actual, std::int32_t tolerance) {
  tolerance = std::max(tolerance, 0);
  const Size first = size_of(expected);
  const Size second = size_of(actual);
  const Size common{std::min(first.width, second.width), std::min(first.height, second.height)};
  ImageDiff diff;
  diff.size_differs = first.width != second.width || first.height != second.height;
  Box box;
  for (std::uint64_t y = 0; y < common.height; ++y) {
    for (std::uint64_t x = 0; x < common.width; ++x) {
      const std::int32_t delta = channel_delta(pixel_at(expected, x, y), pixel_at(actual, x, y));
      diff.max_channel_delta = std::max(diff.max_channel_delta, delta);
      if (delta <= tolerance) continue;
      ++diff.differing;
      box.add(x, y, x + 1, y + 1);
    }
  }
  const std::uint64_t shared = common.width * common.height;
  diff.differing += first.width * first.height - shared + (second.width * second.height - shared);
  add_uncommon(first, common, box);
  add_uncommon(second, common, box);
  box.store_in(diff);
  return diff;
}

Image diff_picture(const Image& expected, const Image& actual, std::int32_t tolerance) {
  Size size;
  if (!result_size(expected, actual, 1, size)) return {};
  try {
    Image out = blank_image(size);
    const Size first = size_of(expected);
    const Size second = size_of(actual);
    for (std::uint64_t y = 0; y < size.height; ++y) {
      for (std::uint64_t x = 0; x < size.width; ++x) {
        out.pixels[static_cast<std::size_t>(x + y * size.width)] =
            diff_pixel(expected, first, actual, second, x, y, tolerance);
      }
    }
    return out;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

Image side_by_side(const Image& expected, const Image& actual, std::int32_t tolerance) {
  Size panel;
  if (!result_size(expected, actual, 3, panel)) return {};
  try {
    const Image diff = diff_picture(expected, actual, tolerance);
    if (diff.pixels.empty()) return {};
    Image out = blank_image({panel.width * 3 + 2, panel.height});
    for (std::uint64_t y = 0; y < panel.height; ++y) {
      out.pixels[static_cast<std::size_t>(panel.width + y * out.width)] = kSeparator;
      out.pixels[static_cast<std::size_t>(panel.width * 2 + 1 + y * out.width)] = kSeparator;
    }
    paste(expected, out, 0);
    paste(diff, out, panel.width + 1);
    paste(actual, out, panel.width * 2 + 2);
    return out;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace detail

ImageDiff compare_images(const Image& expected, const Image& actual) {
  return detail::compare_images(expected, actual, 0);
}

Image diff_picture(const Image& expected, const Image& actual) {
  return detail::diff_picture(expected, actual, 0);
}

Image side_by_side(const Image& expected, const Image& actual) {
  return detail::side_by_side(expected, actual, 0);
}

}  // namespace tarnic::testing
