#pragma once

// Recording helpers shared by the audio and video widget tests: what a widget paints, with or
// without the one-row `draw_line` calls of its triangle fills; the texts of single calls; a click;
// and the tables of widget types that every widget of a family is checked against.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tarnic/canvas.hpp"
#include "tarnic/widget.hpp"

namespace tarnic::test {

using Calls = std::vector<std::string>;

inline Calls painted(const Widget& widget) {
  RecordingPainter painter;
  PaintContext context;
  widget.paint(painter, context);
  return painter.calls();
}

inline bool is_line(const std::string& call) { return call.starts_with("draw_line "); }

/// Every call but the triangle rows.
inline Calls without_lines(Calls calls) {
  calls.erase(std::remove_if(calls.begin(), calls.end(), is_line), calls.end());
  return calls;
}

/// Only the triangle rows.
inline Calls lines_only(const Calls& calls) {
  Calls lines;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(lines), is_line);
  return lines;
}

inline std::ptrdiff_t count_starting(const Calls& calls, std::string_view prefix) {
  return std::count_if(calls.begin(), calls.end(),
                       [&](const std::string& call) { return call.starts_with(prefix); });
}

inline bool has(const Calls& calls, std::string_view call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

inline std::string line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return "draw_line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
         " " + std::to_string(y2);
}

inline std::string fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return "fill_rect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
         " " + std::to_string(h);
}

/// A completed primary click at one point.
inline void click(Widget& widget, std::int32_t px, std::int32_t py) {
  ASSERT_TRUE(widget.on_button_press(px, py, 1));
  ASSERT_TRUE(widget.on_button_release(px, py, 1));
}

/// One row of a table of widget types: `label` tells apart rows of the same type.
struct WidgetType {
  const char* label;
  const char* name;
  WidgetRole role;
  std::function<std::unique_ptr<Widget>(std::int32_t x, std::int32_t y, std::int32_t w,
                                        std::int32_t h)>
      make;
};

template <typename T>
WidgetType widget_type(const char* name, WidgetRole role) {
  return {name, name, role, [](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
            return std::make_unique<T>(x, y, w, h);
          }};
}

/// The names and the role a widget of the type answers.
inline void expect_identity(const Widget& widget, const WidgetType& type) {
  EXPECT_EQ(widget.type_name(), type.name) << type.label;
  EXPECT_EQ(widget.class_name(), type.name) << type.label;
  EXPECT_EQ(widget.core().name, type.name) << type.label;
  EXPECT_EQ(widget.role(), type.role) << type.label;
}

/// None of these widgets plots a data series, so each refuses CSV data naming its type.
inline void expect_refuses_csv(Widget& widget, const WidgetType& type, std::string_view csv) {
  const Status status = widget.load_csv(csv);
  EXPECT_FALSE(status.ok()) << type.label;
  EXPECT_EQ(status.error(),
            std::string(type.name) + " plots no data series, so CSV data cannot be loaded into it")
      << type.label;
}

}  // namespace tarnic::test
