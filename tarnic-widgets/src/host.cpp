// SceneHost: routing of pointer and key events, and damage found by comparing each touched
// widget's painter calls before and after an event. A widget's painting is a function of its
// calls and of the drawing state it reads before setting it, so two paintings with the same record
// of both set the same pixels; a different record damages everything either could have set.

#include "tarnic/host.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "hit_index.hpp"
#include "tarnic/forwarding_painter.hpp"

namespace tarnic {
namespace {

// Beyond this many rectangles the damage becomes their bounding box: repainting one larger
// rectangle costs less than painting every widget once per rectangle.
constexpr std::size_t kMostRectangles = 6;

enum class Op : std::uint8_t {
  Color,
  LineWidth,
  Font,
  FillRect,
  DrawRect,
  FillArc,
  DrawArc,
  Line,
  Text,
  Image,
  ReadColor,
  ReadLineWidth,
  ReadFont,
};

/// Records every call in a fixed binary form, little-endian words, and the extent of the pixels
/// the canvas answers that the calls may change. It answers queries as a canvas of the host's
/// size does, so that widgets leave out the calls that cannot show on it.
class PaintDigest final : public Painter {
 public:
  PaintDigest(std::int32_t width, std::int32_t height, Rgb color, std::int32_t line_width,
              std::optional<Font> font)
      : width_(width), height_(height), color_(color), line_width_(line_width), font_(font) {}

  void set_color(Rgb color) override {
    put(Op::Color, {color});
    color_ = color;
    color_own_ = true;
  }
  void set_line_width(std::int32_t width) override {
    put(Op::LineWidth, {word(width)});
    line_width_ = width == 0 ? 1 : width;
    line_width_own_ = true;
  }
  void set_font(Font font) override {
    put(Op::Font, {font.word0, font.word1, font.advance});
    font_ = font;
    font_own_ = true;
  }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    draw(Op::FillRect, {word(x), word(y), word(w), word(h)});
    cover(Canvas::fill_rect_reach(x, y, w, h));
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    draw(Op::DrawRect, {word(x), word(y), word(w), word(h)});
    read_line_width();
    cover(Canvas::draw_rect_reach(x, y, w, h, line_width_));
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    draw(Op::FillArc, {word(x), word(y), word(w), word(h), word(angle1), word(angle2)});
    cover(Canvas::fill_arc_reach(x, y, w, h));
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    draw(Op::DrawArc, {word(x), word(y), word(w), word(h), word(angle1), word(angle2)});
    cover(Canvas::draw_arc_reach(x, y, w, h));
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    draw(Op::Line, {word(x1), word(y1), word(x2), word(y2)});
    read_line_width();
    cover(Canvas::draw_line_reach(x1, y1, x2, y2, line_width_));
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    draw(Op::Text, {word(x), word(y)});
    put_bytes(text.size(), std::as_bytes(std::span(text.data(), text.size())));
    cover(Canvas::draw_text_reach(x, y, text_width(text)));
  }
  std::int32_t text_width(std::string_view text) const override {
    read_font();
    return advance_width(text, font_);
  }
  std::optional<Font> font() const override {
    read_font();
    return font_;
  }
  // Only the elements the block can take are recorded: the others change nothing.
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    put(Op::Image, {word(x), word(y), word(w), word(h)});
    const std::uint64_t block =
        w >= 1 && h >= 1 ? static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) : 0;
    const auto used =
        source.first(static_cast<std::size_t>(std::min<std::uint64_t>(block, source.size())));
    put_bytes(used.size(), std::as_bytes(used));
    cover(Canvas::draw_image_reach(x, y, w, h));
  }
  std::optional<PaintArea> paint_area() const noexcept override {
    read_line_width();
    return PaintArea{0, 0, width_, height_, line_width_};
  }

  /// The record, ending with the values of the state it read before setting them.
  [[nodiscard]] std::vector<std::uint8_t> take_calls(const Rgb color, std::int32_t line_width,
                                                     const std::optional<Font>& font) {
    if (color_read_) put(Op::ReadColor, {color});
    if (line_width_read_) put(Op::ReadLineWidth, {word(line_width)});
    if (font_read_) {
      const Font f = font.value_or(Font{});
      put(Op::ReadFont, {font ? 1u : 0u, f.word0, f.word1, f.advance});
    }
    return std::move(calls_);
  }
  [[nodiscard]] Rgb color() const noexcept { return color_; }
  [[nodiscard]] std::int32_t line_width() const noexcept { return line_width_; }
  [[nodiscard]] const std::optional<Font>& current_font() const noexcept { return font_; }
  [[nodiscard]] const PixelBox& extent() const noexcept { return extent_; }

 private:
  static std::uint32_t word(std::int32_t value) noexcept {
    return static_cast<std::uint32_t>(value);
  }

  void put(Op op, std::initializer_list<std::uint32_t> words) {
    calls_.push_back(static_cast<std::uint8_t>(op));
    put_words(words);
  }
  void put_words(std::initializer_list<std::uint32_t> words) {
    for (const std::uint32_t w : words) {
      for (int shift = 0; shift < 32; shift += 8) {
        calls_.push_back(static_cast<std::uint8_t>(w >> shift));
      }
    }
  }
  // The count first, so that no two sequences of calls give the same bytes.
  void put_bytes(std::uint64_t count, std::span<const std::byte> bytes) {
    put_words({static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(count >> 32)});
    for (const std::byte b : bytes) calls_.push_back(static_cast<std::uint8_t>(b));
  }
  // Every drawing call but an image's draws in the current colour.
  void draw(Op op, std::initializer_list<std::uint32_t> words) {
    put(op, words);
    if (!color_own_) color_read_ = true;
  }
  void read_line_width() const noexcept {
    if (!line_width_own_) line_width_read_ = true;
  }
  void read_font() const noexcept {
    if (!font_own_) font_read_ = true;
  }

  void cover(const PixelBox& box) noexcept {
    if (box.empty()) return;
    if (extent_.empty()) {
      extent_ = box;
      return;
    }
    extent_ = {std::min(extent_.left, box.left), std::min(extent_.top, box.top),
               std::max(extent_.right, box.right), std::max(extent_.bottom, box.bottom)};
  }

  std::vector<std::uint8_t> calls_;
  std::int32_t width_;
  std::int32_t height_;
  Rgb color_;
  std::int32_t line_width_;
  std::optional<Font> font_;
  bool color_own_ = false;
  bool line_width_own_ = false;
  bool font_own_ = false;
  bool color_read_ = false;
  mutable bool line_width_read_ = false;
  mutable bool font_read_ = false;
  PixelBox extent_;
};

/// Draws on a canvas as a new canvas would, without a font: the canvas cannot forget the one a
/// widget set in an earlier paint, so this painter keeps the font the widgets see.
class FontlessStart final : public ForwardingPainter {
 public:
  explicit FontlessStart(Canvas& canvas) : ForwardingPainter(canvas) {}

  void set_font(Font font) override {
    ForwardingPainter::set_font(font);
    font_ = font;
  }
  std::int32_t text_width(std::string_view text) const override {
    return advance_width(text, font_);
  }
  std::int32_t measure_text(std::string_view text) const override { return text_width(text); }
  std::optional<Font> font() const override { return font_; }

 private:
  std::optional<Font> font_;
};

bool overlap(const Rect& a, const Rect& b) noexcept {
  return std::int64_t{a.x} < std::int64_t{b.x} + b.width &&
         std::int64_t{b.x} < std::int64_t{a.x} + a.width &&
         std::int64_t{a.y} < std::int64_t{b.y} + b.height &&
         std::int64_t{b.y} < std::int64_t{a.y} + a.height;
}

// Both lie inside the canvas, so the box fits 32 bits.
Rect bounding(const Rect& a, const Rect& b) noexcept {
  const std::int32_t left = std::min(a.x, b.x);
  const std::int32_t top = std::min(a.y, b.y);
  const std::int32_t right = std::max(a.x + a.width, b.x + b.width);
  const std::int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

void start_as_new(Canvas& canvas) {
  canvas.set_color(0);
  canvas.set_line_width(1);
}

// Every later call would reach through the pointer: refuse it once, where the scene comes in.
void require_widgets(const Scene& scene) {
  for (std::size_t i = 0; i < scene.size(); ++i) {
    if (scene[i] != nullptr) continue;
    std::fprintf(stderr, "tarnic::SceneHost: widget %zu of the scene is a null pointer\n", i);
    std::abort();
  }
}

}  // namespace

struct SceneHost::Tracking {
  detail::HitIndex hits;
  /// Widgets of a host's own types, asked for their flags at every event.
  std::vector<std::size_t> foreign;
  /// The widgets of the library's types that hold each flag, by `Flag`.
  std::array<std::set<std::size_t>, 3> holders;
  /// Set by `scene()`: a widget may have changed where the host cannot see it.
  std::atomic<bool> stale{false};
  /// What `may_hold` answers, kept to save an allocation an event.
  std::vector<std::size_t> may_hold;
};

namespace {

using FlagQuery = bool (Widget::*)() const;
constexpr std::array<FlagQuery, 3> kFlagQueries = {&Widget::is_hovered, &Widget::is_pressed,
                                                   &Widget::is_focused};

bool holds(const Widget& widget, std::size_t flag) { return (widget.*kFlagQueries[flag])(); }

}  // namespace

SceneHost::SceneHost(Scene scene, std::int32_t width, std::int32_t height, Rgb background)
    : scene_(std::move(scene)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      background_(background) {
  require_widgets(scene_);
  paintings_.reserve(scene_.size());
  DrawingState state;
  for (std::size_t i = 0; i < scene_.size(); ++i) {
    paintings_.push_back(paint_record(i, state));
    state = paintings_.back().after;
  }
  rebuild_tracking();
}

SceneHost::~SceneHost() = default;
SceneHost::SceneHost(SceneHost&& other) noexcept = default;
SceneHost& SceneHost::operator=(SceneHost&& other) noexcept = default;

const Scene& SceneHost::scene() const noexcept {
  if (tracking_) tracking_->stale.store(true, std::memory_order_relaxed);
  return scene_;
}

bool SceneHost::press(std::int32_t x, std::int32_t y, std::int32_t button) {
  catch_up();
  std::vector<std::size_t> touched;
  const std::optional<std::size_t> taker =
      tracking_->hits.find_topmost(x, y, [&](std::size_t i) {
        if (!scene_[i]->contains(x, y)) return false;
        touched.push_back(i);
        return scene_[i]->on_button_press(x, y, button);
      });
  if (taker) {
    for (const std::size_t i : may_hold(Flag::Focused, touched)) {
      if (i == *taker || !scene_[i]->is_focused()) continue;
      scene_[i]->set_focused(false);
      touched.push_back(i);
    }
  }
  note_changes(std::move(touched));
  return taker.has_value();
}

bool SceneHost::release(std::int32_t x, std::int32_t y, std::int32_t button) {
  catch_up();
  std::optional<std::size_t> to = captured();
  if (!to) to = topmost_containing(x, y);
  if (!to) return false;
  const bool answer = scene_[*to]->on_button_release(x, y, button);
  note_changes({*to});
  return answer;
}

bool SceneHost::motion(std::int32_t x, std::int32_t y) {
  catch_up();
  const std::optional<std::size_t> under = topmost_containing(x, y);
  std::vector<std::size_t> touched;
  const std::size_t under_index = under.value_or(0);
  for (const std::size_t i : may_hold(Flag::Hovered, std::span(&under_index, under ? 1 : 0))) {
    const bool hover = under == i;
    if (scene_[i]->is_hovered() == hover) continue;
    scene_[i]->core_mut().hovered = hover;
    touched.push_back(i);
  }
  std::optional<std::size_t> to = captured();
  if (!to) to = under;
  bool answer = false;
  if (to) {
    answer = scene_[*to]->on_motion(x, y);
    touched.push_back(*to);
  }
  note_changes(std::move(touched));
  return answer;
}

bool SceneHost::key(Key key) {
  catch_up();
  const std::optional<std::size_t> to = focused();
  if (!to) return false;
  const bool answer = scene_[*to]->on_key(key);
  note_changes({*to});
  return answer;
}

bool SceneHost::focus_next() { return move_focus(true); }

bool SceneHost::focus_previous() { return move_focus(false); }

// Without a focused widget the search starts just outside the end it moves away from.
bool SceneHost::move_focus(bool forwards) {
  catch_up();
  const std::size_t count = scene_.size();
  if (count == 0) return false;
  const std::optional<std::size_t> from = focused();
  const std::size_t start = from ? *from : forwards ? count - 1 : 0;
  std::optional<std::size_t> to;
  for (std::size_t k = 1; k <= count && !to; ++k) {
    const std::size_t i = forwards ? (start + k) % count : (start + count - k) % count;
    if (scene_[i]->is_visible() && scene_[i]->is_enabled()) to = i;
  }
  if (!to || to == from) return false;
  std::vector<std::size_t> touched;
  for (const std::size_t i : may_hold(Flag::Focused, std::span(&*to, 1))) {
    const bool focus = i == *to;
    if (scene_[i]->is_focused() == focus) continue;
    scene_[i]->set_focused(focus);
    touched.push_back(i);
  }
  note_changes(std::move(touched));
  return true;
}

std::optional<std::size_t> SceneHost::focused() const noexcept {
  return topmost_where(Flag::Focused);
}

std::optional<std::size_t> SceneHost::captured() const noexcept {
  return topmost_where(Flag::Pressed);
}

std::optional<std::size_t> SceneHost::hovered() const noexcept {
  return topmost_where(Flag::Hovered);
}

std::vector<Rect> SceneHost::take_damage() { return std::exchange(damage_, {}); }

void SceneHost::paint(Canvas& canvas) const {
  canvas.reset_clip();
  canvas.clear(background_);
  paint_widgets(canvas);
}

void SceneHost::paint(Painter& painter) const {
  PaintContext context;
  for (const auto& widget : scene_) {
    const WidgetCore& core = widget->core();
    painter.begin_widget(core.x, core.y, core.w, core.h);
    widget->paint(painter, context);
    painter.end_widget();
  }
}

void SceneHost::repaint_damage(Canvas& canvas) {
  for (const Rect& r : damage_) {
    canvas.set_clip(r.x, r.y, r.width, r.height);
    canvas.set_color(background_);
    canvas.fill_rect(r.x, r.y, r.width, r.height);
    paint_widgets(canvas);
  }
  canvas.reset_clip();
  damage_.clear();
}

void SceneHost::repaint_damage(Canvas& canvas, Painter& painter) {
  for (const Rect& r : damage_) {
    canvas.set_clip(r.x, r.y, r.width, r.height);
    canvas.set_color(background_);
    canvas.fill_rect(r.x, r.y, r.width, r.height);
    start_as_new(canvas);
    paint(painter);
  }
  canvas.reset_clip();
  damage_.clear();
}

// Starts from a new canvas's state; see FontlessStart for the font.
void SceneHost::paint_widgets(Canvas& canvas) const {
  start_as_new(canvas);
  if (!canvas.font()) return paint(static_cast<Painter&>(canvas));
  FontlessStart painter(canvas);
  paint(static_cast<Painter&>(painter));
}

SceneHost::Painting SceneHost::paint_record(std::size_t index, const DrawingState& before) const {
  PaintDigest digest(width_, height_, before.color, before.line_width, before.font);
  PaintContext context;
  scene_[index]->paint(digest, context);
  Painting painting;
  painting.calls = digest.take_calls(before.color, before.line_width, before.font);
  painting.extent = digest.extent();
  painting.after = {digest.color(), digest.line_width(), digest.current_font()};
  return painting;
}

void SceneHost::note_changes(std::vector<std::size_t> touched) {
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (const std::size_t i : touched) track(i);
  auto next_touched = touched.begin();
  std::optional<std::size_t> reached;  // the widget after one whose final state changed
  for (;;) {
    std::optional<std::size_t> index = reached;
    if (next_touched != touched.end() && (!index || *next_touched <= *index)) {
      index = *next_touched++;
    }
    if (!index) return;
    if (reached == index) reached.reset();
    const DrawingState before = *index == 0 ? DrawingState{} : paintings_[*index - 1].after;
    Painting now = paint_record(*index, before);
    Painting& was = paintings_[*index];
    if (now.calls != was.calls) {
      add_damage(was.extent);
      add_damage(now.extent);
    }
    if (now.after != was.after && *index + 1 < scene_.size()) reached = *index + 1;
    was = std::move(now);
  }
}

void SceneHost::add_damage(const PixelBox& extent) {
  const std::int64_t left = std::max<std::int64_t>(extent.left, 0);
  const std::int64_t top = std::max<std::int64_t>(extent.top, 0);
  const std::int64_t right = std::min<std::int64_t>(extent.right, width_);
  const std::int64_t bottom = std::min<std::int64_t>(extent.bottom, height_);
  if (left >= right || top >= bottom) return;
  Rect added{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
             static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
  // A merged rectangle may overlap one that the added one did not: look again until none does.
  for (auto it = damage_.begin(); it != damage_.end();) {
    if (!overlap(*it, added)) {
      ++it;
      continue;
    }
    added = bounding(added, *it);
    damage_.erase(it);
    it = damage_.begin();
  }
  damage_.push_back(added);
  if (damage_.size() <= kMostRectangles) return;
  Rect all = damage_.front();
  for (const Rect& r : damage_) all = bounding(all, r);
  damage_.assign({all});
}

std::optional<std::size_t> SceneHost::topmost_containing(std::int32_t x, std::int32_t y) const {
  return tracking_->hits.find_topmost(x, y,
                                      [&](std::size_t i) { return scene_[i]->contains(x, y); });
}

// Between `scene()` and the next event the index may be out of date: ask every widget then.
std::optional<std::size_t> SceneHost::topmost_where(Flag flag) const {
  const auto f = static_cast<std::size_t>(flag);
  if (!tracking_is_current()) {
    for (std::size_t i = scene_.size(); i-- > 0;) {
      if (holds(*scene_[i], f)) return i;
    }
    return std::nullopt;
  }
  const std::set<std::size_t>& known = tracking_->holders[f];
  const std::vector<std::size_t>& foreign = tracking_->foreign;
  auto a = known.rbegin();
  auto b = foreign.rbegin();
  while (a != known.rend() || b != foreign.rend()) {
    const bool from_a = b == foreign.rend() || (a != known.rend() && *a > *b);
    const std::size_t i = from_a ? *a++ : *b++;
    if (holds(*scene_[i], f)) return i;
  }
  return std::nullopt;
}

const std::vector<std::size_t>& SceneHost::may_hold(Flag flag,
                                                    std::span<const std::size_t> also) {
  const std::set<std::size_t>& known = tracking_->holders[static_cast<std::size_t>(flag)];
  const std::vector<std::size_t>& foreign = tracking_->foreign;
  std::vector<std::size_t>& held = tracking_->may_hold;
  held.assign(known.begin(), known.end());
  held.insert(held.end(), foreign.begin(), foreign.end());
  held.insert(held.end(), also.begin(), also.end());
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  return held;
}

bool SceneHost::tracking_is_current() const noexcept {
  return tracking_ && !tracking_->stale.load(std::memory_order_relaxed);
}

// A moved-from host has no tracking: it starts again from its scene.
void SceneHost::catch_up() {
  if (!tracking_) return rebuild_tracking();
  // A plain load first: an exchange at every event costs a locked instruction.
  if (!tracking_->stale.load(std::memory_order_relaxed)) return;
  tracking_->stale.store(false, std::memory_order_relaxed);
  tracking_->hits.refresh(scene_);
  for (std::size_t i = 0; i < scene_.size(); ++i) track_flags(i);
}

void SceneHost::rebuild_tracking() {
  if (!tracking_) tracking_ = std::make_unique<Tracking>();
  tracking_->stale.store(false, std::memory_order_relaxed);
  tracking_->hits.build(scene_);
  tracking_->foreign.clear();
  for (std::set<std::size_t>& held : tracking_->holders) held.clear();
  for (std::size_t i = 0; i < scene_.size(); ++i) {
    if (!tracking_->hits.is_library(i)) tracking_->foreign.push_back(i);
    track(i);
  }
}

// Only the widget an event reached changes its rectangle or flags, and only then.
void SceneHost::track(std::size_t index) {
  if (!tracking_->hits.is_library(index)) return;
  tracking_->hits.update(scene_, index);
  track_flags(index);
}

void SceneHost::track_flags(std::size_t index) {
  Tracking& tracking = *tracking_;
  if (!tracking.hits.is_library(index)) return;
  for (std::size_t f = 0; f < tracking.holders.size(); ++f) {
    std::set<std::size_t>& held = tracking.holders[f];
    const bool was = held.count(index) != 0;
    if (holds(*scene_[index], f) == was) continue;
    if (was) {
      held.erase(index);
    } else {
      held.insert(index);
    }
  }
}

}  // namespace tarnic
