#pragma once

// PNG files read back with libpng, the independent decoder the written files are checked with.

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "support/pixels.hpp"
#include "tarnic/canvas.hpp"

namespace tarnic::test {

struct Decoded {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row
  std::string error;              // libpng's message when the file does not decode
};

// Reads the pixels of an image; `begun` tells whether libpng could read its header.
inline Decoded finish_decoding(png_image& image, bool begun) {
  Decoded decoded;
  if (!begun) {
    decoded.error = image.message;
    return decoded;
  }
  image.format = PNG_FORMAT_RGB;
  decoded.width = image.width;
  decoded.height = image.height;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) {
    decoded.error = image.message;
  }
  png_image_free(&image);
  return decoded;
}

inline Decoded decode_png(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return finish_decoding(image, png_image_begin_read_from_file(&image, file.c_str()) != 0);
}

inline Decoded decode_png(std::span<const std::uint8_t> png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return finish_decoding(image,
                         png_image_begin_read_from_memory(&image, png.data(), png.size()) != 0);
}

/// The canvas as the RGB bytes a decoder gives back for its file.
inline std::vector<std::uint8_t> rgb_bytes(const Canvas& canvas) {
  std::vector<std::uint8_t> rgb;
  const std::vector<Rgb> pixels = packed_pixels(canvas);
  rgb.reserve(pixels.size() * 3);
  for (const Rgb pixel : pixels) {
    for (const int shift : {16, 8, 0}) rgb.push_back(static_cast<std::uint8_t>(pixel >> shift));
  }
  return rgb;
}

}  // namespace tarnic::test
