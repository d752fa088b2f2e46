#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_SYSTEM_H
#include <hb-ft.h>
#include <hb.h>

#include "tarnic/text.hpp"
#include "text_runs.hpp"

namespace tarnic {
namespace detail {

// FreeType's allocator over the C library's, as FT_Init_FreeType would give it.
inline void* freetype_alloc(FT_Memory, long size) {
  return std::malloc(static_cast<std::size_t>(size));
}
inline void freetype_free(FT_Memory, void* block) { std::free(block); }
inline void* freetype_realloc(FT_Memory, long, long size, void* block) {
  return std::realloc(block, static_cast<std::size_t>(size));
}

/// A rasterised glyph: `width` x `rows` coverage bytes whose top-left pixel lies `left` columns
/// right of and `top` rows above the pen.
struct Glyph {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::vector<std::uint8_t> coverage;
};

/// A glyph of a shaped text: its index, its offset from the text's origin in 1/64 pixel, x
/// rightwards and y upwards, its advance, and its cluster: the byte of the text where the
/// characters it shows start, counted from the run's first byte.
struct PlacedGlyph {
  std::uint32_t index = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t advance = 0;
  std::uint32_t cluster = 0;
};

/// A shaped text or piece of one: its glyphs in drawing order, left to right, its advance in 1/64
/// pixel, and the byte of the whole text it starts at.
struct ShapedRun {
  std::vector<PlacedGlyph> glyphs;
  std::int64_t advance = 0;
  std::size_t first_byte = 0;
};

/// Hashes texts as views, so that finding a cached text makes no copy of it.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};

/// One face at one size. FreeType faces and HarfBuzz buffers are not safe to share between
/// threads, so every use of them and of the caches holds `mutex`; glyphs, once cached, are never
/// changed or removed, and cached runs are shared, so both can be read after it is released.
struct TypefaceData {
  std::mutex mutex;
  std::vector<FT_Byte> file;  // FreeType reads the face from this memory while the face lives
  FT_MemoryRec_ memory{nullptr, freetype_alloc, freetype_free, freetype_realloc};
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  std::int32_t pixel_size = 0;
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  // The columns any glyph's ink can reach relative to its pen: the face's box at this size.
  std::int64_t ink_left = 0;
  std::int64_t ink_right = 0;
  std::unordered_map<std::uint32_t, Glyph> glyphs;
  std::unordered_map<std::string, std::shared_ptr<const ShapedRun>, TextHash, std::equal_to<>>
      runs;

  TypefaceData() = default;
  TypefaceData(const TypefaceData&) = delete;
  TypefaceData& operator=(const TypefaceData&) = delete;
  ~TypefaceData() {
    if (buffer != nullptr) hb_buffer_destroy(buffer);
    if (font != nullptr) hb_font_destroy(font);
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_Library(library);
  }
};

}  // namespace detail

namespace {

using detail::Glyph;
using detail::PlacedGlyph;
using detail::ShapedRun;
using detail::TypefaceData;

// More than any font file needs; a bigger file is refused before it is read.
constexpr std::uintmax_t kMostFileBytes = std::uintmax_t{64} << 20;

std::string font_error(std::string_view path, std::string_view what) {
  return "cannot load font \"" + std::string(path) + "\": " + std::string(what);
}

std::string freetype_error_text(FT_Error error) {
  switch (error) {
    case FT_Err_Unknown_File_Format:
      return "not a font file";
    case FT_Err_Invalid_File_Format:
    case FT_Err_Invalid_Table:
    case FT_Err_Invalid_Offset:
    case FT_Err_Array_Too_Large:
      return "damaged font file";
    default:
      return "FreeType error " + std::to_string(error);
  }
}

/// The whole file at `path`, or an error.
Status read_font_file(std::string_view path, std::vector<FT_Byte>& out) {
  if (path.find('\0') != std::string_view::npos) {
    return Status::failure(font_error(path, "the path holds a NUL byte"));
  }
  std::ifstream in{std::string(path), std::ios::binary};
  if (!in) return Status::failure(font_error(path, "cannot open the file"));
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return Status::failure(font_error(path, "cannot read the file"));
  if (size == 0) return Status::failure(font_error(path, "the file is empty"));
  if (static_cast<std::uintmax_t>(size) > kMostFileBytes) {
    return Status::failure(font_error(path, "the file is larger than 64 MiB"));
  }
  std::vector<FT_Byte> bytes(static_cast<std::size_t>(size));
  in.seekg(0, std::ios::beg);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) return Status::failure(font_error(path, "cannot read the file"));
  out = std::move(bytes);
  return {};
}

/// a / b rounded down, for b > 0.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) noexcept {
  return a / b - (a % b < 0 ? 1 : 0);
}

/// 1/64 pixels to whole pixels, halves rounded up.
constexpr std::int64_t round_64ths(std::int64_t v) noexcept { return floor_div(v + 32, 64); }

/// Opens the face in `data->file` at `pixel_size` and sets up shaping and the metrics.
Status open_face(std::string_view path, std::int32_t pixel_size, TypefaceData& data) {
  // FT_Init_FreeType would also take driver properties from the FREETYPE_PROPERTIES
  // environment variable, and some (the auto-hinter's stem darkening) change glyphs: a library
  // made without it draws the same on every machine, the browser's included.
  if (FT_New_Library(&data.memory, &data.library) != 0) {
    data.library = nullptr;
    return Status::failure(font_error(path, "FreeType cannot start"));
  }
  FT_Add_Default_Modules(data.library);
  const FT_Error opened = FT_New_Memory_Face(data.library, data.file.data(),
                                             static_cast<FT_Long>(data.file.size()), 0, &data.face);
  if (opened != 0) {
    data.face = nullptr;
    return Status::failure(font_error(path, freetype_error_text(opened)));
  }
  if (!FT_IS_SCALABLE(data.face) || data.face->units_per_EM == 0) {
    return Status::failure(font_error(path, "the face is not scalable"));
  }
  const FT_Error sized =
      FT_Set_Pixel_Sizes(data.face, 0, static_cast<FT_UInt>(pixel_size));
  if (sized != 0) return Status::failure(font_error(path, freetype_error_text(sized)));
  data.font = hb_ft_font_create_referenced(data.face);
  data.buffer = hb_buffer_create();
  if (!hb_buffer_allocation_successful(data.buffer)) {
    return Status::failure(font_error(path, "no memory to shape with"));
  }
  const FT_Size_Metrics& metrics = data.face->size->metrics;
  data.pixel_size = pixel_size;
  data.ascent = static_cast<std::int32_t>(std::max<FT_Pos>(0, (metrics.ascender + 63) / 64));
  data.descent = static_cast<std::int32_t>(std::max<FT_Pos>(0, (63 - metrics.descender) / 64));
  const std::int64_t em = data.face->units_per_EM;
  data.ink_left = floor_div(std::int64_t{data.face->bbox.xMin} * pixel_size, em) - 1;
  data.ink_right = -floor_div(-std::int64_t{data.face->bbox.xMax} * pixel_size, em) + 1;
  return {};
}

// HarfBuzz looks at up to five characters on either side of a run (Arabic letters join across
// it); this many bytes hold them.
constexpr std::size_t kContextBytes = 32;

/// Appends to `shaped` the glyphs of `run`, which counts its bytes from `offset` in `window`, the
/// rest of `window` being the context HarfBuzz may look at.
void append_shaped_run(TypefaceData& data, std::string_view window, std::size_t offset,
                       const detail::TextRun& run, ShapedRun& shaped) {
  hb_buffer_clear_contents(data.buffer);
  hb_buffer_add_utf8(data.buffer, window.data(), static_cast<int>(window.size()),
                     static_cast<unsigned int>(offset + run.begin),
                     static_cast<int>(run.end - run.begin));
  // Both set, and no language: HarfBuzz would take that from the C library's locale.
  hb_buffer_set_direction(data.buffer, run.direction);
  hb_buffer_set_script(data.buffer, run.script);
  hb_shape(data.font, data.buffer, nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(data.buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(data.buffer, &count);
  shaped.glyphs.reserve(shaped.glyphs.size() + count);
  std::int64_t pen_y = 0;
  for (unsigned int i = 0; i < count; ++i) {
    const auto cluster = static_cast<std::uint32_t>(infos[i].cluster - offset);
    shaped.glyphs.push_back({infos[i].codepoint, shaped.advance + positions[i].x_offset,
                             pen_y + positions[i].y_offset, positions[i].x_advance, cluster});
    shaped.advance += positions[i].x_advance;
    pen_y += positions[i].y_advance;
  }
}

/// Shapes bytes [begin, end) of `text`, at most `Typeface::kPieceBytes`, reordered and cut into
/// runs of one direction and script, with the bytes around them as context; the caller holds
/// the mutex.
ShapedRun shape(TypefaceData& data, std::string_view text, std::size_t begin, std::size_t end) {
  std::size_t window_begin = begin - std::min(begin, kContextBytes);
  while (window_begin < begin && (static_cast<unsigned char>(text[window_begin]) & 0xC0) == 0x80) {
    ++window_begin;  // a context that starts inside a character would read a U+FFFD
  }
  const std::size_t window_end = end + std::min(text.size() - end, kContextBytes);
  const std::string_view window = text.substr(window_begin, window_end - window_begin);
  ShapedRun shaped;
  shaped.first_byte = begin;
  for (const detail::TextRun& run : detail::visual_runs(text.substr(begin, end - begin))) {
    append_shaped_run(data, window, begin - window_begin, run, shaped);
  }
  return shaped;
}

/// The shaped `text` from the cache, shaped and cached when missing; the caller holds the mutex.
std::shared_ptr<const ShapedRun> cached_run(TypefaceData& data, std::string_view text) {
  if (auto found = data.runs.find(text); found != data.runs.end()) return found->second;
  if (data.runs.size() >= Typeface::kMostCachedTexts) data.runs.clear();
  auto run = std::make_shared<const ShapedRun>(shape(data, text, 0, text.size()));
  data.runs.emplace(std::string(text), run);
  return run;
}

/// The glyph `index` from the cache, rasterised and cached when missing; the caller holds the
/// mutex. A glyph FreeType cannot load or render is cached without ink.
const Glyph& cached_glyph(TypefaceData& data, std::uint32_t index) {
  if (auto found = data.glyphs.find(index); found != data.glyphs.end()) return found->second;
  Glyph glyph;
  // Light hinting moves outlines only vertically, so the shaped advances stay the glyphs' own.
  if (FT_Load_Glyph(data.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    const FT_GlyphSlot slot = data.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.pitch > 0 && bitmap.buffer != nullptr) {
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<std::int32_t>(bitmap.width);
      glyph.rows = static_cast<std::int32_t>(bitmap.rows);
      glyph.coverage.resize(std::size_t{bitmap.width} * bitmap.rows);
      for (unsigned int row = 0; row < bitmap.rows; ++row) {
        std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                    bitmap.width,
                    glyph.coverage.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} *
                                                                         bitmap.width));
      }
    }
  }
  return data.glyphs.emplace(index, std::move(glyph)).first->second;
}

/// Calls `visit(run, origin)` for each shaped piece of `text`, with the piece's origin in 1/64
/// pixel from the text's, until `visit` answers false or the text ends: one cached run for a short
/// text, pieces shaped anew for a long one. The caller holds the mutex.
template <typename Visit>
void for_each_piece(TypefaceData& data, std::string_view text, Visit visit) {
  if (text.size() <= Typeface::kMostCachedBytes) {
    const std::shared_ptr<const ShapedRun> run = cached_run(data, text);
    visit(*run, std::int64_t{0});
    return;
  }
  std::int64_t origin = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = detail::piece_end(text, begin, Typeface::kPieceBytes);
    const ShapedRun run = shape(data, text, begin, end);
    if (!visit(run, origin)) return;
    origin += run.advance;
    begin = end;
  }
}

/// A glyph to composite: its coverage with the canvas position of its top-left pixel.
struct Stamp {
  const Glyph* glyph;
  std::int64_t left;
  std::int64_t top;
};

/// Two bytes of each of `c` and `p`, those under `0x00FF00FF`, blended at once: each 16-bit lane
/// holds v = c * a + p * (255 - a) <= 65025, and with t = v + 128, (t + (t >> 8)) >> 8 is
/// (v + 127) / 255 for every such v, without a carry into the next lane.
constexpr std::uint32_t blend_lanes(std::uint32_t c, std::uint32_t p, std::uint32_t a) noexcept {
  constexpr std::uint32_t kLanes = 0x00FF00FFu;
  const std::uint32_t t = (c & kLanes) * a + (p & kLanes) * (255u - a) + 0x00800080u;
  return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

/// `color` over `pixel` at coverage `a`, byte by byte: (c * a + p * (255 - a) + 127) / 255.
constexpr Rgb blend(Rgb color, Rgb pixel, std::uint32_t a) noexcept {
  return blend_lanes(color, pixel, a) | (blend_lanes(color >> 8, pixel >> 8, a) << 8);
}

/// The pixels [left, right) x [top, bottom) of the canvas, with the stamps blended over them in
/// `color` and written back with one `draw_image`.
void composite(Canvas& canvas, const std::vector<Stamp>& stamps, std::int64_t left,
               std::int64_t top, std::int64_t right, std::int64_t bottom) {
  if (left >= right || top >= bottom || stamps.empty()) return;
  const auto width = static_cast<std::size_t>(right - left);
  std::vector<Rgb> block(width * static_cast<std::size_t>(bottom - top));
  for (std::int64_t y = top; y < bottom; ++y) {
    const std::span<const Rgb> row = canvas.row(static_cast<std::int32_t>(y));
    std::copy(row.begin() + left, row.begin() + right,
              block.begin() + static_cast<std::ptrdiff_t>((y - top) * (right - left)));
  }
  const std::uint32_t color = canvas.color();
  for (const Stamp& stamp : stamps) {
    const Glyph& g = *stamp.glyph;
    const std::int64_t x0 = std::max(left, stamp.left);
    const std::int64_t x1 = std::min(right, stamp.left + g.width);
    const std::int64_t y0 = std::max(top, stamp.top);
    const std::int64_t y1 = std::min(bottom, stamp.top + g.rows);
    for (std::int64_t y = y0; y < y1; ++y) {
      const std::uint8_t* coverage = &g.coverage[static_cast<std::size_t>(
          (y - stamp.top) * g.width + (x0 - stamp.left))];
      Rgb* out = &block[static_cast<std::size_t>((y - top) * (right - left) + (x0 - left))];
      // Most coverage is 0, which leaves the pixel, or 255, which gives the colour itself.
      for (std::int64_t i = 0; i < x1 - x0; ++i) {
        const std::uint32_t a = coverage[i];
        if (a == 255) {
          out[i] = color;
        } else if (a != 0) {
          out[i] = blend(color, out[i], a);
        }
      }
    }
  }
  canvas.draw_image(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                    static_cast<std::int32_t>(right - left),
                    static_cast<std::int32_t>(bottom - top),
                    block);
}

}  // namespace

Typeface::Typeface() noexcept = default;
Typeface::Typeface(const Typeface& other) noexcept = default;
Typeface& Typeface::operator=(const Typeface& other) noexcept = default;
Typeface::Typeface(Typeface&& other) noexcept = default;
Typeface& Typeface::operator=(Typeface&& other) noexcept = default;
Typeface::~Typeface() = default;
Typeface::Typeface(std::shared_ptr<detail::TypefaceData> data) noexcept : data_(std::move(data)) {}

namespace {

Status check_pixel_size(std::string_view name, std::int32_t pixel_size) {
  if (pixel_size >= 1 && pixel_size <= Typeface::kMostPixelSize) return {};
  return Status::failure(font_error(name, "the pixel size " + std::to_string(pixel_size) +
                                              " lies outside [1, 256]"));
}

}  // namespace

Status Typeface::load(std::string_view path, std::int32_t pixel_size, Typeface& out) {
  if (Status size = check_pixel_size(path, pixel_size); !size.ok()) return size;
  auto data = std::make_shared<TypefaceData>();
  if (Status read = read_font_file(path, data->file); !read.ok()) return read;
  if (Status opened = open_face(path, pixel_size, *data); !opened.ok()) return opened;
  out = Typeface(std::move(data));
  return {};
}

Status Typeface::load_memory(std::span<const std::uint8_t> bytes, std::string_view name,
                             std::int32_t pixel_size, Typeface& out) {
  if (Status size = check_pixel_size(name, pixel_size); !size.ok()) return size;
  if (bytes.empty()) return Status::failure(font_error(name, "the file is empty"));
  if (bytes.size() > kMostFileBytes) {
    return Status::failure(font_error(name, "the file is larger than 64 MiB"));
  }
  auto data = std::make_shared<TypefaceData>();
  data->file.assign(bytes.begin(), bytes.end());
  if (Status opened = open_face(name, pixel_size, *data); !opened.ok()) return opened;
  out = Typeface(std::move(data));
  return {};
}

Status Typeface::load_default(std::int32_t pixel_size, Typeface& out) {
  const std::string path = default_font_path();
  if (path.empty()) {
    return Status::failure("cannot find the font DejaVu Sans: neither fontconfig knows it nor is "
                           "there \"" + std::string(kDejaVuSansPath) + "\"");
  }
  return load(path, pixel_size, out);
}

std::int32_t Typeface::pixel_size() const noexcept { return data_ ? data_->pixel_size : 0; }
std::int32_t Typeface::ascent() const noexcept { return data_ ? data_->ascent : 0; }
std::int32_t Typeface::descent() const noexcept { return data_ ? data_->descent : 0; }

std::int32_t Typeface::advance(std::string_view text) const {
  if (!data_) return 0;
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  std::int64_t total = 0;
  const std::lock_guard lock(data_->mutex);
  for_each_piece(*data_, text, [&](const ShapedRun& run, std::int64_t origin) {
    total = origin + run.advance;
    return round_64ths(total) < kMost;  // a saturated width needs no more pieces
  });
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(round_64ths(total), 0, kMost));
}

void Typeface::draw(Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text) const {
  const std::optional<PaintArea> area = canvas.paint_area();
  if (!data_ || !area || text.empty()) return;
  // The text's box: rows from the ascent above the baseline to the descent below it, columns
  // from x across its advance; nothing of it can show unless it meets the paint area.
  const std::int64_t top = std::max<std::int64_t>(area->top, std::int64_t{y} - data_->ascent);
  const std::int64_t bottom =
      std::min<std::int64_t>(area->bottom, std::int64_t{y} + data_->descent);
  const std::int64_t left = std::max<std::int64_t>(area->left, x);
  if (top >= bottom || left >= area->right) return;
  std::vector<Stamp> stamps;
  std::int64_t advance = 0;
  {
    const std::lock_guard lock(data_->mutex);
    for_each_piece(*data_, text, [&](const ShapedRun& run, std::int64_t origin) {
      for (const PlacedGlyph& placed : run.glyphs) {
        const std::int64_t pen_x = std::int64_t{x} + round_64ths(origin + placed.x);
        if (pen_x + data_->ink_right <= left || pen_x + data_->ink_left >= area->right) continue;
        const Glyph& glyph = cached_glyph(*data_, placed.index);
        if (glyph.coverage.empty()) continue;
        const std::int64_t baseline = std::int64_t{y} - round_64ths(placed.y);
        stamps.push_back({&glyph, pen_x + glyph.left, baseline - glyph.top});
      }
      advance = origin + run.advance;
      // Past the area by more than any glyph reaches back: later pieces cannot show.
      return std::int64_t{x} + round_64ths(advance) + data_->ink_left < area->right;
    });
  }
  const std::int64_t right =
      std::min<std::int64_t>(area->right, std::int64_t{x} + round_64ths(advance));
  composite(canvas, stamps, left, top, right, bottom);
}

namespace {

/// Appends to `out` the places where the shaped piece `run`, which begins at byte `begin` of its
/// text and at `origin` (1/64 pixel) of its advance, may be cut; false once one lies beyond
/// `width` pixels. A cut's advance is that of the glyphs of every earlier cluster, whichever
/// direction they were laid out in.
bool add_cuts(const ShapedRun& run, std::size_t begin, std::int64_t origin, std::int32_t width,
              std::vector<TextCut>& out) {
  std::vector<std::pair<std::uint32_t, std::int64_t>> clusters;
  clusters.reserve(run.glyphs.size());
  for (const PlacedGlyph& glyph : run.glyphs) clusters.emplace_back(glyph.cluster, glyph.advance);
  std::sort(clusters.begin(), clusters.end());
  std::int64_t before = origin;
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    if (i == 0 || clusters[i].first != clusters[i - 1].first) {
      const std::int64_t pixels = round_64ths(before);
      out.push_back({begin + clusters[i].first,
                     static_cast<std::int32_t>(std::clamp<std::int64_t>(
                         pixels, 0, std::numeric_limits<std::int32_t>::max()))});
      if (pixels > width) return false;
    }
    before += clusters[i].second;
  }
  return true;
}

}  // namespace

std::vector<TextCut> Typeface::cuts(std::string_view text, std::int32_t width) const {
  std::vector<TextCut> out;
  if (!data_ || text.empty()) return out;
  const std::lock_guard lock(data_->mutex);
  std::int64_t origin = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    const bool whole = text.size() <= kMostCachedBytes;
    const std::size_t end = whole ? text.size() : detail::piece_end(text, begin, kPieceBytes);
    const std::shared_ptr<const ShapedRun> run =
        whole ? cached_run(*data_, text)
              : std::make_shared<const ShapedRun>(shape(*data_, text, begin, end));
    if (!add_cuts(*run, begin, origin, width, out)) return out;
    origin += run->advance;
    begin = end;
  }
  const std::int64_t total = round_64ths(origin);
  out.push_back({text.size(), static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                  total, 0, std::numeric_limits<std::int32_t>::max()))});
  return out;
}

PixelBox Typeface::ink_box(std::string_view text) const {
  if (!data_ || text.empty()) return {};
  PixelBox ink{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
               std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
  std::int64_t advance = 0;
  {
    const std::lock_guard lock(data_->mutex);
    for_each_piece(*data_, text, [&](const ShapedRun& run, std::int64_t origin) {
      for (const PlacedGlyph& placed : run.glyphs) {
        const Glyph& glyph = cached_glyph(*data_, placed.index);
        if (glyph.coverage.empty()) continue;
        const std::int64_t left = round_64ths(origin + placed.x) + glyph.left;
        const std::int64_t top = -round_64ths(placed.y) - glyph.top;
        ink = {std::min(ink.left, left), std::min(ink.top, top),
               std::max(ink.right, left + glyph.width), std::max(ink.bottom, top + glyph.rows)};
      }
      advance = origin + run.advance;
      return true;
    });
  }
  // What draw leaves out of the text's box.
  ink = {std::max<std::int64_t>(ink.left, 0), std::max<std::int64_t>(ink.top, -data_->ascent),
         std::min(ink.right, round_64ths(advance)),
         std::min<std::int64_t>(ink.bottom, data_->descent)};
  return ink.empty() ? PixelBox{} : ink;
}

detail::ShapedText detail::shaped_text(const Typeface& typeface, std::string_view text) {
  ShapedText out;
  if (!typeface.data_) return out;
  const std::lock_guard lock(typeface.data_->mutex);
  for_each_piece(*typeface.data_, text, [&](const ShapedRun& run, std::int64_t origin) {
    for (const PlacedGlyph& placed : run.glyphs) {
      out.glyphs.push_back(
          {placed.index, run.first_byte + placed.cluster, origin + placed.x, placed.y});
    }
    out.advance = origin + run.advance;
    return true;
  });
  return out;
}

std::size_t detail::cached_text_count(const Typeface& typeface) {
  if (!typeface.data_) return 0;
  const std::lock_guard lock(typeface.data_->mutex);
  return typeface.data_->runs.size();
}

TextPainter::TextPainter(Canvas& canvas, Typeface typeface) noexcept
    : ForwardingPainter(canvas), canvas_(canvas), typeface_(std::move(typeface)) {}

std::int32_t TextPainter::text_width(std::string_view text) const {
  const std::optional<Font> font = canvas_.font();
  if (typeface_.empty() || (font && font->advance != 0)) return advance_width(text, font);
  return typeface_.advance(text);
}

}  // namespace tarnic
