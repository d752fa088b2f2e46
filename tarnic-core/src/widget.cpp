/*
 * Implements the state and behaviour that widgets share: bounds, flags, text, a ranged value and
 * hit testing. Widget's methods reach that state through core() and core_mut(), while WidgetCore
 * holds the rules for clamping and containment. A hit test goes from Widget::contains to the core,
 * which asks for the current theme, picks a corner radius and tests the point against the rounded
 * rectangle. Both set_value and set_range pass the value through clamp_value.
 */
#include "tarnic/widget.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tarnic/internal/decimal_text.hpp"
#include "tarnic/tokens.hpp"

namespace tarnic {
namespace {

[[noreturn]] void stop_on_nan_range(double min, double max) {
  const std::string message = "min > max, or either was NaN. min = " +
                              detail::shortest_fixed_text(min) +
                              ", max = " + detail::shortest_fixed_text(max) + "\n";
  std::fputs(message.c_str(), stderr);
  std::abort();
}

/// Badges and chips are drawn as pills, so their hit shape is one as well.
bool is_pill(std::string_view name) {
  // Matches anywhere in the name and minds the case: "StatusBadge" is a pill, "badge" is not.
  return name.find("Badge") != std::string_view::npos ||
         name.find("Chip") != std::string_view::npos;
}

bool rectangle_contains(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y,
                        std::int32_t width, std::int32_t height) {
  // 64-bit, so that x + width cannot overflow on extreme rectangles.
  const std::int64_t left = x;
  const std::int64_t top = y;
  // Both edges count as inside: x = 10 with width 5 accepts px from 10 to 15. A negative width or
  // height matches nothing.
  return left <= px && px <= left + width && top <= py && py <= top + height;
}

}  // namespace

WidgetCore::WidgetCore(std::string_view name, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height)
    : name(name), x(x), y(y), w(width), h(height) {}

double WidgetCore::clamp_value(double v) const {
  // An empty or reversed range yields min. Comparisons with NaN are false, so a NaN bound passes
  // this line and is caught by the next. A NaN v fails both later comparisons and is returned
  // unchanged.
  if (min >= max) return min;
  if (std::isnan(min) || std::isnan(max)) stop_on_nan_range(min, max);
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

bool WidgetCore::contains(std::int32_t px, std::int32_t py) const {
  if (!visible) return false;
  const std::optional<Theme> theme = current_theme();
  // Without a theme there is no radius to choose, so the plain rectangle decides.
  if (!theme) return rectangle_contains(px, py, x, y, w, h);
  // Half the shorter side makes the ends semicircles: an 80 x 24 chip gets radius 12.
  const std::int32_t radius = is_pill(name) ? std::min(w / 2, h / 2) : theme->radius_for(w, h);
  return rounded_rect_contains(px, py, x, y, w, h, radius);
}

// Measures how far the pixel's centre lies beyond the box shrunk by the radius on every side, and
// accepts it up to the radius. For a 10 x 10 box at 0, 0 with radius 3, pixel (0, 0) has qx = qy =
// 2.5 and distance 3.54, so it is outside; pixel (1, 0) has 1.5 and 2.5, distance 2.92, and is
// inside.
bool rounded_rect_contains(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y,
                           std::int32_t width, std::int32_t height, std::int32_t radius) noexcept {
  if (width <= 0 || height <= 0) return false;
  const float half_w = static_cast<float>(width) * 0.5F;
  const float half_h = static_cast<float>(height) * 0.5F;
  const float centre_x = static_cast<float>(x) + half_w;
  const float centre_y = static_cast<float>(y) + half_h;
  // Limits the radius to half the shorter side and raises a negative one to 0, which leaves square
  // corners.
  const float rr = std::max(std::min(static_cast<float>(radius), std::min(half_w, half_h)), 0.0F);
  const float qx = std::fabs(static_cast<float>(px) + 0.5F - centre_x) - half_w + rr;
  const float qy = std::fabs(static_cast<float>(py) + 0.5F - centre_y) - half_h + rr;
  float distance = 0.0F;
  if (qx <= 0.0F && qy <= 0.0F) {
    distance = std::max(qx, qy);
  } else {
    // Beside a straight edge only one of the two is positive, so the distance is measured straight
    // across; in a corner both count.
    const float ox = std::max(qx, 0.0F);
    const float oy = std::max(qy, 0.0F);
    distance = std::sqrt(ox * ox + oy * oy);
  }
  return rr >= distance;
}

std::int32_t Theme::radius_for(std::int32_t width, std::int32_t height) const noexcept {
  const float s = base_size;
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  // Tests the tallest class first, since a tall box meets the lower limits too. With a base size
  // of 16 the limits are 72 high and 120 wide, then 44 high, then 24 high. A box 100 wide and 80
  // high misses the first for its width and takes radii[1].
  std::int32_t token = radii[4];
  if (h >= 4.5F * s && w >= 7.5F * s) {
    token = radii[0];
  } else if (h >= 2.75F * s) {
    token = radii[1];
  } else if (h >= 1.5F * s) {
    token = radii[3];
  }
  // Keeps opposite corners from overlapping: a 10 x 6 box gets at most 3. Negative sides count as
  // 0.
  const std::int32_t r = std::min({token, std::max(width, 0) / 2, std::max(height, 0) / 2});
  return std::max(r, 0);
}

void Widget::set_bounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  WidgetCore& c = core_mut();
  c.x = x;
  c.y = y;
  c.w = width;
  c.h = height;
}

Rect Widget::bounds() const {
  const WidgetCore& c = core();
  return Rect{c.x, c.y, c.w, c.h};
}

bool Widget::contains(std::int32_t x, std::int32_t y) const { return core().contains(x, y); }
std::int32_t Widget::width() const { return core().w; }
std::int32_t Widget::height() const { return core().h; }
void Widget::set_visible(bool visible) { core_mut().visible = visible; }
bool Widget::is_visible() const { return core().visible; }
void Widget::set_enabled(bool enabled) { core_mut().enabled = enabled; }
bool Widget::is_enabled() const { return core().enabled; }
void Widget::set_focused(bool focused) { core_mut().focused = focused; }
bool Widget::is_focused() const { return core().focused; }
bool Widget::is_pressed() const { return core().pressed; }
bool Widget::is_hovered() const { return core().hovered; }

// A fresh copy replaces the old text, whose buffer goes only once the copy exists.
void Widget::set_text(std::string_view text) { core_mut().text = std::string(text); }
std::string_view Widget::text() const { return core().text; }
void Widget::set_description(std::string_view description) {
  core_mut().description = std::string(description);
}
std::string_view Widget::description() const { return core().description; }

double Widget::value() const { return core().value; }
void Widget::set_value(double v) {
  WidgetCore& c = core_mut();
  c.value = c.clamp_value(v);
}
double Widget::min() const { return core().min; }
double Widget::max() const { return core().max; }
// The new bounds must be stored before the clamp, which reads them. A value of 80 becomes 50 when
// the range shrinks to 0 to 50, and widening the range later does not bring 80 back.
void Widget::set_range(double min, double max) {
  WidgetCore& c = core_mut();
  c.min = min;
  c.max = max;
  c.value = c.clamp_value(c.value);
}
double Widget::step() const { return core().step; }
void Widget::set_step(double step) { core_mut().step = step; }

std::span<const std::string> Widget::items() const { return {}; }

// Fails without reading the text, naming the widget's type in the message.
Status Widget::load_csv(std::string_view /*csv*/) {
  return Status::failure(std::string(type_name()) +
                         " plots no data series, so CSV data cannot be loaded into it");
}

bool Widget::on_motion(std::int32_t /*x*/, std::int32_t /*y*/) { return false; }
bool Widget::on_key(Key /*key*/) { return false; }

}  // namespace tarnic
