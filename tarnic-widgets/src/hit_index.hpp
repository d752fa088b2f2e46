#pragma once

// Where the widgets of a scene lie, so that a hit test asks only the widgets that can hold the
// point instead of every widget of the scene.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarnic/widget.hpp"

namespace tarnic::detail {

/// Whether `widget` is of one of the library's own widget types, whose `contains` and flags are
/// those of its `WidgetCore`; a host's own type may answer them as it likes.
bool is_library_widget(const Widget& widget);

/// The widgets that may contain a point, as a uniform grid over the library's widgets and a list
/// of those asked at every point: a host's own widget types, widgets too large for a few cells,
/// and widgets beyond the range in which the rounded hit test's float arithmetic is exact.
/// A widget of the library's types contains no point outside its inclusive rectangle there, so
/// the candidates are a superset of the widgets that contain the point: the answer is the one a
/// scan of the whole scene gives, provided every widget's rectangle is as last indexed.
class HitIndex {
 public:
  /// Indexes every widget of `scene` where it lies now.
  void build(const Scene& scene);
  /// Moves the entry of widget `index` to where it lies now, if it moved.
  void update(const Scene& scene, std::size_t index);
  /// Moves every entry to where its widget lies now, and lays the grid again once many widgets
  /// have left it.
  void refresh(const Scene& scene);
  /// Calls `stop` with each widget that may contain (x, y), the topmost first, until it answers
  /// true; answers the widget it stopped at.
  template <typename Stop>
  std::optional<std::size_t> find_topmost(std::int32_t x, std::int32_t y, Stop stop) const {
    if (!within_reach(x, y)) {
      for (std::size_t i = entries_.size(); i-- > 0;) {
        if (stop(i)) return i;
      }
      return std::nullopt;
    }
    const std::vector<std::size_t>* listed = cell_at(x, y);
    auto a = listed != nullptr ? listed->rbegin() : everywhere_.rend();
    const auto a_end = listed != nullptr ? listed->rend() : everywhere_.rend();
    auto b = everywhere_.rbegin();
    while (a != a_end || b != everywhere_.rend()) {
      const bool from_a = b == everywhere_.rend() || (a != a_end && *a > *b);
      const std::size_t i = from_a ? *a++ : *b++;
      if (stop(i)) return i;
    }
    return std::nullopt;
  }
  /// Whether widget `index` is of one of the library's types.
  [[nodiscard]] bool is_library(std::size_t index) const { return library_[index]; }

 private:
  enum class Place : std::uint8_t { Nowhere, Grid, Everywhere };
  struct Entry {
    Rect box;
    Place place = Place::Nowhere;
  };
  struct CellSpan {
    std::int64_t first_column;
    std::int64_t last_column;
    std::int64_t first_row;
    std::int64_t last_row;
  };

  [[nodiscard]] static bool within_reach(std::int32_t x, std::int32_t y) noexcept;
  /// The grid cell holding (x, y), or null outside the grid.
  [[nodiscard]] const std::vector<std::size_t>* cell_at(std::int32_t x, std::int32_t y) const;
  [[nodiscard]] static Entry entry_of(const Widget& widget, bool library);
  [[nodiscard]] std::optional<CellSpan> cells_of(const Rect& box) const noexcept;
  void lay_grid();
  [[nodiscard]] Place insert(std::size_t index, const Entry& entry);
  void erase(std::size_t index, const Entry& entry);
  [[nodiscard]] std::vector<std::size_t>& cell(std::int64_t column, std::int64_t row);

  std::vector<Entry> entries_;
  std::vector<bool> library_;
  std::vector<std::size_t> everywhere_;  ///< ascending
  std::vector<std::vector<std::size_t>> cells_;  ///< row-major; each ascending
  std::int64_t left_ = 0;
  std::int64_t top_ = 0;
  std::int64_t columns_ = 0;
  std::int64_t rows_ = 0;
  std::int64_t cell_size_ = 1;
  std::size_t everywhere_when_built_ = 0;
};

}  // namespace tarnic::detail
