// One widget of any type with a fuzzed rectangle, fuzzed fields (NaN, infinities, huge and
// negative numbers, empty, long and broken texts) and a fuzzed sequence of presses, releases,
// motions and keys, then painted onto a canvas and onto a RecordingPainter. The recorded calls must
// read back as themselves and, replayed onto a second canvas, paint exactly the same pixels.
//
// A widget's painter calls grow with its size (a waveform draws a column per pixel of width, a
// transport button's triangle a row per pixel of its size), so each paint is cut off after a
// budget of calls. Only widgets larger than kLargestWidgetSide may need more: what a widget
// draws must not grow with its position.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arith.hpp"
#include "replay.hpp"
#include "support.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::fuzz {
namespace {

using detail::Wrap32;

constexpr std::int32_t kLargestCanvasSide = 256;
constexpr std::int64_t kLargestWidgetSide = 1024;
constexpr std::size_t kCallBudget = 1 << 14;
constexpr int kMostEvents = 64;

template <typename Number>
std::vector<Number> list(Reader& in, Number (Reader::*element)()) {
  std::vector<Number> values(in.count());
  for (Number& value : values) value = (in.*element)();
  return values;
}

/// A time in seconds: any 64-bit value, or a 32-bit one (negative ones wrap to huge times).
std::uint64_t seconds(Reader& in) {
  return in.flag() ? in.raw<std::uint64_t>() : static_cast<std::uint64_t>(in.coordinate());
}

void set_fields(Reader& in, Mp3EqSlider& w) {
  w.label = in.text();
  w.gain_db = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, Mp3VuMeter& w) {
  w.level = in.real();
  w.peak = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, Mp3Waveform& w) {
  if (in.flag()) w.samples = list(in, &Reader::real32);
  w.playhead = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, Mp3SpectrumBars& w) {
  if (in.flag()) w.bars = list(in, &Reader::real);
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, Mp3Crossfader& w) {
  w.position = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, Mp3PlaylistRow& w) {
  w.title = in.text();
  w.artist = in.text();
  w.duration = in.text();
  w.track_number = in.coordinate();
  w.accent = in.raw<Rgb>();
  w.playing = in.flag();
  w.selected = in.flag();
}

void set_fields(Reader& in, VidVideoTile& w) {
  w.title = in.text();
  w.accent = in.raw<Rgb>();
  w.selected = in.flag();
  w.playing = in.flag();
}

void set_fields(Reader& in, VidTransportBar& w) {
  w.accent = in.raw<Rgb>();
  w.playing = in.flag();
  w.muted = in.flag();
}

void set_fields(Reader& in, VidVolumeSlider& w) {
  w.volume = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, VidSpeedDial& w) {
  w.speed = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, VidTimestampBadge& w) {
  w.seconds = seconds(in);
  w.rec_color = in.raw<Rgb>();
  w.recording = in.flag();
}

void set_fields(Reader& in, VidMotionBadge& w) {
  w.alert_color = in.raw<Rgb>();
  w.idle = in.flag();
}

void set_fields(Reader& in, Mp3AlbumArtTile& w) {
  w.title = in.text();
  w.hue = in.coordinate();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, Mp3BinauralDial& w) {
  w.carrier_hz = in.real();
  w.beat_hz = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, Mp3SpeedKnob& w) {
  w.speed = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, Mp3ThemeChip& w) {
  w.theme_index = in.coordinate();
  w.accent = in.raw<Rgb>();
  w.selected = in.flag();
}

void set_fields(Reader& in, Mp3TransportButton& w) {
  w.accent = in.raw<Rgb>();
  w.playing = in.flag();
}

void set_fields(Reader& in, Mp3JogWheel& w) {
  w.angle = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, VidPlaylistRow& w) {
  w.title = in.text();
  w.duration = in.text();
  w.accent = in.raw<Rgb>();
  w.selected = in.flag();
}

void set_fields(Reader& in, VidSeekBar& w) {
  if (in.flag()) w.markers = list(in, &Reader::real);
  w.position = in.real();
  w.buffered = in.real();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, VidChapterMarker& w) {
  w.title = in.text();
  w.start_seconds = seconds(in);
  w.chapter = in.coordinate();
  w.accent = in.raw<Rgb>();
}

void set_fields(Reader& in, VidGridCell& w) {
  w.camera = in.coordinate();
  w.accent = in.raw<Rgb>();
  w.selected = in.flag();
}

void set_fields(Reader& in, VidThemeSwatch& w) {
  w.theme_index = in.coordinate();
  w.selected = in.flag();
}

void set_fields(Reader& in, VidLayoutSwitcher& w) {
  w.layout = in.coordinate();
  w.accent = in.raw<Rgb>();
}

template <typename T>
std::unique_ptr<T> construct(Reader& /*in*/, Rect r) {
  return std::make_unique<T>(r.x, r.y, r.width, r.height);
}

// Kinds 0 and 1 and every other value, which all draw the next button.
template <>
std::unique_ptr<Mp3TransportButton> construct(Reader& in, Rect r) {
  return std::make_unique<Mp3TransportButton>(r.x, r.y, r.width, r.height, in.byte());
}

// The flags and the click counter every widget has, then the fields of its type.
template <typename T>
std::unique_ptr<Widget> build(Reader& in, Rect r) {
  auto widget = construct<T>(in, r);
  WidgetCore& core = widget->core_mut();
  const std::uint8_t flags = in.byte();
  core.visible = (flags & 1) != 0;
  core.enabled = (flags & 2) != 0;
  core.focused = (flags & 4) != 0;
  core.pressed = (flags & 8) != 0;
  widget->clicks = in.raw<std::uint32_t>();
  set_fields(in, *widget);
  return widget;
}

using Builder = std::unique_ptr<Widget> (*)(Reader&, Rect);

constexpr Builder kBuilders[] = {
    &build<Mp3EqSlider>,     &build<Mp3VuMeter>,         &build<Mp3Waveform>,
    &build<Mp3SpectrumBars>, &build<Mp3Crossfader>,      &build<Mp3PlaylistRow>,
    &build<VidVideoTile>,    &build<VidTransportBar>,    &build<VidVolumeSlider>,
    &build<VidSpeedDial>,    &build<VidTimestampBadge>,  &build<VidMotionBadge>,
    &build<Mp3AlbumArtTile>, &build<Mp3BinauralDial>,    &build<Mp3SpeedKnob>,
    &build<Mp3ThemeChip>,    &build<Mp3TransportButton>, &build<Mp3JogWheel>,
    &build<VidPlaylistRow>,  &build<VidSeekBar>,         &build<VidChapterMarker>,
    &build<VidGridCell>,     &build<VidThemeSwatch>,     &build<VidLayoutSwitcher>,
};

/// A pointer position: anywhere, or relative to the widget's corner so that it often lands inside.
std::int32_t pointer(Reader& in, std::int32_t origin) {
  return in.flag() ? Wrap32(origin) + in.coordinate() : Wrap32(in.coordinate());
}

Key key(Reader& in) {
  const std::uint8_t selector = in.byte();
  const KeyTag tag = selector < 4     ? static_cast<KeyTag>(selector)
                     : selector < 128 ? KeyTag::Char
                                      : static_cast<KeyTag>(in.raw<std::uint32_t>());
  const std::uint8_t character = in.byte();
  const std::uint32_t payload = character == 0   ? ' '
                                : character == 1 ? 'm'
                                                 : in.raw<std::uint32_t>();
  return {tag, payload};
}

void feed(Reader& in, Widget& widget) {
  const Rect bounds = widget.bounds();
  switch (in.byte() % 4) {
    case 0: {
      const std::int32_t px = pointer(in, bounds.x), py = pointer(in, bounds.y);
      widget.on_button_press(px, py, in.coordinate());
      break;
    }
    case 1: {
      const std::int32_t px = pointer(in, bounds.x), py = pointer(in, bounds.y);
      widget.on_button_release(px, py, in.coordinate());
      break;
    }
    case 2: {
      const std::int32_t px = pointer(in, bounds.x), py = pointer(in, bounds.y);
      widget.on_motion(px, py);
      break;
    }
    default: widget.on_key(key(in)); break;
  }
}

void check_identity(const Widget& widget) {
  expect(widget.type_name() == widget.class_name() && widget.type_name() == widget.core().name,
         "type name, class name and core name agree");
}

struct OverBudget {};

/// Forwards every call to `target` until `budget` calls were made, then throws OverBudget.
class BudgetPainter final : public Painter {
 public:
  BudgetPainter(Painter& target, std::size_t budget) : target_(target), left_(budget) {}

  void set_color(Rgb color) override { spend().set_color(color); }
  void set_line_width(std::int32_t width) override { spend().set_line_width(width); }
  void set_font(Font font) override { spend().set_font(font); }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    spend().fill_rect(x, y, w, h);
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    spend().draw_rect(x, y, w, h);
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    spend().fill_arc(x, y, w, h, angle1, angle2);
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    spend().draw_arc(x, y, w, h, angle1, angle2);
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    spend().draw_line(x1, y1, x2, y2);
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    spend().draw_text(x, y, text);
  }
  std::int32_t text_width(std::string_view text) const override { return target_.text_width(text); }
  std::optional<Font> font() const override { return target_.font(); }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    spend().draw_image(x, y, w, h, source);
  }

 private:
  Painter& spend() {
    if (left_ == 0) throw OverBudget{};
    --left_;
    return target_;
  }

  Painter& target_;
  std::size_t left_;
};

/// Paints within the call budget; answers whether the widget finished.
bool paint(const Widget& widget, Painter& target) {
  BudgetPainter budgeted(target, kCallBudget);
  PaintContext context;
  try {
    widget.paint(budgeted, context);
  } catch (const OverBudget&) {
    return false;
  }
  expect(context.entries.empty() && context.word == 0, "the context stays empty");
  return true;
}

void check_paint(const Widget& widget, std::int32_t width, std::int32_t height) {
  RecordingPainter recorded;
  const bool finished = paint(widget, recorded);
  const Rect r = widget.bounds();
  expect(finished || std::abs(std::int64_t{r.width}) > kLargestWidgetSide ||
             std::abs(std::int64_t{r.height}) > kLargestWidgetSide,
         "a widget of ordinary size paints within the call budget");
  expect(widget.core().visible || recorded.calls().empty(), "a hidden widget makes no call");
  RecordingPainter again;
  paint(widget, again);
  expect(again.calls() == recorded.calls(), "painting twice makes the same calls");

  Canvas canvas(width, height);
  paint(widget, canvas);
  Canvas replayed(width, height);
  for (const std::string& line : recorded.calls()) {
    RecordingPainter echo;
    expect(replay(line, echo) && echo.calls().size() == 1 && echo.calls()[0] == line,
           "recorded line reads back as its call");
    replay(line, replayed);
  }
  const auto pixels = canvas.pixels();
  const auto twin = replayed.pixels();
  expect(std::equal(pixels.begin(), pixels.end(), twin.begin()), "pixels of the replayed calls");
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnic::fuzz;
  Reader in(std::span(data, size));
  const Builder builder = kBuilders[in.byte() % std::size(kBuilders)];
  const std::int32_t width = in.extent(kLargestCanvasSide);
  const std::int32_t height = in.extent(kLargestCanvasSide);
  const tarnic::Rect rect{in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()};
  const std::unique_ptr<tarnic::Widget> widget = builder(in, rect);
  for (int events = 0; events < kMostEvents && !in.empty(); ++events) feed(in, *widget);
  check_identity(*widget);
  check_paint(*widget, width, height);
  return 0;
}
