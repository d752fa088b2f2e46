/*
 * Turns each drawing call into one line of text instead of pixels, so that a sequence of calls can
 * be read or compared as a string. A drawing method first asks has_room(), then formats its
 * arguments and appends the line to calls_, which text() later joins. Once limit_ lines are held,
 * further calls are only counted in dropped_. The current font is kept apart from the lines,
 * because text_width() measures with it.
 */
#include <cinttypes>
#include <cstdio>
#include <string>

#include "tarnic/canvas.hpp"
#include "tarnic/internal/escape.hpp"

namespace tarnic {
namespace {

// snprintf returns the full length even when it cuts the text, so a line must stay under 160
// characters. The longest numeric one here, an arc with six values of up to 11 characters, takes
// 80. Text of arbitrary length has to be appended outside, as draw_text does.
std::string format_line(const char* format, auto... values) {
  char buffer[160];
  const int length = std::snprintf(buffer, sizeof buffer, format, values...);
  return std::string(buffer, static_cast<std::size_t>(length));
}

/// The text in double quotes with `"` and `\` escaped and control characters as \u00XX.
std::string quoted(std::string_view text) {
  return '"' + detail::escaped(text, {"\"\\", detail::CodeForm::LowerCode4, true}) + '"';
}

}  // namespace

// Counts a dropped call as a side effect, so a drawing method must ask exactly once per call.
bool RecordingPainter::has_room() noexcept {
  if (calls_.size() < limit_) return true;
  ++dropped_;
  return false;
}

std::string RecordingPainter::text() const {
  std::string out;
  for (const std::string& line : calls_) {
    out += line;
    out += '\n';
  }
  return out;
}

void RecordingPainter::set_color(Rgb color) {
  if (!has_room()) return;
  calls_.push_back(format_line("set_color 0x%06" PRIx32, color));
}

void RecordingPainter::set_line_width(std::int32_t width) {
  if (!has_room()) return;
  calls_.push_back(format_line("set_line_width %" PRId32, width));
}

void RecordingPainter::set_font(Font font) {
  // Stored before the room check: text_width() must follow the latest font even when its line is
  // dropped.
  font_ = font;
  if (!has_room()) return;
  calls_.push_back(
      format_line("set_font %" PRIu32 " %" PRIu32 " %" PRIu32, font.word0, font.word1, font.advance));
}

void RecordingPainter::fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  if (!has_room()) return;
  calls_.push_back(format_line("fill_rect %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32, x, y, w, h));
}

void RecordingPainter::draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  if (!has_room()) return;
  calls_.push_back(format_line("draw_rect %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32, x, y, w, h));
}

void RecordingPainter::fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                std::int32_t angle1, std::int32_t angle2) {
  if (!has_room()) return;
  calls_.push_back(format_line(
      "fill_arc %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32, x, y, w, h,
      angle1, angle2));
}

void RecordingPainter::draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                std::int32_t angle1, std::int32_t angle2) {
  if (!has_room()) return;
  calls_.push_back(format_line(
      "draw_arc %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32, x, y, w, h,
      angle1, angle2));
}

void RecordingPainter::draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                 std::int32_t y2) {
  if (!has_room()) return;
  calls_.push_back(
      format_line("draw_line %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32, x1, y1, x2, y2));
}

void RecordingPainter::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
  if (!has_room()) return;
  calls_.push_back(format_line("draw_text %" PRId32 " %" PRId32 " ", x, y) + quoted(text));
}

std::int32_t RecordingPainter::text_width(std::string_view text) const noexcept {
  return advance_width(text, font_);
}

void RecordingPainter::draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                  std::span<const Rgb> source) {
  if (!has_room()) return;
  // Only the number of source pixels is recorded, so images of equal size and place give equal
  // lines whatever their colours.
  calls_.push_back(format_line("draw_image %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %zu", x,
                               y, w, h, source.size()));
}

}  // namespace tarnic
