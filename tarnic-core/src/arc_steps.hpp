#pragma once

// Where the points of an arc outline lie around the ellipse, in exact integer arithmetic. Point i
// of 0..N lies at the angle (i / N x angle2 + angle1) / 64 degrees, so at (i x angle2 + angle1 x N)
// / (23040 x N) turns: the residue of i x angle2 + angle1 x N modulo M = 23040 x N tells where on
// the turn it lies, in steps of 1/M turn. The points in an interval of residues are found without
// visiting those outside it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "wide_unsigned.hpp"

namespace tarnic::detail {

/// The least x of 0 .. most with l <= a x mod m <= r, or -1 if there is none, for 0 <= a < m and
/// 0 <= l <= r < m < 2^62. Euclid's steps: when no multiple of a lies in [l, r], a x - m y lies in
/// it exactly when m y mod a lies in [-r mod a, -l mod a], a problem in a and m mod a, and the
/// least y gives the least x.
inline std::int64_t least_multiple_in(std::int64_t a, std::int64_t m, std::int64_t l,
                                      std::int64_t r, std::int64_t most) noexcept {
  if (l == 0) return 0;
  if (a == 0) return -1;
  const std::int64_t x = (l - 1) / a + 1;
  if (a * x <= r) return x <= most ? x : -1;
  // Here l mod a <= r mod a, both above 0. Every x is at least y, so y too is at most `most`.
  const std::int64_t y = least_multiple_in(m % a, a, a - r % a, a - l % a, most);
  if (y < 0) return -1;
  // The least x is (m y + l - 1) / a + 1, so it is at most `most` when that quotient is below.
  const WideUnsigned below = divide(multiply_add(static_cast<std::uint64_t>(m),
                                                 static_cast<std::uint64_t>(y),
                                                 static_cast<std::uint64_t>(l - 1)),
                                    static_cast<std::uint64_t>(a))
                                 .quotient;
  return below.high == 0 && below.low < static_cast<std::uint64_t>(most)
             ? static_cast<std::int64_t>(below.low) + 1
             : -1;
}

/// The residues (step x i + offset) mod modulus of the indices i = 0 .. last.
class StepResidues {
 public:
  /// For the points of an arc: step angle2, offset angle1 x N, modulus 23040 x N, last N.
  StepResidues(std::int64_t step, std::int64_t offset, std::int64_t modulus,
               std::int64_t last) noexcept
      : modulus_(modulus),
        step_(reduce(step)),
        offset_(reduce(offset)),
        last_(last),
        signed_step_(step_ <= modulus_ / 2 ? step_ : step_ - modulus_) {}

  [[nodiscard]] std::int64_t modulus() const noexcept { return modulus_; }

  [[nodiscard]] std::int64_t residue(std::int64_t i) const noexcept {
    const WideUnsigned product =
        multiply_add(static_cast<std::uint64_t>(step_), static_cast<std::uint64_t>(i),
                     static_cast<std::uint64_t>(offset_));
    return static_cast<std::int64_t>(
        divide(product, static_cast<std::uint64_t>(modulus_)).remainder);
  }

  /// The least index of from .. last whose residue lies in [low, high], 0 <= low <= high <
  /// modulus; -1 if none does.
  [[nodiscard]] std::int64_t next_in(std::int64_t from, std::int64_t low,
                                     std::int64_t high) const noexcept {
    if (from > last_) return -1;
    const std::int64_t at = residue(from);
    if (at >= low && at <= high) return from;
    const std::int64_t most = last_ - from;
    std::int64_t ahead = -1;
    if (std::abs(signed_step_) <= high - low + 1 && signed_step_ != 0) {
      // Steps shorter than the interval cannot jump over it: the first step that reaches it
      // lands in it.
      const std::int64_t distance = signed_step_ > 0 ? reduce(low - at) : reduce(at - high);
      ahead = (distance - 1) / std::abs(signed_step_) + 1;
      if (ahead > most) ahead = -1;
    } else {
      ahead = least_multiple_in(step_, modulus_, reduce(low - at), reduce(high - at), most);
    }
    return ahead < 0 ? -1 : from + ahead;
  }

  /// The last index of a stretch from i, whose residue lies in [low, high], on which every
  /// residue does: consecutive residues move by less than half the modulus, so while they stay in
  /// the interval they do not wrap.
  [[nodiscard]] std::int64_t stretch_end(std::int64_t i, std::int64_t low,
                                         std::int64_t high) const noexcept {
    if (signed_step_ == 0) return last_;
    const std::int64_t at = residue(i);
    const std::int64_t room = signed_step_ > 0 ? high - at : at - low;
    return std::min(last_, i + room / std::abs(signed_step_));
  }

 private:
  [[nodiscard]] std::int64_t reduce(std::int64_t value) const noexcept {
    const std::int64_t rest = value % modulus_;
    return rest < 0 ? rest + modulus_ : rest;
  }

  std::int64_t modulus_;
  std::int64_t step_;
  std::int64_t offset_;
  std::int64_t last_;
  std::int64_t signed_step_;  // step_ or step_ - modulus_, whichever is smaller in magnitude
};

/// At least the largest gap between neighbouring residues (step x i + offset) mod modulus of the
/// indices i = 0 .. last around the turn, for 0 < modulus < 2^62 and last >= 1: an interval of
/// that many consecutive residues holds at least one of them. By the three-gap theorem the gaps
/// take at most three lengths, g1, g2 and g1 + g2, where g1 is the least residue step x u mod
/// modulus and g2 the least -step x v mod modulus of u, v in 1 .. last; they are found by Euclid's
/// subtractions, kept while u + v <= last. When the residues repeat before that, they form a coset
/// of equal gaps.
inline std::int64_t largest_gap(std::int64_t step, std::int64_t modulus,
                                std::int64_t last) noexcept {
  std::int64_t forward = step % modulus;
  if (forward < 0) forward += modulus;
  if (forward == 0) return modulus;
  std::int64_t u = 1;
  std::int64_t v = 0;
  std::int64_t backward = modulus;
  while (u + v <= last) {
    if (forward < backward) {
      const std::int64_t times = std::min((backward - 1) / forward, (last - u - v) / u + 1);
      v += times * u;
      backward -= times * forward;
    } else if (backward < forward) {
      const std::int64_t times = std::min((forward - 1) / backward, (last - u - v) / v + 1);
      u += times * v;
      forward -= times * backward;
    } else {
      return forward;
    }
  }
  return forward + backward;
}

}  // namespace tarnic::detail
