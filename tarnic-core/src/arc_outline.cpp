// The canvas's arc outlines, by angle stepping: point i of 0..N lies at the angle (i / N x sweep +
// S) x pi / 180 and stamps the pixel its coordinates round to.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "arc_steps.hpp"
#include "tarnic/canvas.hpp"
#include "tarnic/internal/elementary.hpp"
#include "tarnic/internal/rounding.hpp"

namespace tarnic {
namespace {

constexpr std::int32_t kFullTurn = 23040;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Stretches of at most this many points more than one are computed point by point, longer ones
// in runs of turned points.
constexpr std::int64_t kFewPoints = 8;

/// The nearest integer, halves away from zero, limited to the 32-bit range; NaN gives 0.
std::int32_t nearest(double value) noexcept {
  if (std::isnan(value)) return 0;
  const double rounded = detail::round_half_away(value);
  if (rounded <= std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (rounded >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
}

/// The points of an arc outline: point i of 0..N lies at the angle t = (i / N x sweep + S) x
/// pi / 180, on the pixel (nearest(cx + cos t x rx), nearest(cy - sin t x ry)).
///
/// Sine and cosine come from the math library only at the first point of a stretch of up to
/// kChainedRuns runs of kRun points; the points after it turn that (cos, sin) pair on by the step
/// angle: the first two points one step apart, each later one two steps on from the point two
/// before it, so that two independent chains of turns share vector instructions. A turned pair
/// stays far closer to the library's values than the tolerance, so a point's pixel is the
/// library's unless a turned coordinate lies within the tolerance of a rounding half; only such a
/// point, and every point of an arc too large or too far out for the bound, is computed with the
/// library.
class ArcPoints {
 public:
  static constexpr std::int64_t kRun = 64;  // one bit each in a 64-bit mask
  // Consecutive runs that go on turning the pairs of the run before them: more would save a few
  // more library calls, but grow the bound until the largest radii could no longer turn.
  static constexpr std::int64_t kChainedRuns = 4;
  // Points turned side by side in one vector.
  static constexpr std::int64_t kLanes = 2;

  ArcPoints(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t angle1,
            std::int32_t angle2) noexcept
      : cx_(x + w / 2.0),
        cy_(y + h / 2.0),
        rx_(w / 2.0),
        ry_(h / 2.0),
        start_(angle1 / 64.0),
        sweep_(angle2 / 64.0),
        steps_(2 * static_cast<std::int64_t>(std::max(sweep_, 1.0)) + 8) {
    const double step = sweep_ / static_cast<double>(steps_) * kRadiansPerDegree;
    const detail::SineCosine one = detail::sincos(step);
    step_cos_ = one.cos;
    step_sin_ = one.sin;
    // kLanes x step is exact, so its turn moves by the angle of kLanes single ones.
    const detail::SineCosine lanes = detail::sincos(kLanes * step);
    lanes_cos_ = lanes.cos;
    lanes_sin_ = lanes.sin;
    // With ample room: the library's own error, the rounding of every turn (a point is fewer than
    // kTurns turns from the library's pair) and of every angle the literal rule computes.
    constexpr double kTurns = kRun * kChainedRuns;
    const double largest_angle = (std::abs(start_) + std::abs(sweep_)) * kRadiansPerDegree;
    const double pair_error =
        0x1p-52 + kTurns * 0x1p-50 + 0x1p-48 * (largest_angle + kTurns * std::abs(step));
    tolerance_x_ = tolerance(cx_, rx_, pair_error);
    tolerance_y_ = tolerance(cy_, ry_, pair_error);
    // Turning also needs doubles rounded as doubles, not held in wider registers.
    turning_ = FLT_EVAL_METHOD == 0 && tolerance_x_ < kLargestTolerance &&
               tolerance_y_ < kLargestTolerance;
  }

  /// N: the points are numbered 0 to N.
  [[nodiscard]] std::int64_t steps() const noexcept { return steps_; }

  /// Radians, far more than the angle the literal rule computes for a point may lie from the
  /// exact angle (i x angle2 / N + angle1) / 64 degrees: a few roundings of the largest angle.
  [[nodiscard]] double slack() const noexcept {
    return 0x1p-46 * (std::abs(start_) + std::abs(sweep_)) * kRadiansPerDegree + 0x1p-40;
  }

  /// The pixels of points first .. first + kRun - 1 (at most N), as far as turned pairs give them,
  /// and the pairs the next run goes on from.
  struct Run {
    std::int64_t count;            ///< points in the run
    std::uint64_t library_points;  ///< bit k: point first + k is left to `library_pixel`
    std::int32_t x[kRun];          ///< the pixel of point first + k, when its bit is clear
    std::int32_t y[kRun];
    std::int64_t next = -1;        ///< the first point of the run that may go on from here
    std::int64_t chained = 0;      ///< runs since the pairs came from the library
    double next_cos[kLanes];       ///< the pairs of points next .. next + kLanes - 1
    double next_sin[kLanes];
  };

  /// Fills `run`. The lanes are GNU vectors of two points, the width of the vector registers every
  /// x86-64 processor has; each operation acts on each lane as the scalar one would.
  void turn_run(std::int64_t first, Run& run) const noexcept {
    using Lanes = double __attribute__((vector_size(16)));
    using LaneMasks = std::int64_t __attribute__((vector_size(16)));
    using LaneBits = std::uint64_t __attribute__((vector_size(16)));
    using LanePixels = std::int32_t __attribute__((vector_size(8)));
    static_assert(sizeof(Lanes) == kLanes * sizeof(double));
    run.count = std::min(kRun, steps_ - first + 1);
    Lanes c;
    Lanes s;
    if (first == run.next && run.chained < kChainedRuns) {
      std::memcpy(&c, run.next_cos, sizeof c);
      std::memcpy(&s, run.next_sin, sizeof s);
      ++run.chained;
    } else {
      const detail::SineCosine at_first = detail::sincos(angle(first));
      const double first_cos = at_first.cos;
      const double first_sin = at_first.sin;
      c = Lanes{first_cos, first_cos * step_cos_ - first_sin * step_sin_};
      s = Lanes{first_sin, first_sin * step_cos_ + first_cos * step_sin_};
      run.chained = 1;
    }
    const Lanes lanes_cos = {lanes_cos_, lanes_cos_};
    const Lanes lanes_sin = {lanes_sin_, lanes_sin_};
    const Lanes cx = {cx_, cx_};
    const Lanes cy = {cy_, cy_};
    const Lanes rx = {rx_, rx_};
    const Lanes ry = {ry_, ry_};
    // Adding 1.5 x 2^52 rounds a coordinate below 2^51 to the nearest integer, ties to even,
    // without branches, and puts that integer in the low bits of the sum; a coordinate farther
    // than the tolerance from every half is never a tie.
    constexpr double kShift = 0x1.8p52;
    const Lanes shift = {kShift, kShift};
    // The bounds are squared and compared with squares: squaring rounds monotonically, so a value
    // at or beyond its bound never squares below the bound's square, and no point passes that
    // the plain comparison would refuse.
    const auto squared_limit = [](double tolerance) {
      const double limit = std::max(0.5 - tolerance, 0.0);
      return limit * limit;
    };
    constexpr double kPlainSquare = kPlainRounding * kPlainRounding;
    const Lanes plain = {kPlainSquare, kPlainSquare};
    const double limit_x = squared_limit(tolerance_x_);
    const double limit_y = squared_limit(tolerance_y_);
    const Lanes clear_x = {limit_x, limit_x};
    const Lanes clear_y = {limit_y, limit_y};
    std::uint64_t library_points = 0;
    for (std::int64_t k = 0; k < kRun; k += kLanes) {
      const Lanes px = cx + c * rx;
      const Lanes py = cy - s * ry;
      const Lanes shifted_x = px + shift;
      const Lanes shifted_y = py + shift;
      const Lanes nearest_x = shifted_x - shift;
      const Lanes nearest_y = shifted_y - shift;
      // |p| < 2^30 and |p - nearest| < 1/2 - tolerance on both axes; false for NaN.
      const Lanes off_x = px - nearest_x;
      const Lanes off_y = py - nearest_y;
      const LaneMasks clear = (px * px < plain) & (off_x * off_x < clear_x) & (py * py < plain) &
                              (off_y * off_y < clear_y);
      // The differences of the bit patterns wrap, and so hold the nearest integer in two's
      // complement: meaningless where a lane is not clear, but never undefined.
      const LanePixels x =
          __builtin_convertvector((LaneBits)shifted_x - (LaneBits)shift, LanePixels);
      const LanePixels y =
          __builtin_convertvector((LaneBits)shifted_y - (LaneBits)shift, LanePixels);
      std::memcpy(run.x + k, &x, sizeof x);
      std::memcpy(run.y + k, &y, sizeof y);
      for (std::int64_t j = 0; j < kLanes; ++j) {
        library_points |= std::uint64_t{clear[j] == 0} << (k + j);
      }
      const Lanes turned_cos = c * lanes_cos - s * lanes_sin;
      s = s * lanes_cos + c * lanes_sin;
      c = turned_cos;
    }
    std::memcpy(run.next_cos, &c, sizeof c);
    std::memcpy(run.next_sin, &s, sizeof s);
    run.next = first + kRun;
    const std::uint64_t in_run =
        run.count == kRun ? ~std::uint64_t{0} : (std::uint64_t{1} << run.count) - 1;
    run.library_points = (turning_ ? library_points : ~std::uint64_t{0}) & in_run;
  }

  /// The pixel of point i from the library's sine and cosine.
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> library_pixel(std::int64_t i) const noexcept {
    const auto [across, down] = library_products(i);
    return {nearest(cx_ + across), nearest(cy_ - down)};
  }

  /// cos t x rx and sin t x ry of point i, from the library's sine and cosine: all of its pixel
  /// but the centre.
  [[nodiscard]] std::pair<double, double> library_products(std::int64_t i) const noexcept {
    const detail::SineCosine at = detail::sincos(angle(i));
    return {at.cos * rx_, at.sin * ry_};
  }

 private:
  // Beyond this the bound is not worth the checks; below 2^30 the rounding needs no saturation.
  static constexpr double kLargestTolerance = 0.01;
  static constexpr double kPlainRounding = 0x1p30;

  // How far a coordinate from a turned pair may lie from the library's: the pair's error scaled by
  // the radius, the rounding of the coordinate arithmetic, sixteen times over.
  static double tolerance(double centre, double radius, double pair_error) noexcept {
    const double error =
        std::abs(radius) * pair_error + 0x1p-50 * (std::abs(centre) + std::abs(radius));
    return 16 * error + 0x1p-40;
  }

  [[nodiscard]] double angle(std::int64_t i) const noexcept {
    return (static_cast<double>(i) / static_cast<double>(steps_) * sweep_ + start_) *
           kRadiansPerDegree;
  }

  double cx_;
  double cy_;
  double rx_;
  double ry_;
  double start_;
  double sweep_;
  std::int64_t steps_;
  double step_cos_ = 0;
  double step_sin_ = 0;
  double lanes_cos_ = 0;
  double lanes_sin_ = 0;
  double tolerance_x_ = 0;
  double tolerance_y_ = 0;
  bool turning_ = false;
};

/// The angles t at which a point (cx + rx cos t, cy - ry sin t) of the ellipse in a box can round
/// onto a width x height canvas, as at most kMostIntervals intervals of [0, 2 pi], grown by
/// `slack` radians at each end.
///
/// A point rounds onto the canvas only when it lies in (-0.5, width - 0.5) x (-0.5, height - 0.5).
/// The angles where the ellipse crosses the edges of that rectangle grown by a pixel split the turn
/// into pieces that lie wholly inside or wholly outside it; a piece is kept when its middle point
/// lies in the rectangle grown by two pixels. The second pixel covers the rounding of the middle
/// point, the first the rounding of the crossings and of every point the canvas computes, all far
/// below a pixel for coordinates below 2^33.
class ArcView {
 public:
  static constexpr int kMostIntervals = 5;

  struct Interval {
    double from;
    double to;
  };

  ArcView(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t width,
          std::int32_t height, double slack) noexcept
      : cx_(x + w / 2.0), cy_(y + h / 2.0), rx_(w / 2.0), ry_(h / 2.0) {
    // An ellipse well inside the canvas shows everywhere: the whole turn, without a crossing.
    if (std::abs(rx_) + 1 < std::min(cx_, width - 1 - cx_) &&
        std::abs(ry_) + 1 < std::min(cy_, height - 1 - cy_)) {
      everywhere_ = true;
      intervals_[count_++] = {-slack, 2 * std::numbers::pi + slack};
      return;
    }
    constexpr double kTurn = 2 * std::numbers::pi;
    double cuts[10] = {0, kTurn};
    int count = 2;
    for (const double edge : {-1.5, width + 0.5}) {
      const double cosine = (edge - cx_) / rx_;
      if (!(std::abs(cosine) <= 1)) continue;
      const double angle = detail::acos(cosine);
      cuts[count++] = angle;
      cuts[count++] = kTurn - angle;
    }
    for (const double edge : {-1.5, height + 0.5}) {
      const double sine = (cy_ - edge) / ry_;
      if (!(std::abs(sine) <= 1)) continue;
      const double angle = detail::asin(sine);
      cuts[count++] = angle < 0 ? angle + kTurn : angle;
      cuts[count++] = std::numbers::pi - angle;
    }
    for (int i = 1; i < count; ++i) {  // insertion sort of the few cuts
      for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    }
    const auto near = [&](double t) {
      const detail::SineCosine at = detail::sincos(t);
      const double px = cx_ + at.cos * rx_;
      const double py = cy_ - at.sin * ry_;
      return px >= -2.5 && px <= width + 1.5 && py >= -2.5 && py <= height + 1.5;
    };
    for (int i = 0; i + 1 < count; ++i) {
      if (!(cuts[i] < cuts[i + 1]) || !near((cuts[i] + cuts[i + 1]) / 2)) continue;
      if (count_ > 0 && intervals_[count_ - 1].to == cuts[i] + slack) {
        intervals_[count_ - 1].to = cuts[i + 1] + slack;
      } else {
        intervals_[count_++] = {cuts[i] - slack, cuts[i + 1] + slack};
      }
    }
  }

  [[nodiscard]] std::span<const Interval> intervals() const noexcept {
    return {intervals_, static_cast<std::size_t>(count_)};
  }

  /// Whether every point of the ellipse rounds onto the canvas, as for nearly every arc drawn.
  [[nodiscard]] bool everywhere() const noexcept { return everywhere_; }

 private:
  double cx_;
  double cy_;
  double rx_;
  double ry_;
  Interval intervals_[kMostIntervals] = {};
  int count_ = 0;
  bool everywhere_ = false;
};

/// Stretches of the points 0 .. N of an arc, one after another, that hold every point whose angle
/// falls in the intervals of an ArcView. The intervals become intervals of the residues of
/// detail::StepResidues, grown by two residues for the rounding of their ends and split where
/// they wrap around the turn; the points in each are found by search. When the intervals cover
/// half the turn or more, searching would cost more than it saves: the one stretch is every point.
class ArcStretches {
 public:
  struct Stretch {
    std::int64_t first;
    std::int64_t last;  ///< below `first` after the last stretch
  };

  [[gnu::noinline]] ArcStretches(const ArcView& view, std::int32_t angle1, std::int32_t angle2,
                                 std::int64_t steps) noexcept
      : residues_(angle2, std::int64_t{angle1} * steps, std::int64_t{kFullTurn} * steps, steps),
        steps_(steps) {
    if (view.everywhere()) return;
    constexpr double kTurn = 2 * std::numbers::pi;
    const std::int64_t modulus = residues_.modulus();
    const auto m = static_cast<double>(modulus);
    std::int64_t covered = 0;  // counting overlaps twice
    for (const ArcView::Interval& interval : view.intervals()) {
      const auto low = static_cast<std::int64_t>(std::floor(interval.from / kTurn * m)) - 2;
      const auto high = static_cast<std::int64_t>(std::ceil(interval.to / kTurn * m)) + 2;
      covered += high - low + 1;
      const std::int64_t first = (low % modulus + modulus) % modulus;
      const std::int64_t last = first + (high - low);
      if (last < modulus) {
        ranges_[count_++] = {first, last};
      } else {
        ranges_[count_++] = {first, modulus - 1};
        ranges_[count_++] = {0, std::min(last - modulus, modulus - 1)};
      }
    }
    searching_ = 2 * covered < modulus;
  }

  /// The next stretch.
  [[gnu::noinline]] Stretch next() noexcept {
    if (!searching_) {
      const Stretch all{next_ == 0 ? 0 : 1, next_ == 0 ? steps_ : 0};
      next_ = 1;
      return all;
    }
    for (; range_ < count_; ++range_, next_ = 0) {
      const Range& range = ranges_[range_];
      const std::int64_t first = residues_.next_in(next_, range.low, range.high);
      if (first < 0) continue;
      const std::int64_t last = residues_.stretch_end(first, range.low, range.high);
      next_ = last + 1;
      return {first, last};
    }
    return {1, 0};
  }

 private:
  struct Range {
    std::int64_t low;
    std::int64_t high;
  };

  detail::StepResidues residues_;
  std::int64_t steps_;
  Range ranges_[2 * ArcView::kMostIntervals] = {};
  int count_ = 0;
  bool searching_ = false;
  int range_ = 0;          // the range searched now
  std::int64_t next_ = 0;  // the point it is searched from
};

/// The pixels of an arc whose points lie far denser around the ellipse than its pixels, found
/// without computing each point.
///
/// As t goes round, the pixel (nearest(cx + rx cos t), nearest(cy - ry sin t)) changes only where
/// a coordinate crosses a half k + 0.5. Around each crossing of a half that can put a point on the
/// canvas lies a band, the angles at which the exact coordinate comes within `delta` of the half;
/// between the bands lie cells, on each of which the exact pixel stays the same. The coordinate the
/// literal rule computes for a point lies within delta / 2 of the exact one at the point's exact
/// angle, so every point of a cell lands on the cell's pixel, and every point of a band that holds
/// one crossing lands on the pixel of the cell before it or after it. So a cell's pixel is set
/// when the cell holds a point, which is certain when it spans at least the largest gap between
/// the points around the turn and otherwise found by one search; a band's points are computed
/// only where a cell beside it holds none or the band holds several crossings (nearly never).
///
/// Coordinates stay between -1 and the canvas size, which stand for every pixel beyond: only the
/// halves from -0.5 to the canvas size - 0.5 are crossed. The ellipse's extremes, x and x + w, y
/// and y + h, are integers, half a pixel from every half, so no band reaches an extreme: each x
/// half is crossed once on each half turn, going one way and coming back, and so is each y half.
class DenseArc {
 public:
  DenseArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t width,
           std::int32_t height, std::int32_t angle1, std::int32_t angle2, std::int64_t steps,
           double slack) noexcept
      : x_(x, w, width, slack),
        y_(y, h, height, slack),
        residues_(angle2, std::int64_t{angle1} * steps, std::int64_t{kFullTurn} * steps, steps),
        worthwhile_(FLT_EVAL_METHOD == 0 && dense(w, h, steps) && x_.delta <= kLargestDelta &&
                    y_.delta <= kLargestDelta),
        gap_(worthwhile_ ? detail::largest_gap(angle2, residues_.modulus(), steps) : 0) {}

  /// Whether an arc has many points for each crossing of the whole ellipse, as the whole circles
  /// of small boxes have too: the first test of whether the cells pay, and a cheap one.
  [[nodiscard]] static bool dense(std::int32_t w, std::int32_t h, std::int64_t steps) noexcept {
    return steps + 1 >=
           kPointsPerCrossing * 2 * (std::abs(std::int64_t{w}) + std::abs(std::int64_t{h}) + 2);
  }

  /// Whether the cells pay: a dense arc whose bands are far narrower than a pixel.
  [[nodiscard]] bool worthwhile() const noexcept { return worthwhile_; }

  /// Calls stamp(px, py) for the pixels of cells and of the points that must be computed, those
  /// from the library's sine and cosine as `points` gives them (few: one by one). Out of line, so
  /// that the loop over the points of ordinary arcs stays as tight as alone.
  template <class Stamp>
  [[gnu::noinline]] void draw(Stamp stamp, const ArcPoints& points) const noexcept {
    const auto stamp_points = [&](std::int64_t first, std::int64_t last) {
      for (std::int64_t i = first; i <= last; ++i) {
        const auto [px, py] = points.library_pixel(i);
        stamp(px, py);
      }
    };
    Streams streams(*this);
    std::int64_t px = x_.start_pixel(true);
    std::int64_t py = y_.start_pixel(false);
    const std::int64_t last_residue = residues_.modulus() - 1;
    // The band met last, not yet resolved: it needs its points computed unless both cells beside
    // it are settled.
    bool pending = false;
    Range band{};
    bool several = false;
    bool settled_before = false;
    const auto resolve = [&](bool settled_after) {
      if (several || !settled_before || !settled_after) stamp_range(band, stamp_points);
    };
    for (Band next = streams.next(); next.valid; next = streams.next()) {
      const Range range = residue_range(next.from, next.to);
      if (pending && range.low <= band.high + 1) {
        band.high = std::max(band.high, range.high);
        several = true;
      } else {
        const bool settled = pending ? settle({band.high + 1, range.low - 1}, px, py, stamp)
                                     : range.low == 0 || settle({0, range.low - 1}, px, py, stamp);
        if (pending) resolve(settled);
        pending = true;
        band = range;
        // A band that touches either end of the turn holds the crossing at the turn's start.
        several = range.low == 0 || range.high == last_residue;
        settled_before = settled;
      }
      if (next.crosses_x) px = next.pixel;
      if (next.crosses_y) py = next.pixel;
    }
    if (!pending) {
      settle({0, last_residue}, px, py, stamp);
      return;
    }
    resolve(band.high == last_residue || settle({band.high + 1, last_residue}, px, py, stamp));
  }

 private:
  // Bands wider than this fraction of a pixel are not worth it; below it none reaches an extreme.
  static constexpr double kLargestDelta = 0.1;
  // Points per crossing of the whole ellipse below which computing every point is cheaper.
  static constexpr std::int64_t kPointsPerCrossing = 4;
  // Radians, far above the error of the library's arc cosine and sine and of turning their angles.
  static constexpr double kAngleError = 1e-13;
  static constexpr double kTurn = 2 * std::numbers::pi;

  /// One axis of the ellipse: its centre, radius and the halves of the canvas it crosses.
  struct Axis {
    Axis(std::int32_t origin, std::int32_t size, std::int32_t canvas, double slack) noexcept
        : centre(origin + size / 2.0),
          radius(size / 2.0),
          twice_centre(2 * std::int64_t{origin} + size),
          far_end(std::int64_t{origin} + size),
          // The computed coordinate lies within |radius| (slack + 2^-52 + 2^-53) + 2^-53 (|centre|
          // + |radius|) of the exact one: the angle, the sine or cosine, product and sum. Twice
          // that with room.
          delta(2 * (std::abs(radius) * (slack + 0x1p-50) +
                     0x1p-50 * (std::abs(centre) + std::abs(radius))) +
                0x1p-40),
          first(std::max<std::int64_t>(std::min<std::int64_t>(origin, far_end), -1)),
          last(std::min<std::int64_t>(std::max<std::int64_t>(origin, far_end) - 1, canvas - 1)),
          limit(canvas) {}

    double centre;
    double radius;
    std::int64_t twice_centre;  // exact
    std::int64_t far_end;       // the extreme at angle 0 (x) or 270 degrees (y)
    double delta;
    std::int64_t first;  // the halves k + 0.5 crossed are those of k = first .. last
    std::int64_t last;
    std::int64_t limit;

    [[nodiscard]] std::int64_t clamp(std::int64_t pixel) const noexcept {
      return std::clamp<std::int64_t>(pixel, -1, limit);
    }

    /// The pixel just after the angle 0: the far end for x; for y the centre, or beside it when
    /// the centre lies on a half, on the side the point moves to (up when the radius is positive).
    [[nodiscard]] std::int64_t start_pixel(bool is_x) const noexcept {
      if (is_x || twice_centre % 2 == 0) return clamp(is_x ? far_end : twice_centre / 2);
      return clamp(radius > 0 ? (twice_centre - 1) / 2 : (twice_centre + 1) / 2);
    }
  };

  struct Range {
    std::int64_t low;
    std::int64_t high;
  };

  /// A band: angles from .. to, and the pixel coordinate after its crossing.
  struct Band {
    bool valid;
    double from;
    double to;
    bool crosses_x;
    bool crosses_y;
    std::int64_t pixel;
  };

  /// The arc cosines (x) or arc sines (y) of the least and greatest cosine or sine of the band of
  /// half k + 0.5, which both branches of an axis share.
  struct Ends {
    double of_low;
    double of_high;
  };

  /// The bands of one branch of crossings, in the order of their angles.
  enum class Branch { kXUpper, kXLower, kYRightUpper, kYLeft, kYRightLower };

  /// The halves k = next, next + direction, ... of one branch, `left` of them still to come.
  struct Stream {
    Branch branch;
    std::int64_t next;
    std::int64_t direction;
    std::int64_t left;
    Band head{};
  };

  class Streams {
   public:
    explicit Streams(const DenseArc& arc) noexcept : arc_(arc) {
      const Axis& x = arc.x_;
      const Axis& y = arc.y_;
      const std::int64_t sx = x.radius > 0 ? 1 : -1;
      const std::int64_t sy = y.radius > 0 ? 1 : -1;
      const std::int64_t x_count = std::max<std::int64_t>(x.last - x.first + 1, 0);
      const std::int64_t y_count = std::max<std::int64_t>(y.last - y.first + 1, 0);
      add(Branch::kXUpper, x.first, x.last, -sx, x_count);
      add(Branch::kXLower, x.first, x.last, sx, x_count);
      add(Branch::kYLeft, y.first, y.last, sy, y_count);
      // The right branch passes the angle 0, where y = cy: its halves h with sin t = (cy - h) / ry
      // >= 0 come at the start of the turn, those with sin t <= 0 at its end; a half h = cy,
      // when 2 cy is odd, at both.
      const std::int64_t split = floor_half(y.twice_centre - 1);  // the k with k + 0.5 <= cy
      const std::int64_t below_first = std::max(y.first, split + 1 - (y.twice_centre % 2 != 0));
      if (sy > 0) {
        // sin t >= 0 for k <= split, rising as k falls.
        add(Branch::kYRightUpper, y.first, std::min(y.last, split), -1,
            std::max<std::int64_t>(std::min(y.last, split) - y.first + 1, 0));
        add(Branch::kYRightLower, below_first, y.last, -1,
            std::max<std::int64_t>(y.last - below_first + 1, 0));
      } else {
        add(Branch::kYRightUpper, below_first, y.last, 1,
            std::max<std::int64_t>(y.last - below_first + 1, 0));
        add(Branch::kYRightLower, y.first, std::min(y.last, split), 1,
            std::max<std::int64_t>(std::min(y.last, split) - y.first + 1, 0));
      }
    }

    /// The band of least starting angle; not valid when none is left.
    Band next() noexcept {
      Stream* least = nullptr;
      for (int i = 0; i < count_; ++i) {
        const Band& head = streams_[i].head;
        if (head.valid && (least == nullptr || head.from < least->head.from)) least = &streams_[i];
      }
      if (least == nullptr) return Band{};
      const Band band = least->head;
      advance(*least);
      return band;
    }

   private:
    void add(Branch branch, std::int64_t first, std::int64_t last, std::int64_t direction,
             std::int64_t count) noexcept {
      Stream& stream = streams_[count_++];
      stream = {branch, direction > 0 ? first : last, direction, count, {}};
      advance(stream);
    }

    void advance(Stream& stream) noexcept {
      if (stream.left <= 0) {
        stream.head = Band{};
        return;
      }
      const bool is_x = stream.branch == Branch::kXUpper || stream.branch == Branch::kXLower;
      stream.head = arc_.band(stream.branch, stream.next, ends_of(is_x, stream.next));
      stream.next += stream.direction;
      --stream.left;
    }

    /// The ends of a half, computed once for the first kRemembered halves of each axis.
    Ends ends_of(bool is_x, std::int64_t k) noexcept {
      const std::int64_t at = k - (is_x ? arc_.x_.first : arc_.y_.first);
      if (at < 0 || at >= kRemembered) return arc_.ends(is_x, k);
      const std::size_t axis = is_x ? 0 : 1;
      const std::uint64_t bit = std::uint64_t{1} << at;
      auto& ends = remembered_[axis][static_cast<std::size_t>(at)];
      if ((known_[axis] & bit) == 0) {
        ends = arc_.ends(is_x, k);
        known_[axis] |= bit;
      }
      return ends;
    }

    // Each half of an axis is crossed by two branches.
    static constexpr std::int64_t kRemembered = 64;  // one bit each in a 64-bit mask

    const DenseArc& arc_;
    Stream streams_[5];
    int count_ = 0;
    std::uint64_t known_[2] = {0, 0};  // bit k: remembered_[axis][k] is set
    Ends remembered_[2][kRemembered];
  };

  /// floor(value / 2).
  static std::int64_t floor_half(std::int64_t value) noexcept {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
  }

  [[nodiscard]] Ends ends(bool is_x, std::int64_t k) const noexcept {
    const Axis& axis = is_x ? x_ : y_;
    const double half = static_cast<double>(k) + 0.5;
    // Twice delta: the rounding of the quotients below cannot shrink the band to less than delta.
    const double reach = 2 * axis.delta;
    // x = cx + rx cos t and y = cy - ry sin t: the cosine or sine where the coordinate is half.
    const double one = is_x ? (half - reach - axis.centre) / axis.radius
                            : (axis.centre - half - reach) / axis.radius;
    const double other = is_x ? (half + reach - axis.centre) / axis.radius
                              : (axis.centre - half + reach) / axis.radius;
    const double low = std::clamp(std::min(one, other), -1.0, 1.0);
    const double high = std::clamp(std::max(one, other), -1.0, 1.0);
    if (is_x) return {detail::acos(low), detail::acos(high)};
    return {detail::asin(low), detail::asin(high)};
  }

  /// The band of half k + 0.5 on a branch, from the ends of its half.
  [[nodiscard]] Band band(Branch branch, std::int64_t k, Ends ends) const noexcept {
    const bool is_x = branch == Branch::kXUpper || branch == Branch::kXLower;
    const Axis& axis = is_x ? x_ : y_;
    const bool radius_positive = axis.radius > 0;
    Band band{true, 0, 0, is_x, !is_x, 0};
    bool moving_up = false;
    switch (branch) {
      case Branch::kXUpper:
        band.from = ends.of_high;
        band.to = ends.of_low;
        moving_up = !radius_positive;
        break;
      case Branch::kXLower:
        band.from = kTurn - ends.of_low;
        band.to = kTurn - ends.of_high;
        moving_up = radius_positive;
        break;
      case Branch::kYRightUpper:
        band.from = ends.of_low;
        band.to = ends.of_high;
        moving_up = !radius_positive;
        break;
      case Branch::kYRightLower:
        band.from = kTurn + ends.of_low;
        band.to = kTurn + ends.of_high;
        moving_up = !radius_positive;
        break;
      case Branch::kYLeft:
        band.from = std::numbers::pi - ends.of_high;
        band.to = std::numbers::pi - ends.of_low;
        moving_up = radius_positive;
        break;
    }
    band.from -= kAngleError;
    band.to += kAngleError;
    band.pixel = axis.clamp(k + (moving_up ? 1 : 0));
    return band;
  }

  /// The residues of the angles from .. to, grown by two for the rounding of the conversion and
  /// limited to one turn.
  [[nodiscard]] Range residue_range(double from, double to) const noexcept {
    const auto m = static_cast<double>(residues_.modulus());
    const double low = std::floor(std::max(from, 0.0) / kTurn * m) - 2;
    const double high = std::ceil(std::min(to, kTurn) / kTurn * m) + 2;
    return {std::max<std::int64_t>(static_cast<std::int64_t>(low), 0),
            std::min<std::int64_t>(static_cast<std::int64_t>(high), residues_.modulus() - 1)};
  }

  /// Whether the cell's pixel is set now or lies off the canvas, setting it when a point lies in
  /// the cell.
  template <class Stamp>
  bool settle(Range cell, std::int64_t px, std::int64_t py, Stamp& stamp) const noexcept {
    if (px < 0 || px >= x_.limit || py < 0 || py >= y_.limit) return true;
    if (cell.high - cell.low + 1 < gap_ && residues_.next_in(0, cell.low, cell.high) < 0) {
      return false;
    }
    stamp(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
    return true;
  }

  /// Computes every point of the range.
  template <class StampPoints>
  void stamp_range(Range range, StampPoints& stamp_points) const noexcept {
    for (std::int64_t i = residues_.next_in(0, range.low, range.high); i >= 0;) {
      const std::int64_t last = residues_.stretch_end(i, range.low, range.high);
      stamp_points(i, last);
      i = residues_.next_in(last + 1, range.low, range.high);
    }
  }

  Axis x_;
  Axis y_;
  detail::StepResidues residues_;
  bool worthwhile_;
  std::int64_t gap_;  // at least the largest gap between the points' residues
};

/// The outline of one arc box size and angles, its pixels relative to the box's corner.
///
/// Point i's pixel column is nearest((x + w / 2) + cos t rx), where cos t rx does not depend on x.
/// For a corner x within 2^20 of 0 and a side below 2^12 the sum lies below 2^21, where a double
/// rounds by less than 2^-31; so when the sum for x = 0 lies farther than kMargin from every half,
/// the column for any such x is x plus the column for 0, and likewise for rows. The few points
/// nearer a half keep their products and are computed for each arc as the literal rule does.
struct KeptOutline {
  struct Key {
    std::int32_t w;
    std::int32_t h;
    std::int32_t angle1;
    std::int32_t angle2;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Offset {
    std::int16_t dx;
    std::int16_t dy;
  };
  struct Products {
    double across;
    double down;
  };

  static constexpr std::int32_t kLargestSide = 1 << 12;
  static constexpr std::int32_t kFarthestCorner = 1 << 20;
  static constexpr std::int64_t kMostSteps = 1 << 13;
  static constexpr double kMargin = 0x1p-20;

  /// Whether an arc of this box and angles may be kept: small enough, and near the canvas.
  static bool fits(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   std::int64_t steps) noexcept {
    return std::abs(x) <= kFarthestCorner && std::abs(y) <= kFarthestCorner &&
           std::abs(w) <= kLargestSide && std::abs(h) <= kLargestSide && steps <= kMostSteps;
  }

  KeptOutline(const Key& kept_key, const ArcPoints& points) : key(kept_key) {
    const double half_w = key.w / 2.0;
    const double half_h = key.h / 2.0;
    const auto near_half = [](double value, std::int32_t pixel) {
      return 0.5 - std::abs(value - pixel) < kMargin;
    };
    for (std::int64_t i = 0; i <= points.steps(); ++i) {
      const auto [across, down] = points.library_products(i);
      const double column = half_w + across;
      const double row = half_h - down;
      const std::int32_t dx = nearest(column);
      const std::int32_t dy = nearest(row);
      if (near_half(column, dx) || near_half(row, dy)) {
        delicate.push_back({across, down});
      } else {
        offsets.push_back({static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)});
      }
    }
    // Row by row, each pixel once: the stores then walk the frame in order.
    const auto before = [](Offset a, Offset b) { return a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx; };
    const auto same = [](Offset a, Offset b) { return a.dy == b.dy && a.dx == b.dx; };
    std::sort(offsets.begin(), offsets.end(), before);
    offsets.erase(std::unique(offsets.begin(), offsets.end(), same), offsets.end());
  }

  Key key;
  std::vector<Offset> offsets;
  std::vector<Products> delicate;
};

// Sets a pixel to the colour where it lies inside the clip: a column is inside when its distance
// from the clip's left edge, wrapped to 32 unsigned bits, is below the width. It holds copies of
// the canvas's fields, so that no pixel store makes the compiler read them again.
struct ClippedStore {
  Rgb* pixels;
  std::uint32_t clip_left;
  std::uint32_t clip_top;
  std::uint32_t clip_width;
  std::uint32_t clip_height;
  std::size_t stride;
  Rgb color;

  void operator()(std::int32_t px, std::int32_t py) const noexcept {
    const auto column = static_cast<std::uint32_t>(px);
    const auto row = static_cast<std::uint32_t>(py);
    if (column - clip_left < clip_width && row - clip_top < clip_height) {
      pixels[row * stride + column] = color;
    }
  }
};

ClippedStore clipped_store(Rgb* pixels, std::int32_t clip_left, std::int32_t clip_top,
                           std::int32_t clip_right, std::int32_t clip_bottom, std::int32_t stride,
                           Rgb color) noexcept {
  return {pixels,
          static_cast<std::uint32_t>(clip_left),
          static_cast<std::uint32_t>(clip_top),
          static_cast<std::uint32_t>(clip_right - clip_left),
          static_cast<std::uint32_t>(clip_bottom - clip_top),
          static_cast<std::size_t>(stride),
          color};
}

}  // namespace

// The outlines kept, and the boxes drawn once: an outline is made on the second arc of its box,
// as making it costs a few arcs and a box drawn once gains nothing. Both lists are short and
// searched in order; a full list replaces its entries in turn.
struct detail::ArcOutlines {
  static constexpr std::size_t kMostKept = 16;
  static constexpr std::size_t kMostSeen = 32;

  std::vector<KeptOutline> kept;
  std::vector<KeptOutline::Key> seen;
  std::size_t next_kept = 0;
  std::size_t next_seen = 0;

  const KeptOutline* find(const KeptOutline::Key& key) const noexcept {
    for (const KeptOutline& outline : kept) {
      if (outline.key == key) return &outline;
    }
    return nullptr;
  }

  /// Whether the box was drawn once before; notes it if not.
  bool seen_before(const KeptOutline::Key& key) {
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return true;
    remember(seen, next_seen, kMostSeen, key);
    return false;
  }

  const KeptOutline& keep(KeptOutline outline) {
    return remember(kept, next_kept, kMostKept, std::move(outline));
  }

  template <class T>
  static const T& remember(std::vector<T>& list, std::size_t& next, std::size_t most, T entry) {
    if (list.size() < most) return list.emplace_back(std::move(entry));
    T& replaced = list[next];
    next = (next + 1) % most;
    replaced = std::move(entry);
    return replaced;
  }
};

void detail::FreeArcOutlines::operator()(ArcOutlines* outlines) const noexcept { delete outlines; }

bool Canvas::stamp_kept_outline(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                std::int32_t angle1, std::int32_t angle2) noexcept {
  const double sweep = angle2 / 64.0;
  const std::int64_t steps = 2 * static_cast<std::int64_t>(std::max(sweep, 1.0)) + 8;
  if (!KeptOutline::fits(x, y, w, h, steps)) return false;
  const KeptOutline::Key key{w, h, angle1, angle2};
  if (!arc_outlines_) {
    arc_outlines_.reset(new (std::nothrow) detail::ArcOutlines);
    if (!arc_outlines_) return false;
  }
  const KeptOutline* outline = arc_outlines_->find(key);
  try {
    if (outline == nullptr) {
      if (!arc_outlines_->seen_before(key)) return false;
      outline = &arc_outlines_->keep(KeptOutline(key, ArcPoints(0, 0, w, h, angle1, angle2)));
    }
  } catch (const std::bad_alloc&) {
    return false;  // drawn as if none were kept
  }
  const ClippedStore stamp = clipped_store(pixels_.get(), clip_left_, clip_top_, clip_right_,
                                           clip_bottom_, stride_, color_);
  // The offsets go row by row: only those of the clip's rows are stamped.
  const auto row_of = [](KeptOutline::Offset offset, std::int64_t row) { return offset.dy < row; };
  const auto first = std::lower_bound(outline->offsets.begin(), outline->offsets.end(),
                                      std::int64_t{clip_top_} - y, row_of);
  const auto end = std::lower_bound(first, outline->offsets.end(),
                                    std::int64_t{clip_bottom_} - y, row_of);
  for (auto offset = first; offset != end; ++offset) stamp(x + offset->dx, y + offset->dy);
  const double cx = x + w / 2.0;
  const double cy = y + h / 2.0;
  for (const KeptOutline::Products point : outline->delicate) {
    stamp(nearest(cx + point.across), nearest(cy - point.down));
  }
  return true;
}

// Only the points whose angle lies where the ellipse can show on the canvas are computed: a
// huge arc around or beside the canvas costs nearly nothing, one through it only the points near
// it. Point i lies at the residue (i x angle2 + angle1 x N) mod 23040 N of the turn, exactly, so
// the points in an interval of the turn are found by integer arithmetic; the angle the literal
// rule computes for point i lies within ArcPoints::slack() radians of that exact one. An arc of
// many points to each pixel it crosses takes its pixels from the crossings instead (DenseArc).
void Canvas::draw_arc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      std::int32_t angle1, std::int32_t angle2) noexcept {
  if (misses_clip(draw_arc_reach(x, y, w, h))) return;
  if (stamp_kept_outline(x, y, w, h, angle1, angle2)) return;
  const ArcPoints arc(x, y, w, h, angle1, angle2);
  // The points are found for the whole canvas as without a clip; only the stores test it.
  const ClippedStore stamp = clipped_store(pixels_.get(), clip_left_, clip_top_, clip_right_,
                                           clip_bottom_, stride_, color_);
  ArcPoints::Run run;
  // Points from .. to, and possibly a few after them.
  const auto stamp_points = [&](std::int64_t from, std::int64_t to) {
    if (to - from < kFewPoints) {
      for (std::int64_t i = from; i <= to; ++i) {
        const auto [px, py] = arc.library_pixel(i);
        stamp(px, py);
      }
      return;
    }
    for (std::int64_t first = from; first <= to; first += ArcPoints::kRun) {
      arc.turn_run(first, run);
      // Every stamp writes the one colour, so order does not matter: points left to the library
      // are done after the others.
      for (std::int64_t k = 0; k < run.count; ++k) {
        if ((run.library_points >> k & 1) == 0) stamp(run.x[k], run.y[k]);
      }
      for (std::uint64_t left = run.library_points; left != 0; left &= left - 1) {
        const auto [px, py] = arc.library_pixel(first + std::countr_zero(left));
        stamp(px, py);
      }
    }
  };
  if (DenseArc::dense(w, h, arc.steps())) {
    const DenseArc dense(x, y, w, h, width_, height_, angle1, angle2, arc.steps(), arc.slack());
    if (dense.worthwhile()) {
      dense.draw(stamp, arc);
      return;
    }
  }
  ArcStretches stretches(ArcView(x, y, w, h, width_, height_, arc.slack()), angle1, angle2,
                         arc.steps());
  for (auto stretch = stretches.next(); stretch.first <= stretch.last; stretch = stretches.next()) {
    stamp_points(stretch.first, stretch.last);
  }
}

}  // namespace tarnic
