#pragma once

/// \file
/// Text with a real font: a `Typeface` loaded from a font file at a pixel size, and a
/// `TextPainter` that draws everything as its canvas does and renders `draw_text` with the
/// typeface, ordered by FriBidi, shaped by HarfBuzz and rasterised by FreeType.
///
/// A text is one paragraph on one line. Its direction is that of its first strong character (left
/// to right when it has none), its characters are ordered by the Unicode bidirectional algorithm,
/// and it is shaped in runs of one direction and one script, characters common to several scripts
/// (digits, punctuation, spaces) and combining marks taking the script of the character before
/// them. Nothing of this depends on the locale.
///
/// Blending: a glyph's anti-aliased coverage a (0-255) composites the current colour c over the
/// canvas pixel p byte by byte, on the sRGB bytes as stored, the top byte included:
/// out = (c * a + p * (255 - a) + 127) / 255 in unsigned integers. Coverage 255 gives c exactly,
/// 0 leaves p. The same FreeType, HarfBuzz and font file therefore give the same bytes on every
/// build. This is the one place in tarnic where pixels blend.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/forwarding_painter.hpp"
#include "tarnic/status.hpp"

namespace tarnic {

class Typeface;

namespace detail {
struct TypefaceData;

/// A glyph where a typeface draws it: its index in the face, its cluster (the byte of the text
/// where the characters it shows start) and its pen position from the text's origin in 1/64
/// pixel, x rightwards and y upwards.
struct ShapedGlyph {
  std::uint32_t index = 0;
  std::size_t cluster = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const ShapedGlyph&) const = default;
};

/// A text as a typeface draws it: its glyphs in drawing order, left to right, and its advance in
/// 1/64 pixel.
struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  std::int64_t advance = 0;
};

/// `text` shaped by `typeface` as `draw` places it; nothing when the typeface is empty.
ShapedText shaped_text(const Typeface& typeface, std::string_view text);
/// The number of texts the typeface's text cache holds; 0 when empty.
std::size_t cached_text_count(const Typeface& typeface);
}  // namespace detail

/// The usual path of the default font, DejaVu Sans, where fontconfig does not know it.
inline constexpr std::string_view kDejaVuSansPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// The pixel size the widget layouts are drawn for: captions sit 14 pixels below a panel's top,
/// stacked lines lie 12 to 15 pixels apart, and a readout such as a date has about 6 pixels per
/// character; at this size DejaVu Sans keeps to that.
inline constexpr std::int32_t kDefaultPixelSize = 10;

/// The file of DejaVu Sans as fontconfig finds it, else `kDejaVuSansPath` where that file
/// exists; empty when neither holds.
std::string default_font_path();

/// A place where a text may be cut without splitting what shaping keeps together (a base and its
/// marks, a ligature): the byte offset at which a cluster begins, and the advance in pixels of
/// the clusters before it.
struct TextCut {
  std::size_t offset = 0;     ///< The cluster's first byte.
  std::int32_t advance = 0;   ///< The shaped advance of the clusters before it, saturating.
};

/// A font face at one pixel size with its caches of rasterised glyphs and shaped texts.
///
/// A `Typeface` is a handle: copies share the face and its caches, and any number of copies and
/// painters may use them from any number of threads at once (the caches are guarded by a mutex
/// of their own). A default-constructed one is empty: it draws nothing and measures as the canvas
/// does.
///
/// Cost: each distinct glyph is rasterised once, when it first can show, and kept while the
/// typeface lives (the face's glyphs bound that cache); texts of up to `kMostCachedBytes` are
/// shaped once and cached, at most `kMostCachedTexts` of them before the text cache starts afresh.
/// Longer texts are shaped in pieces of at most `kPieceBytes` bytes, cut between characters and not
/// before a combining mark (unless marks fill half a piece), each piece starting where the last
/// one ended and ordered on its own; drawing stops shaping once the pen has passed the canvas's
/// paint area, so a giant text costs what can show plus one piece.
class Typeface {
 public:
  /// Texts up to this many bytes are shaped once and cached.
  static constexpr std::size_t kMostCachedBytes = 256;
  /// The most cached texts; one more empties the text cache.
  static constexpr std::size_t kMostCachedTexts = 4096;
  /// The most bytes shaped in one piece of a longer text.
  static constexpr std::size_t kPieceBytes = 1024;
  /// The largest pixel size a typeface takes.
  static constexpr std::int32_t kMostPixelSize = 256;

  /// An empty typeface.
  Typeface() noexcept;
  /// Shares the face and caches of `other`.
  Typeface(const Typeface& other) noexcept;
  /// Shares the face and caches of `other`.
  Typeface& operator=(const Typeface& other) noexcept;
  /// Takes the face of `other`, which becomes empty.
  Typeface(Typeface&& other) noexcept;
  /// Takes the face of `other`, which becomes empty.
  Typeface& operator=(Typeface&& other) noexcept;
  ~Typeface();

  /// Loads the first face of the font file at `path` at `pixel_size` pixels per em into `out`.
  /// A missing, unreadable or damaged file, a file without a scalable face, or a size outside
  /// [1, kMostPixelSize] answers an error naming the file and leaves `out` unchanged.
  static Status load(std::string_view path, std::int32_t pixel_size, Typeface& out);
  /// Loads the first face of the font file whose bytes are `bytes` (copied) as `load` does, for
  /// a host that has the file but no file system (the browser page); `name` stands for the file
  /// in errors. Empty bytes or more than 64 MiB are refused as the same file would be.
  static Status load_memory(std::span<const std::uint8_t> bytes, std::string_view name,
                            std::int32_t pixel_size, Typeface& out);
  /// Loads `default_font_path()` at `pixel_size`; an error when there is no such file.
  static Status load_default(std::int32_t pixel_size, Typeface& out);

  /// Whether a face is loaded.
  [[nodiscard]] bool empty() const noexcept { return data_ == nullptr; }
  /// The pixel size it was loaded at; 0 when empty.
  [[nodiscard]] std::int32_t pixel_size() const noexcept;
  /// Pixels from the baseline up to the top of the tallest glyph's box, rounded up; 0 when empty.
  [[nodiscard]] std::int32_t ascent() const noexcept;
  /// Pixels from the baseline down to the bottom of the lowest glyph's box, rounded up; 0 when
  /// empty.
  [[nodiscard]] std::int32_t descent() const noexcept;
  /// The shaped advance of `text` in pixels, saturating at INT32_MAX; 0 when empty.
  [[nodiscard]] std::int32_t advance(std::string_view text) const;
  /// Draws `text` onto `canvas` with its baseline origin at (x, y) in the canvas's colour; what
  /// `TextPainter::draw_text` does.
  void draw(Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text) const;
  /// The places where `text` may be cut, in byte order from offset 0 on, up to and with the first
  /// whose advance exceeds `width`; where none does, the last is the text's end with its whole
  /// advance. Empty when the typeface or the text is. Costs the shaping of the text as far as
  /// that width, plus one piece.
  [[nodiscard]] std::vector<TextCut> cuts(std::string_view text, std::int32_t width) const;
  /// The pixels `draw` may ink for `text` drawn with its baseline origin at (0, 0): the boxes of
  /// its glyphs' coverage, within the text's box; an empty box (all 0) when none inks. Costs the
  /// glyphs of the whole text.
  [[nodiscard]] PixelBox ink_box(std::string_view text) const;

 private:
  friend detail::ShapedText detail::shaped_text(const Typeface& typeface, std::string_view text);
  friend std::size_t detail::cached_text_count(const Typeface& typeface);

  explicit Typeface(std::shared_ptr<detail::TypefaceData> data) noexcept;

  std::shared_ptr<detail::TypefaceData> data_;
};

/// A text as a widget draws it: its baseline origin and its bytes.
struct PlacedText {
  std::int32_t x = 0;  ///< The baseline origin's column.
  std::int32_t y = 0;  ///< The baseline's row.
  std::string text;    ///< UTF-8, as given to `draw_text`.
};

/// Pixels between a widget's right edge and the end of a text's room: its frame and a margin.
inline constexpr std::int32_t kFitEdgeRoom = 4;
/// Pixels kept free before a text of the same widget that starts to the right on its line.
inline constexpr std::int32_t kFitTextGap = 6;

/// What `TextPainter::end_widget` draws of the texts of a widget whose rectangle is `box`, in
/// their order: each as it fits (see `TextPainter`), empty where it is left out. An empty box
/// leaves all out.
std::vector<std::string> fit_texts(const Typeface& typeface, const PixelBox& box,
                                   std::span<const PlacedText> texts);

/// A painter over a canvas that forwards every call to it, so that everything but text is the
/// canvas's own pixels, clip included, and renders `draw_text` with a typeface. Its paint area is
/// the canvas's: a text leaves no ink outside it either.
///
/// The ink of a text lies within its box: from the baseline up by the ascent and down by the
/// descent, and across its shaped advance from x; whatever a glyph would set beyond that box is
/// left out, and so is whatever lies outside the canvas's clip.
///
/// Widths: without a font, or with a font whose advance is 0, `text_width` and `measure_text`
/// answer the shaped advance. A font set with a non-zero advance keeps the meaning the canvas
/// gives it: characters times that advance answer both, as on the canvas, so a layout a host made
/// for such a font stays as it was; the glyphs still draw shaped, in their own box.
/// An empty typeface draws no text and measures as the canvas does.
///
/// Fitting: between `begin_widget` and `end_widget`, the texts a widget draws are kept and drawn
/// by `end_widget`, over the widget's other pixels, so that each one fits its widget:
/// - its room ends `kFitEdgeRoom` pixels inside the widget's right edge, and `kFitTextGap` pixels
///   before the origin of a text of the same widget that starts right of it and whose ink shares
///   a row with its own (of two at one origin, the later keeps the room);
/// - a text wider than its room is cut at the last cluster after which the rest, spaces at its
///   end removed, with "…" (U+2026) appended fits the room, shaped as drawn: a cut never splits
///   a cluster; where not even "…" fits, the text is left out;
/// - its ink is clipped to the widget's rectangle (and the canvas's clip).
/// No ink of a text then leaves its widget, and texts of one widget whose ink shares a row keep
/// apart; every other pixel is the canvas's own. Texts outside a widget draw at once and in full.
class TextPainter final : public ForwardingPainter {
 public:
  /// Paints onto `canvas`, which must outlive the painter, with `typeface`.
  TextPainter(Canvas& canvas, Typeface typeface) noexcept;

  /// The canvas painted onto.
  [[nodiscard]] Canvas& canvas() const noexcept { return canvas_; }
  /// The typeface texts are drawn with.
  [[nodiscard]] const Typeface& typeface() const noexcept { return typeface_; }

  /// Shapes, rasterises and composites the text (see the class); costs the glyphs that can show.
  void draw_text(std::int32_t x, std::int32_t y, std::string_view text) override;
  /// The shaped advance, or the font's advance per character where one is set (see the class).
  std::int32_t text_width(std::string_view text) const override;
  /// The same as `text_width`.
  std::int32_t measure_text(std::string_view text) const override { return text_width(text); }
  /// Keeps the texts up to `end_widget` to fit them into [x, x + w) x [y, y + h) (see the class);
  /// a widget still open is ended first. w or h below 1 leaves all of them out.
  void begin_widget(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
  /// Draws the open widget's texts fitted (see the class), each in the colour it was drawn
  /// with, and leaves the canvas's colour and clip as they were; nothing when no widget is open.
  /// Costs, per text, its shaping as far as its room and, for one that is cut, a few more
  /// shapings of its start.
  void end_widget() override;

 private:
  Canvas& canvas_;
  Typeface typeface_;
  // The open widget's rectangle, and its texts with their colours, waiting for end_widget.
  std::optional<PixelBox> widget_;
  std::vector<PlacedText> kept_;
  std::vector<Rgb> kept_colors_;
};

}  // namespace tarnic
