// A widget painted on a canvas, which answers its area, leaves out the calls that cannot show
// there. Each family is painted both ways, on the canvas and through the literal call sequence,
// for random rectangles near the 32-bit limits, extreme field values and long lists: the pixels,
// the final colour and the line width must agree. At the 32-bit limits, where the literal sequence
// has billions of calls, the calls made into a bounded painter are counted instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "arith.hpp"
#include "literal_paint.hpp"
#include "support/pixels.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/forwarding_painter.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

using detail::Wrap32;
using test::packed_pixels;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kCanvasWidth = 64;
constexpr std::int32_t kCanvasHeight = 48;

/// Random rectangles: sizes up to 2^17, so that the literal sequence stays short enough to
/// replay, placed around the canvas, straddling it, or near the 32-bit limits.
class Scenarios {
 public:
  explicit Scenarios(std::uint64_t seed) : rng_(seed) {}

  std::int32_t jitter(int spread) {
    return std::uniform_int_distribution<int>(-spread, spread)(rng_);
  }
  bool coin() { return rng_() % 2 == 0; }
  template <typename T, std::size_t N>
  T pick(const T (&table)[N]) {
    return table[rng_() % N];
  }

  std::int32_t size() {
    const std::int32_t sizes[] = {1,   9, 12,  17,   30,    40,    64,
                                  200, 0, -40, 3000, -3000, 70000, 1 << 17};
    return Wrap32(pick(sizes)) + jitter(3);
  }

  /// A coordinate that puts a widget of `size` around the canvas's `extent`, or far away.
  std::int32_t position(std::int32_t size, std::int32_t extent) {
    switch (rng_() % 4) {
      case 0:
        return jitter(extent);
      case 1:
        return Wrap32(extent / 2) - Wrap32(size) / 2 + jitter(extent / 2);
      case 2:
        return Wrap32(pick({kMax - 60, kMin + 20, kMin / 2, kMax / 2})) + jitter(40);
      default:
        return Wrap32(kMax) - Wrap32(size) + jitter(40);  // the far edge near the limit
    }
  }

  Rect rect() {
    const std::int32_t w = size();
    const std::int32_t h = coin() ? size() : w;
    return {position(w, kCanvasWidth), position(h, kCanvasHeight), w, h};
  }

  /// Mostly the default width, then thin, thick, taller than the canvas and drawing nothing.
  std::int32_t line_width() { return pick({1, 1, 1, 2, 5, 60, 0, -3}); }

  double real() {
    const double reals[] = {0.0, 0.3, 0.5, 0.97, 1.0, -0.4, 1.7, kNaN, kInf, -kInf, 1e300, -0.0};
    return coin() ? pick(reals) : std::uniform_real_distribution<double>(-0.2, 1.2)(rng_);
  }

  /// A list of random length (often long) whose values repeat, with the specials among them.
  std::vector<double> list(std::size_t longest) {
    std::vector<double> values(std::uniform_int_distribution<std::size_t>(0, longest)(rng_));
    std::vector<double> pool(1 + rng_() % 40);
    for (double& v : pool) v = real();
    for (double& v : values) v = pick_from(pool);
    return values;
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  double pick_from(const std::vector<double>& pool) { return pool[rng_() % pool.size()]; }

  std::mt19937_64 rng_;
};

/// The first pixel at which two canvases differ, as text.
std::string first_difference(const Canvas& a, const Canvas& b) {
  const std::vector<Rgb> pa = packed_pixels(a);
  const std::vector<Rgb> pb = packed_pixels(b);
  const auto at = std::mismatch(pa.begin(), pa.end(), pb.begin()).first - pa.begin();
  if (at == static_cast<std::ptrdiff_t>(pa.size())) return "none";
  return "(" + std::to_string(at % a.width()) + ", " + std::to_string(at / a.width()) + ")";
}

/// The widget painted on a canvas and through its literal call sequence: same pixels, same colour
/// and line width at the end.
void expect_paints_as_its_calls(const Widget& widget, std::int32_t line_width) {
  const Rect r = widget.bounds();
  SCOPED_TRACE(std::string(widget.type_name()) + " at " + std::to_string(r.x) + ", " +
               std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
               std::to_string(r.height) + ", line width " + std::to_string(line_width));
  Canvas bounded(kCanvasWidth, kCanvasHeight);
  Canvas literal(kCanvasWidth, kCanvasHeight);
  test::LiteralCalls calls(literal);
  for (Painter* painter : {static_cast<Painter*>(&bounded), static_cast<Painter*>(&calls)}) {
    painter->set_line_width(line_width);
    painter->set_color(0xABCDEF);
    PaintContext context;
    widget.paint(*painter, context);
  }
  EXPECT_EQ(first_difference(bounded, literal), "none");
  EXPECT_EQ(bounded.color(), literal.color());
  EXPECT_EQ(bounded.line_width(), literal.line_width());
}

using Maker = std::function<std::unique_ptr<Widget>(Scenarios&, Rect)>;

template <typename T>
Maker plain() {
  return [](Scenarios&, Rect r) { return std::make_unique<T>(r.x, r.y, r.width, r.height); };
}

void paint_many(std::uint64_t seed, int rounds, const std::vector<Maker>& makers) {
  Scenarios scenarios(seed);
  for (int round = 0; round < rounds; ++round) {
    for (const Maker& make : makers) {
      const std::unique_ptr<Widget> widget = make(scenarios, scenarios.rect());
      widget->core_mut().focused = scenarios.coin();
      widget->core_mut().pressed = scenarios.coin();
      expect_paints_as_its_calls(*widget, scenarios.line_width());
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(BoundedPaintTest, TriangleGlyphsPaintOnACanvasAsTheirCallsDo) {
  const std::vector<Maker> makers = {
      [](Scenarios& s, Rect r) {
        auto button = std::make_unique<Mp3TransportButton>(
            r.x, r.y, r.width, r.height, static_cast<std::uint8_t>(s.rng()() % 3));
        button->playing = s.coin();
        return button;
      },
      [](Scenarios&, Rect r) {
        auto row = std::make_unique<Mp3PlaylistRow>(r.x, r.y, r.width, r.height);
        row->playing = false;
        return row;
      },
      plain<VidPlaylistRow>(),
      plain<VidChapterMarker>(),
      [](Scenarios& s, Rect r) {
        auto bar = std::make_unique<VidTransportBar>(r.x, r.y, r.width, r.height);
        bar->playing = s.coin();
        return bar;
      },
      plain<VidVideoTile>(),
      plain<VidVolumeSlider>(),
  };
  paint_many(1, 150, makers);
}

TEST(BoundedPaintTest, WaveformColumnsPaintOnACanvasAsTheirCallsDo) {
  paint_many(2, 400, {[](Scenarios& s, Rect r) {
               auto wave = std::make_unique<Mp3Waveform>(r.x, r.y, r.width, r.height);
               if (s.coin()) {
                 const std::vector<double> values = s.list(3000);
                 wave->samples.assign(values.begin(), values.end());
               }
               wave->playhead = s.real();
               return wave;
             }});
}

TEST(BoundedPaintTest, SpectrumBarsPaintOnACanvasAsTheirCallsDo) {
  paint_many(3, 400, {[](Scenarios& s, Rect r) {
               // Narrow widgets with many bars stack every bar on the same columns.
               if (s.coin()) r.width = s.pick({20, 16, 19, 24, 100});
               auto spectrum = std::make_unique<Mp3SpectrumBars>(r.x, r.y, r.width, r.height);
               if (s.coin()) spectrum->bars = s.list(5000);
               spectrum->accent = static_cast<Rgb>(s.rng()());
               return spectrum;
             }});
}

TEST(BoundedPaintTest, SeekBarMarkersPaintOnACanvasAsTheirCallsDo) {
  paint_many(4, 400, {[](Scenarios& s, Rect r) {
               auto bar = std::make_unique<VidSeekBar>(r.x, r.y, r.width, r.height);
               if (s.coin()) bar->markers = s.list(5000);
               bar->position = s.real();
               bar->buffered = s.real();
               return bar;
             }});
}

TEST(BoundedPaintTest, EveryWidgetPaintsOnACanvasAsItsCallsDo) {
  paint_many(5, 40,
             {plain<Mp3EqSlider>(),
              plain<Mp3VuMeter>(),
              plain<Mp3Waveform>(),
              plain<Mp3SpectrumBars>(),
              plain<Mp3Crossfader>(),
              plain<Mp3PlaylistRow>(),
              plain<VidVideoTile>(),
              plain<VidTransportBar>(),
              plain<VidVolumeSlider>(),
              plain<VidSpeedDial>(),
              plain<VidTimestampBadge>(),
              plain<VidMotionBadge>(),
              plain<Mp3AlbumArtTile>(),
              plain<Mp3BinauralDial>(),
              plain<Mp3SpeedKnob>(),
              plain<Mp3ThemeChip>(),
              plain<Mp3JogWheel>(),
              plain<VidPlaylistRow>(),
              plain<VidSeekBar>(),
              plain<VidChapterMarker>(),
              plain<VidGridCell>(),
              plain<VidThemeSwatch>(),
              plain<VidLayoutSwitcher>(),
              [](Scenarios& s, Rect r) {
                return std::make_unique<Mp3TransportButton>(
                    r.x, r.y, r.width, r.height, static_cast<std::uint8_t>(s.rng()() % 3));
              }});
}

/// A canvas that also adds up the pixels its rectangle fills would set, clipped to it.
class FilledPixels final : public ForwardingPainter {
 public:
  explicit FilledPixels(Canvas& canvas) : ForwardingPainter(canvas), canvas_(canvas) {}
  [[nodiscard]] std::int64_t filled() const { return filled_; }

  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    const PixelBox box = Canvas::fill_rect_reach(x, y, w, h);
    const std::int64_t columns =
        std::min<std::int64_t>(box.right, canvas_.width()) - std::max<std::int64_t>(box.left, 0);
    const std::int64_t rows =
        std::min<std::int64_t>(box.bottom, canvas_.height()) - std::max<std::int64_t>(box.top, 0);
    if (columns > 0 && rows > 0) filled_ += columns * rows;
    ForwardingPainter::fill_rect(x, y, w, h);
  }

 private:
  const Canvas& canvas_;
  std::int64_t filled_ = 0;
};

// With a line width L above 1 each row line of a triangle covers L rows, and filling the lines
// one by one set a pixel up to L times: a transport button spanning the coordinate range under a
// width of 224 filled 3.5 million pixels of a 111 x 100 canvas. Each pixel is now filled once.
TEST(BoundedPaintTest, ThickTriangleRowsFillEachPixelOnce) {
  for (const std::uint8_t kind : {Mp3TransportButton::Previous, Mp3TransportButton::PlayPause,
                                  Mp3TransportButton::Next}) {
    for (const std::int32_t line_width : {2, 37, 224}) {
      const Mp3TransportButton button(kMin / 2, -(kMin / 2), kMax, -kMax, kind);
      Canvas canvas(111, 100);
      canvas.set_line_width(line_width);
      FilledPixels metered(canvas);
      PaintContext context;
      button.paint(metered, context);
      // Its pixels are those of its calls, as TriangleGlyphsPaintOnACanvasAsTheirCallsDo holds
      // for thick lines on triangles whose call sequences can be replayed.
      EXPECT_LE(metered.filled(), std::int64_t{111} * 100)
          << "kind " << int{kind} << ", line width " << line_width;
    }
  }
}

// On the combined scene's canvas a widget may make a few calls per row and column of it: the
// waveform one per column, a triangle one per row, the stacked bars two per row.
constexpr std::int32_t kSceneWidth = 1536;
constexpr std::int32_t kSceneHeight = 960;
constexpr std::int64_t kCallBound = 4 * (kSceneWidth + kSceneHeight) + 256;

struct ExtremeCase {
  const char* label;
  std::function<std::unique_ptr<Widget>()> make;
};

std::vector<ExtremeCase> extreme_cases() {
  std::vector<ExtremeCase> cases;
  const Rect rects[] = {{kMin / 2, kMin / 2, kMax, kMax},
                        {0, 0, kMax, 200},
                        {0, 0, 200, kMax},
                        {kMin, kMin, kMax, kMax},
                        {-kSceneWidth, 0, kMax, kMax},
                        {kMax, kMax, kMin, kMin}};
  for (const Rect r : rects) {
    const auto add = [&](const char* label, auto make) {
      cases.push_back({label, [r, make] { return make(r); }});
    };
    add("transport previous", [](Rect q) {
      return std::make_unique<Mp3TransportButton>(q.x, q.y, q.width, q.height, 0);
    });
    add("transport play", [](Rect q) {
      return std::make_unique<Mp3TransportButton>(q.x, q.y, q.width, q.height, 1);
    });
    add("transport next", [](Rect q) {
      return std::make_unique<Mp3TransportButton>(q.x, q.y, q.width, q.height, 2);
    });
    add("waveform",
        [](Rect q) { return std::make_unique<Mp3Waveform>(q.x, q.y, q.width, q.height); });
    add("spectrum", [](Rect q) {
      auto spectrum = std::make_unique<Mp3SpectrumBars>(q.x, q.y, q.width, q.height);
      spectrum->bars.assign(std::size_t{1} << 20, 0.5);
      return spectrum;
    });
    add("seek bar", [](Rect q) {
      auto bar = std::make_unique<VidSeekBar>(q.x, q.y, q.width, q.height);
      bar->markers.assign(std::size_t{1} << 20, 0.25);
      return bar;
    });
    add("playlist row", [](Rect q) {
      auto row = std::make_unique<Mp3PlaylistRow>(q.x, q.y, q.width, q.height);
      row->playing = false;
      return row;
    });
  }
  // Stacked bars and markers on every column of a widget of ordinary size.
  cases.push_back({"2^22 stacked bars", [] {
                     auto spectrum = std::make_unique<Mp3SpectrumBars>(0, 0, 238, 176);
                     spectrum->bars.resize(std::size_t{1} << 22);
                     for (std::size_t i = 0; i < spectrum->bars.size(); ++i) {
                       spectrum->bars[i] = spectrum_level(i, spectrum->bars.size(), 0.6);
                     }
                     return spectrum;
                   }});
  cases.push_back({"2^22 spread markers", [] {
                     auto bar = std::make_unique<VidSeekBar>(0, 0, kMax, 100);
                     bar->markers.resize(std::size_t{1} << 22);
                     for (std::size_t i = 0; i < bar->markers.size(); ++i) {
                       bar->markers[i] = static_cast<double>(i % 5000) / 5000;
                     }
                     return bar;
                   }});
  return cases;
}

TEST(BoundedPaintTest, WidgetsAtTheThirtyTwoBitLimitsMakeAFewCallsPerCanvasLine) {
  for (const std::int32_t line_width : {1, 0, 5}) {
    for (const ExtremeCase& c : extreme_cases()) {
      const std::unique_ptr<Widget> widget = c.make();
      test::CallCounter counter(PaintArea{0, 0, kSceneWidth, kSceneHeight, line_width}, kCallBound);
      PaintContext context;
      EXPECT_NO_THROW(widget->paint(counter, context))
          << c.label << " at " << widget->bounds().x << ", " << widget->bounds().y
          << ", line width " << line_width;
    }
  }
}

}  // namespace
}  // namespace tarnic
