// TextPainter's texts: drawn at once outside a widget, kept and fitted into the widget's
// rectangle inside one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnic/text.hpp"

namespace tarnic {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

/// `text` cut before byte `offset`, without the spaces that would end it, with the ellipsis.
std::string shortened(std::string_view text, std::size_t offset) {
  std::string_view kept = text.substr(0, offset);
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  std::string out(kept);
  out += kEllipsis;
  return out;
}

/// `text` as it fits `room` pixels: whole, cut at a cluster with the ellipsis, the ellipsis
/// alone, or nothing.
std::string fitted(const Typeface& typeface, std::string_view text, std::int64_t room) {
  if (room <= 0 || text.empty()) return {};
  const auto width = static_cast<std::int32_t>(
      std::min<std::int64_t>(room, std::numeric_limits<std::int32_t>::max()));
  const std::vector<TextCut> cuts = typeface.cuts(text, width);
  if (cuts.empty()) return {};
  if (cuts.back().offset == text.size() && cuts.back().advance <= width) return std::string(text);
  const std::int64_t ellipsis = typeface.advance(kEllipsis);
  // The cuts' advances leave out how the ellipsis shapes with what it follows: each candidate is
  // measured as it will be drawn, from the longest the advances allow down.
  std::size_t last = 0;
  while (last + 1 < cuts.size() && cuts[last + 1].offset < text.size() &&
         cuts[last + 1].advance + ellipsis <= width) {
    ++last;
  }
  for (std::size_t i = last + 1; i-- > 1;) {
    std::string candidate = shortened(text, cuts[i].offset);
    if (typeface.advance(candidate) <= width) return candidate;
  }
  return ellipsis <= width ? std::string(kEllipsis) : std::string();
}

/// Whether two boxes share a row.
bool share_a_row(const PixelBox& a, const PixelBox& b) noexcept {
  return !a.empty() && !b.empty() && a.top < b.bottom && b.top < a.bottom;
}

/// `box` moved by (x, y).
PixelBox moved(const PixelBox& box, std::int64_t x, std::int64_t y) noexcept {
  return {box.left + x, box.top + y, box.right + x, box.bottom + y};
}

/// The canvas's clip narrowed to `box` for as long as it lives, with the colour kept.
class NarrowedClip {
 public:
  NarrowedClip(Canvas& canvas, const PixelBox& box) noexcept
      : canvas_(canvas), before_(*canvas.paint_area()), color_(canvas.color()) {
    const std::int64_t left = std::max(before_.left, box.left);
    const std::int64_t top = std::max(before_.top, box.top);
    const std::int64_t right = std::min(before_.right, box.right);
    const std::int64_t bottom = std::min(before_.bottom, box.bottom);
    if (left >= right || top >= bottom) {
      canvas.set_clip(0, 0, 0, 0);
      return;
    }
    // Inside the canvas's clip, so every bound fits 32 bits.
    canvas.set_clip(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                    static_cast<std::int32_t>(right - left),
                    static_cast<std::int32_t>(bottom - top));
  }
  NarrowedClip(const NarrowedClip&) = delete;
  NarrowedClip& operator=(const NarrowedClip&) = delete;
  ~NarrowedClip() {
    canvas_.set_clip(static_cast<std::int32_t>(before_.left),
                     static_cast<std::int32_t>(before_.top),
                     static_cast<std::int32_t>(before_.right - before_.left),
                     static_cast<std::int32_t>(before_.bottom - before_.top));
    canvas_.set_color(color_);
  }

 private:
  Canvas& canvas_;
  PaintArea before_;
  Rgb color_;
};

}  // namespace

std::vector<std::string> fit_texts(const Typeface& typeface, const PixelBox& box,
                                   std::span<const PlacedText> texts) {
  std::vector<std::string> shown(texts.size());
  if (box.empty() || typeface.empty()) return shown;
  // Beyond 2^40 a box's edge is as far as any 32-bit origin can be, and the room's arithmetic
  // stays well inside 64 bits.
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  const std::int64_t room_end = std::clamp(box.right, -kFar, kFar) - kFitEdgeRoom;
  // First each text as it fits the widget alone, whose ink tells which texts share a line.
  std::vector<PixelBox> ink(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    shown[i] = fitted(typeface, texts[i].text, room_end - texts[i].x);
    ink[i] = moved(typeface.ink_box(shown[i]), texts[i].x, texts[i].y);
  }
  // Then each up to the next text to its right on its line.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::int64_t end = room_end;
    for (std::size_t j = 0; j < texts.size(); ++j) {
      const bool right_of = texts[j].x > texts[i].x || (texts[j].x == texts[i].x && j > i);
      if (j != i && right_of && share_a_row(ink[i], ink[j])) {
        end = std::min<std::int64_t>(end, std::int64_t{texts[j].x} - kFitTextGap);
      }
    }
    if (end < room_end && std::int64_t{texts[i].x} + typeface.advance(shown[i]) > end) {
      shown[i] = fitted(typeface, texts[i].text, end - texts[i].x);
    }
  }
  return shown;
}

void TextPainter::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
  if (!widget_) return typeface_.draw(canvas_, x, y, text);
  if (!widget_->empty() && !typeface_.empty()) {
    kept_.push_back({x, y, std::string(text)});
    kept_colors_.push_back(canvas_.color());
  }
}

void TextPainter::begin_widget(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  end_widget();
  const std::int64_t right = w < 1 ? x : std::int64_t{x} + w;
  const std::int64_t bottom = h < 1 ? y : std::int64_t{y} + h;
  widget_ = PixelBox{x, y, right, bottom};
}

void TextPainter::end_widget() {
  if (!widget_) return;
  const PixelBox box = *widget_;
  widget_.reset();
  if (kept_.empty()) return;
  const std::vector<std::string> shown = fit_texts(typeface_, box, kept_);
  {
    const NarrowedClip clip(canvas_, box);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i].empty()) continue;
      canvas_.set_color(kept_colors_[i]);
      typeface_.draw(canvas_, kept_[i].x, kept_[i].y, shown[i]);
    }
  }
  kept_.clear();
  kept_colors_.clear();
}

}  // namespace tarnic
