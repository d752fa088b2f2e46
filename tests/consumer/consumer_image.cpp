// A host that keeps its pictures small: it paints a widget, saves it compressed, reads it back
// and checks that the pixels survived.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tarnic/image.hpp"
#include "tarnic/mp3.hpp"

int main(int argc, char** argv) {
  // The meter keeps a margin of 10 pixels on each side: 10 + 80 + 10 gives the canvas width of
  // 100, and 10 + 176 + 10 its height of 196.
  tarnic::Mp3VuMeter meter(10, 10, 80, 176);
  tarnic::Canvas canvas(100, 196, 0x111827);
  tarnic::PaintContext context;
  meter.paint(canvas, context);

  const char* path = argc > 1 ? argv[1] : "meter.png";
  const tarnic::PngOptions best{tarnic::PngCompression::Best};
  tarnic::Image image;
  // The file must be written before it can be read back, and each failure prints its own error and
  // exits with 1.
  if (const tarnic::Status saved = tarnic::write_png(path, canvas, best); !saved.ok()) {
    std::fprintf(stderr, "%s\n", saved.error().c_str());
    return 1;
  }
  if (const tarnic::Status read = tarnic::read_png(path, image); !read.ok()) {
    std::fprintf(stderr, "%s\n", read.error().c_str());
    return 1;
  }
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (std::int32_t x = 0; x < canvas.width(); ++x) {
      // The image's pixels lie row after row in one array: with a width of 100, pixel (3, 2) is
      // element 2 * 100 + 3 = 203.
      const auto at = static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x);
      if (image.pixels[at] != canvas.pixel(x, y)) {
        std::fprintf(stderr, "pixel (%d, %d) changed\n", x, y);
        return 1;
      }
    }
  }
  std::printf("%ux%u pixels read back from %s\n", image.width, image.height, path);
}
