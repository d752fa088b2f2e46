#pragma once

/// \file
/// `Painter`, the drawing interface every widget paints through; `Canvas`, the frame buffer that
/// draws by its rules; and `RecordingPainter`, which writes each call down as a line of text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnic {

/// A colour as 0x00RRGGBB; the top byte is carried but has no meaning.
using Rgb = std::uint32_t;

/// A font handle a painter can carry. Nothing in the library creates one: the canvas only stores
/// it.
struct Font {
  /// First word of the handle, whatever the host gives it.
  std::uint32_t word0 = 0;
  /// Second word of the handle.
  std::uint32_t word1 = 0;
  /// Horizontal advance of one character in pixels.
  std::uint32_t advance = 0;

  /// Equal when all three words are.
  friend bool operator==(const Font&, const Font&) = default;
};

/// Opaque record answered by `Painter::extra_lookup`; no painter of this library answers one.
struct ExtraRecord {
  /// The record's one word.
  std::uint32_t value = 0;

  /// Equal when the words are.
  friend bool operator==(const ExtraRecord&, const ExtraRecord&) = default;
};

/// The part of its target a painter can change: columns [left, right) and rows [top, bottom),
/// with the width its strokes have now. Answered by `Painter::paint_area`.
struct PaintArea {
  std::int64_t left = 0;    ///< First column a call can change.
  std::int64_t top = 0;     ///< First row a call can change.
  std::int64_t right = 0;   ///< One past the last column.
  std::int64_t bottom = 0;  ///< One past the last row.
  /// The width `draw_line` and `draw_rect` stroke with; below 1 they draw nothing.
  std::int32_t line_width = 1;

  /// Equal when the bounds and the line width are.
  friend bool operator==(const PaintArea&, const PaintArea&) = default;
};

/// Columns [left, right) and rows [top, bottom), in 64 bits so that the box of any call with
/// 32-bit arguments fits; empty when either range is. Answered by the `Canvas::*_reach` queries.
struct PixelBox {
  std::int64_t left = 0;    ///< First column.
  std::int64_t top = 0;     ///< First row.
  std::int64_t right = 0;   ///< One past the last column.
  std::int64_t bottom = 0;  ///< One past the last row.

  /// Whether the box holds no pixel.
  [[nodiscard]] constexpr bool empty() const noexcept { return left >= right || top >= bottom; }
  /// Equal when the four bounds are.
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

/// Immediate-mode drawing interface: integer pixels, x right, y down, rectangles as x, y, w, h and
/// arc angles in 1/64 degree counter-clockwise from 3 o'clock (23040 is a full turn).
/// Drawing never fails: everything outside the target is clipped silently.
class Painter {
 public:
  virtual ~Painter() = default;

  /// Sets the colour of every following primitive.
  virtual void set_color(Rgb color) = 0;
  /// Sets the stroke width of `draw_rect` and `draw_line`.
  virtual void set_line_width(std::int32_t width) = 0;
  /// Sets the current font.
  virtual void set_font(Font font) = 0;
  /// Reserved query (\ref reserved_operations); answers 0.
  virtual std::uint32_t extra_query() const { return 0; }
  /// Fills the half-open rectangle [x, x + w) x [y, y + h); w or h below 1 fills nothing.
  virtual void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;
  /// Frames [x, x + w] x [y, y + h] (inclusive of the far edge) with one nested outline per unit of
  /// line width, growing inwards; w or h below 0, or a line width below 1, draws nothing.
  virtual void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;
  /// Fills the sector of the ellipse inscribed in the box, from angle1 over the extent angle2; an
  /// extent of 23040 or more fills the whole ellipse, w or h below 1 fills nothing.
  virtual void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::int32_t angle1, std::int32_t angle2) = 0;
  /// Stamps a one-pixel outline of the elliptic arc inscribed in the box, whatever the line width;
  /// a zero size puts every point on the centre line, a negative one mirrors the arc.
  virtual void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::int32_t angle1, std::int32_t angle2) = 0;
  /// Draws the line from (x1, y1) to (x2, y2), both ends included, as a run of line-width pixels
  /// per point (rightwards on steep lines, downwards on others); a line width below 1 draws
  /// nothing.
  virtual void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
  /// Draws UTF-8 text with its baseline origin at (x, y).
  virtual void draw_text(std::int32_t x, std::int32_t y, std::string_view text) = 0;
  /// Width of the text in pixels.
  virtual std::int32_t text_width(std::string_view text) const = 0;
  /// The current font, if one was set.
  virtual std::optional<Font> font() const = 0;
  /// Reserved lookup (\ref reserved_operations); answers nothing.
  virtual std::optional<ExtraRecord> extra_lookup() const { return std::nullopt; }
  /// Reserved hook (\ref reserved_operations); does nothing.
  virtual void extra_hook() {}
  /// Width of the text in pixels; the same as `text_width` unless a painter knows better.
  virtual std::int32_t measure_text(std::string_view text) const { return text_width(text); }
  /// Reserved metric (\ref reserved_operations); answers 0.
  virtual std::uint32_t extra_metric() const { return 0; }
  /// Reserved mode (\ref reserved_operations); answers 2.
  virtual std::uint8_t extra_mode() const { return 2; }
  /// Reserved flags (\ref reserved_operations); answer 0.
  virtual std::uint32_t extra_flags() const { return 0; }
  /// Copies a w x h block of row-major `source` pixels with its top-left corner at (x, y).
  /// Source elements missing from a short `source` leave their pixels unchanged.
  virtual void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::span<const Rgb> source) = 0;
  /// An area outside which no call changes a pixel, for a painter that draws by the rules above:
  /// a caller may then leave out calls that change nothing inside it, or make others that set the
  /// same pixels, as long as it leaves the same colour and line width. Nothing (the default) when
  /// every call counts, as for a painter that records calls.
  virtual std::optional<PaintArea> paint_area() const noexcept { return std::nullopt; }
  /// Says that the calls up to `end_widget` paint one widget, whose rectangle is [x, x + w) x
  /// [y, y + h) (empty when w or h is below 1), so that a painter which adds what the canvas does
  /// not draw, such as text, can keep it inside; does nothing by default. Hosts that paint
  /// widgets call it around each `paint`; widgets never do.
  virtual void begin_widget(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/,
                            std::int32_t /*h*/) {}
  /// Ends the widget `begin_widget` began; does nothing by default.
  virtual void end_widget() {}
};

/// Number of characters (bytes that are not UTF-8 continuation bytes) in `text`.
std::int64_t count_characters(std::string_view text) noexcept;

/// Characters of `text` times the font's advance, or times 8 without a font, saturating at
/// INT32_MAX: the width every painter of this library answers for a text.
std::int32_t advance_width(std::string_view text, const std::optional<Font>& font) noexcept;

namespace detail {
/// Releases the memory of a canvas's pixels, unless the canvas only draws into another's.
struct FreePixels {
  /// False for the pixels of another canvas (a `CanvasBand`), which are not released.
  bool owns = true;
  void operator()(Rgb* pixels) const noexcept;
};
/// The outlines a canvas keeps of the arcs it draws again and again.
struct ArcOutlines;
/// Releases a canvas's arc outlines.
struct FreeArcOutlines {
  void operator()(ArcOutlines* outlines) const noexcept;
};
class CanvasBand;
}  // namespace detail

/// A software frame buffer of `Rgb` pixels, row-major, whose size is fixed at construction.
///
/// Rows lie `stride()` pixels apart. The stride is the width, except for a width that is a
/// multiple of 32 pixels: its rows are 16 pixels (64 bytes) longer, because rows a multiple of
/// 128 bytes apart would put the pixels of a column into a few cache sets, and painting a column
/// would then evict its own rows from the cache. The pixels past the width of each row are padding
/// that no drawing changes: they hold the colour the canvas was made or last cleared with.
///
/// A clip rectangle, the whole canvas until `set_clip`, limits every drawing call but `clear`:
/// inside it each call sets exactly the pixels it sets without a clip, outside it none.
///
/// A canvas keeps the outline of an arc it draws a second time with the same box size and angles
/// (a few dozen of them, each of at most a few thousand pixels), and stamps it again instead of
/// computing its points; the pixels are the same. A copy starts without them.
class Canvas final : public Painter {
 public:
  /// A width x height canvas filled with 0x202020; sizes below 1 become 1. A buffer that cannot
  /// exist throws std::length_error (more bytes than PTRDIFF_MAX: 2^31 - 1 on both sides on
  /// every target) or std::bad_alloc (no memory for them), and no canvas is made.
  /// The library's one throwing operation: a constructor has no status to answer.
  Canvas(std::int32_t width, std::int32_t height);
  /// The same canvas filled with `background` instead: what clearing a new canvas to that colour
  /// gives, without writing the pixels twice.
  Canvas(std::int32_t width, std::int32_t height, Rgb background);

  /// A canvas with the same size, pixels, padding and drawing state, its clip included, that owns
  /// its pixels. Throws as construction does.
  Canvas(const Canvas& other);
  /// Becomes a copy of `other`; unchanged if the copy throws.
  Canvas& operator=(const Canvas& other);
  /// Takes the pixels of `other`, which may then only be destroyed or assigned to.
  Canvas(Canvas&& other) noexcept = default;
  /// Takes the pixels of `other`, which may then only be destroyed or assigned to.
  Canvas& operator=(Canvas&& other) noexcept = default;
  ~Canvas() override = default;

  /// Sets every pixel to `color`, padding included, whatever the clip; the drawing colour is
  /// unchanged.
  void clear(Rgb color) noexcept;

  /// Limits the following drawing calls to [x, x + w) x [y, y + h) within the canvas; a w or h
  /// below 1, or a rectangle beside the canvas, lets no pixel through.
  void set_clip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) noexcept;
  /// Lets the following drawing calls reach the whole canvas again.
  void reset_clip() noexcept;

  /// Pixels per row, at least 1.
  [[nodiscard]] std::int32_t width() const noexcept { return width_; }
  /// Rows, at least 1.
  [[nodiscard]] std::int32_t height() const noexcept { return height_; }
  /// Pixels from the start of one row to the start of the next: at least the width.
  [[nodiscard]] std::int32_t stride() const noexcept { return stride_; }
  /// Every row with its padding: pixel (x, y) is element x + y * stride().
  [[nodiscard]] std::span<const Rgb> pixels() const noexcept {
    return {pixels_.get(), static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_)};
  }
  /// The `width()` pixels of row y, which must lie inside the canvas.
  [[nodiscard]] std::span<const Rgb> row(std::int32_t y) const noexcept {
    return pixels().subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_),
                            static_cast<std::size_t>(width_));
  }
  /// The pixel at (x, y); both must lie inside the canvas.
  [[nodiscard]] Rgb pixel(std::int32_t x, std::int32_t y) const noexcept {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) +
                   static_cast<std::size_t>(x)];
  }
  /// The colour of the next primitive; 0 until set.
  [[nodiscard]] Rgb color() const noexcept { return color_; }
  /// The stroke width as stored: 1 until set, never 0, below 1 when strokes draw nothing.
  [[nodiscard]] std::int32_t line_width() const noexcept { return line_width_; }

  void set_color(Rgb color) noexcept override;
  /// 0 is stored as 1; negative widths are stored and make strokes draw nothing.
  void set_line_width(std::int32_t width) noexcept override;
  void set_font(Font font) noexcept override;
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) noexcept override;
  /// The `*_reach` queries answer, for a call and the drawing state it reads, a box outside which
  /// it sets no pixel on any canvas, whatever its size and clip. Here: the rectangle itself;
  /// empty when w or h is below 1.
  static constexpr PixelBox fill_rect_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                            std::int32_t h) noexcept;
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) noexcept override;
  /// The frame [x, x + w] x [y, y + h] under a stored `line_width`; empty when w or h is below 0
  /// or the line width below 1.
  static constexpr PixelBox draw_rect_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                            std::int32_t h, std::int32_t line_width) noexcept;
  /// Costs a few tests per row of the clip the box covers, plus the pixels set; a sector adds a
  /// few arc tangents per row, and one per pixel whose angle lies within 1e-11 degree of an edge
  /// (nearly always none): a few clears at most, for any box and angles.
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) noexcept override;
  /// The box `draw_arc_reach` answers, although the sector keeps to [x, x + w) x [y, y + h): a
  /// fill and an outline of one box reach as far; empty when w or h is below 1.
  static constexpr PixelBox fill_arc_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                           std::int32_t h) noexcept;
  /// Costs a few sines and cosines, plus the points that land within two pixels of the canvas:
  /// a sine, a cosine and an integer search of about 2 log2 N steps for each lone one, less for
  /// each in a stretch of consecutive ones. Points elsewhere cost nothing, so an arc around or
  /// past the canvas is cheap for any box and extent. When the N + 1 points number at least
  /// 8 (|w| + |h| + 2), four or more for each pixel edge the whole ellipse crosses, and the radii
  /// stay below about two million pixels, the pixels come instead from where the ellipse crosses
  /// the pixel edges of the canvas: two arc cosines or sines for each such crossing, of which
  /// there are at most 2 (width + height + 2), and a search for each pixel between two crossings
  /// too close together to be sure of a point, whatever the extent. Either way an arc costs at
  /// most about 5 clears of a 1536 x 960 canvas (0.2 ms), its worst case a circle of radius 2.1
  /// million of the largest extent grazing the canvas. An arc whose reach misses the clip costs
  /// a test.
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) noexcept override;
  /// The pixels between the corners (x, y) and (x + w, y + h), both included, grown by 2 on every
  /// side, room for the error of the points' sines; any size and extent, a negative size mirrored.
  static constexpr PixelBox draw_arc_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                           std::int32_t h) noexcept;
  /// Costs one step per canvas column (shallow lines) or row (steep lines) the walk crosses, plus
  /// the pixels set, each written once: about 1.3 clears at most, for any ends and line width.
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2) noexcept override;
  /// The box of both ends, grown right and down by a stored `line_width` less 1, as a run may go
  /// either way; empty when the line width is below 1.
  static constexpr PixelBox draw_line_reach(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                            std::int32_t y2, std::int32_t line_width) noexcept;
  /// The canvas renders no text: no pixel changes.
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) noexcept override;
  /// Not the canvas's pixels but those a painter that renders text may set for a text `width`
  /// pixels wide: from 32 rows above the baseline to 16 below, 16 columns to either side of
  /// [x, x + width) for ascenders, descenders and overhangs. A negative width counts as 0.
  static constexpr PixelBox draw_text_reach(std::int32_t x, std::int32_t y,
                                            std::int32_t width) noexcept;
  /// Characters times the font's advance, or times 8 without a font; saturates at INT32_MAX.
  std::int32_t text_width(std::string_view text) const noexcept override;
  std::optional<Font> font() const noexcept override;
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) noexcept override;
  /// The block, however short the source; empty when w or h is below 1.
  static constexpr PixelBox draw_image_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                             std::int32_t h) noexcept;
  /// The clip, the whole canvas without one, with the stored line width; an empty clip answers
  /// an empty area at the origin.
  std::optional<PaintArea> paint_area() const noexcept override {
    return PaintArea{clip_left_, clip_top_, clip_right_, clip_bottom_, line_width_};
  }

 private:
  friend class detail::CanvasBand;

  /// A canvas of one pixel that owns none, to become a band of another (`detail::CanvasBand`).
  struct BandTag {};
  explicit Canvas(BandTag) noexcept;
  /// Draws into rows [top, bottom) of `frame`, which lie inside it, with a new canvas's state.
  void view_rows(Canvas& frame, std::int32_t top, std::int32_t bottom) noexcept;
  /// Stamps the kept outline of the arc, answering false when none is kept (yet) for its box
  /// size and angles or the arc lies too far out for one.
  bool stamp_kept_outline(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::int32_t angle1, std::int32_t angle2) noexcept;

  std::unique_ptr<Rgb[], detail::FreePixels> pixels_;
  std::unique_ptr<detail::ArcOutlines, detail::FreeArcOutlines> arc_outlines_;
  std::optional<Font> font_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t stride_;
  Rgb color_ = 0;
  std::int32_t line_width_ = 1;
  // The clip as columns [left, right) and rows [top, bottom) inside the canvas; all 0 when empty.
  std::int32_t clip_left_ = 0;
  std::int32_t clip_top_ = 0;
  std::int32_t clip_right_;
  std::int32_t clip_bottom_;

  /// The area [left, right) x [top, bottom), clipped to the clip, one row run at a time.
  void fill_area(std::int64_t left, std::int64_t top, std::int64_t right,
                 std::int64_t bottom) noexcept;
  /// Pixels [begin, end) of `row`, clipped to the clip's columns.
  void fill_row_span(std::int64_t row, std::int64_t begin, std::int64_t end) noexcept;
  /// Whether `reach` holds no pixel of the clip: a call of that reach sets none, and need not
  /// work out which it would set.
  [[nodiscard]] bool misses_clip(const PixelBox& reach) const noexcept {
    return reach.empty() || reach.left >= clip_right_ || reach.right <= clip_left_ ||
           reach.top >= clip_bottom_ || reach.bottom <= clip_top_;
  }
};

constexpr PixelBox Canvas::fill_rect_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                           std::int32_t h) noexcept {
  if (w < 1 || h < 1) return {};
  return {x, y, std::int64_t{x} + w, std::int64_t{y} + h};
}

constexpr PixelBox Canvas::draw_rect_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                           std::int32_t h, std::int32_t line_width) noexcept {
  if (line_width < 1 || w < 0 || h < 0) return {};
  return {x, y, std::int64_t{x} + w + 1, std::int64_t{y} + h + 1};
}

constexpr PixelBox Canvas::fill_arc_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                          std::int32_t h) noexcept {
  if (w < 1 || h < 1) return {};
  return draw_arc_reach(x, y, w, h);
}

// A point lies between the corners, and so does its pixel but for the error of its sine and
// cosine: two pixels on every side leave ample room for that.
constexpr PixelBox Canvas::draw_arc_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                          std::int32_t h) noexcept {
  constexpr std::int64_t kMargin = 2;
  const std::int64_t far_x = std::int64_t{x} + w;
  const std::int64_t far_y = std::int64_t{y} + h;
  return {std::min<std::int64_t>(x, far_x) - kMargin, std::min<std::int64_t>(y, far_y) - kMargin,
          std::max<std::int64_t>(x, far_x) + 1 + kMargin,
          std::max<std::int64_t>(y, far_y) + 1 + kMargin};
}

constexpr PixelBox Canvas::draw_line_reach(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                           std::int32_t y2, std::int32_t line_width) noexcept {
  if (line_width < 1) return {};
  return {std::min(x1, x2), std::min(y1, y2), std::int64_t{std::max(x1, x2)} + line_width,
          std::int64_t{std::max(y1, y2)} + line_width};
}

constexpr PixelBox Canvas::draw_text_reach(std::int32_t x, std::int32_t y,
                                           std::int32_t width) noexcept {
  constexpr std::int64_t kAbove = 32;
  constexpr std::int64_t kBelow = 16;
  constexpr std::int64_t kSide = 16;
  return {x - kSide, y - kAbove, std::int64_t{x} + std::max(width, 0) + kSide, y + kBelow};
}

constexpr PixelBox Canvas::draw_image_reach(std::int32_t x, std::int32_t y, std::int32_t w,
                                            std::int32_t h) noexcept {
  return fill_rect_reach(x, y, w, h);
}

/// A painter that records every drawing call as one line of text, for exact call-sequence checks
/// and call-level snapshots. Queries record nothing; `text_width` answers as the canvas does, and
/// `paint_area` answers nothing, so that callers make every call. At most `limit` calls are
/// recorded: the calls after them are only counted, so that a caller making billions of calls
/// cannot exhaust memory, and `truncated` tells that the record is incomplete.
class RecordingPainter final : public Painter {
 public:
  /// 2^24 calls: about 2 GB of lines at their longest, 1 GB for typical ones.
  static constexpr std::size_t kDefaultLimit = std::size_t{1} << 24;

  /// An empty record that keeps at most `limit` calls.
  explicit RecordingPainter(std::size_t limit = kDefaultLimit) noexcept : limit_(limit) {}

  /// Every call recorded so far, one line each, in call order.
  [[nodiscard]] const std::vector<std::string>& calls() const noexcept { return calls_; }
  /// The recorded lines joined, each followed by a newline.
  [[nodiscard]] std::string text() const;
  /// The most calls this painter records.
  [[nodiscard]] std::size_t limit() const noexcept { return limit_; }
  /// Calls made after the limit was reached, which are not in `calls`.
  [[nodiscard]] std::uint64_t dropped_calls() const noexcept { return dropped_; }
  /// Whether any call was dropped.
  [[nodiscard]] bool truncated() const noexcept { return dropped_ != 0; }
  /// Forgets the recorded and the dropped calls.
  void clear() noexcept {
    calls_.clear();
    dropped_ = 0;
  }

  void set_color(Rgb color) override;
  void set_line_width(std::int32_t width) override;
  void set_font(Font font) override;
  void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
  void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
  void fill_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override;
  void draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
                std::int32_t angle2) override;
  void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override;
  std::int32_t text_width(std::string_view text) const noexcept override;
  std::optional<Font> font() const noexcept override { return font_; }
  void draw_image(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::span<const Rgb> source) override;

 private:
  /// Whether the next call has room; counts it as dropped if not.
  bool has_room() noexcept;

  std::vector<std::string> calls_;
  std::optional<Font> font_;
  std::size_t limit_;
  std::uint64_t dropped_ = 0;
};

}  // namespace tarnic
