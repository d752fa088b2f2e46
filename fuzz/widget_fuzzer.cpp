// One widget of any type with a fuzzed rectangle, fuzzed fields (NaN, infinities, huge and
// negative numbers, empty, long and broken texts) and a fuzzed sequence of presses, releases,
// motions and keys, then painted onto a canvas and onto a RecordingPainter. The recorded calls must
// read back as themselves and, replayed onto a second canvas, paint exactly the same pixels.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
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
// Painting costs grow with the size of a widget (a waveform draws one column per pixel of width),
// never with its position: positive sizes are folded below this, positions stay unlimited.
constexpr std::int32_t kLargestWidgetSide = 2048;
constexpr int kMostEvents = 64;

template <typename Number>
std::vector<Number> list(Reader& in, Number (Reader::*element)()) {
  std::vector<Number> values(in.count());
  for (Number& value : values) value = (in.*element)();
  return values;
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
  w.seconds = in.flag() ? in.raw<std::uint64_t>() : static_cast<std::uint64_t>(in.coordinate());
  w.rec_color = in.raw<Rgb>();
  w.recording = in.flag();
}

void set_fields(Reader& in, VidMotionBadge& w) {
  w.alert_color = in.raw<Rgb>();
  w.idle = in.flag();
}

// The state every widget shares: flags, click counter (near its wrap as often as not).
template <typename T>
std::unique_ptr<Widget> build(Reader& in, Rect r) {
  auto widget = std::make_unique<T>(r.x, r.y, r.width, r.height);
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
    &build<Mp3EqSlider>,     &build<Mp3VuMeter>,        &build<Mp3Waveform>,
    &build<Mp3SpectrumBars>, &build<Mp3Crossfader>,     &build<Mp3PlaylistRow>,
    &build<VidVideoTile>,    &build<VidTransportBar>,   &build<VidVolumeSlider>,
    &build<VidSpeedDial>,    &build<VidTimestampBadge>, &build<VidMotionBadge>,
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

void check_paint(const Widget& widget, std::int32_t width, std::int32_t height) {
  PaintContext context;
  RecordingPainter recorded;
  widget.paint(recorded, context);
  expect(widget.core().visible || recorded.calls().empty(), "a hidden widget makes no call");
  RecordingPainter again;
  widget.paint(again, context);
  expect(again.calls() == recorded.calls(), "painting twice makes the same calls");

  Canvas canvas(width, height);
  widget.paint(canvas, context);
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
  expect(context.entries.empty() && context.word == 0, "the context stays empty");
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnic::fuzz;
  Reader in(std::span(data, size));
  const Builder builder = kBuilders[in.byte() % std::size(kBuilders)];
  const std::int32_t width = in.extent(kLargestCanvasSide);
  const std::int32_t height = in.extent(kLargestCanvasSide);
  const tarnic::Rect rect{in.coordinate(), in.coordinate(), in.extent(kLargestWidgetSide),
                          in.extent(kLargestWidgetSide)};
  const std::unique_ptr<tarnic::Widget> widget = builder(in, rect);
  for (int events = 0; events < kMostEvents && !in.empty(); ++events) feed(in, *widget);
  check_identity(*widget);
  check_paint(*widget, width, height);
  return 0;
}
