#pragma once

// libpng's writer, the peer the encoder is measured against and the maker of a file compressed
// by another hand for the decoder's benchmarks.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnic::bench {

inline void append_to_bytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

/// How libpng writes the file.
struct LibpngSettings {
  int level = 0;              ///< zlib's compression level
  bool filtered = false;      ///< libpng's own choice of filters; no filtering when false
  std::size_t reserve = 0;    ///< bytes reserved for the file before writing
};

/// The RGB rows (three bytes a pixel, nothing between rows) as libpng writes them.
inline std::vector<std::uint8_t> libpng_file(const std::vector<std::uint8_t>& rgb,
                                             std::uint32_t width, std::uint32_t height,
                                             const LibpngSettings& settings) {
  std::vector<std::uint8_t> out;
  out.reserve(settings.reserve);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_to_bytes, nullptr);
  png_set_compression_level(png, settings.level);
  if (!settings.filtered) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::size_t row = 0; row < height; ++row) {
    png_write_row(png, rgb.data() + row * 3 * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace tarnic::bench
