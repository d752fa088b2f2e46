// The box each canvas call answers as its reach holds every pixel the call sets, under any line
// width and clip, for sizes that mirror arcs and for coordinates at the 32-bit limits; where the
// reach is the call's exact extent, the pixels fill it to its edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tarnic/canvas.hpp"

namespace tarnic {
namespace {

// The two 32-bit limits drive the overflow cases in the table: an edge such as kMax + kMax has to
// be held in 64 bits to come out right.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kWidth = 48;
constexpr std::int32_t kHeight = 32;
// The background must differ from kInk, because inked() recognises a set pixel only by its colour
// having changed.
constexpr Rgb kBackground = 0x123456;
constexpr Rgb kInk = 0xFFFFFF;
// A full turn in the unit of the arc angles, 64 to a degree: 360 x 64 = 23040.
constexpr std::int32_t kTurn = 23040;

enum class Kind { FillRect, DrawRect, FillArc, DrawArc, Line, Image };

/// A call and the line width set before it; an image's fifth argument is its source's length.
struct Case {
  Kind kind;
  // Passed on by position. A shorter list leaves the rest zero, so a rectangle has e = f = 0; a
  // line takes its second pair of coordinates from the slots unpacked as w and h.
  std::array<std::int32_t, 6> args;
  std::int32_t line_width = 1;
  // Checked only with the clip that covers the whole canvas, and after the reach is cut to the
  // canvas. Set it only where the visible pixels still touch each edge of that cut box.
  bool exact = false;  ///< the reach is the bounding box of the pixels set
};

// The arc angles e and f are not part of the question, so an arc gets the same box whatever its
// sweep; that is why a partial arc need not fill it.
PixelBox reach_of(const Case& c, std::int32_t line_width) {
  const auto [a, b, w, h, e, f] = c.args;
  switch (c.kind) {
    case Kind::FillRect:
      return Canvas::fill_rect_reach(a, b, w, h);
    case Kind::DrawRect:
      return Canvas::draw_rect_reach(a, b, w, h, line_width);
    case Kind::FillArc:
      return Canvas::fill_arc_reach(a, b, w, h);
    case Kind::DrawArc:
      return Canvas::draw_arc_reach(a, b, w, h);
    case Kind::Line:
      return Canvas::draw_line_reach(a, b, w, h, line_width);
    case Kind::Image:
      return Canvas::draw_image_reach(a, b, w, h);
  }
  // Reached by no enumerator. Without a default label, a compiler can still warn when a new Kind
  // lacks its case.
  return {};
}

void draw(const Case& c, Canvas& canvas) {
  const auto [a, b, w, h, e, f] = c.args;
  switch (c.kind) {
    case Kind::FillRect:
      return canvas.fill_rect(a, b, w, h);
    case Kind::DrawRect:
      return canvas.draw_rect(a, b, w, h);
    case Kind::FillArc:
      return canvas.fill_arc(a, b, w, h, e, f);
    case Kind::DrawArc:
      return canvas.draw_arc(a, b, w, h, e, f);
    case Kind::Line:
      return canvas.draw_line(a, b, w, h);
    case Kind::Image:
      // The length e is converted to an unsigned size, so it must not be negative. In the table it
      // may be less than w x h: one 10 x 6 image has only 25 source pixels.
      return canvas.draw_image(a, b, w, h, std::vector<Rgb>(static_cast<std::size_t>(e), kInk));
  }
}

PixelBox intersection(const PixelBox& p, const PixelBox& q) {
  const PixelBox box{std::max(p.left, q.left), std::max(p.top, q.top), std::min(p.right, q.right),
                     std::min(p.bottom, q.bottom)};
  // Boxes that do not meet give crossed edges. Turning each such result into the default box lets
  // it compare equal to what inked() returns for an untouched canvas.
  return box.empty() ? PixelBox{} : box;
}

/// The bounding box of the pixels that are not the background; empty when there are none.
PixelBox inked(const Canvas& canvas) {
  // Starts inside out, so the first inked pixel sets all four edges: (5, 7) gives left 5, top 7,
  // right 6, bottom 8. With no such pixel it stays inside out and counts as empty.
  PixelBox box{kWidth, kHeight, 0, 0};
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      if (canvas.pixel(x, y) == kBackground) continue;
      box = {std::min<std::int64_t>(box.left, x), std::min<std::int64_t>(box.top, y),
             std::max<std::int64_t>(box.right, x + 1), std::max<std::int64_t>(box.bottom, y + 1)};
    }
  }
  return box.empty() ? PixelBox{} : box;
}

// An empty inner box fits anywhere, so a call that sets nothing passes whatever its reach.
bool contains(const PixelBox& outer, const PixelBox& inner) {
  return inner.empty() || (outer.left <= inner.left && outer.top <= inner.top &&
                           inner.right <= outer.right && inner.bottom <= outer.bottom);
}

std::string text(const PixelBox& b) {
  return "[" + std::to_string(b.left) + ", " + std::to_string(b.right) + ") x [" +
         std::to_string(b.top) + ", " + std::to_string(b.bottom) + ")";
}

// A circle of radius 2^30 - 1 and one of a million pixels whose far sides graze column 3 or 44.
constexpr std::int32_t kHalf = kMax / 2;
// With x = 44 - 2 kMillion and a width of 2 kMillion, the circle's right side lies at column 44
// and its centre at row 16, so only a nearly straight piece crosses the canvas.
constexpr std::int32_t kMillion = 1'000'000;

// Extreme rows still have checkable results: x = kMin / 2 with width kMax spans -2^30 to 2^30 - 1,
// so with y = -3 and height 9 the visible box is [0, 48) x [0, 6). The mirrored circle starting at
// kMax with width 3 - kMax ends at column 3.
const Case kCases[] = {
    {Kind::FillRect, {3, 4, 10, 7}, 1, true},
    {Kind::FillRect, {-5, -6, 12, 9}, 1, true},
    {Kind::FillRect, {40, 25, 20, 20}, 1, true},
    {Kind::FillRect, {10, 10, 0, 5}, 1, true},
    {Kind::FillRect, {10, 10, 5, -4}, 1, true},
    {Kind::FillRect, {kMin / 2, -3, kMax, 9}, 1, true},
    {Kind::FillRect, {kMin, kMin, kMax, kMax}, 1, true},
    {Kind::FillRect, {kMax, kMax, kMax, kMax}, 1, true},
    {Kind::DrawRect, {2, 3, 20, 10}, 1, true},
    {Kind::DrawRect, {2, 3, 20, 10}, 3, true},
    {Kind::DrawRect, {2, 3, 20, 10}, 0, true},
    {Kind::DrawRect, {2, 3, 20, 10}, -3, true},
    {Kind::DrawRect, {2, 3, 20, 10}, kMax, true},
    {Kind::DrawRect, {2, 3, 20, 10}, kMin, true},
    {Kind::DrawRect, {5, 5, 0, 0}, 1, true},
    {Kind::DrawRect, {5, 5, -1, 4}, 1, true},
    {Kind::DrawRect, {-2, -2, 30, 20}, 4, true},
    {Kind::DrawRect, {kMin, kMin, kMax, kMax}, kMax},
    {Kind::DrawRect, {kMax, kMax, kMax, kMax}, 1, true},
    {Kind::FillArc, {4, 3, 30, 20, 0, kTurn}},
    {Kind::FillArc, {4, 3, 30, 20, 45 * 64, 90 * 64}},
    {Kind::FillArc, {4, 3, 30, 20, -30 * 64, -200 * 64}},
    {Kind::FillArc, {34, 3, -30, 20, 0, kTurn}, 1, true},
    {Kind::FillArc, {-100, -100, 150, 140, 0, kTurn}},
    {Kind::FillArc, {kMin / 2, kMin / 2, kMax, kMax, 0, kTurn}},
    {Kind::FillArc, {kMax - 10, 5, 20, 20, 0, kTurn}},
    {Kind::DrawArc, {4, 3, 30, 20, 0, kTurn}},
    {Kind::DrawArc, {4, 3, 30, 20, 0, kTurn}, 7},
    {Kind::DrawArc, {4, 3, 30, 20, 0, -3 * kTurn}},
    {Kind::DrawArc, {4, 3, 30, 20, 100 * 64, 300 * 64}},
    {Kind::DrawArc, {40, 28, -30, -20, 0, kTurn}},
    {Kind::DrawArc, {40, 3, -30, 20, 90 * 64, 180 * 64}},
    {Kind::DrawArc, {20, 10, 0, 0, 0, kTurn}},
    {Kind::DrawArc, {20, 10, 0, 15, 0, kTurn}},
    {Kind::DrawArc, {44 - 2 * kMillion, 16 - kMillion, 2 * kMillion, 2 * kMillion, 0, kTurn}},
    {Kind::DrawArc, {3, 16 - kHalf, kMax - 1, kMax - 1, 0, kTurn}},
    {Kind::DrawArc, {kMax, 16 + kHalf, 3 - kMax, 1 - kMax, 0, kTurn}},
    {Kind::DrawArc, {kMin, kMin, kMax, kMax, kMin, kMax}},
    {Kind::DrawArc, {kMax, kMax, kMin, kMin, kMax, kMin}},
    {Kind::Line, {2, 3, 40, 20}, 1, true},
    {Kind::Line, {2, 3, 40, 20}, 4},
    {Kind::Line, {40, 20, 2, 3}, 0, true},
    {Kind::Line, {2, 3, 40, 20}, -2, true},
    {Kind::Line, {5, 1, 12, 30}, 3},
    {Kind::Line, {7, 7, 7, 7}, 5},
    {Kind::Line, {3, 3, 20, 3}, kMax},
    {Kind::Line, {kMin, 10, kMax, 20}, 2},
    {Kind::Line, {10, kMin, 20, kMax}, 3},
    {Kind::Line, {kMax, kMax, kMin, kMin}, 1},
    {Kind::Image, {3, 4, 10, 6, 60}, 1, true},
    {Kind::Image, {-5, -5, 12, 12, 144}, 1, true},
    {Kind::Image, {3, 4, 10, 6, 25}},
    {Kind::Image, {kMax - 5, 0, 10, 10, 100}, 1, true},
    {Kind::Image, {0, 0, 0, 5, 10}, 1, true},
};

TEST(CallReachTest, HoldsEveryPixelACallSetsWhateverTheClip) {
  struct Clip {
    std::int32_t x, y, w, h;
  };
  // The whole canvas, an inner window, the last row alone, and an empty clip under which no pixel
  // may be set.
  const Clip clips[] = {{0, 0, kWidth, kHeight}, {6, 5, 30, 20}, {0, 31, kWidth, 1}, {9, 9, 0, 0}};
  const PixelBox whole{0, 0, kWidth, kHeight};
  for (const Case& c : kCases) {
    for (const Clip& clip : clips) {
      // A new canvas for each pair of call and clip, since inked() would also count pixels left by
      // an earlier call.
      Canvas canvas(kWidth, kHeight, kBackground);
      canvas.set_line_width(c.line_width);
      canvas.set_color(kInk);
      canvas.set_clip(clip.x, clip.y, clip.w, clip.h);
      draw(c, canvas);
      // Uses the width the canvas reports after set_line_width, not the one in the case, so the
      // widths of 0 and below are judged by what the canvas actually holds.
      const PixelBox reach = reach_of(c, canvas.line_width());
      const PixelBox set = inked(canvas);
      const auto [a, b, w, h, e, f] = c.args;
      SCOPED_TRACE(testing::Message()
                   << "call " << static_cast<int>(c.kind) << " (" << a << ", " << b << ", " << w
                   << ", " << h << ", " << e << ", " << f << "), line width " << c.line_width
                   << ", clip " << clip.x << " " << clip.y << " " << clip.w << " " << clip.h
                   << ": set " << text(set) << ", reach " << text(reach));
      const PixelBox clip_box{clip.x, clip.y, std::int64_t{clip.x} + clip.w,
                              std::int64_t{clip.y} + clip.h};
      // The reach is computed without the clip, so it is cut to the clip here; a pixel outside
      // either one fails.
      EXPECT_TRUE(contains(intersection(reach, clip_box), set));
      // A narrower clip can leave the cut box unfilled: the line from (2, 3) to (40, 20) is only
      // near row 18 at column 35, the last one of the inner window, while its box goes on to row
      // 20.
      if (c.exact && clip_box == whole) {
        EXPECT_EQ(set, intersection(reach, whole));
      }
    }
  }
}

TEST(CallReachTest, ATextReachesTheMarginsOfATextPainter) {
  // Margins of 16 left, right and below, and 32 above: 10 - 16 = -6, 40 - 32 = 8, 10 + 24 + 16 =
  // 50, 40 + 16 = 56. A negative width counts as zero, so the next right edge is 10 + 16 = 26.
  EXPECT_EQ(Canvas::draw_text_reach(10, 40, 24), (PixelBox{-6, 8, 50, 56}));
  EXPECT_EQ(Canvas::draw_text_reach(10, 40, -24), (PixelBox{-6, 8, 26, 56}));
  EXPECT_EQ(Canvas::draw_text_reach(kMax, kMin, kMax),
            (PixelBox{std::int64_t{kMax} - 16, std::int64_t{kMin} - 32,
                      std::int64_t{kMax} + kMax + 16, std::int64_t{kMin} + 16}));
}

}  // namespace
}  // namespace tarnic
