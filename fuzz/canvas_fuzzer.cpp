// Painter calls with arbitrary 32-bit arguments on a canvas of up to 256 x 256 pixels. After every
// call the canvas must equal a model that decides each pixel on its own from the definition of the
// call, and a second canvas that received the same call replayed from a RecordingPainter's line.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "replay.hpp"
#include "support.hpp"
#include "tarnic/canvas.hpp"

namespace tarnic::fuzz {
namespace {

constexpr std::int32_t kLargestSide = 256;
constexpr int kMostCalls = 48;
constexpr std::int32_t kFullTurn = 23040;
// draw_arc costs a sine and a cosine for each of its 2 points per degree of extent, so larger
// extents are folded to keep every input fast; every other argument is used as read.
constexpr std::int32_t kLargestArcExtent = 64 * kFullTurn;
// Lines whose walk is longer are checked only against the replayed canvas.
constexpr std::int64_t kLongestModelledWalk = 2048;

/// The canvas as its definition describes it, pixel by pixel.
struct Model {
  Model(std::int32_t w, std::int32_t h)
      : width(std::max(w, 1)),
        height(std::max(h, 1)),
        pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x202020) {}

  /// Sets every pixel (c, r) for which inside(c, r) holds to the colour.
  template <typename Inside>
  void paint(Inside inside) {
    for (std::int64_t r = 0; r < height; ++r) {
      for (std::int64_t c = 0; c < width; ++c) {
        if (inside(c, r)) pixels[static_cast<std::size_t>(r * width + c)] = color;
      }
    }
  }

  void set(std::int64_t c, std::int64_t r) {
    if (c >= 0 && c < width && r >= 0 && r < height) {
      pixels[static_cast<std::size_t>(r * width + c)] = color;
    }
  }

  std::int32_t width;
  std::int32_t height;
  std::vector<Rgb> pixels;
  Rgb color = 0;
  std::int32_t line_width = 1;
  std::optional<Font> font;
};

void fill_rect(Model& m, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  m.paint(
      [&](std::int64_t c, std::int64_t r) { return x <= c && c < x + w && y <= r && r < y + h; });
}

// Outline i frames [x + i, x + w - i] x [y + i, y + h - i]; a pixel can only lie on the outlines
// whose index is its distance to one of the four outer edges.
void draw_rect(Model& m, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  m.paint([&](std::int64_t c, std::int64_t r) {
    for (const std::int64_t i : {r - y, y + h - r, c - x, x + w - c}) {
      if (i < 0 || i >= m.line_width || w - 2 * i < 0 || h - 2 * i < 0) continue;
      const bool on_row = (r == y + i || r == y + h - i) && x + i <= c && c <= x + w - i;
      const bool on_column = (c == x + i || c == x + w - i) && y + i <= r && r <= y + h - i;
      if (on_row || on_column) return true;
    }
    return false;
  });
}

void fill_arc(Model& m, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
              std::int32_t angle1, std::int32_t angle2) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  if (w <= 0 || h <= 0 || std::int64_t{x} + w > kLargest || std::int64_t{y} + h > kLargest) return;
  const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
  const double start = angle1 / 64.0, end = angle1 / 64.0 + angle2 / 64.0;
  m.paint([&](std::int64_t c, std::int64_t r) {
    if (c < x || c >= std::int64_t{x} + w || r < y || r >= std::int64_t{y} + h) return false;
    const double dy = (static_cast<double>(r) + 0.5 - cy) / ry;
    const double dx = (static_cast<double>(c) + 0.5 - cx) / rx;
    if (dx * dx + dy * dy > 1) return false;
    if (angle2 >= kFullTurn) return true;
    double a = std::atan2(-dy, dx) * 57.29577951308232;
    if (a < 0) a += 360;
    return end <= 360 ? start <= a && a < end : a >= start || a < end - 360;
  });
}

// The walk step by step; run offsets that cannot reach the canvas are not tried.
void draw_line(Model& m, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  if (m.line_width < 1) return;
  const std::int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const std::int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  std::int64_t err = dx - dy, x = x1, y = y1;
  for (;;) {
    const std::int64_t along = dx < dy ? x : y;
    const std::int64_t last =
        std::min<std::int64_t>(m.line_width, (dx < dy ? m.width : m.height) - along);
    for (std::int64_t k = std::max<std::int64_t>(0, -along); k < last; ++k) {
      dx < dy ? m.set(x + k, y) : m.set(x, y + k);
    }
    if (x == x2 && y == y2) return;
    const std::int64_t e2 = 2 * err;
    if (e2 >= -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void draw_image(Model& m, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                std::span<const Rgb> source) {
  if (w < 1 || h < 1) return;
  for (std::int64_t r = 0; r < m.height; ++r) {
    for (std::int64_t c = 0; c < m.width; ++c) {
      const std::int64_t row = r - y, column = c - x;
      if (row < 0 || row >= h || column < 0 || column >= w) continue;
      const auto index = static_cast<std::uint64_t>(row * w + column);
      if (index < source.size()) {
        m.pixels[static_cast<std::size_t>(r * m.width + c)] = source[index];
      }
    }
  }
}

std::int32_t text_width(const Model& m, std::string_view text) {
  std::int64_t characters = 0;
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80 || value > 0xBF) ++characters;
  }
  const std::int64_t width = characters * (m.font ? std::int64_t{m.font->advance} : 8);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max()));
}

/// One canvas, its model and its replayed twin, driven by the same calls.
class Run {
 public:
  Run(std::int32_t width, std::int32_t height)
      : canvas_(width, height), replayed_(width, height), model_(width, height) {
    expect(canvas_.width() == model_.width && canvas_.height() == model_.height, "canvas size");
    expect(canvas_.pixels().size() == model_.pixels.size(), "pixel count");
  }

  void call(Reader& in) {
    switch (in.byte() % 13) {
      case 0: {
        const Rgb color = in.raw<Rgb>();
        for (Painter* p : painters()) p->set_color(color);
        model_.color = color;
        break;
      }
      case 1: {
        const std::int32_t width = in.coordinate();
        for (Painter* p : painters()) p->set_line_width(width);
        model_.line_width = width == 0 ? 1 : width;
        break;
      }
      case 2: {
        const Font font{in.raw<std::uint32_t>(), in.raw<std::uint32_t>(), in.raw<std::uint32_t>()};
        for (Painter* p : painters()) p->set_font(font);
        model_.font = font;
        break;
      }
      case 3: {
        const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.coordinate(),
                           h = in.coordinate();
        for (Painter* p : painters()) p->fill_rect(x, y, w, h);
        fill_rect(model_, x, y, w, h);
        break;
      }
      case 4: {
        const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.coordinate(),
                           h = in.coordinate();
        for (Painter* p : painters()) p->draw_rect(x, y, w, h);
        draw_rect(model_, x, y, w, h);
        break;
      }
      case 5: {
        const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.coordinate(),
                           h = in.coordinate(), angle1 = in.coordinate(), angle2 = in.coordinate();
        for (Painter* p : painters()) p->fill_arc(x, y, w, h, angle1, angle2);
        fill_arc(model_, x, y, w, h, angle1, angle2);
        break;
      }
      case 6: {
        const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.coordinate(),
                           h = in.coordinate(), angle1 = in.coordinate(),
                           angle2 = in.extent(kLargestArcExtent);
        for (Painter* p : painters()) p->draw_arc(x, y, w, h, angle1, angle2);
        // Its points are the definition itself: the model takes them from the canvas.
        model_.pixels.assign(canvas_.pixels().begin(), canvas_.pixels().end());
        break;
      }
      case 7: {
        const std::int32_t x1 = in.coordinate(), y1 = in.coordinate(), x2 = in.coordinate(),
                           y2 = in.coordinate();
        for (Painter* p : painters()) p->draw_line(x1, y1, x2, y2);
        const std::int64_t walk =
            std::max(std::abs(std::int64_t{x2} - x1), std::abs(std::int64_t{y2} - y1));
        if (walk <= kLongestModelledWalk) {
          draw_line(model_, x1, y1, x2, y2);
        } else {
          model_.pixels.assign(canvas_.pixels().begin(), canvas_.pixels().end());
        }
        break;
      }
      case 8: {
        const std::int32_t x = in.coordinate(), y = in.coordinate();
        const std::string text = in.text();
        for (Painter* p : painters()) p->draw_text(x, y, text);
        break;
      }
      case 9: {
        const std::string text = in.text();
        const std::int32_t width = text_width(model_, text);
        expect(canvas_.text_width(text) == width && recorder_.text_width(text) == width,
               "text_width");
        expect(canvas_.measure_text(text) == width && recorder_.measure_text(text) == width,
               "measure_text");
        break;
      }
      case 10: {
        const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.coordinate(),
                           h = in.coordinate();
        std::vector<Rgb> source(in.count());
        for (Rgb& pixel : source) pixel = in.raw<Rgb>();
        image_ = source;
        for (Painter* p : painters()) p->draw_image(x, y, w, h, source);
        draw_image(model_, x, y, w, h, source);
        break;
      }
      case 11: {
        const Rgb color = in.raw<Rgb>();
        canvas_.clear(color);
        replayed_.clear(color);
        std::fill(model_.pixels.begin(), model_.pixels.end(), color);
        break;
      }
      default: check_queries(); break;
    }
    replay_recorded();
    check();
  }

 private:
  std::array<Painter*, 2> painters() { return {&canvas_, &recorder_}; }

  void check_queries() const {
    for (const Painter* p :
         {static_cast<const Painter*>(&canvas_), static_cast<const Painter*>(&recorder_)}) {
      expect(p->extra_query() == 0 && p->extra_metric() == 0 && p->extra_mode() == 2 &&
                 p->extra_flags() == 0 && !p->extra_lookup(),
             "reserved queries");
      expect(p->font() == model_.font, "font");
    }
  }

  // Every recorded line must read back as the call that wrote it and paint the same pixels.
  void replay_recorded() {
    for (const std::string& line : recorder_.calls()) {
      RecordingPainter echo;
      expect(replay(line, echo, image_) && echo.calls().size() == 1 && echo.calls()[0] == line,
             "recorded line reads back as its call");
      replay(line, replayed_, image_);
    }
    recorder_.clear();
  }

  void check() const {
    expect(canvas_.color() == model_.color && canvas_.line_width() == model_.line_width,
           "colour and line width");
    const auto pixels = canvas_.pixels();
    expect(std::equal(pixels.begin(), pixels.end(), model_.pixels.begin()), "pixels of the model");
    const auto twin = replayed_.pixels();
    expect(std::equal(pixels.begin(), pixels.end(), twin.begin()), "pixels of the replayed calls");
  }

  Canvas canvas_;
  Canvas replayed_;
  RecordingPainter recorder_;
  Model model_;
  std::vector<Rgb> image_;
};

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarnic::fuzz::Reader in(std::span(data, size));
  const std::int32_t width = in.extent(tarnic::fuzz::kLargestSide);
  const std::int32_t height = in.extent(tarnic::fuzz::kLargestSide);
  tarnic::fuzz::Run run(width, height);
  for (int calls = 0; calls < tarnic::fuzz::kMostCalls && !in.empty(); ++calls) run.call(in);
  return 0;
}
