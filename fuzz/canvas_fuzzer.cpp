// Painter calls with arbitrary 32-bit arguments on a canvas of up to 2048 x 2048 pixels. After
// every call the canvas must equal a model that decides each pixel on its own from the definition
// of the call, and a second canvas that received the same call replayed from a RecordingPainter's
// line.
//
// draw_arc is modelled by its own angle stepping, point by point with the library's sine and
// cosine, for any start and extent. An extent of more than kModelledPoints points (about 90 turns
// or more) is checked on a sample instead: every sampled point that lands on the canvas must be
// set, and every pixel the canvas changed must touch the ellipse. The model's work on one input is
// bounded by kWorkBudget pixel tests and points, after which the input ends.
//
// A third canvas makes each call as a copy of the first taken before it, under a clip that the
// calls take in turn from a few: inside the clip it must then hold the first canvas's pixels, and
// outside it, padding included, the pixels from before the call.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "replay.hpp"
#include "support.hpp"
#include "support/pixels.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/internal/elementary.hpp"

namespace tarnic::fuzz {
namespace {

using test::packed_pixels;

// One input in eight, chosen by its first byte, has a canvas of up to kLargestSide on a side, the
// others of up to kCommonSide: a large canvas makes every check slow.
constexpr std::int32_t kLargestSide = 2048;
constexpr std::int32_t kCommonSide = 256;
constexpr int kMostCalls = 48;
constexpr std::int32_t kFullTurn = 23040;
// Lines whose walk is longer are checked only against the replayed canvas.
constexpr std::int64_t kLongestModelledWalk = 2048;
// Arcs of more points are checked on a sample of kSampledPoints of them.
constexpr std::int64_t kModelledPoints = std::int64_t{1} << 16;
constexpr std::int64_t kSampledPoints = std::int64_t{1} << 13;
constexpr std::int64_t kWorkBudget = std::int64_t{1} << 26;

/// The canvas as its definition describes it, pixel by pixel.
struct Model {
  Model(std::int32_t w, std::int32_t h)
      : width(std::max(w, 1)),
        height(std::max(h, 1)),
        pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x202020) {}

  /// Sets every pixel (c, r) of [left, right) x [top, bottom) for which inside(c, r) holds to the
  /// colour; the pixels outside that area are left alone.
  template <typename Inside>
  void paint(Inside inside, std::int64_t left, std::int64_t top, std::int64_t right,
             std::int64_t bottom) {
    for (std::int64_t r = std::max<std::int64_t>(top, 0);
         r < std::min<std::int64_t>(bottom, height); ++r) {
      for (std::int64_t c = std::max<std::int64_t>(left, 0);
           c < std::min<std::int64_t>(right, width); ++c) {
        if (inside(c, r)) pixels[static_cast<std::size_t>(r * width + c)] = color;
      }
    }
  }

  /// The pixels of [left, right) x [top, bottom) on the canvas.
  [[nodiscard]] std::int64_t area(std::int64_t left, std::int64_t top, std::int64_t right,
                                  std::int64_t bottom) const {
    const std::int64_t columns =
        std::min<std::int64_t>(right, width) - std::max<std::int64_t>(left, 0);
    const std::int64_t rows =
        std::min<std::int64_t>(bottom, height) - std::max<std::int64_t>(top, 0);
    return columns > 0 && rows > 0 ? columns * rows : 0;
  }

  void set(std::int64_t c, std::int64_t r) {
    if (c >= 0 && c < width && r >= 0 && r < height) {
      pixels[static_cast<std::size_t>(r * width + c)] = color;
    }
  }

  std::int32_t width;
  std::int32_t height;
  std::vector<Rgb> pixels;
  /// What the padding past the end of each canvas row holds: the colour of the last clear.
  Rgb padding = 0x202020;
  Rgb color = 0;
  std::int32_t line_width = 1;
  std::optional<Font> font;
};

void fill_rect(Model& m, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  m.paint(
      [&](std::int64_t c, std::int64_t r) { return x <= c && c < x + w && y <= r && r < y + h; }, x,
      y, x + w, y + h);
}

// Outline i frames [x + i, x + w - i] x [y + i, y + h - i]; a pixel can only lie on the outlines
// whose index is its distance to one of the four outer edges.
void draw_rect(Model& m, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  m.paint(
      [&](std::int64_t c, std::int64_t r) {
        for (const std::int64_t i : {r - y, y + h - r, c - x, x + w - c}) {
          if (i < 0 || i >= m.line_width || w - 2 * i < 0 || h - 2 * i < 0) continue;
          const bool on_row = (r == y + i || r == y + h - i) && x + i <= c && c <= x + w - i;
          const bool on_column = (c == x + i || c == x + w - i) && y + i <= r && r <= y + h - i;
          if (on_row || on_column) return true;
        }
        return false;
      },
      x, y, x + w + 1, y + h + 1);
}

void fill_arc(Model& m, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
              std::int32_t angle1, std::int32_t angle2) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  if (w <= 0 || h <= 0 || std::int64_t{x} + w > kLargest || std::int64_t{y} + h > kLargest) return;
  const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
  const double start = angle1 / 64.0, end = angle1 / 64.0 + angle2 / 64.0;
  m.paint(
      [&](std::int64_t c, std::int64_t r) {
        if (c < x || c >= std::int64_t{x} + w || r < y || r >= std::int64_t{y} + h) return false;
        const double dy = (static_cast<double>(r) + 0.5 - cy) / ry;
        const double dx = (static_cast<double>(c) + 0.5 - cx) / rx;
        if (dx * dx + dy * dy > 1) return false;
        if (angle2 >= kFullTurn) return true;
        double a = detail::atan2(-dy, dx) * 57.29577951308232;
        if (a < 0) a += 360;
        return end <= 360 ? start <= a && a < end : a >= start || a < end - 360;
      },
      x, y, std::int64_t{x} + w, std::int64_t{y} + h);
}

/// The nearest integer, halves away from zero, limited to the 32-bit range; NaN gives 0.
std::int64_t nearest(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int64_t>(std::clamp(std::round(value), kLow, kHigh));
}

/// The points of draw_arc, as the angle stepping defines them.
struct ArcModel {
  ArcModel(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
           std::int32_t angle2)
      : cx(x + w / 2.0),
        cy(y + h / 2.0),
        rx(w / 2.0),
        ry(h / 2.0),
        start(angle1 / 64.0),
        sweep(angle2 / 64.0),
        steps(2 * static_cast<std::int64_t>(std::max(sweep, 1.0)) + 8) {}

  [[nodiscard]] std::array<std::int64_t, 2> point(std::int64_t i) const {
    const double t = (static_cast<double>(i) / static_cast<double>(steps) * sweep + start) *
                     (std::numbers::pi / 180);
    const detail::SineCosine at = detail::sincos(t);
    return {nearest(cx + at.cos * rx), nearest(cy - at.sin * ry)};
  }

  /// Whether the pixel square around (c, r), a hair larger, meets the ellipse or, for a zero
  /// radius, the segment it flattens to. Every point of the arc lies in its pixel's square.
  [[nodiscard]] bool touches(std::int64_t c, std::int64_t r) const {
    constexpr double kHair = 1.0 / 64;
    const double left = static_cast<double>(c) - 0.5 - kHair,
                 right = static_cast<double>(c) + 0.5 + kHair;
    const double top = static_cast<double>(r) - 0.5 - kHair,
                 bottom = static_cast<double>(r) + 0.5 + kHair;
    const double ax = std::abs(rx), ay = std::abs(ry);
    if (ax == 0 || ay == 0) {
      return cx + ax >= left && cx - ax <= right && cy + ay >= top && cy - ay <= bottom;
    }
    // The ellipse's function is convex: least at the square's point nearest the centre, largest
    // at a corner, and the square meets the curve when the one is at most 1 and the other at least.
    const auto f = [&](double u, double v) {
      const double du = (u - cx) / ax, dv = (v - cy) / ay;
      return du * du + dv * dv;
    };
    const double least = f(std::clamp(cx, left, right), std::clamp(cy, top, bottom));
    const double largest =
        std::max({f(left, top), f(left, bottom), f(right, top), f(right, bottom)});
    return least <= 1 + 1e-9 && largest >= 1 - 1e-9;
  }

  double cx, cy, rx, ry, start, sweep;
  std::int64_t steps;
};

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
  for (std::int64_t r = std::max<std::int64_t>(y, 0); r < std::min<std::int64_t>(y + h, m.height);
       ++r) {
    for (std::int64_t c = std::max<std::int64_t>(x, 0); c < std::min<std::int64_t>(x + w, m.width);
         ++c) {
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
      : canvas_(width, height), replayed_(width, height), clipped_(1, 1), model_(width, height) {
    expect(canvas_.width() == model_.width && canvas_.height() == model_.height, "canvas size");
    expect(canvas_.stride() >= canvas_.width() &&
               canvas_.pixels().size() == static_cast<std::size_t>(canvas_.stride()) *
                                              static_cast<std::size_t>(model_.height),
           "row stride");
  }

  /// Makes the next call of the input on every painter and the model and checks them; false when
  /// the model's work would pass its budget, which ends the input.
  bool call(Reader& in) {
    // Every call compares the whole canvas three times, and copies and compares it for the clip.
    if (!spend(5 * model_.area(0, 0, model_.width, model_.height))) return false;
    const std::vector<Rgb> before(canvas_.pixels().begin(), canvas_.pixels().end());
    clip_ = next_clip();
    clipped_ = canvas_;
    clipped_.set_clip(clip_.x, clip_.y, clip_.w, clip_.h);
    bool cleared = false;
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
        if (!spend(model_.area(x, y, std::int64_t{x} + w, std::int64_t{y} + h))) return false;
        for (Painter* p : painters()) p->fill_rect(x, y, w, h);
        fill_rect(model_, x, y, w, h);
        break;
      }
      case 4: {
        const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.coordinate(),
                           h = in.coordinate();
        if (!spend(model_.area(x, y, std::int64_t{x} + w + 1, std::int64_t{y} + h + 1)))
          return false;
        for (Painter* p : painters()) p->draw_rect(x, y, w, h);
        draw_rect(model_, x, y, w, h);
        break;
      }
      case 5: {
        const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.coordinate(),
                           h = in.coordinate(), angle1 = in.coordinate(), angle2 = in.coordinate();
        if (!spend(model_.area(x, y, std::int64_t{x} + w, std::int64_t{y} + h))) return false;
        for (Painter* p : painters()) p->fill_arc(x, y, w, h, angle1, angle2);
        fill_arc(model_, x, y, w, h, angle1, angle2);
        break;
      }
      case 6: {
        const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.coordinate(),
                           h = in.coordinate(), angle1 = in.coordinate(), angle2 = in.coordinate();
        const ArcModel arc(x, y, w, h, angle1, angle2);
        // The two canvases may compute every point: an extent of many turns on an ellipse that
        // shows costs them in proportion to its points.
        if (!spend(std::min(arc.steps + 1, kModelledPoints) + 2 * (arc.steps + 1))) return false;
        for (Painter* p : painters()) p->draw_arc(x, y, w, h, angle1, angle2);
        draw_arc(arc, in.raw<std::uint16_t>());
        break;
      }
      case 7: {
        const std::int32_t x1 = in.coordinate(), y1 = in.coordinate(), x2 = in.coordinate(),
                           y2 = in.coordinate();
        const std::int64_t walk =
            std::max(std::abs(std::int64_t{x2} - x1), std::abs(std::int64_t{y2} - y1));
        const std::int64_t run = std::clamp<std::int64_t>(model_.line_width, 1, kLargestSide);
        if (!spend(std::min(walk + 1, kLongestModelledWalk + 1) * run)) return false;
        for (Painter* p : painters()) p->draw_line(x1, y1, x2, y2);
        if (walk <= kLongestModelledWalk) {
          draw_line(model_, x1, y1, x2, y2);
        } else {
          model_.pixels = packed_pixels(canvas_);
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
        if (!spend(model_.area(x, y, std::int64_t{x} + w, std::int64_t{y} + h))) return false;
        image_ = source;
        for (Painter* p : painters()) p->draw_image(x, y, w, h, source);
        draw_image(model_, x, y, w, h, source);
        break;
      }
      case 11: {
        const Rgb color = in.raw<Rgb>();
        canvas_.clear(color);
        replayed_.clear(color);
        clipped_.clear(color);
        cleared = true;
        std::fill(model_.pixels.begin(), model_.pixels.end(), color);
        model_.padding = color;
        break;
      }
      default: check_queries(); break;
    }
    replay_recorded();
    check();
    if (!cleared) check_clip(before);
    return true;
  }

 private:
  struct Clip {
    std::int32_t x, y, w, h;
  };

  std::array<Painter*, 3> painters() { return {&canvas_, &recorder_, &clipped_}; }

  /// Inside, across two edges at a time, the whole canvas and an empty one, in turn.
  Clip next_clip() {
    const std::int32_t w = model_.width;
    const std::int32_t h = model_.height;
    const Clip clips[] = {{w / 4, h / 4, w / 2, h / 2},
                          {-3, h / 3, w / 3 + 3, h},
                          {w / 2, -7, w, h / 2 + 7},
                          {0, 0, w, h},
                          {w / 3, h / 3, 0, 5}};
    return clips[calls_++ % std::size(clips)];
  }

  void check_clip(const std::vector<Rgb>& before) const {
    const auto stride = static_cast<std::size_t>(canvas_.stride());
    const auto inside = [&](std::size_t i) {
      const auto x = static_cast<std::int64_t>(i % stride);
      const auto y = static_cast<std::int64_t>(i / stride);
      return x < model_.width && x >= clip_.x && x < std::int64_t{clip_.x} + clip_.w &&
             y >= clip_.y && y < std::int64_t{clip_.y} + clip_.h;
    };
    const auto now = canvas_.pixels();
    const auto clipped = clipped_.pixels();
    bool same = clipped.size() == now.size();
    for (std::size_t i = 0; same && i < clipped.size(); ++i) {
      same = clipped[i] == (inside(i) ? now[i] : before[i]);
    }
    expect(same, "the clip lets through exactly the unclipped pixels");
  }

  bool spend(std::int64_t work) {
    work_ += work;
    return work_ <= kWorkBudget;
  }

  // Up to kModelledPoints points the model stamps every point. Beyond, it stamps a sample, the
  // first and last points and kSampledPoints spread evenly from a fuzzed offset, and checks that
  // each is set and that every pixel the canvas changed touches the ellipse; those arcs have more
  // than 90 turns, so they cover the whole ellipse. The model then takes the canvas's pixels.
  void draw_arc(const ArcModel& arc, std::uint16_t offset) {
    if (arc.steps + 1 <= kModelledPoints) {
      for (std::int64_t i = 0; i <= arc.steps; ++i) {
        const auto [c, r] = arc.point(i);
        model_.set(c, r);
      }
      return;
    }
    const std::vector<Rgb> pixels = packed_pixels(canvas_);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] == model_.pixels[i]) continue;
      const auto index = static_cast<std::int64_t>(i);
      expect(pixels[i] == model_.color && arc.touches(index % model_.width, index / model_.width),
             "draw_arc changes only pixels on its ellipse");
    }
    const std::int64_t stride = arc.steps / kSampledPoints;
    for (std::int64_t k = 0; k < kSampledPoints; ++k) {
      for (const std::int64_t i : {k, arc.steps - k, k * stride + offset % stride}) {
        const auto [c, r] = arc.point(i);
        if (c < 0 || c >= model_.width || r < 0 || r >= model_.height) continue;
        expect(canvas_.pixel(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)) ==
                   model_.color,
               "draw_arc sets each point's pixel");
      }
    }
    model_.pixels = pixels;
  }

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
    const std::vector<Rgb> pixels = packed_pixels(canvas_);
    expect(pixels == model_.pixels, "pixels of the model");
    expect(pixels == packed_pixels(replayed_), "pixels of the replayed calls");
    const auto all = canvas_.pixels();
    const auto stride = static_cast<std::size_t>(canvas_.stride());
    for (std::size_t row = 0; row < all.size(); row += stride) {
      const auto padding = all.subspan(row + static_cast<std::size_t>(model_.width),
                                       stride - static_cast<std::size_t>(model_.width));
      const auto cleared = [&](Rgb p) { return p == model_.padding; };
      expect(std::all_of(padding.begin(), padding.end(), cleared),
             "padding keeps the colour of the last clear");
    }
  }

  Canvas canvas_;
  Canvas replayed_;
  Canvas clipped_;
  RecordingPainter recorder_;
  Model model_;
  std::vector<Rgb> image_;
  std::int64_t work_ = 0;
  Clip clip_{};
  std::size_t calls_ = 0;
};

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarnic::fuzz::Reader in(std::span(data, size));
  const std::int32_t side =
      in.byte() % 8 == 0 ? tarnic::fuzz::kLargestSide : tarnic::fuzz::kCommonSide;
  const std::int32_t width = in.extent(side);
  const std::int32_t height = in.extent(side);
  tarnic::fuzz::Run run(width, height);
  for (int calls = 0; calls < tarnic::fuzz::kMostCalls && !in.empty(); ++calls) {
    if (!run.call(in)) break;
  }
  return 0;
}
