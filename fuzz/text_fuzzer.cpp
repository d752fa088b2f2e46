// Arbitrary bytes as a text, malformed UTF-8, bidirectional controls and marks included, cut into
// runs, shaped and drawn with the default typeface. The runs must cover the text once, every
// glyph must come from a byte of it, and the ink must stay inside the text's box. An input whose
// first byte is odd is repeated past a piece of a long text, so that pieces are cut at every kind
// of byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/text.hpp"
#include "text_runs.hpp"

namespace tarnic::fuzz {
namespace {

constexpr std::int32_t kWidth = 160;
constexpr std::int32_t kHeight = 24;
constexpr std::int32_t kX = 4;
constexpr std::int32_t kBaseline = 16;

/// The default typeface, loaded once; empty where the font is missing, which leaves the runs.
const Typeface& typeface() {
  static const Typeface loaded = [] {
    Typeface t;
    (void)Typeface::load_default(kDefaultPixelSize, t);
    return t;
  }();
  return loaded;
}

void check_runs(std::string_view text) {
  std::vector<detail::TextRun> runs = detail::visual_runs(text);
  std::ranges::sort(runs, {}, &detail::TextRun::begin);
  std::size_t next = 0;
  for (const detail::TextRun& run : runs) {
    expect(run.begin == next && run.end > run.begin, "the runs cover the text once, in order");
    next = run.end;
  }
  expect(next == text.size(), "the runs reach the text's end");
}

void check_pieces(std::string_view text) {
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = detail::piece_end(text, begin, Typeface::kPieceBytes);
    expect(end > begin && end - begin <= Typeface::kPieceBytes, "a piece is 1 to kPieceBytes long");
    begin = end;
  }
}

void check_drawing(std::string_view text) {
  const Typeface& face = typeface();
  const detail::ShapedText shaped = detail::shaped_text(face, text);
  for (const detail::ShapedGlyph& glyph : shaped.glyphs) {
    expect(glyph.cluster < text.size(), "every glyph comes from a byte of the text");
  }
  // What advance() answers, without shaping a long text once more.
  const std::int64_t advance = (shaped.advance + 32) / 64;
  Canvas canvas(kWidth, kHeight, 0);
  canvas.set_color(0xFFFFFF);
  face.draw(canvas, kX, kBaseline, text);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      if (canvas.pixel(x, y) == 0) continue;
      expect(y >= kBaseline - face.ascent() && y < kBaseline + face.descent() && x >= kX &&
                 x < kX + advance,
             "ink stays inside the text's box");
    }
  }
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnic;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > 0 && (data[0] & 1u) != 0) {
    const std::string unit = text;
    while (text.size() <= Typeface::kPieceBytes) text += unit;
  }
  fuzz::check_runs(text);
  fuzz::check_pieces(text);
  if (!fuzz::typeface().empty()) fuzz::check_drawing(text);
  return 0;
}
