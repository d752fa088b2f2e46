#pragma once

/// \file
/// `ForwardingPainter`, the base of painters that watch, count or change some calls on their way
/// to another painter.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tarnic/canvas.hpp"

namespace tarnic {

/// Passes every call, queries and reserved operations included, to a target painter and answers
/// what the target answers, so that a subclass overrides only the calls it treats otherwise and
/// calls the base to pass them on.
class ForwardingPainter : public Painter {
 public:
  /// Passes the calls to `target`, which must outlive this painter. A forwarding painter given as
  /// the target must be passed as a `Painter&`: the copy it would otherwise pick is deleted.
  explicit ForwardingPainter(Painter& target) noexcept : target_(target) {}
  /// Deleted: a copy would pass its calls to the copied painter's target, bypassing that painter.
  ForwardingPainter(const ForwardingPainter&) = delete;
  /// Deleted, as the copy is.
  ForwardingPainter& operator=(const ForwardingPainter&) = delete;

  void set_color(Rgb color) override { target_.set_color(color); }
  void set_line_width(std::int32_t width) override { target_.set_line_width(width); }
  void set_font(Font font) override { target_.set_font(font); }
  std::uint32_t extra_query() const override { return target_.extra_query(); }
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    target_.fill_rect(x, y, w, h);
  }
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    target_.draw_rect(x, y, w, h);
  }
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    target_.fill_arc(x, y, w, h, angle1, angle2);
  }
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override {
    target_.draw_arc(x, y, w, h, angle1, angle2);
  }
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    target_.draw_line(x1, y1, x2, y2);
  }
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override {
    target_.draw_text(x, y, text);
  }
  std::int32_t text_width(std::string_view text) const override { return target_.text_width(text); }
  std::optional<Font> font() const override { return target_.font(); }
  std::optional<ExtraRecord> extra_lookup() const override { return target_.extra_lookup(); }
  void extra_hook() override { target_.extra_hook(); }
  std::int32_t measure_text(std::string_view text) const override {
    return target_.measure_text(text);
  }
  std::uint32_t extra_metric() const override { return target_.extra_metric(); }
  std::uint8_t extra_mode() const override { return target_.extra_mode(); }
  std::uint32_t extra_flags() const override { return target_.extra_flags(); }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override {
    target_.draw_image(x, y, w, h, source);
  }
  std::optional<PaintArea> paint_area() const noexcept override { return target_.paint_area(); }
  void begin_widget(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
    target_.begin_widget(x, y, w, h);
  }
  void end_widget() override { target_.end_widget(); }

 private:
  Painter& target_;
};

}  // namespace tarnic
