/*
 * Turns one recorded line of text back into the painter call it describes. The replay function
 * picks a branch by the leading word, pulls that call's arguments through a LineReader in written
 * order, and paints only after the reader reports the whole line consumed without a failure. A
 * failure sticks in the reader, so a branch can read all its fields first and test once. A refused
 * line therefore never reaches the target.
 */
#include "replay.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace tarnic::fuzz {
namespace {

/// Reads the fields of a recorded line from left to right; every read fails once one has failed.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  [[nodiscard]] bool done() const { return ok_ && rest_.empty(); }

  // Leaves the space after the word in place, because the next field's reader expects to consume
  // it. Without a space, find gives npos and the minimum takes the whole rest.
  std::string_view word() {
    const std::size_t end = std::min(rest_.find(' '), rest_.size());
    const std::string_view value = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return value;
  }

  template <typename T>
  T number(int base = 10) {
    T value{};
    // Exactly one space is accepted, since from_chars itself skips no blanks; a second one fails
    // the line.
    if (!skip(" ") || (base == 16 && !skip("0x"))) return value;
    const auto [end, error] =
        std::from_chars(rest_.data(), rest_.data() + rest_.size(), value, base);
    // A value out of range for T fails too, so 2147483648 is refused as an int32 instead of
    // wrapping.
    if (error != std::errc() || end == rest_.data()) ok_ = false;
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return value;
  }

  std::int32_t i32() { return number<std::int32_t>(); }

  /// A text in double quotes with `"` and `\` escaped by a backslash and control bytes as \u00XX.
  std::string quoted() {
    std::string value;
    if (!skip(" \"")) return value;
    while (ok_ && !rest_.empty() && rest_.front() != '"') {
      if (rest_.front() != '\\') {
        value += rest_.front();
        rest_.remove_prefix(1);
      } else if (rest_.starts_with("\\u00")) {
        rest_.remove_prefix(4);
        unsigned byte = 0;
        const auto [end, error] = std::from_chars(
            rest_.data(), rest_.data() + std::min<std::size_t>(2, rest_.size()), byte, 16);
        if (error != std::errc() || end != rest_.data() + 2) ok_ = false;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        value += static_cast<char>(byte);
      } else if (rest_.size() >= 2 && (rest_[1] == '"' || rest_[1] == '\\')) {
        value += rest_[1];
        rest_.remove_prefix(2);
      } else {
        ok_ = false;
      }
    }
    // Also fails a text that ran out before its closing quote.
    ok_ = ok_ && skip("\"");
    return value;
  }

 private:
  bool skip(std::string_view prefix) {
    ok_ = ok_ && rest_.starts_with(prefix);
    if (ok_) rest_.remove_prefix(prefix.size());
    return ok_;
  }

  std::string_view rest_;
  bool ok_ = true;
};

}  // namespace

bool replay(std::string_view line, Painter& target, std::span<const Rgb> image) {
  LineReader in(line);
  const std::string_view name = in.word();
  if (name == "set_color") {
    const auto color = in.number<std::uint32_t>(16);
    if (in.done()) target.set_color(color);
  } else if (name == "set_line_width") {
    const std::int32_t width = in.i32();
    if (in.done()) target.set_line_width(width);
  } else if (name == "set_font") {
    // Braces guarantee left-to-right evaluation of the three reads; as plain function arguments
    // they could run in another order and swap fields.
    const Font font{in.number<std::uint32_t>(), in.number<std::uint32_t>(),
                    in.number<std::uint32_t>()};
    if (in.done()) target.set_font(font);
  } else if (name == "fill_rect" || name == "draw_rect") {
    const std::int32_t x = in.i32(), y = in.i32(), w = in.i32(), h = in.i32();
    if (!in.done()) return false;
    name == "fill_rect" ? target.fill_rect(x, y, w, h) : target.draw_rect(x, y, w, h);
  } else if (name == "fill_arc" || name == "draw_arc") {
    const std::int32_t x = in.i32(), y = in.i32(), w = in.i32(), h = in.i32();
    const std::int32_t angle1 = in.i32(), angle2 = in.i32();
    if (!in.done()) return false;
    name == "fill_arc" ? target.fill_arc(x, y, w, h, angle1, angle2)
                       : target.draw_arc(x, y, w, h, angle1, angle2);
  } else if (name == "draw_line") {
    const std::int32_t x1 = in.i32(), y1 = in.i32(), x2 = in.i32(), y2 = in.i32();
    if (in.done()) target.draw_line(x1, y1, x2, y2);
  } else if (name == "draw_text") {
    const std::int32_t x = in.i32(), y = in.i32();
    const std::string text = in.quoted();
    if (in.done()) target.draw_text(x, y, text);
  } else if (name == "draw_image") {
    const std::int32_t x = in.i32(), y = in.i32(), w = in.i32(), h = in.i32();
    const auto length = in.number<std::size_t>();
    // The recorded length must equal the supplied pixels, so with the default empty image only a
    // length of 0 passes.
    if (!in.done() || length != image.size()) return false;
    target.draw_image(x, y, w, h, image);
  } else {
    return false;
  }
  return in.done();
}

}  // namespace tarnic::fuzz
