/*
 * Compares the text lines RecordingPainter keeps for its calls with literal strings. A call that
 * sets state or draws adds one line to calls() until the limit is reached, after which it only
 * raises dropped_calls(), and text() joins the lines that were kept. The current font is held
 * apart from the lines, so font() and text_width() still follow a set_font whose line was dropped.
 * The tests build their own painters, so no recorded state passes from one to another.
 */
#include "tarnic/canvas.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tarnic {
namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

TEST(RecordingPainterTest, RecordsEveryDrawingCallAsOneLine) {
  // Three pixels for an image drawn as 2 by 2: the expected line ends in 3, so the count comes
  // from the span and not from width times height, which is 4.
  const std::array<Rgb, 3> pixels{1, 2, 3};
  struct Case {
    std::function<void(Painter&)> call;
    const char* line;
  };
  // Colours are padded to six hex digits, so 0 reads 0x000000, while a value with a top byte shows
  // all eight. Coordinates are kept as given, without clamping, down to -2147483648.
  const Case cases[] = {
      {[](Painter& p) { p.set_color(0x1F2937); }, "set_color 0x1f2937"},
      {[](Painter& p) { p.set_color(0); }, "set_color 0x000000"},
      {[](Painter& p) { p.set_color(0xAB1F2937); }, "set_color 0xab1f2937"},
      {[](Painter& p) { p.set_line_width(-3); }, "set_line_width -3"},
      {[](Painter& p) { p.set_font(Font{1, 2, 7}); }, "set_font 1 2 7"},
      {[](Painter& p) { p.fill_rect(-5, 0, 10, int_min); }, "fill_rect -5 0 10 -2147483648"},
      {[](Painter& p) { p.draw_rect(1, 2, 3, 4); }, "draw_rect 1 2 3 4"},
      {[](Painter& p) { p.fill_arc(45, 35, 10, 10, 0, 23040); }, "fill_arc 45 35 10 10 0 23040"},
      {[](Painter& p) { p.draw_arc(0, -1, 2, 3, -5760, 11520); }, "draw_arc 0 -1 2 3 -5760 11520"},
      {[](Painter& p) { p.draw_line(10, 11, 10, 11); }, "draw_line 10 11 10 11"},
      {[](Painter& p) { p.draw_text(6, 14, "Volume"); }, "draw_text 6 14 \"Volume\""},
      {[&](Painter& p) { p.draw_image(0, 0, 2, 2, pixels); }, "draw_image 0 0 2 2 3"},
      {[](Painter& p) { p.draw_image(0, 0, 0, 0, {}); }, "draw_image 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    RecordingPainter painter;
    c.call(painter);
    // Stops before index 0 is read, since an EXPECT would carry on into an empty vector.
    ASSERT_EQ(painter.calls().size(), 1U) << c.line;
    EXPECT_EQ(painter.calls()[0], c.line);
  }
}

TEST(RecordingPainterTest, EscapesQuotesBackslashesAndControlCharacters) {
  struct Case {
    std::string_view text;
    const char* line;
  };
  const Case cases[] = {
      {"", R"(draw_text 0 0 "")"},
      {R"(say "hi")", R"(draw_text 0 0 "say \"hi\"")"},
      {R"(C:\dir)", R"(draw_text 0 0 "C:\\dir")"},
      {"a\nb\tc", R"(draw_text 0 0 "a\u000ab\u0009c")"},
      {std::string_view("\0\x1f\x7f", 3), R"(draw_text 0 0 "\u0000\u001f\u007f")"},
      {"h\xC3\xA9llo 1:05", "draw_text 0 0 \"h\xC3\xA9llo 1:05\""},
  };
  for (const Case& c : cases) {
    RecordingPainter painter;
    painter.draw_text(0, 0, c.text);
    ASSERT_EQ(painter.calls().size(), 1U);
    EXPECT_EQ(painter.calls()[0], c.line);
  }
}

TEST(RecordingPainterTest, QueriesRecordNothing) {
  RecordingPainter painter;
  EXPECT_EQ(painter.font(), std::nullopt);
  EXPECT_EQ(painter.text_width("abc"), 24);
  EXPECT_EQ(painter.measure_text("abc"), 24);
  EXPECT_EQ(painter.extra_query(), 0U);
  EXPECT_EQ(painter.extra_lookup(), std::nullopt);
  EXPECT_EQ(painter.extra_metric(), 0U);
  EXPECT_EQ(painter.extra_mode(), 2U);
  EXPECT_EQ(painter.extra_flags(), 0U);
  painter.extra_hook();
  EXPECT_TRUE(painter.calls().empty());
}

TEST(RecordingPainterTest, TextWidthCountsCharactersTimesTheAdvance) {
  RecordingPainter painter;
  // The accented letter takes two bytes, so the text has six bytes but five characters: 5 * 8 = 40
  // with no font set.
  EXPECT_EQ(painter.text_width("h\xC3\xA9llo"), 40);
  EXPECT_EQ(painter.text_width(""), 0);
  painter.set_font(Font{0, 0, 7});
  EXPECT_EQ(painter.font(), (Font{0, 0, 7}));
  EXPECT_EQ(painter.text_width("h\xC3\xA9llo"), 35);
  // Twice this advance is 8589934590, far beyond 32 signed bits.
  painter.set_font(Font{0, 0, 0xFFFFFFFF});
  EXPECT_EQ(painter.text_width("ab"), INT32_MAX) << "saturates like the canvas";
}

TEST(RecordingPainterTest, TextJoinsLinesEachFollowedByANewlineAndClearForgetsThem) {
  RecordingPainter painter;
  EXPECT_EQ(painter.text(), "");
  painter.set_color(0xF8FAFC);
  painter.fill_rect(1, 2, 3, 4);
  EXPECT_EQ(painter.text(), "set_color 0xf8fafc\nfill_rect 1 2 3 4\n");
  painter.clear();
  EXPECT_TRUE(painter.calls().empty());
  EXPECT_EQ(painter.text(), "");
}

TEST(RecordingPainterTest, RecordsUpToItsLimitThenCountsTheDroppedCalls) {
  RecordingPainter painter(2);
  EXPECT_EQ(painter.limit(), 2U);
  painter.set_color(0x123456);
  painter.fill_rect(1, 2, 3, 4);
  EXPECT_FALSE(painter.truncated());
  // The two lines allowed are used up here, so this call and the next two are counted as dropped.
  painter.set_font(Font{0, 0, 5});
  painter.draw_line(0, 0, 1, 1);
  painter.draw_text(0, 0, "dropped");
  EXPECT_TRUE(painter.truncated());
  EXPECT_EQ(painter.dropped_calls(), 3U);
  EXPECT_EQ(painter.text(), "set_color 0x123456\nfill_rect 1 2 3 4\n");
  EXPECT_EQ(painter.font(), (Font{0, 0, 5})) << "a dropped call still sets the font";
  EXPECT_EQ(painter.text_width("ab"), 10);
  painter.clear();
  EXPECT_FALSE(painter.truncated());
  EXPECT_EQ(painter.dropped_calls(), 0U);
  painter.draw_rect(0, 0, 1, 1);
  EXPECT_EQ(painter.calls(), std::vector<std::string>{"draw_rect 0 0 1 1"});
}

TEST(RecordingPainterTest, ALimitOfZeroRecordsNothingAndTheDefaultIsGenerous) {
  RecordingPainter none(0);
  none.set_color(1);
  EXPECT_TRUE(none.calls().empty());
  EXPECT_EQ(none.dropped_calls(), 1U);
  EXPECT_EQ(RecordingPainter().limit(), std::size_t{1} << 24);
}

}  // namespace
}  // namespace tarnic
