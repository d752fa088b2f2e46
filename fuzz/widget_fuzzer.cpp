// One widget of any type with a fuzzed rectangle, fuzzed fields (NaN, infinities, huge and
// negative numbers, empty, long and broken texts) and a fuzzed sequence of presses, releases,
// motions, keys and the operations every widget shares, under no theme, an active palette or an
// override theme with fuzzed radius tokens, so that the hit test rounds corners and makes pills.
//
// The widget is then painted twice. Onto a canvas, through a meter that answers the canvas's area
// and charges each call for the pixels it can touch: a paint whose charge passes a bound derived
// from the canvas size fails, whatever the widget's size or lists. And onto a RecordingPainter,
// which sees the literal call sequence: its lines must read back as themselves and, replayed onto
// a second canvas, give exactly the pixels, colour and line width of the first. The literal
// sequence grows with the widget (a waveform draws a column per pixel of width), so it is cut off
// after a budget of calls and only compared when complete; only widgets larger than
// kLargestWidgetSide may need more: what a widget draws must not grow with its position. Such a
// widget gets a smaller budget, as it need not finish: its calls would otherwise cost more than
// every other input.
//
// Most canvases are small: one selector byte in 16 takes one of up to kLargestCanvasSide.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "arith.hpp"
#include "replay.hpp"
#include "support.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/forwarding_painter.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/tokens.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::fuzz {
namespace {

using detail::Wrap32;

constexpr std::int32_t kLargestCanvasSide = 256;
constexpr std::int32_t kSmallCanvasSide = 64;
constexpr std::int64_t kLargestWidgetSide = 1024;
constexpr std::size_t kCallBudget = 1 << 16;
constexpr std::size_t kOversizeCallBudget = 1 << 11;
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

/// Sets each field from the input by its type: any text, real, colour or counter, and a list
/// where a flag says so.
struct FieldFiller {
  Reader& in;

  void operator()(bool& value) const { value = in.flag(); }
  void operator()(std::int32_t& value) const { value = in.coordinate(); }
  void operator()(std::uint32_t& value) const { value = in.raw<std::uint32_t>(); }
  void operator()(std::uint64_t& value) const { value = seconds(in); }
  void operator()(double& value) const { value = in.real(); }
  void operator()(std::vector<float>& value) const {
    if (in.flag()) value = list(in, &Reader::real32);
  }
  void operator()(std::vector<double>& value) const {
    if (in.flag()) value = list(in, &Reader::real);
  }
  void operator()(std::string& value) const { value = in.text(); }
  void operator()(Colour<Rgb> value) const { value.value = in.raw<Rgb>(); }
};

bool is_own_field(const WidgetType& type, std::string_view name) {
  return std::any_of(type.fields.begin(), type.fields.end(),
                     [name](const WidgetField& field) { return field.name == name; });
}

/// The type's own fields: its counters first, then the others in the registry's order. The kind
/// is the constructor's.
void set_fields(Reader& in, const WidgetType& type, Widget& widget) {
  const FieldFiller fill{in};
  for (const bool counters : {true, false}) {
    for_each_field(widget, [&](std::string_view name, auto& value) {
      using T = std::remove_cvref_t<decltype(value)>;
      if constexpr (!std::is_same_v<T, std::uint8_t>) {
        if (is_own_field(type, name) && std::is_same_v<T, std::uint32_t> == counters) fill(value);
      }
    });
  }
}

// The flags every widget has, then the fields of its type. Kinds 0 and 1 and every other value,
// which all draw the next button.
std::unique_ptr<Widget> build(Reader& in, const WidgetType& type, Rect r) {
  const std::uint8_t kind = type.takes_kind() ? in.byte() : 0;
  std::unique_ptr<Widget> widget = type.make(r.x, r.y, r.width, r.height, kind);
  WidgetCore& core = widget->core_mut();
  const std::uint8_t flags = in.byte();
  core.visible = (flags & 1) != 0;
  core.enabled = (flags & 2) != 0;
  core.focused = (flags & 4) != 0;
  core.pressed = (flags & 8) != 0;
  set_fields(in, type, *widget);
  return widget;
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

/// The palettes a unit may activate.
const Palette kPalettes[] = {
    {"night", {}, true},
    {"paper",
     {ThemeColor{250, 250, 250}, {20, 20, 20}, {0, 120, 215}, {255, 255, 255}, {-40, 300, 7}},
     false},
};

/// Activates a copy of its own, which the slot and the theme caches then own: each activation is
/// a new palette object, as a host that builds its palettes at run time makes them.
void activate_palette(const Palette& palette) {
  set_active_palette(std::make_shared<const Palette>(palette));
}

/// No theme, an active palette, or an override theme whose base size and radius tokens are
/// fuzzed: the hit test then rounds corners by the tokens, and makes badges and chips pills.
void activate_theme(Reader& in) {
  set_override_theme(std::nullopt);
  set_active_palette(nullptr);
  const std::uint8_t choice = in.byte() % 3;
  const Palette& palette = kPalettes[in.byte() % std::size(kPalettes)];
  if (choice == 1) activate_palette(palette);
  if (choice != 2) return;
  Theme theme = derive_theme(palette, in.real32());
  theme.base_size = in.real32();
  for (std::int32_t& radius : theme.radii) radius = in.coordinate();
  set_override_theme(theme);
}

/// A pointer position: anywhere, or relative to the widget's corner so that it often lands inside.
std::int32_t pointer(Reader& in, std::int32_t origin) {
  return in.flag() ? Wrap32(origin) + in.coordinate() : Wrap32(in.coordinate());
}

/// A range bound: a NaN bound stops the program by design, so NaN reads as 0.
double bound(Reader& in) {
  const double value = in.real();
  return std::isnan(value) ? 0.0 : value;
}

/// One of the operations every widget shares, checked against what it promises.
void call_common(Reader& in, Widget& widget) {
  switch (in.byte() % 8) {
    case 0: {
      widget.set_value(in.real());
      const WidgetCore& c = widget.core();
      expect(c.min >= c.max ? c.value == c.min
                            : std::isnan(c.value) || (c.min <= c.value && c.value <= c.max),
             "set_value keeps the value in its range");
      break;
    }
    case 1: {
      const double min = bound(in);
      const double max = bound(in);
      widget.set_range(min, max);
      expect(widget.min() == min && widget.max() == max, "set_range stores its bounds");
      break;
    }
    case 2: {
      const double step = in.real();
      widget.set_step(step);
      expect(widget.step() == step || (std::isnan(step) && std::isnan(widget.step())),
             "set_step stores the step");
      break;
    }
    case 3: {
      const Rect r{in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()};
      widget.set_bounds(r.x, r.y, r.width, r.height);
      expect(widget.bounds() == r, "set_bounds stores the rectangle");
      break;
    }
    case 4: {
      const std::string text = in.text();
      widget.set_text(text);
      expect(widget.text() == text, "set_text stores the text");
      break;
    }
    case 5:
      expect(widget.items().empty(), "no widget has list items");
      break;
    case 6:
      expect(!widget.load_csv(in.text()).ok(), "no widget loads CSV data");
      break;
    default: {
      const Rect r = widget.bounds();
      const bool inside = widget.contains(pointer(in, r.x), pointer(in, r.y));
      expect(widget.is_visible() || !inside, "a hidden widget contains nothing");
      break;
    }
  }
}

void feed(Reader& in, Widget& widget) {
  const Rect bounds = widget.bounds();
  switch (in.byte() % 5) {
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
    case 3:
      widget.on_key(key(in));
      break;
    default:
      call_common(in, widget);
      break;
  }
}

void check_identity(const Widget& widget) {
  expect(widget.type_name() == widget.class_name() && widget.type_name() == widget.core().name,
         "type name, class name and core name agree");
}

struct OverBudget {};

/// Forwards every call to `target` until `budget` calls were made, then throws OverBudget. It
/// answers no paint area, so the widget makes every call of its literal sequence.
class BudgetPainter final : public ForwardingPainter {
 public:
  BudgetPainter(Painter& target, std::size_t budget) : ForwardingPainter(target), left_(budget) {}

  void set_color(Rgb color) override {
    spend();
    ForwardingPainter::set_color(color);
  }
  void set_line_width(std::int32_t width) override {
    spend();
    ForwardingPainter::set_line_width(width);
  }
  void set_font(Font font) override {
    spend();
    ForwardingPainter::set_font(font);
  }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    spend();
    ForwardingPainter::fill_rect(x, y, w, h);
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    spend();
    ForwardingPainter::draw_rect(x, y, w, h);
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    spend();
    ForwardingPainter::fill_arc(x, y, w, h, angle1, angle2);
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    spend();
    ForwardingPainter::draw_arc(x, y, w, h, angle1, angle2);
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    spend();
    ForwardingPainter::draw_line(x1, y1, x2, y2);
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    spend();
    ForwardingPainter::draw_text(x, y, text);
  }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    spend();
    ForwardingPainter::draw_image(x, y, w, h, source);
  }
  std::optional<PaintArea> paint_area() const noexcept override { return std::nullopt; }

 private:
  void spend() {
    if (left_ == 0) throw OverBudget{};
    --left_;
  }

  std::size_t left_;
};

/// Pixels of `box` on a width x height canvas.
std::int64_t clipped_area(const PixelBox& box, std::int64_t width, std::int64_t height) {
  const std::int64_t w = std::min(box.right, width) - std::max<std::int64_t>(box.left, 0);
  const std::int64_t h = std::min(box.bottom, height) - std::max<std::int64_t>(box.top, 0);
  return w > 0 && h > 0 ? w * h : 0;
}

/// Forwards every call to a canvas and answers its area, charging each call a fixed price and the
/// pixels it can touch by the canvas's own rules; throws OverBudget once the charge passes
/// `budget`. The charge depends on the calls alone, not on the time they take.
class MeteredCanvas final : public ForwardingPainter {
 public:
  static constexpr std::int64_t kCallPrice = 16;

  MeteredCanvas(Canvas& canvas, std::int64_t budget)
      : ForwardingPainter(canvas), canvas_(canvas), budget_(budget) {}

  [[nodiscard]] std::int64_t charge() const { return charge_; }

  void set_color(Rgb color) override {
    pay(0);
    ForwardingPainter::set_color(color);
  }
  void set_line_width(std::int32_t width) override {
    pay(0);
    ForwardingPainter::set_line_width(width);
  }
  void set_font(Font font) override {
    pay(0);
    ForwardingPainter::set_font(font);
  }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    pay(area(Canvas::fill_rect_reach(x, y, w, h)));
    ForwardingPainter::fill_rect(x, y, w, h);
  }
  // The canvas fills the frame as four bands as deep as the outlines.
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    const std::int64_t d = std::min(
        {std::int64_t{canvas_.line_width()}, std::int64_t{w} / 2 + 1, std::int64_t{h} / 2 + 1});
    const std::int64_t right = std::int64_t{x} + w + 1;
    const std::int64_t bottom = std::int64_t{y} + h + 1;
    pay(canvas_.line_width() < 1 || w < 0 || h < 0
            ? 0
            : area({x, y, right, y + d}) + area({x, bottom - d, right, bottom}) +
                  area({x, y + d, x + d, bottom - d}) + area({right - d, y + d, right, bottom - d}));
    ForwardingPainter::draw_rect(x, y, w, h);
  }
  // A sector sets no more pixels than a fill of its box.
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    pay(area(Canvas::fill_rect_reach(x, y, w, h)));
    ForwardingPainter::fill_arc(x, y, w, h, angle1, angle2);
  }
  // An outline costs its points, whatever the box: two per degree of extent and eight more.
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    pay(2 * static_cast<std::int64_t>(std::max(angle2 / 64.0, 1.0)) + 8);
    ForwardingPainter::draw_arc(x, y, w, h, angle1, angle2);
  }
  // A line stamps a run of line-width pixels at each point whose major coordinate is on the canvas.
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    const std::int64_t dx = std::abs(std::int64_t{x2} - x1);
    const std::int64_t dy = std::abs(std::int64_t{y2} - y1);
    const bool steep = dx < dy;
    const std::int64_t low = steep ? std::min(y1, y2) : std::min(x1, x2);
    const std::int64_t high = steep ? std::max(y1, y2) : std::max(x1, x2);
    const std::int64_t extent = steep ? canvas_.height() : canvas_.width();
    const std::int64_t across = steep ? canvas_.width() : canvas_.height();
    const std::int64_t points =
        std::max<std::int64_t>(std::min(high + 1, extent) - std::max<std::int64_t>(low, 0), 0);
    const std::int64_t run = std::clamp<std::int64_t>(canvas_.line_width(), 0, across);
    pay(points * run);
    ForwardingPainter::draw_line(x1, y1, x2, y2);
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    pay(0);
    ForwardingPainter::draw_text(x, y, text);
  }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    pay(area(Canvas::draw_image_reach(x, y, w, h)));
    ForwardingPainter::draw_image(x, y, w, h, source);
  }

 private:
  [[nodiscard]] std::int64_t area(const PixelBox& box) const {
    return clipped_area(box, canvas_.width(), canvas_.height());
  }

  void pay(std::int64_t pixels) {
    charge_ += kCallPrice + pixels;
    if (charge_ > budget_) throw OverBudget{};
  }

  Canvas& canvas_;
  std::int64_t budget_;
  std::int64_t charge_ = 0;
};

/// What a paint on a width x height canvas may be charged: ten times its pixels, and a few calls
/// per row and column (a waveform column, a triangle row, a stacked bar's two calls per row, each
/// with its colour) plus the outlines of a dozen full circles.
std::int64_t paint_bound(std::int32_t width, std::int32_t height) {
  const std::int64_t pixels = std::int64_t{width} * height;
  const std::int64_t calls = 8 * (std::int64_t{width} + height) + 256;
  return 10 * pixels + MeteredCanvas::kCallPrice * calls + 12 * 728;
}

/// Whether a side of the widget passes kLargestWidgetSide, so that its paint need not finish.
bool is_oversized(const Widget& widget) {
  const Rect r = widget.bounds();
  return std::abs(std::int64_t{r.width}) > kLargestWidgetSide ||
         std::abs(std::int64_t{r.height}) > kLargestWidgetSide;
}

/// Paints the literal call sequence within `budget` calls; answers whether the widget finished.
bool paint_literal(const Widget& widget, Painter& target, std::size_t budget) {
  BudgetPainter budgeted(target, budget);
  PaintContext context;
  try {
    widget.paint(budgeted, context);
  } catch (const OverBudget&) {
    return false;
  }
  expect(context.entries.empty() && context.word == 0, "the context stays empty");
  return true;
}

/// A canvas side: mostly up to kSmallCanvasSide, as a large canvas costs its pixels three times
/// over (two paints and a comparison) and rarely shows more; one selector byte in 16 allows up to
/// kLargestCanvasSide. Negative sides stay as read.
std::int32_t canvas_side(Reader& in, bool large) {
  return in.extent(large ? kLargestCanvasSide : kSmallCanvasSide);
}

/// A canvas with a line width and colour another caller might have left: the widgets set neither
/// for themselves. Widths stay below a few canvas sides, as a triangle looks at a row for each.
Canvas prepared_canvas(std::int32_t width, std::int32_t height, std::int32_t line_width,
                       Rgb color) {
  Canvas canvas(width, height);
  canvas.set_line_width(line_width);
  canvas.set_color(color);
  return canvas;
}

/// Forwards every call to a canvas and records it too, so that one reading of each recorded line
/// both replays it and shows what it read.
class RecordingTee final : public ForwardingPainter {
 public:
  RecordingTee(Painter& target, RecordingPainter& record)
      : ForwardingPainter(target), record_(record) {}

  void set_color(Rgb color) override {
    record_.set_color(color);
    ForwardingPainter::set_color(color);
  }
  void set_line_width(std::int32_t width) override {
    record_.set_line_width(width);
    ForwardingPainter::set_line_width(width);
  }
  void set_font(Font font) override {
    record_.set_font(font);
    ForwardingPainter::set_font(font);
  }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    record_.fill_rect(x, y, w, h);
    ForwardingPainter::fill_rect(x, y, w, h);
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    record_.draw_rect(x, y, w, h);
    ForwardingPainter::draw_rect(x, y, w, h);
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    record_.fill_arc(x, y, w, h, angle1, angle2);
    ForwardingPainter::fill_arc(x, y, w, h, angle1, angle2);
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    record_.draw_arc(x, y, w, h, angle1, angle2);
    ForwardingPainter::draw_arc(x, y, w, h, angle1, angle2);
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    record_.draw_line(x1, y1, x2, y2);
    ForwardingPainter::draw_line(x1, y1, x2, y2);
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    record_.draw_text(x, y, text);
    ForwardingPainter::draw_text(x, y, text);
  }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    record_.draw_image(x, y, w, h, source);
    ForwardingPainter::draw_image(x, y, w, h, source);
  }

 private:
  RecordingPainter& record_;
};

/// Replays each recorded line onto `target`, checking that it reads back as its call.
void replay_checked(const RecordingPainter& recorded, Painter& target) {
  RecordingPainter echo(recorded.calls().size());
  RecordingTee tee(target, echo);
  for (const std::string& line : recorded.calls()) {
    const std::size_t before = echo.calls().size();
    expect(replay(line, tee) && echo.calls().size() == before + 1 && echo.calls().back() == line,
           "recorded line reads back as its call");
  }
}

void check_paint(const Widget& widget, std::int32_t width, std::int32_t height,
                 std::int32_t line_width) {
  Canvas canvas = prepared_canvas(width, height, line_width, 0xABCDEF);
  {
    MeteredCanvas metered(canvas, paint_bound(canvas.width(), canvas.height()));
    PaintContext context;
    try {
      widget.paint(metered, context);
    } catch (const OverBudget&) {
      expect(false, "a paint on a canvas costs no more than the bound of its size");
    }
  }

  const bool oversized = is_oversized(widget);
  const std::size_t budget = oversized ? kOversizeCallBudget : kCallBudget;
  RecordingPainter recorded(budget);
  const bool finished = paint_literal(widget, recorded, budget);
  expect(finished || oversized, "a widget of ordinary size paints within the call budget");
  expect(widget.core().visible || recorded.calls().empty(), "a hidden widget makes no call");
  RecordingPainter again(budget);
  paint_literal(widget, again, budget);
  expect(again.calls() == recorded.calls(), "painting twice makes the same calls");
  if (!finished) {
    // The lines of an unfinished paint are only read back.
    RecordingPainter ignored(0);
    replay_checked(recorded, ignored);
    return;
  }

  Canvas replayed = prepared_canvas(width, height, line_width, 0xABCDEF);
  replay_checked(recorded, replayed);
  const auto pixels = canvas.pixels();
  const auto twin = replayed.pixels();
  expect(std::equal(pixels.begin(), pixels.end(), twin.begin()), "pixels of the replayed calls");
  expect(canvas.color() == replayed.color() && canvas.line_width() == replayed.line_width(),
         "colour and line width of the replayed calls");
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnic::fuzz;
  Reader in(std::span(data, size));
  const std::span<const tarnic::WidgetType> types = tarnic::widget_types();
  const tarnic::WidgetType& type = types[in.byte() % types.size()];
  const bool large = in.byte() >= 240;
  const std::int32_t width = canvas_side(in, large);
  const std::int32_t height = canvas_side(in, large);
  const tarnic::Rect rect{in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()};
  const std::unique_ptr<tarnic::Widget> widget = build(in, type, rect);
  const std::int32_t line_width = in.extent(2 * kLargestCanvasSide);
  activate_theme(in);
  for (int events = 0; events < kMostEvents && !in.empty(); ++events) feed(in, *widget);
  check_identity(*widget);
  check_paint(*widget, width, height, line_width);
  return 0;
}
