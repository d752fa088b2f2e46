/*
 * Wraps one painter in another of the same interface, so that code drawing on the wrapper draws on
 * the target with unchanged arguments. Drawing calls and settings go straight through, and the
 * queries for text widths, the font and the paint area return the target's answers. The wrapper
 * keeps no drawing state of its own, only a reference to its target.
 */
#pragma once

// A painter that passes every call to another, for tests that watch some calls on their way to a
// canvas: a subclass overrides what it notes and calls the base to pass it on.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tarnic/canvas.hpp"

namespace tarnic::test {

class ForwardingPainter : public Painter {
 public:
  // The target is borrowed, so it must outlive this painter.
  explicit ForwardingPainter(Painter& target) : target_(target) {}

  void set_color(Rgb color) override { target_.set_color(color); }
  void set_line_width(std::int32_t width) override { target_.set_line_width(width); }
  void set_font(Font font) override { target_.set_font(font); }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    target_.fill_rect(x, y, w, h);
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    target_.draw_rect(x, y, w, h);
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t a1,
                std::int32_t a2) override {
    target_.fill_arc(x, y, w, h, a1, a2);
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t a1,
                std::int32_t a2) override {
    target_.draw_arc(x, y, w, h, a1, a2);
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    target_.draw_line(x1, y1, x2, y2);
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    target_.draw_text(x, y, text);
  }
  std::int32_t text_width(std::string_view text) const override {
    return target_.text_width(text);
  }
  std::int32_t measure_text(std::string_view text) const override {
    return target_.measure_text(text);
  }
  // Asks the target instead of remembering the last set_font, so a font set directly on the target
  // shows here too.
  std::optional<Font> font() const override { return target_.font(); }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    target_.draw_image(x, y, w, h, source);
  }
  std::optional<PaintArea> paint_area() const noexcept override { return target_.paint_area(); }

 private:
  // Calls the target makes on itself do not come back through this object, so a subclass sees only
  // those made on the wrapper.
  Painter& target_;
};

}  // namespace tarnic::test
