// The side-by-side picture a failed match writes for review: the three panels under labels drawn
// with the built-in bitmap font, the changed box outlined in the diff panel, and for large
// pictures only the changed box and a margin around it, so that a change of a few pixels on a
// full-size scene is seen at once.

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "image_compare.hpp"
#include "label_font.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::testing {
namespace {

using detail::kColourBits;
using detail::kSeparator;
using detail::kUncovered;

constexpr Rgb kLabelBackground = 0x202020;
constexpr Rgb kLabelInk = 0xFFFFFF;
constexpr Rgb kOutline = 0xFFFF00;
constexpr std::int64_t kLabelPadding = 2;
constexpr std::int64_t kOutlineGap = 2;

// A rectangle of picture coordinates, [left, right) x [top, bottom).
struct Region {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  [[nodiscard]] std::int64_t width() const { return right - left; }
  [[nodiscard]] std::int64_t height() const { return bottom - top; }
};

// The picture's size, or 0 x 0 where its pixels do not fill it.
Region extent(const Image& image) {
  const std::uint64_t area = std::uint64_t{image.width} * std::uint64_t{image.height};
  if (area != image.pixels.size()) return {};
  return {0, 0, image.width, image.height};
}

// [low, high) of `wanted` columns or rows around [first, last), kept within [0, size).
void widen(std::int64_t& first, std::int64_t& last, std::int64_t wanted, std::int64_t size) {
  if (last - first >= wanted) return;
  const std::int64_t grow = wanted - (last - first);
  first = std::max<std::int64_t>(0, first - grow / 2);
  last = std::min(size, first + wanted);
  first = std::max<std::int64_t>(0, last - wanted);
}

// What the panels show: all of a picture within kCropAbove pixels a side, else the changed box
// with kCropMargin pixels around it, at least kCropLeast wide and high where the picture is.
Region shown_region(const Region& full, const ImageDiff& diff) {
  const bool large = full.width() > kCropAbove || full.height() > kCropAbove;
  if (!large || diff.differing == 0) return full;
  Region region{std::max<std::int64_t>(0, std::int64_t{diff.left} - kCropMargin),
                std::max<std::int64_t>(0, std::int64_t{diff.top} - kCropMargin),
                std::min(full.right, std::int64_t{diff.right} + kCropMargin),
                std::min(full.bottom, std::int64_t{diff.bottom} + kCropMargin)};
  widen(region.left, region.right, kCropLeast, full.right);
  widen(region.top, region.bottom, kCropLeast, full.bottom);
  return region;
}

class Sheet {
 public:
  Sheet(const Region& region, std::int64_t label_height)
      : region_(region), label_height_(label_height) {
    image_.width = static_cast<std::uint32_t>(region.width() * 3 + 2);
    image_.height = static_cast<std::uint32_t>(region.height() + label_height);
    image_.pixels.assign(std::size_t{image_.width} * std::size_t{image_.height}, kUncovered);
  }

  void separators() {
    for (std::int64_t y = 0; y < image_.height; ++y) {
      set(region_.width(), y, kSeparator);
      set(region_.width() * 2 + 1, y, kSeparator);
    }
  }

  // The panel's label strip and the part of `picture` the region shows.
  void panel(std::int64_t index, const Image& picture, const std::string& label) {
    const std::int64_t x0 = index * (region_.width() + 1);
    for (std::int64_t y = 0; y < label_height_; ++y) {
      for (std::int64_t x = 0; x < region_.width(); ++x) set(x0 + x, y, kLabelBackground);
    }
    write_label(x0, label);
    const Region size = extent(picture);
    for (std::int64_t y = region_.top; y < std::min(region_.bottom, size.bottom); ++y) {
      for (std::int64_t x = region_.left; x < std::min(region_.right, size.right); ++x) {
        const Rgb pixel = picture.pixels[static_cast<std::size_t>(x + y * size.right)];
        set(x0 + x - region_.left, label_height_ + y - region_.top, pixel & kColourBits);
      }
    }
  }

  // A one-pixel frame kOutlineGap pixels outside the box, in the diff panel, never on the box.
  void outline(std::int64_t index, const ImageDiff& diff) {
    if (diff.differing == 0) return;
    const std::int64_t left = diff.left - kOutlineGap - 1 - region_.left;
    const std::int64_t top = diff.top - kOutlineGap - 1 - region_.top;
    const std::int64_t right = diff.right + kOutlineGap - region_.left;
    const std::int64_t bottom = diff.bottom + kOutlineGap - region_.top;
    for (std::int64_t x = left; x <= right; ++x) {
      panel_pixel(index, x, top);
      panel_pixel(index, x, bottom);
    }
    for (std::int64_t y = top; y <= bottom; ++y) {
      panel_pixel(index, left, y);
      panel_pixel(index, right, y);
    }
  }

  Image take() { return std::move(image_); }

 private:
  void set(std::int64_t x, std::int64_t y, Rgb colour) {
    image_.pixels[static_cast<std::size_t>(x + y * std::int64_t{image_.width})] = colour;
  }

  void panel_pixel(std::int64_t index, std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x >= region_.width() || y >= region_.height()) return;
    set(index * (region_.width() + 1) + x, label_height_ + y, kOutline);
  }

  // The label from the panel's left edge, cut at its right edge.
  void write_label(std::int64_t x0, const std::string& label) {
    for (std::size_t k = 0; k < label.size(); ++k) {
      const std::int64_t left =
          kLabelPadding + static_cast<std::int64_t>(k) * detail::kGlyphAdvance;
      for (std::int32_t gy = 0; gy < detail::kGlyphHeight; ++gy) {
        for (std::int32_t gx = 0; gx < detail::kGlyphWidth; ++gx) {
          if (left + gx >= region_.width() || !detail::glyph_pixel(label[k], gx, gy)) continue;
          set(x0 + left + gx, kLabelPadding + gy, kLabelInk);
        }
      }
    }
  }

  Region region_;
  std::int64_t label_height_;
  Image image_;
};

}  // namespace

namespace detail {

Image labelled_side_by_side(const Image& expected, const Image& actual, std::int32_t tolerance) {
  const Region first = extent(expected);
  const Region second = extent(actual);
  const Region full{0, 0, std::max(first.right, second.right),
                    std::max(first.bottom, second.bottom)};
  if (full.width() == 0 || full.height() == 0) return {};
  try {
    const Image diff = diff_picture(expected, actual, tolerance);
    if (diff.pixels.empty()) return {};
    const ImageDiff changes = compare_images(expected, actual, tolerance);
    const Region region = shown_region(full, changes);
    const std::int64_t label_height = kGlyphHeight + 2 * kLabelPadding;
    const auto width = static_cast<std::uint64_t>(region.width() * 3 + 2);
    const auto height = static_cast<std::uint64_t>(region.height() + label_height);
    if (width * height > kMostDecodedPixels) return {};
    const std::string where = region.width() == full.width() && region.height() == full.height()
                                  ? std::string()
                                  : " " + std::to_string(region.left) + "," +
                                        std::to_string(region.top);
    Sheet sheet(region, label_height);
    sheet.separators();
    sheet.panel(0, expected, "expected" + where);
    sheet.panel(1, diff, "diff" + where);
    sheet.panel(2, actual, "actual" + where);
    sheet.outline(1, changes);
    return sheet.take();
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace detail

Image labelled_side_by_side(const Image& expected, const Image& actual) {
  return detail::labelled_side_by_side(expected, actual, 0);
}

}  // namespace tarnic::testing
