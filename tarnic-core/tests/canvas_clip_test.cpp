// A clip lets a drawing call set, inside it, exactly the pixels the call sets without one, and
// nothing outside it, padding included. Every kind of call, near and far from the canvas, is
// drawn under each clip and compared pixel by pixel with the same call drawn without a clip.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/internal/canvas_band.hpp"

namespace tarnic {
namespace {

// The two ends of the 32-bit range serve as positions and as sizes below, so that edge, centre and
// difference calculations are pushed past what 32 bits hold.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// The band test takes a pixel of this colour as not drawn, so it must stay different from kInk and
// from the picture's values 1 to 12.
constexpr Rgb kBackground = 0x102030;
constexpr Rgb kInk = 0xF0E0D0;

// One drawing call together with the state it needs. The same function runs on several canvases,
// and twice on one band, so it must set its own line width and depend on nothing an earlier run
// left behind.
struct DrawCase {
  const char* name;
  std::function<void(Canvas&)> draw;
};

// A 4 x 3 picture whose pixels all differ, so that a shifted copy shows.
const std::vector<Rgb> kImage = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Angles count sixty-fourths of a degree, so 23040, which is 360 * 64, is a full turn. The list is
// built anew on each call, and the names appear in failure traces.
std::vector<DrawCase> draw_cases() {
  return {
      {"fill_rect", [](Canvas& c) { c.fill_rect(3, 2, 30, 20); }},
      {"fill_rect beyond every edge", [](Canvas& c) { c.fill_rect(kMin, kMin, kMax, kMax); }},
      {"fill_rect over the whole range", [](Canvas& c) { c.fill_rect(-9, -9, kMax, kMax); }},
      {"draw_rect", [](Canvas& c) { c.draw_rect(4, 3, 25, 18); }},
      {"draw_rect thick",
       [](Canvas& c) {
         // The width stays set on the canvas after the call, which is why the clip test compares
         // line widths at its end as well as pixels.
         c.set_line_width(5);
         c.draw_rect(-2, 1, 40, 30);
       }},
      {"draw_rect around the canvas",
       [](Canvas& c) {
         // The rectangle's sides run along x = -6 and 84 and y = -6 and 54, off both canvas sizes,
         // so only the thickness of the line can bring it near the pixels.
         c.set_line_width(12);
         c.draw_rect(-6, -6, 90, 60);
       }},
      {"fill_arc disc", [](Canvas& c) { c.fill_arc(5, 4, 31, 27, 0, 23040); }},
      {"fill_arc sector", [](Canvas& c) { c.fill_arc(-7, -3, 50, 44, 30 * 64, 200 * 64); }},
      {"fill_arc negative extent", [](Canvas& c) { c.fill_arc(2, 2, 40, 30, 80 * 64, -300 * 64); }},
      {"fill_arc wider than the canvas",
       [](Canvas& c) { c.fill_arc(-1000, -900, 2100, 1900, 0, 23040); }},
      {"fill_arc extreme box", [](Canvas& c) { c.fill_arc(kMin, kMin, kMax, kMax, 100, 20000); }},
      {"draw_arc circle", [](Canvas& c) { c.draw_arc(6, 5, 30, 30, 0, 23040); }},
      {"draw_arc sector", [](Canvas& c) { c.draw_arc(-4, -2, 44, 38, 45 * 64, 250 * 64); }},
      {"draw_arc mirrored", [](Canvas& c) { c.draw_arc(40, 30, -33, -25, 10 * 64, 180 * 64); }},
      {"draw_arc flat", [](Canvas& c) { c.draw_arc(3, 17, 50, 0, 0, 23040); }},
      {"draw_arc many turns", [](Canvas& c) { c.draw_arc(1, 1, 36, 30, 7, 40 * 23040); }},
      {"draw_arc grazing the canvas",
       [](Canvas& c) { c.draw_arc(-4000000, -20, 4000060, 4000000, 0, 23040); }},
      {"draw_arc extreme box", [](Canvas& c) { c.draw_arc(kMin, kMin, kMax, kMax, 0, 23040); }},
      {"draw_line shallow", [](Canvas& c) { c.draw_line(-5, 3, 70, 29); }},
      {"draw_line steep", [](Canvas& c) { c.draw_line(8, -6, 31, 50); }},
      {"draw_line shallow thick",
       [](Canvas& c) {
         c.set_line_width(7);
         c.draw_line(60, 2, -3, 25);
       }},
      {"draw_line steep thick",
       [](Canvas& c) {
         c.set_line_width(4);
         c.draw_line(30, 45, 12, -4);
       }},
      {"draw_line from far outside",
       [](Canvas& c) {
         // The x distance is 2^32 - 1 and needs more than 32 bits. The line still crosses the
         // canvas: y - x goes from 7 at one end to -11 at the other, so it is about -2 halfway,
         // near the origin.
         c.set_line_width(3);
         c.draw_line(kMin, kMin + 7, kMax, kMax - 11);
       }},
      {"draw_line far outside", [](Canvas& c) { c.draw_line(kMin, 5, kMin + 100, 20); }},
      {"draw_image", [](Canvas& c) { c.draw_image(9, 7, 4, 3, kImage); }},
      {"draw_image short source", [](Canvas& c) { c.draw_image(-1, 12, 5, 3, kImage); }},
      {"draw_image over the edge", [](Canvas& c) { c.draw_image(-2, -1, 4, 3, kImage); }},
      {"draw_image far", [](Canvas& c) { c.draw_image(kMax - 2, kMin, 4, 3, kImage); }},
  };
}

// A clip as its corner and size. A zero or negative size is a legal case and stands for a clip
// that lets nothing through.
struct ClipCase {
  const char* name;
  std::int32_t x, y, w, h;
};

// Placed for the 64 x 40 canvas; on the smaller one some reach past it.
const ClipCase kClips[] = {
    {"inside", 7, 5, 19, 13},
    {"over the top left", -10, -8, 24, 19},
    {"over the bottom right", 50, 30, 90, 90},
    {"a column", 20, -5, 1, 100},
    {"the whole canvas", 0, 0, 64, 40},
    {"the whole range", kMin, kMin, kMax, kMax},
    {"beyond the whole canvas", -1000, -1000, kMax, kMax},
    {"empty", 10, 10, 0, 6},
    {"negative", 10, 10, 8, -6},
    {"beside the canvas", 64, 0, 10, 10},
    {"above the canvas", 0, kMin, 40, kMax},
};

// The test's own definition of a clip, kept independent of the canvas. The far edges are excluded:
// "inside" covers x from 7 to 25 and y from 5 to 17. Ends are added in 64 bits so that no start
// and size can overflow. For "the whole range" kMin + kMax is -1, so that clip ends before the
// first pixel and admits nothing.
bool inside(const ClipCase& clip, std::int64_t x, std::int64_t y) {
  return x >= clip.x && x < std::int64_t{clip.x} + clip.w && y >= clip.y &&
         y < std::int64_t{clip.y} + clip.h;
}

// The comparisons expect kBackground in the padding too, so they rely on the constructor filling
// whole rows up to the stride and not just the visible width.
Canvas fresh(std::int32_t width, std::int32_t height) {
  Canvas canvas(width, height, kBackground);
  canvas.set_color(kInk);
  return canvas;
}

// 64 x 40 has padding after each row; 37 x 29 has none.
const std::int32_t kSizes[][2] = {{64, 40}, {37, 29}};

TEST(CanvasClip, LetsThroughExactlyTheUnclippedPixelsInsideTheClip) {
  for (const auto [width, height] : kSizes) {
    for (const DrawCase& call : draw_cases()) {
      // The reference is drawn once for a call and size and then serves all the clips, while the
      // clipped canvas is made anew so that nothing carries over from the clip before.
      Canvas unclipped = fresh(width, height);
      call.draw(unclipped);
      for (const ClipCase& clip : kClips) {
        SCOPED_TRACE(std::string(call.name) + " under " + clip.name + " on " +
                     std::to_string(width) + " x " + std::to_string(height));
        Canvas clipped = fresh(width, height);
        clipped.set_clip(clip.x, clip.y, clip.w, clip.h);
        call.draw(clipped);
        // Mismatches are counted and checked once, so a badly wrong drawing gives one failure
        // instead of thousands.
        std::size_t wrong = 0;
        const auto stride = static_cast<std::size_t>(clipped.stride());
        for (std::size_t i = 0; i < clipped.pixels().size(); ++i) {
          const auto x = static_cast<std::int64_t>(i % stride);
          const auto y = static_cast<std::int64_t>(i / stride);
          // Padding needs its own condition, because inside() knows nothing of the canvas width.
          // The clip "beside the canvas" starts at x = 64, right on the padding of the 64 x 40
          // canvas, and must still let nothing through there.
          const bool through = x < width && inside(clip, x, y);
          const Rgb expected = through ? unclipped.pixels()[i] : kBackground;
          wrong += clipped.pixels()[i] != expected ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u);
        // A call whose drawing is clipped away entirely must leave the same colour and line width
        // behind as one that drew.
        EXPECT_EQ(clipped.color(), unclipped.color());
        EXPECT_EQ(clipped.line_width(), unclipped.line_width());
      }
    }
  }
}

TEST(CanvasClip, PaintAreaAnswersTheClipWithinTheCanvas) {
  struct Case {
    ClipCase clip;
    PaintArea area;
  };
  // Cases refer to kClips by index, so reordering that table breaks the pairs. The first four
  // numbers are left, top, right and bottom, with right and bottom excluded: "over the top left"
  // gives 24 - 10 = 14 and 19 - 8 = 11. A clip that misses the canvas answers zeros, not its own
  // position: "beside the canvas" is not reported as starting at 64.
  const Case cases[] = {
      {kClips[0], {7, 5, 26, 18, 1}},   {kClips[1], {0, 0, 14, 11, 1}},
      {kClips[2], {50, 30, 64, 40, 1}}, {kClips[4], {0, 0, 64, 40, 1}},
      {kClips[6], {0, 0, 64, 40, 1}},   {kClips[5], {0, 0, 0, 0, 1}},
      {kClips[7], {0, 0, 0, 0, 1}},     {kClips[8], {0, 0, 0, 0, 1}},
      {kClips[9], {0, 0, 0, 0, 1}},     {kClips[10], {0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip.name);
    Canvas canvas(64, 40);
    canvas.set_clip(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
    EXPECT_EQ(canvas.paint_area(), c.area);
    // Lifting the clip must bring back the full area even after an empty clip, whose answer keeps
    // nothing of the canvas size.
    canvas.reset_clip();
    EXPECT_EQ(canvas.paint_area(), (PaintArea{0, 0, 64, 40, 1}));
  }
}

// A band draws into its rows of the frame what the frame draws there, and touches no other
// pixel; its clear sets its rows with their padding. Bands past the frame's rows are limited to
// them, and empty ones draw nothing.
TEST(CanvasBand, DrawsAndClearsExactlyItsRowsOfTheFrame) {
  struct Rows {
    std::int32_t top, bottom;
  };
  // Bottom rows are excluded. The list mixes single rows, ranges past either end and empty ones
  // such as {20, 20} and the reversed {30, 10}. On the canvas of 29 rows, {35, 90} and {39, 40}
  // also become empty.
  const Rows kBands[] = {{0, 40}, {0, 1}, {13, 14}, {7, 29}, {39, 40}, {-5, 3},
                         {35, 90}, {kMin, kMax}, {20, 20}, {30, 10}, {40, 60}};
  constexpr Rgb kCleared = 0x0A0B0C;
  for (const auto [width, height] : kSizes) {
    for (const DrawCase& call : draw_cases()) {
      Canvas whole = fresh(width, height);
      call.draw(whole);
      for (const Rows rows : kBands) {
        SCOPED_TRACE(std::string(call.name) + " on rows " + std::to_string(rows.top) + " to " +
                     std::to_string(rows.bottom) + " of " + std::to_string(width) + " x " +
                     std::to_string(height));
        Canvas frame(width, height, kBackground);
        detail::CanvasBand band;
        band.attach(frame, rows.top, rows.bottom);
        // The bottom is limited from below by the clamped top, so reversed rows become empty
        // instead of negative: {30, 10} on 40 rows gives 30 to 30, and {-5, 3} gives 0 to 3.
        const std::int64_t top = std::clamp<std::int64_t>(rows.top, 0, height);
        const std::int64_t bottom = std::clamp<std::int64_t>(rows.bottom, top, height);
        EXPECT_EQ(band.bottom() - band.top(), bottom - top);
        // The colour is set once for both drawings, so the clear between them must leave it alone,
        // or the second drawing would not match the reference in kInk.
        band.painter().set_color(kInk);
        Canvas& drawn = static_cast<Canvas&>(band.painter());
        call.draw(drawn);
        // Drawing before the clear and again after it tests both steps: the clear has to wipe the
        // first drawing within the band, and a pixel set outside the band by any of the three
        // steps stays visible in the final comparison.
        band.clear(kCleared);
        call.draw(drawn);
        std::size_t wrong = 0;
        const auto stride = static_cast<std::size_t>(frame.stride());
        for (std::size_t i = 0; i < frame.pixels().size(); ++i) {
          const auto x = static_cast<std::int64_t>(i % stride);
          const auto y = static_cast<std::int64_t>(i / stride);
          const bool in_band = y >= top && y < bottom;
          // The reference was drawn over kBackground but the band over kCleared, so a pixel the
          // call left alone is expected in the cleared colour.
          const Rgb drawn_there = whole.pixels()[i] == kBackground ? kCleared : whole.pixels()[i];
          const Rgb expected = !in_band ? kBackground : x < width ? drawn_there : kCleared;
          wrong += frame.pixels()[i] != expected ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u);
      }
    }
  }
}

// The clip belongs to the drawing state: a copy draws under it, `clear` ignores it, and
// `reset_clip` lifts it.
TEST(CanvasClip, IsCopiedIgnoredByClearAndLiftedByReset) {
  Canvas canvas = fresh(20, 10);
  canvas.set_clip(2, 3, 4, 5);
  Canvas copy = canvas;
  EXPECT_EQ(copy.paint_area(), canvas.paint_area());
  // The clip covers x from 2 to 5 and y from 3 to 7. Of the full fill, pixel (2, 3) is therefore
  // the first to show, and (6, 3) lies just past the right edge.
  copy.fill_rect(0, 0, 20, 10);
  EXPECT_EQ(copy.pixel(2, 3), kInk);
  EXPECT_EQ(copy.pixel(6, 3), kBackground);

  // The clip is still set here, and both corners checked next lie outside it.
  canvas.clear(kInk);
  EXPECT_EQ(canvas.pixel(0, 0), kInk);
  EXPECT_EQ(canvas.pixel(19, 9), kInk);

  // The canvas is all kInk by now, so a fill in the background colour shows at the corners only if
  // the clip is really gone.
  canvas.set_color(kBackground);
  canvas.reset_clip();
  canvas.fill_rect(0, 0, 20, 10);
  EXPECT_EQ(canvas.pixel(0, 0), kBackground);
  EXPECT_EQ(canvas.pixel(19, 9), kBackground);
}

}  // namespace
}  // namespace tarnic
