// The five PNG filters, each a plain loop over a row. A row equal to the one above scores 0 under
// Up, so Average and Paeth cannot beat it and are not tried.

#include "tarnic/internal/image/filters.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace tarnic::detail {
namespace {

enum FilterType : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
constexpr std::size_t kFilterTypes = 5;

using Row = const std::uint8_t*;

void filter_sub(Row row, std::size_t size, std::size_t left, std::uint8_t* out) noexcept {
  std::memcpy(out, row, left);
  for (std::size_t i = left; i < size; ++i) {
    out[i] = static_cast<std::uint8_t>(row[i] - row[i - left]);
  }
}

void filter_up(Row row, Row above, std::size_t size, std::uint8_t* out) noexcept {
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
}

void filter_average(Row row, Row above, std::size_t size, std::size_t left,
                    std::uint8_t* out) noexcept {
  for (std::size_t i = 0; i < left; ++i) {
    out[i] = static_cast<std::uint8_t>(row[i] - (above[i] >> 1));
  }
  for (std::size_t i = left; i < size; ++i) {
    const unsigned mean = (unsigned{row[i - left]} + unsigned{above[i]}) >> 1;
    out[i] = static_cast<std::uint8_t>(row[i] - mean);
  }
}

// The neighbour (left a, above b, upper left c) nearest to a + b - c, preferring a, then b.
std::uint8_t paeth_predictor(int a, int b, int c) noexcept {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

void filter_paeth(Row row, Row above, std::size_t size, std::size_t left,
                  std::uint8_t* out) noexcept {
  // Left of the row, a and c are 0, so the predictor is the byte above.
  for (std::size_t i = 0; i < left; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
  for (std::size_t i = left; i < size; ++i) {
    out[i] = static_cast<std::uint8_t>(
        row[i] - paeth_predictor(row[i - left], above[i], above[i - left]));
  }
}

std::size_t count_runs(Row bytes, std::size_t size) noexcept {
  std::size_t changes = 0;
  for (std::size_t i = 1; i < size; ++i) changes += bytes[i] != bytes[i - 1] ? 1 : 0;
  return changes;
}

std::size_t sum_magnitudes(Row bytes, std::size_t size) noexcept {
  std::size_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) {
    sum += static_cast<std::size_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(bytes[i]))));
  }
  return sum;
}

// Row `row` under filter `type`, `above` the row above it (zeros for the first row).
void filter_by(std::uint8_t type, Row row, Row above, std::size_t size, std::size_t left,
               std::uint8_t* out) noexcept {
  switch (type) {
    case kNone: std::memcpy(out, row, size); break;
    case kSub: filter_sub(row, size, left, out); break;
    case kUp: filter_up(row, above, size, out); break;
    case kAverage: filter_average(row, above, size, left, out); break;
    default: filter_paeth(row, above, size, left, out); break;
  }
}

// A row keeping the filter of the row above weighs its score by kKeptWeight / kOtherWeight.
constexpr std::size_t kKeptWeight = 7;
constexpr std::size_t kOtherWeight = 10;

class RowFilter {
 public:
  RowFilter(std::size_t row_bytes, std::size_t pixel_bytes, FilterChoice choice, bool keeps)
      : size_(row_bytes), left_(pixel_bytes < row_bytes ? pixel_bytes : row_bytes),
        choice_(choice), keeps_(keeps), zeros_(row_bytes, 0) {
    for (auto& candidate : candidates_) candidate.resize(row_bytes);
  }

  // Writes the filter type and the filtered row at `out`; `above` is null for the first row.
  void filter(Row row, Row above, std::uint8_t* out) {
    const bool repeats_above = above != nullptr && std::memcmp(row, above, size_) == 0;
    if (above == nullptr) above = zeros_.data();
    // Up scores 0 on a repeated row, which only None and Sub, if they score 0 too, come before.
    const std::size_t tried = repeats_above ? kUp + 1 : kFilterTypes;
    for (std::size_t type = 0; type < tried; ++type) {
      filter_by(static_cast<std::uint8_t>(type), row, above, size_, left_,
                candidates_[type].data());
    }
    std::size_t best = 0;
    std::size_t best_score = weighted_score(0);
    for (std::size_t type = 1; type < tried && best_score > 0; ++type) {
      const std::size_t candidate_score = weighted_score(type);
      if (candidate_score < best_score) {
        best = type;
        best_score = candidate_score;
      }
    }
    out[0] = static_cast<std::uint8_t>(best);
    std::memcpy(out + 1, candidates_[best].data(), size_);
    previous_ = best;
  }

 private:
  std::size_t size_;
  std::size_t left_;
  FilterChoice choice_;
  bool keeps_;
  // The filter of the row above; none (kFilterTypes) before the first row.
  std::size_t previous_ = kFilterTypes;
  std::vector<std::uint8_t> zeros_;
  std::array<std::vector<std::uint8_t>, kFilterTypes> candidates_;

  // The score of filter `type`, times the weight the choice gives it: the same for every filter,
  // or less for the filter of the row above when the choice keeps it.
  std::size_t weighted_score(std::size_t type) const noexcept {
    const std::size_t weight = keeps_ && type == previous_ ? kKeptWeight : kOtherWeight;
    return weight * score(candidates_[type].data());
  }

  std::size_t score(Row filtered) const noexcept {
    return choice_ == FilterChoice::FewestRuns ? count_runs(filtered, size_)
                                               : sum_magnitudes(filtered, size_);
  }
};

// The inverses, in place; a row may be shorter than `left`.
void unfilter_sub(std::uint8_t* row, std::size_t size, std::size_t left) noexcept {
  for (std::size_t i = left; i < size; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + row[i - left]);
  }
}

void unfilter_up(std::uint8_t* row, Row above, std::size_t size) noexcept {
  for (std::size_t i = 0; i < size; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
}

void unfilter_average(std::uint8_t* row, Row above, std::size_t size, std::size_t left) noexcept {
  const std::size_t lead = left < size ? left : size;
  for (std::size_t i = 0; i < lead; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + (above[i] >> 1));
  }
  for (std::size_t i = lead; i < size; ++i) {
    const unsigned mean = (unsigned{row[i - left]} + unsigned{above[i]}) >> 1;
    row[i] = static_cast<std::uint8_t>(row[i] + mean);
  }
}

void unfilter_paeth(std::uint8_t* row, Row above, std::size_t size, std::size_t left) noexcept {
  const std::size_t lead = left < size ? left : size;
  for (std::size_t i = 0; i < lead; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
  for (std::size_t i = lead; i < size; ++i) {
    row[i] = static_cast<std::uint8_t>(
        row[i] + paeth_predictor(row[i - left], above[i], above[i - left]));
  }
}

}  // namespace

bool unfilter_row(std::uint8_t type, std::uint8_t* row, const std::uint8_t* above,
                  std::size_t size, std::size_t pixel_bytes) noexcept {
  if (type > kPaeth) return false;
  // Above the first row everything is 0: Up then changes nothing, Average halves only the left
  // neighbour and Paeth predicts the left one, which is Sub.
  static constexpr std::uint8_t kFirstRow[] = {kNone, kSub, kNone, kAverage, kSub};
  if (above == nullptr) {
    type = kFirstRow[type];
    if (type == kAverage) {
      for (std::size_t i = pixel_bytes; i < size; ++i) {
        row[i] = static_cast<std::uint8_t>(row[i] + (row[i - pixel_bytes] >> 1));
      }
      return true;
    }
  }
  switch (type) {
    case kSub: unfilter_sub(row, size, pixel_bytes); break;
    case kUp: unfilter_up(row, above, size); break;
    case kAverage: unfilter_average(row, above, size, pixel_bytes); break;
    case kPaeth: unfilter_paeth(row, above, size, pixel_bytes); break;
    default: break;
  }
  return true;
}

std::vector<std::uint8_t> filter_rows(std::span<const std::uint8_t> rows, std::size_t row_bytes,
                                      std::size_t pixel_bytes, FilterChoice choice,
                                      FilterHabit habit) {
  const std::size_t height = rows.size() / row_bytes;
  std::vector<std::uint8_t> raw(height * (row_bytes + 1));
  RowFilter filter(row_bytes, pixel_bytes, choice, habit == FilterHabit::KeepsFilterAbove);
  for (std::size_t y = 0; y < height; ++y) {
    const Row row = rows.data() + y * row_bytes;
    filter.filter(row, y == 0 ? nullptr : row - row_bytes, raw.data() + y * (row_bytes + 1));
  }
  return raw;
}

}  // namespace tarnic::detail

namespace tarnic::detail {

std::vector<std::uint8_t> filter_rows_by(std::span<const std::uint8_t> rows, std::size_t row_bytes,
                                         std::size_t pixel_bytes, std::uint8_t type) {
  const std::size_t height = rows.size() / row_bytes;
  const std::size_t left = pixel_bytes < row_bytes ? pixel_bytes : row_bytes;
  const std::vector<std::uint8_t> zeros(row_bytes, 0);
  std::vector<std::uint8_t> raw(height * (row_bytes + 1));
  const std::uint8_t chosen = type < kPaeth ? type : std::uint8_t{kPaeth};
  for (std::size_t y = 0; y < height; ++y) {
    const Row row = rows.data() + y * row_bytes;
    std::uint8_t* out = raw.data() + y * (row_bytes + 1);
    out[0] = chosen;
    filter_by(chosen, row, y == 0 ? zeros.data() : row - row_bytes, row_bytes, left, out + 1);
  }
  return raw;
}

}  // namespace tarnic::detail
