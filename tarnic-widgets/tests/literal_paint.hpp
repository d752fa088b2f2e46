#pragma once

// Painters for checking the bounded paint path of the widgets: one that passes the literal call
// sequence on to a canvas, and one that answers an area and counts the calls made into it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tarnic/canvas.hpp"
#include "tarnic/forwarding_painter.hpp"

namespace tarnic::test {

/// Passes every call to its target but answers no paint area, as a recording painter does, so
/// that a widget makes every call of its literal sequence.
class LiteralCalls final : public ForwardingPainter {
 public:
  using ForwardingPainter::ForwardingPainter;

  std::optional<PaintArea> paint_area() const noexcept override { return std::nullopt; }
};

struct TooManyCalls {};

/// Answers `area` and counts the calls made, drawing nothing; the call after `budget` throws
/// TooManyCalls, so that a runaway loop fails at once.
class CallCounter final : public Painter {
 public:
  CallCounter(PaintArea area, std::int64_t budget) : area_(area), budget_(budget) {}

  [[nodiscard]] std::int64_t calls() const { return calls_; }

  void set_color(Rgb) override { count(); }
  void set_line_width(std::int32_t) override { count(); }
  void set_font(Font) override { count(); }
  void fill_rect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { count(); }
  void draw_rect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { count(); }
  void fill_arc(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t) override {
    count();
  }
  void draw_arc(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t) override {
    count();
  }
  void draw_line(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { count(); }
  void draw_text(std::int32_t, std::int32_t, std::string_view) override { count(); }
  std::int32_t text_width(std::string_view text) const override {
    return advance_width(text, std::nullopt);
  }
  std::optional<Font> font() const override { return std::nullopt; }
  void draw_image(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  std::span<const Rgb>) override {
    count();
  }
  std::optional<PaintArea> paint_area() const noexcept override { return area_; }

 private:
  void count() {
    if (++calls_ > budget_) throw TooManyCalls{};
  }

  PaintArea area_;
  std::int64_t budget_;
  std::int64_t calls_ = 0;
};

}  // namespace tarnic::test
