#pragma once

// Painters for checking the bounded paint path of the widgets: one that receives the literal call
// sequence and replays it on a canvas, and one that answers an area and counts the calls made
// into it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tarnic/canvas.hpp"

namespace tarnic::test {

/// Answers no paint area, as a recording painter does, so that a widget makes every call; each
/// call is recorded and made on `canvas`.
class LiteralCanvas final : public Painter {
 public:
  LiteralCanvas(std::int32_t width, std::int32_t height) : canvas(width, height) {}

  void set_color(Rgb color) override {
    recorder.set_color(color);
    canvas.set_color(color);
  }
  void set_line_width(std::int32_t width) override {
    recorder.set_line_width(width);
    canvas.set_line_width(width);
  }
  void set_font(Font font) override {
    recorder.set_font(font);
    canvas.set_font(font);
  }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    recorder.fill_rect(x, y, w, h);
    canvas.fill_rect(x, y, w, h);
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    recorder.draw_rect(x, y, w, h);
    canvas.draw_rect(x, y, w, h);
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    recorder.fill_arc(x, y, w, h, angle1, angle2);
    canvas.fill_arc(x, y, w, h, angle1, angle2);
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    recorder.draw_arc(x, y, w, h, angle1, angle2);
    canvas.draw_arc(x, y, w, h, angle1, angle2);
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    recorder.draw_line(x1, y1, x2, y2);
    canvas.draw_line(x1, y1, x2, y2);
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    recorder.draw_text(x, y, text);
    canvas.draw_text(x, y, text);
  }
  std::int32_t text_width(std::string_view text) const override { return canvas.text_width(text); }
  std::optional<Font> font() const override { return canvas.font(); }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    recorder.draw_image(x, y, w, h, source);
    canvas.draw_image(x, y, w, h, source);
  }

  Canvas canvas;
  RecordingPainter recorder;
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
