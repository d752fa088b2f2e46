// The hit index: a uniform grid whose cells list the widgets whose inclusive rectangle meets
// them, laid over the rectangles the scene had when it was built, and a list of the widgets asked
// at every point.

#include "hit_index.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "tarnic/registry.hpp"

namespace tarnic::detail {
namespace {

// Within +-2^20 every value the rounded hit test computes (the pixel centre, the rectangle's
// centre and half sizes, their differences) is a multiple of 0.5 below 2^23, exact in a float,
// so it answers true only inside [x, x + w) x [y, y + h); the plain test is exact everywhere.
constexpr std::int64_t kExactReach = std::int64_t{1} << 20;

// A widget meeting more cells is asked at every point: it costs a few comparisons there, and
// listing it in every cell would cost memory in proportion to its area.
constexpr std::int64_t kMostCells = 16;

bool within_exact_reach(std::int64_t low, std::int64_t high) noexcept {
  return low >= -kExactReach && high <= kExactReach;
}

// The library's types once, found by what their constructors make.
std::vector<std::type_index> library_types() {
  std::vector<std::type_index> types;
  for (const WidgetType& type : widget_types()) {
    const std::uint8_t kind = type.takes_kind() ? type.kinds.front().code : 0;
    const std::unique_ptr<Widget> sample = type.make(0, 0, 1, 1, kind);
    const Widget& made = *sample;
    types.emplace_back(typeid(made));
  }
  std::sort(types.begin(), types.end());
  return types;
}

void insert_sorted(std::vector<std::size_t>& list, std::size_t index) {
  list.insert(std::lower_bound(list.begin(), list.end(), index), index);
}

void erase_sorted(std::vector<std::size_t>& list, std::size_t index) {
  const auto at = std::lower_bound(list.begin(), list.end(), index);
  if (at != list.end() && *at == index) list.erase(at);
}

}  // namespace

bool is_library_widget(const Widget& widget) {
  static const std::vector<std::type_index> types = library_types();
  return std::binary_search(types.begin(), types.end(), std::type_index(typeid(widget)));
}

void HitIndex::build(const Scene& scene) {
  library_.assign(scene.size(), false);
  entries_.assign(scene.size(), Entry{});
  for (std::size_t i = 0; i < scene.size(); ++i) {
    library_[i] = is_library_widget(*scene[i]);
    entries_[i] = entry_of(*scene[i], library_[i]);
  }
  lay_grid();
  everywhere_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].place = insert(i, entries_[i]);
  everywhere_when_built_ = everywhere_.size();
}

// A widget moved off the grid is asked at every point; once many are, a new grid costs less.
void HitIndex::refresh(const Scene& scene) {
  for (std::size_t i = 0; i < entries_.size(); ++i) update(scene, i);
  if (everywhere_.size() > 2 * everywhere_when_built_ + 64) build(scene);
}

void HitIndex::update(const Scene& scene, std::size_t index) {
  if (!library_[index]) return;
  const Entry now = entry_of(*scene[index], true);
  Entry& was = entries_[index];
  if (now.box == was.box) return;
  erase(index, was);
  was = now;
  was.place = insert(index, was);
}

bool HitIndex::within_reach(std::int32_t x, std::int32_t y) noexcept {
  return within_exact_reach(x, x) && within_exact_reach(y, y);
}

const std::vector<std::size_t>* HitIndex::cell_at(std::int32_t x, std::int32_t y) const {
  if (x < left_ || y < top_) return nullptr;
  const std::int64_t column = (std::int64_t{x} - left_) / cell_size_;
  const std::int64_t row = (std::int64_t{y} - top_) / cell_size_;
  if (column >= columns_ || row >= rows_) return nullptr;
  return &cells_[static_cast<std::size_t>(row * columns_ + column)];
}

// A host's own type may contain any point; a library widget of negative size contains none.
HitIndex::Entry HitIndex::entry_of(const Widget& widget, bool library) {
  if (!library) return {Rect{}, Place::Everywhere};
  const WidgetCore& core = widget.core();
  const Rect box{core.x, core.y, core.w, core.h};
  if (box.width < 0 || box.height < 0) return {box, Place::Nowhere};
  const std::int64_t right = std::int64_t{box.x} + box.width;
  const std::int64_t bottom = std::int64_t{box.y} + box.height;
  if (!within_exact_reach(box.x, right) || !within_exact_reach(box.y, bottom)) {
    return {box, Place::Everywhere};
  }
  return {box, Place::Grid};
}

// About one cell per widget over the widgets' bounding box, and never more cells along a side
// than there are widgets, so that the grid's size follows the scene's, not its extent.
void HitIndex::lay_grid() {
  std::int64_t left = kExactReach;
  std::int64_t top = kExactReach;
  std::int64_t right = -kExactReach;
  std::int64_t bottom = -kExactReach;
  std::int64_t count = 0;
  for (const Entry& entry : entries_) {
    if (entry.place != Place::Grid) continue;
    left = std::min<std::int64_t>(left, entry.box.x);
    top = std::min<std::int64_t>(top, entry.box.y);
    right = std::max(right, std::int64_t{entry.box.x} + entry.box.width);
    bottom = std::max(bottom, std::int64_t{entry.box.y} + entry.box.height);
    ++count;
  }
  cells_.clear();
  columns_ = 0;
  rows_ = 0;
  if (count == 0) return;
  const std::int64_t width = right - left + 1;
  const std::int64_t height = bottom - top + 1;
  const auto area_share = static_cast<std::int64_t>(
      std::ceil(std::sqrt(static_cast<double>(width) * static_cast<double>(height) /
                          static_cast<double>(count))));
  const std::int64_t side_share = (std::max(width, height) + count - 1) / count;
  cell_size_ = std::max({area_share, side_share, std::int64_t{1}});
  left_ = left;
  top_ = top;
  columns_ = (width + cell_size_ - 1) / cell_size_;
  rows_ = (height + cell_size_ - 1) / cell_size_;
  cells_.resize(static_cast<std::size_t>(columns_ * rows_));
}

// The cells an inclusive box meets, if it lies inside the grid and meets few enough of them.
std::optional<HitIndex::CellSpan> HitIndex::cells_of(const Rect& box) const noexcept {
  const std::int64_t right = std::int64_t{box.x} + box.width;
  const std::int64_t bottom = std::int64_t{box.y} + box.height;
  if (box.x < left_ || box.y < top_) return std::nullopt;
  const CellSpan span{(box.x - left_) / cell_size_, (right - left_) / cell_size_,
                      (box.y - top_) / cell_size_, (bottom - top_) / cell_size_};
  if (span.last_column >= columns_ || span.last_row >= rows_) return std::nullopt;
  const std::int64_t met =
      (span.last_column - span.first_column + 1) * (span.last_row - span.first_row + 1);
  if (met > kMostCells) return std::nullopt;
  return span;
}

HitIndex::Place HitIndex::insert(std::size_t index, const Entry& entry) {
  if (entry.place == Place::Nowhere) return Place::Nowhere;
  const std::optional<CellSpan> span =
      entry.place == Place::Grid ? cells_of(entry.box) : std::nullopt;
  if (!span) {
    insert_sorted(everywhere_, index);
    return Place::Everywhere;
  }
  for (std::int64_t row = span->first_row; row <= span->last_row; ++row) {
    for (std::int64_t column = span->first_column; column <= span->last_column; ++column) {
      insert_sorted(cell(column, row), index);
    }
  }
  return Place::Grid;
}

void HitIndex::erase(std::size_t index, const Entry& entry) {
  if (entry.place == Place::Everywhere) erase_sorted(everywhere_, index);
  if (entry.place != Place::Grid) return;
  const std::optional<CellSpan> span = cells_of(entry.box);
  for (std::int64_t row = span->first_row; row <= span->last_row; ++row) {
    for (std::int64_t column = span->first_column; column <= span->last_column; ++column) {
      erase_sorted(cell(column, row), index);
    }
  }
}

std::vector<std::size_t>& HitIndex::cell(std::int64_t column, std::int64_t row) {
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

}  // namespace tarnic::detail
