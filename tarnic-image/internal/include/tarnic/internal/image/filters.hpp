#pragma once

// PNG row filters, chosen row by row, and undone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarnic::detail {

/// How a row's filter is chosen among the five: the smallest score wins, the lowest type on a tie.
enum class FilterChoice {
  /// The fewest places where a filtered byte differs from the one before it: suits palette
  /// indices, whose differences mean nothing but whose runs deflate well.
  FewestRuns,
  /// The smallest sum of the filtered bytes as signed magnitudes: suits colour channels, whose
  /// small differences cluster around zero.
  SmallestSum,
};

/// Whether a row's choice leans towards the filter of the row above.
enum class FilterHabit {
  /// Every filter scores as it is.
  Free,
  /// The filter of the row above scores 7/10 of its score: fewer changes of filter, which often
  /// keeps the rows' bytes alike for deflate's matches, at the price of a slightly worse score.
  KeepsFilterAbove,
};

/// The raw image data of `rows` (`row_bytes` each, nothing between them): every row preceded by
/// the type of the filter `choice` picks for it (leaning as `habit` says) and filtered by it.
/// `pixel_bytes` is the distance the Sub, Average and Paeth filters look left: 3 for RGB, 1 for
/// palette indices.
std::vector<std::uint8_t> filter_rows(std::span<const std::uint8_t> rows, std::size_t row_bytes,
                                      std::size_t pixel_bytes, FilterChoice choice,
                                      FilterHabit habit = FilterHabit::Free);

/// The raw image data of `rows` as `filter_rows` gives it, but every row under filter `type` (0-4;
/// a type above 4 is taken as 4).
std::vector<std::uint8_t> filter_rows_by(std::span<const std::uint8_t> rows, std::size_t row_bytes,
                                         std::size_t pixel_bytes, std::uint8_t type);

/// Undoes filter `type` on the `size` bytes of `row` in place, given the unfiltered row `above`
/// (null for the first row, which has zeros above it) and the `pixel_bytes` the filters look
/// left. Answers false, leaving the row as it was, for a type above 4.
bool unfilter_row(std::uint8_t type, std::uint8_t* row, const std::uint8_t* above,
                  std::size_t size, std::size_t pixel_bytes) noexcept;

}  // namespace tarnic::detail
